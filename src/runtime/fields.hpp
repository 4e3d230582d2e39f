// Conversion of one fixed-width input field to a number.
//
// Blanks anywhere in a field are ignored and an empty field is zero. Any
// character the field's syntax does not allow is UNEXPECTED_CHARACTER.
#pragma once

#include <cstdint>
#include <string_view>

namespace reachtab::rt {

// Iw: an optional sign and decimal digits.
int convert_int_field(std::string_view field, std::int32_t& value);

// Fw.0: an optional sign, digits with at most one decimal point, and an
// optional exponent (E, e, D or d with an optional sign, or a sign alone,
// then digits). The decimal value is rounded to the nearest double, then to
// the nearest float.
int convert_real_field(std::string_view field, float& value);

}  // namespace reachtab::rt
