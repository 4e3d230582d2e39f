// The fields of IEEE 754 binary32 (float) and binary64 (double) values, for
// the code that takes a float apart by its bits: the renderer and the
// table-driven power. Named as shortest-digit printers name them: the
// mantissa bits (the stored fraction, without the implicit leading 1), the
// exponent bits and the exponent bias.
//
//   sign | biased exponent | mantissa      value = (1.mantissa) × 2^(biased - BIAS)
//                                          (0.mantissa × 2^(1 - BIAS) when biased is 0)
#pragma once

#include <cstdint>

namespace reachtab::float_bits {

inline constexpr int FLOAT_MANTISSA_BITS = 23;
inline constexpr int FLOAT_EXPONENT_BITS = 8;
inline constexpr int FLOAT_BIAS = (1 << (FLOAT_EXPONENT_BITS - 1)) - 1;  // 127

inline constexpr int DOUBLE_MANTISSA_BITS = 52;
inline constexpr int DOUBLE_EXPONENT_BITS = 11;
inline constexpr int DOUBLE_BIAS = (1 << (DOUBLE_EXPONENT_BITS - 1)) - 1;  // 1023

// Where the sign bit stands in a float.
inline constexpr int FLOAT_SIGN_SHIFT = FLOAT_MANTISSA_BITS + FLOAT_EXPONENT_BITS;  // 31
// The mantissa of a float's bits, and the implicit 1 in front of it.
inline constexpr std::uint32_t FLOAT_MANTISSA_MASK = (std::uint32_t{1} << FLOAT_MANTISSA_BITS) - 1;
inline constexpr std::uint32_t FLOAT_HIDDEN_BIT = std::uint32_t{1} << FLOAT_MANTISSA_BITS;
// The biased exponent of infinities and NaNs (all its bits set).
inline constexpr int FLOAT_EXPONENT_ALL_ONES = (1 << FLOAT_EXPONENT_BITS) - 1;  // 255
// The bits of the smallest positive normal float and of +infinity: the
// positive normal floats are the bit patterns from the one up to the other.
inline constexpr std::uint32_t FLOAT_MIN_NORMAL_BITS = FLOAT_HIDDEN_BIT;
inline constexpr std::uint32_t FLOAT_INFINITY_BITS = std::uint32_t{FLOAT_EXPONENT_ALL_ONES} << FLOAT_MANTISSA_BITS;

// A double's mantissa bits beyond a float's: a float widened to double has
// them all zero, and a double that lies halfway between two floats has them
// at 1 followed by zeros.
inline constexpr int DOUBLE_EXTRA_BITS = DOUBLE_MANTISSA_BITS - FLOAT_MANTISSA_BITS;  // 29

static_assert(FLOAT_BIAS == 127 && DOUBLE_BIAS == 1023 && FLOAT_INFINITY_BITS == 0x7f800000u);

}  // namespace reachtab::float_bits
