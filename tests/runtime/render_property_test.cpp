// The fast renderer against the "%#.*f" oracle, byte for byte, over a few
// million floats of each kind that has tripped fixed-point printers: random
// bit patterns, table-sized magnitudes, exact ties and their neighbours,
// values at the edges of the fields, infinities and NaNs. Every float is
// checked in every field the program writes. The seed is fixed, so a failure
// repeats.
#include "runtime/render.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ios>
#include <random>
#include <string>
#include <vector>

#include "runtime/render_reference.hpp"

namespace reachtab::rt {
namespace {

// The Fw.d fields of the table and console lines, by number of decimals.
constexpr std::array<int, 3> USED_DECIMALS = {1, 2, 3};
constexpr std::array<int, 2> USED_WIDTHS = {8, 10};

constexpr std::uint64_t SEED = 0x5eed'2020'f10'3ull;

// Counts comparisons and reports the first few differences in full.
class Comparison {
public:
    ~Comparison() { EXPECT_EQ(mismatches_, 0u) << "of " << checked_ << " fields"; }

    void real(float v, int w, int d) {
        char ref[400];
        const int n = reference::fixed_text(ref, v, d);
        real_against(v, w, d, ref, n);
    }

    // Every float in every used field; the oracle's text is the same for
    // both widths, so it is made once per number of decimals.
    void real_in_used_fields(float v) {
        for (int d : USED_DECIMALS) {
            char ref[400];
            const int n = reference::fixed_text(ref, v, d);
            for (int w : USED_WIDTHS) real_against(v, w, d, ref, n);
        }
    }

    void integer(std::int32_t v, int w) {
        char expected[MAX_FIELD_WIDTH];
        char got[MAX_FIELD_WIDTH];
        reference::render_int(expected, v, w);
        render_int(got, v, w);
        ++checked_;
        if (std::memcmp(expected, got, static_cast<std::size_t>(w)) != 0 && ++mismatches_ <= 10) {
            ADD_FAILURE() << "I" << w << " of " << v << ": expected \"" << std::string(expected, w) << "\", got \""
                          << std::string(got, w) << "\"";
        }
    }

private:
    void real_against(float v, int w, int d, const char* ref, int n) {
        char expected[MAX_FIELD_WIDTH];
        char got[MAX_FIELD_WIDTH];
        reference::layout_real(expected, ref, n, w);
        render_real(got, v, w, d);
        ++checked_;
        if (std::memcmp(expected, got, static_cast<std::size_t>(w)) != 0 && ++mismatches_ <= 10) {
            ADD_FAILURE() << "F" << w << "." << d << " of bits 0x" << std::hex << std::bit_cast<std::uint32_t>(v)
                          << std::dec << " (" << std::string(ref, n) << "): expected \"" << std::string(expected, w)
                          << "\", got \"" << std::string(got, w) << "\"";
        }
    }

