// Every field the one-pass reading of plain reach lines can take: each
// string of eight characters drawn from the blank, the minus, the point and
// the ten digits (13^8 of them), set in turn into each of the nine real
// fields of a reach line, and each string of five such characters but the
// point as its reach number, through convert_reach_line and through the
// general conversion: the same status and the same record, bit for bit.
// Every other character sends the line to the general conversion whole.
//
//   plain_line_exhaustive [FIRST LAST [THREADS]]
//
// FIRST and LAST pick a stretch of the patterns (hexadecimal, inclusive; all
// of them by default); prints its progress and the mismatches, and exits
// non-zero if there is any.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "reach/reach_reader.hpp"
#include "support/sweep.hpp"

namespace {

using namespace reachtab;

constexpr char REAL_CHARACTERS[] = " -.0123456789";
constexpr std::uint64_t REAL_KINDS = sizeof REAL_CHARACTERS - 1;
constexpr char INT_CHARACTERS[] = " -0123456789";
constexpr std::uint64_t INT_KINDS = sizeof INT_CHARACTERS - 1;
constexpr std::uint64_t REAL_PATTERNS =
    REAL_KINDS * REAL_KINDS * REAL_KINDS * REAL_KINDS * REAL_KINDS * REAL_KINDS * REAL_KINDS * REAL_KINDS;
constexpr std::uint64_t INT_PATTERNS = INT_KINDS * INT_KINDS * INT_KINDS * INT_KINDS * INT_KINDS;

// The worked example, every field of it plain.
constexpr char BASE[] = "    1   1.500   820.0   790.0    20.0    40.0    3.00   0.050   1.000   1.000";
static_assert(sizeof BASE - 1 == REACH_COLUMNS);

std::atomic<int> reported{0};

// Pattern p: a real field in field p % 9 below REAL_PATTERNS, a reach
// number from there on.
int check(std::uint32_t p) {
    char line[REACH_COLUMNS];
    std::memcpy(line, BASE, REACH_COLUMNS);
    std::uint64_t rest = p;
    if (rest < REAL_PATTERNS) {
        char* field = line + 5 + 8 * (rest % 9);
        for (int i = 7; i >= 0; --i, rest /= REAL_KINDS) field[i] = REAL_CHARACTERS[rest % REAL_KINDS];
    } else {
        rest -= REAL_PATTERNS;
        for (int i = 4; i >= 0; --i, rest /= INT_KINDS) line[i] = INT_CHARACTERS[rest % INT_KINDS];
    }
    const std::string_view text(line, REACH_COLUMNS);
    ReachRecord fast{-123456, -7, -7, -7, -7, -7, -7, -7, -7, -7};
    ReachRecord general = fast;
    const int fast_status = convert_reach_line(text, fast);
    const int general_status = detail::convert_reach_line_general(text, general);
    if (fast_status == general_status && std::memcmp(&fast, &general, sizeof fast) == 0) return 0;
    if (reported++ < 20)
        std::printf("mismatch: \"%.*s\": status %d, the general conversion %d\n", static_cast<int>(REACH_COLUMNS), line,
                    fast_status, general_status);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    support::Sweep sweep;
    if (!support::parse_sweep(argc, argv, REAL_PATTERNS + INT_PATTERNS, std::thread::hardware_concurrency(), sweep))
        return 2;
    std::printf("checking patterns 0x%08llx..0x%08llx on %u threads\n", static_cast<unsigned long long>(sweep.first),
                static_cast<unsigned long long>(sweep.end - 1), sweep.threads);
    std::fflush(stdout);
    const auto result = support::run_sweep(sweep, check);
    std::printf("done: %llu lines, %llu mismatches, %.0f s\n", static_cast<unsigned long long>(sweep.end - sweep.first),
                static_cast<unsigned long long>(result.mismatches), result.seconds);
    return result.mismatches == 0 ? 0 : 1;
}
