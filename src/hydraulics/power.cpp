// A power of floats, x^y, to the float the library's double power rounds to,
// for the exponent of the hydraulic radius; any other exponent goes to the
// library (the slope's 0.5 is root's square root).
//
// With x = 2^e × m and m = c × (1 + r), c near m, x^y = 2^(y e) × c^y ×
// (1 + r)^y. The first two come from tables of the exponent, worked out in
// long double and rounded to double; the third is a short series, as
// |r| <= 2^-9. The product comes within about 2^-51 of x^y, a few double
// ulps. The library's double is within an ulp of x^y, so both round to the
// same float unless a float rounding midpoint lies between them; when ours
// lies within GUARD double ulps of one, the library settles the float (a
// rounding test in the manner of Ziv's: the fast result is used only when
// its error bound cannot change the rounding).
// tests/hydraulics/power_exhaustive checks every non-negative float against
// the library.
#include "hydraulics/power.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "common/bit_cast.hpp"
#include "common/float_bits.hpp"
#include "hydraulics/precision.hpp"

namespace reachtab::hydraulics {

namespace {

using namespace float_bits;

constexpr int SIGNIFICAND_BITS = 8;  // m's leading fraction bits pick its c
constexpr int ENTRIES = 1 << SIGNIFICAND_BITS;

// A float has 24 significant bits and a double 53: a double is a float
// rounding midpoint when its 29 low bits are 1 followed by 28 zeros. Ours is
// within 8 ulps of x^y and the library's within 1; a hundredfold margin and
// more keeps the argument safe for any library power better than about 2^-41.
constexpr std::uint64_t LOW_MASK = (std::uint64_t{1} << DOUBLE_EXTRA_BITS) - 1;
constexpr std::uint64_t MIDPOINT = std::uint64_t{1} << (DOUBLE_EXTRA_BITS - 1);
constexpr std::uint64_t GUARD = 4096;

struct Entry {
    double INVC;  // about 1 / c, c the middle of the entry's stretch of m; 20 bits
    double C_Y;   // (1 / INVC)^y, to the nearest double
};

// The tables of one exponent y, 0 < y <= 1.
struct Tables {
    float Y;
    std::array<double, 1 << FLOAT_EXPONENT_BITS> TWO_TO_YE;  // 2^(y e) by the biased exponent e + 127
    std::array<Entry, ENTRIES> C;                            // entry i for m in [1 + i/256, 1 + (i+1)/256)
    double B1, B2, B3, B4, B5;                               // (1 + r)^y = 1 + B1 r + B2 r^2 + ...
};

// Worked out once, in long double (11 bits beyond double), when the program
// starts: no row is computed before main.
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

const Tables RADIUS = tables_of(RADIUS_EXPONENT);

// x^y for a positive normal float x, before the midpoint check.
double table_power(std::uint32_t bits, const Tables& t) {
    // 1. x = 2^e × m, m in [1, 2): the float's mantissa under the exponent
    //    of 1 in a double. m's leading 8 fraction bits pick its c.
    constexpr std::uint64_t ONE = std::uint64_t{DOUBLE_BIAS} << DOUBLE_MANTISSA_BITS;
    const auto m = bit_cast<double>((std::uint64_t{bits & FLOAT_MANTISSA_MASK} << DOUBLE_EXTRA_BITS) | ONE);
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

[[gnu::noinline]] float library_power(float x, float y) {
    return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y)));
}

float power(float x, float y) {
    // 1. The exponent with tables, and positive normal x only: zero,
    //    subnormals, infinities, NaNs and every value with its sign bit set
    //    go to the library.
    const auto bits = bit_cast<std::uint32_t>(x);
    if (y != RADIUS.Y || bits - FLOAT_MIN_NORMAL_BITS >= FLOAT_INFINITY_BITS - FLOAT_MIN_NORMAL_BITS)
        return library_power(x, y);
    // 2. The table's power; with 0 < y <= 1 it lies within a float's normal range.
    const double result = table_power(bits, RADIUS);
    // 3. Near a float rounding midpoint, ours and the library's may round
    //    apart: the library decides.
    const std::uint64_t low = bit_cast<std::uint64_t>(result) & LOW_MASK;
    if (low - (MIDPOINT - GUARD) < 2 * GUARD) return library_power(x, y);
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