    std::uint64_t checked_ = 0;
    std::uint64_t mismatches_ = 0;
};

float from_bits(std::uint32_t bits) { return std::bit_cast<float>(bits); }
std::uint32_t bits_of(float v) { return std::bit_cast<std::uint32_t>(v); }

std::uint32_t sign_bit(std::uint64_t r) { return static_cast<std::uint32_t>(r >> 63) << 31; }

// Any 32 bits: every exponent, both signs, subnormals, and about one in 256
// an infinity or a NaN.
TEST(RenderRealProperty, RandomBitPatterns) {
    std::mt19937_64 rng(SEED);
    Comparison cmp;
    for (int i = 0; i < 4'000'000; ++i) cmp.real_in_used_fields(from_bits(static_cast<std::uint32_t>(rng())));
}

// Magnitudes from 2^-20 to 2^30, which the depths, areas, volumes and
// discharges of a table span, with both signs and every mantissa.
TEST(RenderRealProperty, TableMagnitudes) {
    std::mt19937_64 rng(SEED + 1);
    Comparison cmp;
    for (int i = 0; i < 3'000'000; ++i) {
        const std::uint64_t r = rng();
        const auto biased = static_cast<std::uint32_t>(127 - 20 + (r >> 23) % 51);
        cmp.real_in_used_fields(from_bits(sign_bit(r) | biased << 23 | static_cast<std::uint32_t>(r & 0x7fffff)));
    }
}

// ±j / 2^s for odd j < 2^24 is an exact tie at s - 1 decimals: most draws
// take s = 2, 3 or 4, the ties of the used fields, the rest any s up to 40.
// The floats on either side of each one are checked too.
TEST(RenderRealProperty, ExactTiesAndTheirNeighbours) {
    std::mt19937_64 rng(SEED + 2);
    Comparison cmp;
    for (int i = 0; i < 1'000'000; ++i) {
        const std::uint64_t r = rng();
        const auto j = static_cast<std::uint32_t>(r & 0xffffff) | 1u;
        const int s = (r >> 24) % 4 != 0 ? 2 + static_cast<int>((r >> 26) % 3) : static_cast<int>((r >> 28) % 41);
        const float tie = std::ldexp(static_cast<float>(j), -s);  // exact: j has at most 24 bits
        const float v = (r >> 63) != 0 ? -tie : tie;
        cmp.real_in_used_fields(v);
        cmp.real_in_used_fields(std::nextafter(v, 0.0f));
        cmp.real_in_used_fields(std::nextafter(v, 2 * v));
    }
}

// Every float within a few thousand steps of 10^k and of 10^k - 0.5 × 10^-d,
// where the integer part gains a digit once rounded, for k up to 9, both
// signs; then random floats up to 2^20 steps from those points.
TEST(RenderRealProperty, FieldWidthEdges) {
    std::mt19937_64 rng(SEED + 3);
    Comparison cmp;
    std::vector<std::uint32_t> centres;
    for (int k = 0; k <= 9; ++k) {
        const double power = std::pow(10.0, k);
        centres.push_back(bits_of(static_cast<float>(power)));
        for (int d : USED_DECIMALS) centres.push_back(bits_of(static_cast<float>(power - 0.5 * std::pow(10.0, -d))));
    }
    for (std::uint32_t centre : centres) {
        for (std::uint32_t sign : {0u, 0x80000000u}) {
            for (int step = -2000; step <= 2000; ++step) cmp.real_in_used_fields(from_bits(sign | (centre + step)));
        }
    }
    for (int i = 0; i < 600'000; ++i) {
        const std::uint64_t r = rng();
        const std::uint32_t centre = centres[(r >> 32) % centres.size()];
        const auto step = static_cast<std::int32_t>(r & 0x1fffff) - 0x100000;
        cmp.real_in_used_fields(
            from_bits(sign_bit(r) | static_cast<std::uint32_t>(static_cast<std::int32_t>(centre) + step)));
    }
}

// Both infinities and NaNs of both signs with random payloads, in the used
// fields and in fields too narrow for their names.
TEST(RenderRealProperty, InfinitiesAndNaNs) {
    std::mt19937_64 rng(SEED + 4);
    Comparison cmp;
    for (int i = 0; i < 100'000; ++i) {
        const std::uint64_t r = rng();
        const auto payload = i < 2 ? 0u : static_cast<std::uint32_t>(r & 0x7fffff);
        const float v = from_bits(sign_bit(r) | 0x7f800000u | payload);
        cmp.real_in_used_fields(v);
        for (int w = 1; w <= 5; ++w) cmp.real(v, w, w - 1);
    }
}

// Every field shape the renderer accepts, 1 <= w <= 40 and 0 <= d < w, with
// random bit patterns and magnitudes near the field's limit.
TEST(RenderRealProperty, AllFieldShapes) {
    std::mt19937_64 rng(SEED + 5);
    Comparison cmp;
    for (int w = 1; w <= MAX_FIELD_WIDTH; ++w) {
        for (int d = 0; d < w; ++d) {
            const int limit_exponent = static_cast<int>((w - d - 1) * 3.3219280948873623);  // log2 of 10^(w-d-1)
            for (int i = 0; i < 1500; ++i) {
                const std::uint64_t r = rng();
                const auto mantissa = static_cast<std::uint32_t>(r & 0x7fffff);
                cmp.real(from_bits(static_cast<std::uint32_t>(r >> 32)), w, d);
                const int near = std::clamp(limit_exponent - 2 + static_cast<int>((r >> 23) % 4), -126, 127);
                cmp.real(from_bits(sign_bit(r) | static_cast<std::uint32_t>(near + 127) << 23 | mantissa), w, d);
            }
        }
    }
}

// I4 and I5: every value from -200000 to 200000, then random 32-bit ones.
TEST(RenderIntProperty, UsedFields) {
    std::mt19937_64 rng(SEED + 6);
    Comparison cmp;
    for (std::int32_t v = -200'000; v <= 200'000; ++v) {
        cmp.integer(v, 4);
        cmp.integer(v, 5);
    }
    for (int i = 0; i < 1'000'000; ++i) {
        const auto v = static_cast<std::int32_t>(static_cast<std::uint32_t>(rng()));
        cmp.integer(v, 4);
        cmp.integer(v, 5);
        cmp.integer(v, 1 + i % 12);
    }
}

}  // namespace
}  // namespace reachtab::rt
