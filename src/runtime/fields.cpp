#include "runtime/fields.hpp"

#include <charconv>
#include <cstdlib>

#include "runtime/units.hpp"

namespace reachtab::rt {

namespace {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_sign(char c) { return c == '+' || c == '-'; }

enum Place { SIGN, MANTISSA, FRACTION, EXPONENT_SIGN, EXPONENT };

// An exponent may follow digits or a decimal point, not a bare sign.
constexpr bool has_mantissa(Place at, int digits) {
    return (at == MANTISSA && digits > 0) || at == FRACTION;
}

int reject(std::size_t* bad_at, std::size_t offset) {
    if (bad_at != nullptr) *bad_at = offset;
    return UNEXPECTED_CHARACTER;
}

}  // namespace

int convert_int_field(std::string_view field, std::int32_t& value, std::size_t* bad_at) {
    std::int64_t n = 0;
    bool negative = false;
    std::size_t first = field.size();  // offset of the sign or first digit
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == ' ') continue;
        if (first == field.size() && is_sign(c)) {
            negative = c == '-';
        } else if (is_digit(c)) {
            n = n * 10 + (c - '0');
            if (n > std::int64_t{1} << 32) return reject(bad_at, first);
        } else {
            return reject(bad_at, i);
        }
        if (first == field.size()) first = i;
    }
    if (negative) n = -n;
    if (n > INT32_MAX || n < INT32_MIN) return reject(bad_at, first);
    value = static_cast<std::int32_t>(n);
    return 0;
}

int convert_real_field(std::string_view field, float& value, std::size_t* bad_at) {
    // 1. Check the characters and gather the significant ones in the form
    //    "-digits.digitse-digits" that the decimal conversion reads.
    char text[320];
    int n = 0;
    Place at = SIGN;
    int mantissa_digits = 0;
    bool nonzero = false;  // a mantissa digit other than 0 was seen
    int exponent_digits = 0;
    std::size_t exponent_at = 0;  // offset of the character that opened the exponent
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == ' ') continue;
        if (n >= static_cast<int>(sizeof text) - 3) return reject(bad_at, i);
        if (at == SIGN && is_sign(c)) {
            if (c == '-') text[n++] = '-';
            at = MANTISSA;
        } else if (is_digit(c) && (at == SIGN || at == MANTISSA || at == FRACTION)) {
            text[n++] = c;
            ++mantissa_digits;
            nonzero = nonzero || c != '0';
            if (at == SIGN) at = MANTISSA;
        } else if (c == '.' && (at == SIGN || at == MANTISSA)) {
            text[n++] = '.';
            at = FRACTION;
        } else if ((c == 'E' || c == 'e' || c == 'D' || c == 'd') && has_mantissa(at, mantissa_digits)) {
            text[n++] = 'e';
            at = EXPONENT_SIGN;
            exponent_at = i;
        } else if (is_sign(c) && (at == EXPONENT_SIGN || has_mantissa(at, mantissa_digits))) {
            // A sign after the mantissa opens the exponent on its own.
            if (at != EXPONENT_SIGN) {
                text[n++] = 'e';
                exponent_at = i;
            }
            text[n++] = c;
            at = EXPONENT;
        } else if (is_digit(c)) {
            text[n++] = c;
            ++exponent_digits;
            at = EXPONENT;
        } else {
            return reject(bad_at, i);
        }
    }
    // 2. An exponent that was opened must have digits.
    if ((at == EXPONENT_SIGN || at == EXPONENT) && exponent_digits == 0) return reject(bad_at, exponent_at);
    // 3. No digits in front of the exponent, or only zeros: the field is +0
    //    whatever its sign or exponent, as a blank field is. Only a value
    //    that is not zero keeps its sign, also when it underflows below.
    if (!nonzero) {
        value = 0.0f;
        return 0;
    }
    // 4. Decimal to the nearest double, then to the nearest float. Values
    //    beyond the range of a double go through strtod, which gives the
    //    infinity or the subnormal that is nearest.
    double d = 0;
    auto [end, ec] = std::from_chars(text, text + n, d);
    if (ec == std::errc::result_out_of_range) {
        text[n] = '\0';
        d = std::strtod(text, nullptr);
    } else if (ec != std::errc() || end != text + n) {
        return reject(bad_at, 0);
    }
    value = static_cast<float>(d);
    return 0;
}

}  // namespace reachtab::rt
