#include "common/float_chars.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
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

// Significant digits a float needs at most to be told from its neighbours.
constexpr int MAX_DIGITS = 9;

// The digits of the shortest decimal that reads back to `value` (finite,
// positive), without trailing zeros, and the exponent of the first.
struct Shortest {
    char digits[MAX_DIGITS + 2];
    int n = 0;
    int X = 0;
};

// An unsigned integer of up to 256 bits, enough for a float's value, the
// bounds of the decimals that read back to it and the powers of ten that
// scale them, all exact.
struct Big {
    static constexpr int LIMBS = 8;
    std::uint32_t limb[LIMBS] = {};  // least significant first

    explicit Big(std::uint64_t v = 0) {
        limb[0] = static_cast<std::uint32_t>(v);
        limb[1] = static_cast<std::uint32_t>(v >> 32);
    }
    void times(std::uint32_t f) {
        std::uint64_t carry = 0;
        for (std::uint32_t& l : limb) {
            const std::uint64_t t = std::uint64_t{l} * f + carry;
            l = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
    }
    void times_pow2(int k) {
        for (; k >= 16; k -= 16) times(1u << 16);
        if (k > 0) times(1u << k);
    }
    void times_pow10(int k) {
        for (; k >= 9; k -= 9) times(1000000000u);
        for (; k > 0; --k) times(10u);
    }
    friend Big operator+(Big a, const Big& b) {
        std::uint64_t carry = 0;
        for (int i = 0; i < LIMBS; ++i) {
            const std::uint64_t t = std::uint64_t{a.limb[i]} + b.limb[i] + carry;
            a.limb[i] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        return a;
    }
    // a - b, for a >= b.
    friend Big operator-(Big a, const Big& b) {
        std::int64_t borrow = 0;
        for (int i = 0; i < LIMBS; ++i) {
            std::int64_t t = std::int64_t{a.limb[i]} - b.limb[i] - borrow;
            borrow = t < 0 ? 1 : 0;
            a.limb[i] = static_cast<std::uint32_t>(t + (borrow << 32));
        }
        return a;
    }
    friend int compare(const Big& a, const Big& b) {
        for (int i = LIMBS - 1; i >= 0; --i)
            if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i] ? -1 : 1;
        return 0;
    }
};

// The digit generation of the free-format shortest printing: the value
// r / s, and the distances m_minus and m_plus (over s) to the ends of the
// stretch of decimals that read back to it, which holds its ends when the
// significand is even (the reader's ties go to the even float). Digits are
// taken while the rest of the stretch cannot tell them; at the first digit
// that ends inside the stretch, the nearer of it and the next one up is
// taken, a tie to the even one.
Shortest shortest_digits(float value) {
    const std::uint32_t bits = bit_cast<std::uint32_t>(value);
    const int biased = static_cast<int>(bits >> 23);
    const std::uint64_t m = biased == 0 ? (bits & 0x7FFFFFu) : ((bits & 0x7FFFFFu) | 0x800000u);
    const int e = (biased == 0 ? 1 : biased) - 150;  // value = m * 2^e
    // The float below lies half as far as the one above at a power of two.
    const bool closer_below = biased > 1 && m == 0x800000u;
    const bool ends_in = m % 2 == 0;
    // In quarters of 2^e: value 4m, ends at 4m - 2 (or - 1) and 4m + 2.
    Big r(4 * m), s(4), m_plus(2), m_minus(closer_below ? 1 : 2);
    if (e >= 0) {
        r.times_pow2(e);
        m_plus.times_pow2(e);
        m_minus.times_pow2(e);
    } else {
        s.times_pow2(-e);
    }
    // 10^k just above the stretch's top: the first digit is of 10^(k-1).
    int k = static_cast<int>(std::ceil(std::log10(static_cast<double>(value))));
    if (k >= 0)
        s.times_pow10(k);
    else {
        r.times_pow10(-k);
        m_plus.times_pow10(-k);
        m_minus.times_pow10(-k);
    }
    const auto above_top = [&](const Big& top) {
        const int c = compare(top, s);
        return ends_in ? c >= 0 : c > 0;
    };
    while (above_top(r + m_plus)) {
        s.times(10);
        ++k;
    }
    for (;;) {
        Big r10 = r + m_plus;
        r10.times(10);
        if (above_top(r10)) break;
        r.times(10);
        m_plus.times(10);
        m_minus.times(10);
        --k;
    }
    Shortest out;
    out.X = k - 1;
    for (;;) {
        r.times(10);
        m_plus.times(10);
        m_minus.times(10);
        int d = 0;
        while (compare(r, s) >= 0) {
            r = r - s;
            ++d;
        }
        const int low_c = compare(r, m_minus);
        const bool low = ends_in ? low_c <= 0 : low_c < 0;
        const bool high = above_top(r + m_plus);
        if (!low && !high) {
            out.digits[out.n++] = static_cast<char>('0' + d);
            continue;
        }
        if (low && high) {
            Big twice = r + r;
            const int c = compare(twice, s);
            if (c > 0 || (c == 0 && d % 2 == 1)) ++d;
        } else if (high) {
            ++d;
        }
        out.digits[out.n++] = static_cast<char>('0' + d);
        break;
    }
    while (out.n > 1 && out.digits[out.n - 1] == '0') --out.n;
    return out;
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
