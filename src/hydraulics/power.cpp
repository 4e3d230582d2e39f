// A power of floats, x^y, to the float the library's double power rounds to,
// for the exponent of the hydraulic radius by the tables of power_tables.hpp;
// any other exponent goes to the library (the slope's 0.5 is root's square
// root). tests/hydraulics/power_exhaustive checks every non-negative float
// against the library.
#include "hydraulics/power.hpp"

#include <cmath>
#include <cstdint>

#include "common/bit_cast.hpp"
#include "common/float_bits.hpp"
#include "hydraulics/power_tables.hpp"
#include "hydraulics/precision.hpp"

namespace reachtab::hydraulics {

namespace {

using namespace power_tables;

// Worked out in long double, 11 bits beyond double.
Tables tables_of(float y) {
    Tables t{};
    t.Y = y;
    const long double Y = y;
    for (int biased = 1; biased < FLOAT_EXPONENT_ALL_ONES; ++biased)
        t.TWO_TO_YE[biased] = static_cast<double>(std::exp2(Y * (biased - FLOAT_BIAS)));
    for (int i = 0; i < ENTRIES; ++i) {
        const long double c = 1 + (i + 0.5L) / ENTRIES;
        const long double invc = std::floor((1 << 20) / c + 0.5L) / (1 << 20);
        t.C[i] = {static_cast<double>(invc), static_cast<double>(std::pow(invc, -Y))};
    }
    // The binomial series: B_k = y (y - 1) ... (y - k + 1) / k!; for |r| <=
    // 2^-9 the terms beyond the fifth stay below 2^-58.
    long double b = 1;
    double* const B[] = {&t.B1, &t.B2, &t.B3, &t.B4, &t.B5};
    for (int k = 1; k <= 5; ++k) {
        b = b * (Y - (k - 1)) / k;
        *B[k - 1] = static_cast<double>(b);
    }
    return t;
}

// x^y for a positive normal float x, before the midpoint check.
double table_power(std::uint32_t bits, const Tables& t) {
    // 1. x = 2^e × m, m in [1, 2): the float's mantissa under the exponent
    //    of 1 in a double. m's leading 8 fraction bits pick its c.
    const auto m = bit_cast<double>((std::uint64_t{bits & FLOAT_MANTISSA_MASK} << DOUBLE_EXTRA_BITS) | DOUBLE_ONE);
    const Entry& entry = t.C[(bits >> (FLOAT_MANTISSA_BITS - SIGNIFICAND_BITS)) & (ENTRIES - 1)];
    // 2. m / c = 1 + r, exactly: m has 24 bits and INVC 20, so their product
    //    is exact in double, and it lies so near 1 that taking 1 away is too.
    const double r = m * entry.INVC - 1;
    // 3. (1 + r)^y - 1 by its series, in pairs of terms that do not wait for
    //    each other.
    const double r2 = r * r;
    const double series = r * ((t.B1 + r * t.B2) + r2 * ((t.B3 + r * t.B4) + r2 * t.B5));
    // 4. 2^(y e) × c^y, and the series as a small correction to it.
    const double scale = t.TWO_TO_YE[bits >> FLOAT_MANTISSA_BITS] * entry.C_Y;  // x > 0: no sign bit
    return scale + scale * series;
}

}  // namespace

const Tables power_tables::RADIUS = tables_of(RADIUS_EXPONENT);

[[gnu::noinline]] float library_power(float x, float y) {
    return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y)));
}

float power(float x, float y) {
    // 1. The exponent with tables, and positive normal x only: zero,
    //    subnormals, infinities, NaNs and every value with its sign bit set
    //    go to the library.
    const auto bits = bit_cast<std::uint32_t>(x);
    if (y != RADIUS.Y || !in_tables(bits)) return library_power(x, y);
    // 2. The table's power; with 0 < y <= 1 it lies within a float's normal range.
    const double result = table_power(bits, RADIUS);
    // 3. Near a float rounding midpoint, ours and the library's may round
    //    apart: the library decides.
    if (near_midpoint(bit_cast<std::uint64_t>(result))) return library_power(x, y);
    return static_cast<float>(result);
}

float root(float x) {
    // 1. Sign bit set (-0, negatives, NaNs so marked): the library, as the
    //    square root keeps the sign of -0 where the power drops it.
    if ((bit_cast<std::uint32_t>(x) >> FLOAT_SIGN_SHIFT) != 0) return library_power(x, 0.5f);
    // 2. The square root is correctly rounded; the library's power of 0.5 is
    //    within an ulp, and a float's root is never near a float rounding
    //    midpoint, so the floats agree (power_exhaustive checks every one).
    return static_cast<float>(std::sqrt(static_cast<double>(x)));
}

}  // namespace reachtab::hydraulics
