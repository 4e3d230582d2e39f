// Conversion of one fixed-width input field to a number.
//
// Blanks anywhere in a field are ignored and an empty field is zero. Any
// character the field's syntax does not allow is UNEXPECTED_CHARACTER; then
// `bad_at`, when given, receives the offset in the field of the character
// that broke the syntax (for an exponent without digits, of the character
// that opened it; for an integer out of range, of its first character).
#pragma once

#include <cstddef>

#include <cstdint>
#include <string_view>

namespace reachtab::rt {

// Iw: an optional sign and decimal digits.
int convert_int_field(std::string_view field, std::int32_t& value, std::size_t* bad_at = nullptr);

// Fw.0: an optional sign, digits (possibly none) with at most one decimal
// point, and an optional exponent (E, e, D or d with an optional sign, or a
// sign alone, then at least one digit). The decimal value is rounded to the
// nearest double, then to the nearest float. A mantissa with no digit but
// zeros, or with no digit at all ("E5", "--1", "."), is +0 whatever its sign
// or exponent; a value that is not zero keeps its sign, also when it is too
// small for a float.
int convert_real_field(std::string_view field, float& value, std::size_t* bad_at = nullptr);

// Decimal text, as digits with at most one point and an optional exponent
// ("e", a sign, digits) and no sign in front other than "-", to the nearest
// double, rounding to nearest. OUT_OF_RANGE: beyond the range of a double,
// with `value` the nearest one there is (an infinity, a subnormal or 0).
// text[n] must be writable: it may be set to '\0'.
enum class Decimal : std::uint8_t { OK, OUT_OF_RANGE, NOT_A_NUMBER };
Decimal decimal_to_double(char* text, std::size_t n, double& value);

namespace detail {
// The general conversion of Fw.0 alone, without the fast path for plain
// decimals that convert_real_field takes first; the tests and the fuzz
// target hold the two to the same status, bits and `bad_at`.
int convert_real_field_plain(std::string_view field, float& value, std::size_t* bad_at = nullptr);
}  // namespace detail

}  // namespace reachtab::rt
