// Every float bit pattern through the shortest-text function, for a real
// field with a blank in front (7 characters) and one filled to its first
// column (8), each result read back by reachtab's reach-line reader:
//
//   shortest_exhaustive [FIRST LAST [THREADS]]
//
// For each pattern and room it holds that
//  - the fast path gives what the plain search gives (text, value, bits);
//  - a text said to be exact is at most `room` long and, in the LENGTH
//    field of a reach line, reads back to the value's bits;
//  - otherwise the text reads back to the `written` value it names, which
//    is another value, and the usual text of the value (std::to_chars'
//    shortest, with "0." as "." and no "+" in the exponent) does not fit
//    and read back either; only nan has no text;
//  - an exact text is never longer than that usual text where it fits.
// Prints its progress and the counts, and exits non-zero on any mismatch.
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "lines/lines_support.hpp"
#include "lines/shortest.hpp"
#include "reach/reach_reader.hpp"
#include "support/sweep.hpp"

namespace {

using namespace reachtab;
using namespace reachtab::lines;
using reachtab::lines::test::read_in_line;
using reachtab::lines::test::same_bits;

constexpr int ROOMS[] = {REAL_WIDTH - 1, REAL_WIDTH};

std::atomic<int> reported{0};
std::atomic<std::uint64_t> exact_count[2];
std::atomic<std::uint64_t> nearest_count[2];
std::atomic<std::uint64_t> shorter_than_usual[2];

// std::to_chars' shortest text, in the forms the reader takes and without
// what it does not need: "0.5" as ".5", "1e+10" as "1E10".
std::string usual_text(float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, r.ptr);
    const std::size_t e = s.find('e');
    if (e != std::string::npos) {
        s[e] = 'E';
        if (s[e + 1] == '+') s.erase(e + 1, 1);
        std::size_t z = s[e + 1] == '-' ? e + 2 : e + 1;
        while (z + 1 < s.size() && s[z] == '0') s.erase(z, 1);
    }
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
    return s;
}

int check(std::uint32_t bits) {
    const float v = std::bit_cast<float>(bits);
    int bad = 0;
    for (int i = 0; i < 2; ++i) {
        const int room = ROOMS[i];
        const FieldText fast = shortest_text(v, room);
        const FieldText plain = lines::detail::shortest_text_plain(v, room);
        const char* what = nullptr;
        float read = 0;
        const bool reads = fast.found && read_in_line(fast.view(), read);
        const std::string usual = usual_text(v);
        float usual_read = 0;
        const bool usual_fits = std::isfinite(v) && v != 0 && usual.size() <= static_cast<std::size_t>(room) &&
                                read_in_line(usual, usual_read) && same_bits(usual_read, v);
        if (fast.found != plain.found || fast.exact != plain.exact || fast.view() != plain.view() ||
            !same_bits(fast.written, plain.written)) {
            what = "the fast path and the plain search differ";
        } else if (!fast.found) {
            if (!std::isnan(v)) what = "no text at all";
        } else if (fast.length > room || fast.length < 1) {
            what = "a text longer than the room";
        } else if (!reads) {
            what = "a text the reader does not take";
        } else if (!same_bits(read, fast.written)) {
            what = "a text that reads back to another value than the one named";
        } else if (fast.exact && !same_bits(fast.written, v)) {
            what = "an exact text that names another value";
        } else if (!fast.exact && same_bits(fast.written, v)) {
            what = "a nearest value that is the value itself";
        } else if (!fast.exact && usual_fits) {
            what = "no exact text found where the usual one fits";
        } else if (fast.exact && usual_fits && static_cast<std::size_t>(fast.length) > usual.size()) {
            what = "an exact text longer than the usual one";
        }
        if (what != nullptr) {
            ++bad;
            if (reported++ < 20)
                std::printf("mismatch: bits 0x%08x (%.9g) room %d: %s: fast \"%.*s\"%s, plain \"%.*s\", usual \"%s\"\n",
                            static_cast<unsigned>(bits), static_cast<double>(v), room, what, fast.length, fast.text,
                            fast.exact ? " exact" : "", plain.length, plain.text, usual.c_str());
            continue;
        }
        if (fast.exact)
            ++exact_count[i];
        else if (fast.found)
            ++nearest_count[i];
        if (fast.exact && usual_fits && static_cast<std::size_t>(fast.length) < usual.size()) ++shorter_than_usual[i];
    }
    return bad;
}

}  // namespace

int main(int argc, char** argv) {
    reachtab::support::Sweep sweep;
    if (!reachtab::support::parse_sweep(argc, argv, std::uint64_t{1} << 32, std::thread::hardware_concurrency(), sweep))
        return 2;
    std::printf("checking bit patterns 0x%08llx..0x%08llx in 7 and 8 characters on %u threads\n",
                static_cast<unsigned long long>(sweep.first), static_cast<unsigned long long>(sweep.end - 1),
                sweep.threads);
    std::fflush(stdout);
    const auto result = reachtab::support::run_sweep(sweep, check);
    const std::uint64_t total = sweep.end - sweep.first;
    for (int i = 0; i < 2; ++i)
        std::printf("room %d: %llu exact, %llu nearest value, %llu shorter than std::to_chars' form\n", ROOMS[i],
                    static_cast<unsigned long long>(exact_count[i].load()),
                    static_cast<unsigned long long>(nearest_count[i].load()),
                    static_cast<unsigned long long>(shorter_than_usual[i].load()));
    std::printf("done: %llu bit patterns, %llu mismatches, %.0f s\n", static_cast<unsigned long long>(total),
                static_cast<unsigned long long>(result.mismatches), result.seconds);
    return result.mismatches == 0 ? 0 : 1;
}
