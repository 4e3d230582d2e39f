// Every float through the lanes' cosine, sine and arc tangent against the
// library's, rounded to float as the scalar rows round them, in SSE2's lanes
// and, where the processor has it, in AVX2's.
//
//   angles_exhaustive [FIRST LAST [THREADS]]
//
// checks the bit patterns FIRST..LAST (hexadecimal, inclusive; 0..ffffffff
// by default) on THREADS threads (all cores by default). Lane i of a batch
// holds the pattern with bits of i flipped, so every pattern passes through
// every lane position, beside other patterns. Prints its progress, how many
// inputs lie so near a float rounding midpoint that the library settles
// them, and the mismatches, and exits non-zero if there is any.
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <thread>

#include "common/float_bits.hpp"
#include "hydraulics/lanes.hpp"
#include "support/sweep.hpp"

namespace {

using namespace reachtab::hydraulics;

constexpr int BATCH = 4;  // a whole number of lanes of every set
constexpr const char* FUNCTION[] = {"cos", "sin", "atan"};
std::atomic<int> reported{0};
std::atomic<std::uint64_t> near_midpoints[3] = {};
bool with_avx2 = false;

std::uint32_t bits_of(float v) { return std::bit_cast<std::uint32_t>(v); }

// The library's double lies within the lanes' guard of a float rounding
// midpoint: a sign of how often the lanes hand a value to the library.
bool near_midpoint(double library) {
    using reachtab::float_bits::DOUBLE_EXTRA_BITS;
    const std::uint64_t low = std::bit_cast<std::uint64_t>(library) & ((std::uint64_t{1} << DOUBLE_EXTRA_BITS) - 1);
    const std::uint64_t half = std::uint64_t{1} << (DOUBLE_EXTRA_BITS - 1);
    return (low > half ? low - half : half - low) < 4096;
}

int compare(const char* lanes, const float* x, const float (&want)[3][BATCH], const float (&got)[3][BATCH]) {
    int bad = 0;
    for (int f = 0; f < 3; ++f)
        for (int i = 0; i < BATCH; ++i) {
            if (bits_of(got[f][i]) == bits_of(want[f][i])) continue;
            ++bad;
            if (reported++ < 20)
                std::printf("mismatch: %s %s lane %d of 0x%08x (%a): got %a (0x%08x), library %a (0x%08x)\n", lanes,
                            FUNCTION[f], i, static_cast<unsigned>(bits_of(x[i])), x[i], got[f][i],
                            static_cast<unsigned>(bits_of(got[f][i])), want[f][i],
                            static_cast<unsigned>(bits_of(want[f][i])));
        }
    return bad;
}

int check(std::uint32_t bits) {
    float x[BATCH], want[3][BATCH], got[3][BATCH];
    for (int i = 0; i < BATCH; ++i) {
        x[i] = std::bit_cast<float>(bits ^ (0x00812345u * static_cast<unsigned>(i)));
        const double v = x[i];
        const double library[3] = {std::cos(v), std::sin(v), std::atan(v)};
        for (int f = 0; f < 3; ++f) {
            want[f][i] = static_cast<float>(library[f]);
            if (i == 0 && std::isfinite(library[f]) && library[f] != 0 && near_midpoint(library[f]))
                ++near_midpoints[f];
        }
    }
    angles_sse2(x, BATCH, got[0], got[1], got[2]);
    int bad = compare("sse2", x, want, got);
    if (with_avx2) {
        angles_avx2(x, BATCH, got[0], got[1], got[2]);
        bad += compare("avx2", x, want, got);
    }
    return bad;
}

}  // namespace

int main(int argc, char** argv) {
    reachtab::support::Sweep sweep;
    if (!reachtab::support::parse_sweep(argc, argv, std::uint64_t{1} << 32, std::thread::hardware_concurrency(), sweep))
        return 2;
    with_avx2 = avx2_available();
    std::printf("checking the lanes' cos, sin and atan (sse2%s) of bit patterns 0x%08llx..0x%08llx on %u threads\n",
                with_avx2 ? " and avx2" : "", static_cast<unsigned long long>(sweep.first),
                static_cast<unsigned long long>(sweep.end - 1), sweep.threads);
    std::fflush(stdout);
    const auto result = reachtab::support::run_sweep(sweep, check);
    std::printf(
        "done in %.0f s: %llu inputs in each of %d lanes, near a midpoint (cos, sin, atan) %llu, %llu, %llu; "
        "%llu mismatches\n",
        result.seconds, static_cast<unsigned long long>(sweep.end - sweep.first), BATCH,
        static_cast<unsigned long long>(near_midpoints[0].load()),
        static_cast<unsigned long long>(near_midpoints[1].load()),
        static_cast<unsigned long long>(near_midpoints[2].load()), static_cast<unsigned long long>(result.mismatches));
    return result.mismatches == 0 ? 0 : 1;
}
