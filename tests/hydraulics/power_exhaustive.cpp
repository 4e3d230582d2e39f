// Every non-negative float against the library's power, for both exponents
// the rows use: the table-driven power of 0.667 and the root for 0.5.
//
//   power_exhaustive [FIRST LAST [THREADS]]
//
// checks the bit patterns FIRST..LAST (hexadecimal, inclusive; 0..7fffffff
// by default) on THREADS threads (all cores by default), prints its progress,
// how many inputs lie so near a float rounding midpoint that the library
// settles them, and the mismatches, and exits non-zero if there is any.
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <thread>

#include "common/float_bits.hpp"
#include "hydraulics/power.hpp"
#include "hydraulics/precision.hpp"
#include "support/sweep.hpp"

namespace {

using namespace reachtab::hydraulics;

std::atomic<int> reported{0};  // only the first few mismatches are printed
std::atomic<std::uint64_t> near_midpoints{0};

std::uint32_t bits_of(float v) { return std::bit_cast<std::uint32_t>(v); }

// The library's double lies within the power's guard of a float rounding
// midpoint: the power hands such an input to the library.
bool near_midpoint(double library) {
    using reachtab::float_bits::DOUBLE_EXTRA_BITS;
    const std::uint64_t low = std::bit_cast<std::uint64_t>(library) & ((std::uint64_t{1} << DOUBLE_EXTRA_BITS) - 1);
    const std::uint64_t half = std::uint64_t{1} << (DOUBLE_EXTRA_BITS - 1);
    return (low > half ? low - half : half - low) < 4096;
}

void report(const char* what, float x, float got, float want) {
    if (reported++ < 20) {
        std::printf("mismatch: %s of 0x%08x (%a): got %a (0x%08x), library %a (0x%08x)\n", what,
                    static_cast<unsigned>(bits_of(x)), x, got, static_cast<unsigned>(bits_of(got)), want,
                    static_cast<unsigned>(bits_of(want)));
    }
}

// Checks one input with both exponents; returns the mismatches.
int check(std::uint32_t bits) {
    const float x = std::bit_cast<float>(bits);
    int bad = 0;
    const double radius = std::pow(static_cast<double>(x), static_cast<double>(RADIUS_EXPONENT));
    const double half = std::pow(static_cast<double>(x), 0.5);
    // Rare: a few in a hundred thousand.
    if (std::isfinite(x) && x != 0 && near_midpoint(radius)) ++near_midpoints;
    const float want_radius = static_cast<float>(radius), want_half = static_cast<float>(half);
    const float got_radius = power(x, RADIUS_EXPONENT), got_root = root(x);
    if (bits_of(got_radius) != bits_of(want_radius)) ++bad, report("power 0.667", x, got_radius, want_radius);
    if (bits_of(got_root) != bits_of(want_half)) ++bad, report("root", x, got_root, want_half);
    return bad;
}

}  // namespace

int main(int argc, char** argv) {
    reachtab::support::Sweep sweep;
    if (!reachtab::support::parse_sweep(argc, argv, std::uint64_t{1} << 31, std::thread::hardware_concurrency(), sweep))
        return 2;
    std::printf("checking x^0.667 and the root of bit patterns 0x%08llx..0x%08llx on %u threads\n",
                static_cast<unsigned long long>(sweep.first), static_cast<unsigned long long>(sweep.end - 1),
                sweep.threads);
    std::fflush(stdout);
    const auto result = reachtab::support::run_sweep(sweep, check);
    std::printf("done in %.0f s: %llu inputs, %llu settled by the library near a midpoint, %llu mismatches\n",
                result.seconds, static_cast<unsigned long long>(sweep.end - sweep.first),
                static_cast<unsigned long long>(near_midpoints.load()),
                static_cast<unsigned long long>(result.mismatches));
    return result.mismatches == 0 ? 0 : 1;
}
