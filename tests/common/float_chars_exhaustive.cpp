// Every float bit pattern through the shortest texts written without
// std::to_chars, against libstdc++'s own, in both layouts:
//
//   float_chars_exhaustive [FIRST LAST [THREADS]]
//
// Prints its progress and the first mismatches, and exits non-zero on any.
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>

#include "common/bit_cast.hpp"
#include "common/float_chars.hpp"
#include "support/sweep.hpp"

namespace {

namespace fc = reachtab::float_chars;

// Compares two ways of writing a float's shortest text over a range of bit patterns, by default
// all 2^32. main reads the range and thread count into a Sweep and hands check to run_sweep, which
// gives back the mismatch count and the time taken. This counter is the state that calls of check
// share, and it is atomic because they can run on several threads at once.
std::atomic<int> reported{0};

int check(std::uint64_t pattern) {
    // The bits are reinterpreted, not converted, so that nan payloads, subnormals and negative
    // zero are reached as well.
    const float v = reachtab::bit_cast<float>(static_cast<std::uint32_t>(pattern));
    int mismatches = 0;
    // The layouts can differ for one value: 20 is 2e+01 in scientific and 20 in general. A pattern
    // can therefore count as two mismatches.
    for (std::chars_format f : {std::chars_format::scientific, std::chars_format::general}) {
        char want[64], got[fc::MAX_CHARS];
        const char* want_end = std::to_chars(want, want + sizeof want, v, f).ptr;
        const char* got_end = f == std::chars_format::scientific ? fc::fallback::shortest_scientific(got, v)
                                                                 : fc::fallback::shortest_general(got, v);
        // Neither text ends in a null character, so the lengths are compared first and memcmp sees
        // only characters that were written.
        if (want_end - want == got_end - got && std::memcmp(want, got, static_cast<std::size_t>(got_end - got)) == 0)
            continue;
        ++mismatches;
        // fetch_add returns the count before this mismatch, so the numbers 0 to 19 print; later
        // ones are still counted in the return value.
        if (reported.fetch_add(1) < 20)
            std::printf("%08llx: library %.*s, fallback %.*s\n", static_cast<unsigned long long>(pattern),
                        static_cast<int>(want_end - want), want, static_cast<int>(got_end - got), got);
    }
    return mismatches;
}

}  // namespace

int main(int argc, char** argv) {
    reachtab::support::Sweep sweep;
    // The limit needs a 64-bit type, since 2^32 is one more than the largest pattern. Arguments
    // that cannot be used exit with 2, apart from the 1 for mismatches.
    if (!reachtab::support::parse_sweep(argc, argv, std::uint64_t{1} << 32, std::thread::hardware_concurrency(), sweep))
        return 2;
    // sweep.end is one past the last pattern, hence the 1 taken off; the full range ends at
    // 0xffffffff.
    std::printf("checking the shortest texts of bit patterns 0x%08llx..0x%08llx on %u threads\n",
                static_cast<unsigned long long>(sweep.first), static_cast<unsigned long long>(sweep.end - 1),
                sweep.threads);
    const auto result = reachtab::support::run_sweep(sweep, check);
    std::printf("done in %.0f s: %llu patterns, %llu mismatches\n", result.seconds,
                static_cast<unsigned long long>(sweep.end - sweep.first),
                static_cast<unsigned long long>(result.mismatches));
    // The count is not returned itself: an exit status usually keeps only eight bits, so 256
    // mismatches would look like success.
    return result.mismatches == 0 ? 0 : 1;
}
