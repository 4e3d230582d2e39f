// Every float through the lanes' power of the hydraulic radius against the
// scalar power, in SSE2's lanes and, where the processor has it, in AVX2's.
// Each pattern x stands in the first lane of a batch whose other lanes hold
// other patterns made from it, so a step that mixed up lanes would show.
//
//   power_lanes_exhaustive [FIRST LAST [THREADS]]
//
// checks the bit patterns FIRST..LAST (hexadecimal, inclusive; 0..ffffffff
// by default: negative values, zeros, subnormals, infinities and NaNs go
// through the lanes too) on THREADS threads (all cores by default), prints
// its progress and the mismatches, and exits non-zero if there is any.
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <thread>

#include "hydraulics/lanes.hpp"
#include "hydraulics/power.hpp"
#include "hydraulics/precision.hpp"
#include "support/sweep.hpp"

namespace {

using namespace reachtab::hydraulics;

constexpr int BATCH = 8;  // a whole number of lanes of every set
std::atomic<int> reported{0};
bool with_avx2 = false;

int compare(const char* lanes, const float* x, const float* got) {
    int bad = 0;
    for (int i = 0; i < BATCH; ++i) {
        const float want = power(x[i], RADIUS_EXPONENT);
        if (std::bit_cast<std::uint32_t>(got[i]) == std::bit_cast<std::uint32_t>(want)) continue;
        ++bad;
        if (reported++ < 20)
            std::printf("mismatch: %s lane %d of 0x%08x: got 0x%08x, power 0x%08x\n", lanes, i,
                        static_cast<unsigned>(std::bit_cast<std::uint32_t>(x[i])),
                        static_cast<unsigned>(std::bit_cast<std::uint32_t>(got[i])),
                        static_cast<unsigned>(std::bit_cast<std::uint32_t>(want)));
    }
    return bad;
}

int check(std::uint32_t bits) {
    float x[BATCH], got[BATCH];
    for (int i = 0; i < BATCH; ++i) x[i] = std::bit_cast<float>(bits ^ (0x00812345u * static_cast<unsigned>(i)));
    radius_powers_sse2(x, BATCH, got);
    int bad = compare("sse2", x, got);
    if (with_avx2) {
        radius_powers_avx2(x, BATCH, got);
        bad += compare("avx2", x, got);
    }
    return bad;
}

}  // namespace

int main(int argc, char** argv) {
    reachtab::support::Sweep sweep;
    if (!reachtab::support::parse_sweep(argc, argv, std::uint64_t{1} << 32, std::thread::hardware_concurrency(), sweep))
        return 2;
    with_avx2 = avx2_available();
    std::printf("checking the lanes' x^0.667 (sse2%s) of bit patterns 0x%08llx..0x%08llx on %u threads\n",
                with_avx2 ? " and avx2" : "", static_cast<unsigned long long>(sweep.first),
                static_cast<unsigned long long>(sweep.end - 1), sweep.threads);
    std::fflush(stdout);
    const auto result = reachtab::support::run_sweep(sweep, check);
    std::printf("done in %.0f s: %llu inputs, %llu mismatches\n", result.seconds,
                static_cast<unsigned long long>(sweep.end - sweep.first),
                static_cast<unsigned long long>(result.mismatches));
    return result.mismatches == 0 ? 0 : 1;
}
