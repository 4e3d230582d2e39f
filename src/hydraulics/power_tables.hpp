// The tables of the hydraulic radius's power, x^0.667, and the tests that
// send a value to the library instead, for the power of one value
// (power.cpp) and for the lanes' power (lane_rows.hpp), which takes the same
// steps in the same order in every lane.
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
#pragma once

#include <array>
#include <cstdint>

#include "common/float_bits.hpp"

namespace reachtab::hydraulics::power_tables {

using namespace float_bits;

inline constexpr int SIGNIFICAND_BITS = 8;  // m's leading fraction bits pick its c
inline constexpr int ENTRIES = 1 << SIGNIFICAND_BITS;

// A float has 24 significant bits and a double 53: a double is a float
// rounding midpoint when its 29 low bits are 1 followed by 28 zeros. Ours is
// within 8 ulps of x^y and the library's within 1; a hundredfold margin and
// more keeps the argument safe for any library power better than about 2^-41.
inline constexpr std::uint64_t LOW_MASK = (std::uint64_t{1} << DOUBLE_EXTRA_BITS) - 1;
inline constexpr std::uint64_t MIDPOINT = std::uint64_t{1} << (DOUBLE_EXTRA_BITS - 1);
inline constexpr std::uint64_t GUARD = 4096;

// The bits of 1.0 in a double: a float's mantissa under them is m.
inline constexpr std::uint64_t DOUBLE_ONE = std::uint64_t{DOUBLE_BIAS} << DOUBLE_MANTISSA_BITS;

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

// The tables of RADIUS_EXPONENT, worked out once when the program starts:
// no row is computed before main.
extern const Tables RADIUS;

// The tables take positive normal floats only: zero, subnormals,
// infinities, NaNs and every value with its sign bit set go to the library.
constexpr bool in_tables(std::uint32_t bits) {
    return bits - FLOAT_MIN_NORMAL_BITS < FLOAT_INFINITY_BITS - FLOAT_MIN_NORMAL_BITS;
}

// The tables' double lies so near a float rounding midpoint that it and the
// library's may round apart.
constexpr bool near_midpoint(std::uint64_t result_bits) {
    return (result_bits & LOW_MASK) - (MIDPOINT - GUARD) < 2 * GUARD;
}

}  // namespace reachtab::hydraulics::power_tables
