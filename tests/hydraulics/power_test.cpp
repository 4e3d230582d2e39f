// The table-driven power against the library's, float for float: the edge
// cases it hands to the library, random bit patterns of every kind, and the
// values reaches produce. power_exhaustive checks every non-negative float.
#include "hydraulics/power.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <ios>
#include <limits>
#include <random>

#include "hydraulics/precision.hpp"

namespace reachtab::hydraulics {
namespace {

std::uint32_t bits_of(float v) { return std::bit_cast<std::uint32_t>(v); }

float library(float x, float y) { return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y))); }

// The radius's power and the slope's root; counts the inputs that differ.
int mismatches(float x) {
    int bad = 0;
    bad += bits_of(power(x, RADIUS_EXPONENT)) != bits_of(library(x, RADIUS_EXPONENT));
    bad += bits_of(root(x)) != bits_of(library(x, 0.5f));
    return bad;
}

TEST(Power, EdgeCasesAreTheLibrarys) {
    using limits = std::numeric_limits<float>;
    const float cases[] = {0.0f,
                           -0.0f,
                           limits::denorm_min(),
                           -limits::denorm_min(),
                           limits::min() / 2,
                           limits::min(),
                           -limits::min(),
                           1.0f,
                           -1.0f,
                           4.0f,
                           0.25f,
                           2.0f,
                           limits::max(),
                           -limits::max(),
                           limits::infinity(),
                           -limits::infinity(),
                           limits::quiet_NaN(),
                           -limits::quiet_NaN(),
                           std::bit_cast<float>(0x7f800001u),
                           std::bit_cast<float>(0xffc00000u)};
    for (float x : cases) EXPECT_EQ(mismatches(x), 0) << std::hexfloat << x;
    // Exact results stay exact.
    EXPECT_EQ(root(4.0f), 2.0f);
    EXPECT_EQ(power(1.0f, RADIUS_EXPONENT), 1.0f);
}

TEST(Power, ResultsNearAFloatRoundingMidpointAreTheLibrarys) {
    // Without the midpoint check this input's power rounds to the float
    // below the library's: ours and the library's double lie on either side
    // of the midpoint between them.
    const float x = std::bit_cast<float>(0x0ae5a3eeu);
    EXPECT_EQ(bits_of(power(x, RADIUS_EXPONENT)), 0x1c68652cu);
    EXPECT_EQ(bits_of(library(x, RADIUS_EXPONENT)), 0x1c68652cu);
}

// Only the radius's exponent takes the tables: any other, the slope's 0.5
// among them, goes straight to the library. A fault in that choice (the
// radius's tables taken for another exponent) shows here.
TEST(Power, OnlyTheRadiusExponentTakesTheTables) {
    const float exponents[] = {0.0f,
                               0.5f,
                               1.0f,
                               2.0f,
                               -0.5f,
                               3.3f,
                               100.0f,
                               -100.0f,
                               1e30f,
                               std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN()};
    std::mt19937 rng(11);
    for (float y : exponents) {
        for (int i = 0; i < 20000; ++i) {
            const float x = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
            ASSERT_EQ(bits_of(power(x, y)), bits_of(library(x, y))) << std::hexfloat << x << " ^ " << y;
        }
    }
}

TEST(Power, RandomBitPatternsGiveTheLibrarysFloat) {
    std::mt19937 rng(2020);
    int bad = 0;
    for (int i = 0; i < 2'000'000; ++i) bad += mismatches(std::bit_cast<float>(static_cast<std::uint32_t>(rng())));
    EXPECT_EQ(bad, 0);
}

TEST(Power, HydraulicRadiiAndSlopesGiveTheLibrarysFloat) {
    // Radii from a thousandth of a foot to a thousand feet, slopes from 10^-7
    // to 1, log-uniform; and every float in a stretch around 1 and 10.
    std::mt19937 rng(1490);
    std::uniform_real_distribution<double> decade(-7.0, 3.0);
    int bad = 0;
    for (int i = 0; i < 2'000'000; ++i) bad += mismatches(static_cast<float>(std::pow(10.0, decade(rng))));
    for (float start : {1.0f, 10.0f}) {
        std::uint32_t b = bits_of(start) - 250'000;
        for (int i = 0; i < 500'000; ++i, ++b) bad += mismatches(std::bit_cast<float>(b));
    }
    EXPECT_EQ(bad, 0);
}

}  // namespace
}  // namespace reachtab::hydraulics
