#include "runtime/fields.hpp"

#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <version>

#include "runtime/units.hpp"

namespace reachtab::rt {

namespace {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_sign(char c) { return c == '+' || c == '-'; }

enum Place { SIGN, MANTISSA, FRACTION, EXPONENT_SIGN, EXPONENT };

// Still in the mantissa, which may be empty: an exponent may open here. A
// mantissa without digits ("", "-", ".", "+.") is zero, so "E5" and "--1"
// read as 0 as a field of blanks does.
constexpr bool in_mantissa(Place at) { return at == SIGN || at == MANTISSA || at == FRACTION; }

int reject(std::size_t* bad_at, std::size_t offset) {
    if (bad_at != nullptr) *bad_at = offset;
    return UNEXPECTED_CHARACTER;
}

// The most digits the fast path takes: 10^15 < 2^53, so every such digit
// string is an exact double, and so is every power of ten up to 10^15.
constexpr int FAST_DIGITS = 15;
constexpr double POW10[FAST_DIGITS + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Clinger's fast path for the common field: blanks, an optional sign in
// front, at most FAST_DIGITS digits with at most one point, and nothing
// else. Gives the general conversion's result for such a field and returns
// true; returns false, leaving `value` alone, for every other field (errors
// included), which the general conversion then takes.
//
// It assumes the IEEE default rounding mode, round to nearest with ties to
// even, in which the division below is correctly rounded. The program never
// changes the mode; the renderer's fast layout (render_fixed.hpp) relies on
// the same.
bool convert_plain_decimal(std::string_view field, float& value) {
    // 1. Gather the digits as one integer D and count the k of them behind
    //    the point. A sign counts only in front of everything else; any
    //    other character (an exponent, a second point) leaves the fast path.
    std::uint64_t D = 0;
    int digits = 0;
    int k = 0;
    bool negative = false;
    bool point = false;
    bool started = false;  // a sign, digit or point was seen
    for (const char c : field) {
        if (c == ' ') continue;
        if (is_digit(c)) {
            if (++digits > FAST_DIGITS) return false;
            D = D * 10 + static_cast<std::uint64_t>(c - '0');
            k += point ? 1 : 0;
        } else if (c == '.' && !point) {
            point = true;
        } else if (is_sign(c) && !started) {
            negative = c == '-';
        } else {
            return false;
        }
        started = true;
    }
    // 2. No digit but zeros, or none: +0 whatever the sign, as the general
    //    conversion reads it.
    if (D == 0) {
        value = 0.0f;
        return true;
    }
    // 3. D and 10^k are exact doubles (step 1's bound) and an IEEE division
    //    rounds their exact quotient correctly (round to nearest): this is
    //    the double nearest the decimal, the one the general conversion
    //    finds.
    double d = static_cast<double>(D) / POW10[k];
    // 4. Rounding to nearest is symmetric about zero: the sign goes on after.
    if (negative) d = -d;
    // 5. Then to the nearest float, as the general conversion does.
    value = static_cast<float>(d);
    return true;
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
    // Most fields are short plain decimals; the general conversion takes the
    // rest and is the only one that reports an error, so `bad_at` is its alone.
    if (convert_plain_decimal(field, value)) return 0;
    return detail::convert_real_field_plain(field, value, bad_at);
}

int detail::convert_real_field_plain(std::string_view field, float& value, std::size_t* bad_at) {
    // 1. Check the characters and gather the significant ones in the form
    //    "-digits.digitse-digits" that the decimal conversion reads.
    char text[320];
    int n = 0;
    Place at = SIGN;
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
        } else if (is_digit(c) && in_mantissa(at)) {
            text[n++] = c;
            nonzero = nonzero || c != '0';
            if (at == SIGN) at = MANTISSA;
        } else if (c == '.' && (at == SIGN || at == MANTISSA)) {
            text[n++] = '.';
            at = FRACTION;
        } else if ((c == 'E' || c == 'e' || c == 'D' || c == 'd') && in_mantissa(at)) {
            text[n++] = 'e';
            at = EXPONENT_SIGN;
            exponent_at = i;
        } else if (is_sign(c) && (at == EXPONENT_SIGN || in_mantissa(at))) {
            // A sign after the mantissa (even an empty one, as in "--1")
            // opens the exponent on its own; a first sign was the mantissa's.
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
    if (decimal_to_double(text, n, d) == Decimal::NOT_A_NUMBER) return reject(bad_at, 0);
    value = static_cast<float>(d);
    return 0;
}

Decimal decimal_to_double(char* text, std::size_t n, double& value) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    auto [end, ec] = std::from_chars(text, text + n, value);
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone; strtod gives the nearest.
        text[n] = '\0';
        value = std::strtod(text, nullptr);
        return Decimal::OUT_OF_RANGE;
    }
    if (ec != std::errc() || end != text + n) return Decimal::NOT_A_NUMBER;
    return Decimal::OK;
#else
    // A standard library without the floating-point from_chars (such as
    // Debian 12's libc++): strtod alone, which rounds to nearest as well.
    // The tools never leave the "C" locale, so the point is a point.
    text[n] = '\0';
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    if (end != text + n) return Decimal::NOT_A_NUMBER;
    return errno == ERANGE ? Decimal::OUT_OF_RANGE : Decimal::OK;
#endif
}

}  // namespace reachtab::rt
