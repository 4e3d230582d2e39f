#include "common/float_chars.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#if __has_include(<version>)
#include <version>
#endif
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#include <charconv>
#define REACHTAB_LIBRARY_FLOAT_CHARS 1
#endif

#include "common/bit_cast.hpp"

namespace reachtab::float_chars {

namespace fallback {

namespace {

constexpr std::uint64_t POW10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// Significant digits a float needs at most to be told from its neighbours.
constexpr int MAX_DIGITS = 9;

// A decimal D * 10^(X - p + 1) of p digits: X is the exponent of its first.
struct Decimal {
    std::uint64_t D = 0;
    int p = 1;
    int X = 0;
};

// Whether the decimal reads back to the float's bits. The text is the
// digits and an exponent, without a point, so the locale plays no part;
// strtof rounds correctly, as the reader of every C library here does.
bool reads_back(const Decimal& x, float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(x.D), x.X - (x.p - 1));
    const float back = std::strtof(text, nullptr);
    return bit_cast<std::uint32_t>(back) == bit_cast<std::uint32_t>(value);
}

// The p-digit decimal that reads back to the positive finite `value` and
// lies nearest it, if any does. The correctly rounded one is the nearest of
// all; when it falls outside the stretch of decimals that read back (which
// is narrower below a power of two than above it), only its neighbour on
// the value's side can lie inside, since the stretch holds the value.
bool nearest_that_reads_back(float value, int p, Decimal& out) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, static_cast<double>(value));
    Decimal x;
    x.p = p;
    const char* s = buf;
    for (; *s != 'e'; ++s)
        if (*s != '.') x.D = x.D * 10 + static_cast<std::uint64_t>(*s - '0');
    x.X = std::atoi(s + 1);
    if (reads_back(x, value)) {
        out = x;
        return true;
    }
    Decimal below = x, above = x;
    if (x.D == POW10[p - 1]) {
        below.D = POW10[p] - 1;
        --below.X;
    } else {
        --below.D;
    }
    if (x.D + 1 == POW10[p]) {
        above.D = POW10[p - 1];
        ++above.X;
    } else {
        ++above.D;
    }
    for (const Decimal& c : {below, above})
        if (reads_back(c, value)) {
            out = c;
            return true;
        }
    return false;
}

// The digits of the shortest decimal that reads back to `value` (finite,
// positive), without trailing zeros, and the exponent of the first. A
// p-digit one reads back whenever one of fewer digits does (that one is a
// p-digit decimal too, and the search above finds one whenever any lies
// in the stretch), so the fewest digits are found by halving.
struct Shortest {
    char digits[MAX_DIGITS + 1];
    int n = 0;
    int X = 0;
};

Shortest shortest_digits(float value) {
    Decimal best;
    nearest_that_reads_back(value, MAX_DIGITS, best);
    int lo = 1, hi = MAX_DIGITS;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        Decimal x;
        if (nearest_that_reads_back(value, mid, x)) {
            best = x;
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    Shortest s;
    s.X = best.X;
    std::uint64_t D = best.D;
    int p = best.p;
    while (p > 1 && D % 10 == 0) {
        D /= 10;
        --p;
    }
    for (int i = p - 1; i >= 0; --i, D /= 10) s.digits[i] = static_cast<char>('0' + D % 10);
    s.n = p;
    return s;
}

// nan, inf and zero, with their sign; null for any other value.
char* special(char* out, float value, bool scientific_zero) {
    if (std::signbit(value) && (std::isnan(value) || std::isinf(value) || value == 0)) *out++ = '-';
    const char* text = std::isnan(value)   ? "nan"
                       : std::isinf(value) ? "inf"
                       : value != 0        ? nullptr
                       : scientific_zero   ? "0e+00"
                                           : "0";
    if (text == nullptr) return nullptr;
    const std::size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    return out + n;
}

char* put_exponent(char* out, int X) {
    *out++ = 'e';
    *out++ = X < 0 ? '-' : '+';
    const int a = X < 0 ? -X : X;
    if (a >= 100) *out++ = static_cast<char>('0' + a / 100);
    *out++ = static_cast<char>('0' + a / 10 % 10);
    *out++ = static_cast<char>('0' + a % 10);
    return out;
}

char* put_scientific(char* out, const Shortest& s) {
    *out++ = s.digits[0];
    if (s.n > 1) {
        *out++ = '.';
        std::memcpy(out, s.digits + 1, static_cast<std::size_t>(s.n - 1));
        out += s.n - 1;
    }
    return put_exponent(out, s.X);
}

}  // namespace

char* shortest_scientific(char* out, float value) {
    if (char* end = special(out, value, true)) return end;
    if (value < 0) *out++ = '-';
    return put_scientific(out, shortest_digits(std::fabs(value)));
}

// %g's choice with its default precision of six: the exponent form for an
// exponent below -4 or of 6 and more, else the plain one.
char* shortest_general(char* out, float value) {
    if (char* end = special(out, value, false)) return end;
    if (value < 0) *out++ = '-';
    const Shortest s = shortest_digits(std::fabs(value));
    if (s.X < -4 || s.X >= 6) return put_scientific(out, s);
    if (s.X < 0) {
        *out++ = '0';
        *out++ = '.';
        for (int i = 0; i < -s.X - 1; ++i) *out++ = '0';
        std::memcpy(out, s.digits, static_cast<std::size_t>(s.n));
        return out + s.n;
    }
    for (int i = 0; i <= s.X; ++i) *out++ = i < s.n ? s.digits[i] : '0';
    if (s.n > s.X + 1) {
        *out++ = '.';
        std::memcpy(out, s.digits + s.X + 1, static_cast<std::size_t>(s.n - s.X - 1));
        out += s.n - s.X - 1;
    }
    return out;
}

// The C library's "%.*e" is correctly rounded, as std::to_chars is, and
// writes nan and inf as it does. The tools never leave the "C" locale, so
// the point is a point.
char* scientific(char* out, double value, int precision) {
    const int n = std::snprintf(out, MAX_CHARS, "%.*e", precision, value);
    return out + n;
}

}  // namespace fallback

#if defined(REACHTAB_LIBRARY_FLOAT_CHARS)

char* shortest_scientific(char* out, float value) {
    return std::to_chars(out, out + MAX_CHARS, value, std::chars_format::scientific).ptr;
}
char* shortest_general(char* out, float value) {
    return std::to_chars(out, out + MAX_CHARS, value, std::chars_format::general).ptr;
}
char* scientific(char* out, double value, int precision) {
    return std::to_chars(out, out + MAX_CHARS, value, std::chars_format::scientific, precision).ptr;
}

#else

char* shortest_scientific(char* out, float value) { return fallback::shortest_scientific(out, value); }
char* shortest_general(char* out, float value) { return fallback::shortest_general(out, value); }
char* scientific(char* out, double value, int precision) { return fallback::scientific(out, value, precision); }

#endif

}  // namespace reachtab::float_chars
