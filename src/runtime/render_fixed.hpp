// Fields whose shape is fixed at build time (the Fw.d and Iw edits of a
// compiled format text), laid out with one exact double product, digits four
// at a time from a table (leading zeros blanked with them), and word stores. A
// value the fast layout does not take (a negative one, rare in a table; one
// too wide for its columns, which becomes stars; an infinity or a NaN) goes
// to the general renderer, so the result is render_real's and render_int's
// byte for byte. render_fixed_exhaustive (tests/runtime) checks that over
// all 2^32 patterns in every shape the format texts use.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "common/bit_cast.hpp"
#include "runtime/render.hpp"

namespace reachtab::rt {

namespace fixed {

// Digits are laid out in a 64-bit word whose lowest byte is the first column.
static_assert(std::endian::native == std::endian::little, "digit words assume a little-endian machine");

constexpr std::uint64_t BYTES(std::uint8_t b) { return 0x0101010101010101u * b; }

constexpr std::uint32_t pow10(int n) {
    std::uint32_t p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// The shapes the fast layout takes:
// - at most three decimals, so that v × 10^d is exact in a double (see
//   try_real);
// - eight to ten columns: from eight on, a value below one always fits with
//   its leading zero (so the zero is never dropped) and the integer part's
//   eight-byte store stays inside the field; up to ten, N = v × 10^d
//   rounded has at most nine digits and fits 32 bits;
// - at most eight integer digits, which make one word.
constexpr bool fast_real(int w, int d) { return d >= 0 && d <= 3 && w >= 8 && w <= 10 && w - 1 - d <= 8; }
// An Iw field of at most eight columns: its digits are one word.
constexpr bool fast_int(int w) { return w >= 1 && w <= 8; }

// "0000" to "9999", four characters a step: first character in the lowest byte.
constexpr auto DIGITS4 = [] {
    std::array<std::uint32_t, 10000> t{};
    for (std::uint32_t i = 0; i < t.size(); ++i) {
        std::uint32_t rest = i;
        for (int k = 3; k >= 0; --k, rest /= 10) t[i] |= ('0' + rest % 10) << (8 * k);
    }
    return t;
}();

// The same with leading zeros blanked, the units digit always kept:
// "   7", "  42", "   0".
constexpr auto BLANKED4 = [] {
    std::array<std::uint32_t, 10000> t = DIGITS4;
    for (std::uint32_t i = 0; i < t.size(); ++i)
        for (int k = 0; k < 3 && (t[i] >> (8 * k) & 0xff) == '0'; ++k) t[i] ^= ('0' ^ ' ') << (8 * k);
    return t;
}();

// x = high × 10^4 + low < 10^8 as eight columns in one word, the first in the
// lowest byte, leading zeros blanked (the units digit always kept). Two
// table entries: below 10^4 four blanks and the low four digits blanked;
// from 10^4 on the high four blanked and the low four as they are. (The caller splits x: it can take both
// halves from a wider number at once rather than one after the other.)
inline std::uint64_t digit_text(std::uint32_t high, std::uint32_t low) {
    const std::uint64_t upper = high == 0 ? BYTES(' ') & 0xffffffffu : BLANKED4[high];
    const std::uint64_t lower = high == 0 ? BLANKED4[low] : DIGITS4[low];
    return upper | lower << 32;
}

// ".d", ".dd" or ".ddd" for every value of d decimals, four bytes apiece.
template <int D>
constexpr auto DECIMALS = [] {
    std::array<std::array<char, 4>, pow10(D)> t{};
    for (std::uint32_t f = 0; f < pow10(D); ++f) {
        t[f] = {'.', ' ', ' ', ' '};
        std::uint32_t rest = f;
        for (int i = D; i >= 1; --i, rest /= 10) t[f][i] = static_cast<char>('0' + rest % 10);
    }
    return t;
}();

// The largest float pattern v with v × 10^D < 10^(W-1) - 1/2 in a double
// (try_real, steps 1 and 2). From zero up, float patterns and their values
// rise together, so one comparison of the pattern with this bound takes
// exactly the values from +0 to what fits: it leaves every negative value
// (-0 too, whose sign bit makes its pattern the larger), infinity and every
// NaN to the general renderer.
template <int W, int D>
constexpr std::uint32_t highest_fitting_pattern() {
    constexpr double FITS = pow10(W - 1) - 0.5;
    std::uint32_t low = 0;            // fits: +0
    std::uint32_t high = 0x7f800000;  // does not: infinity
    while (high - low > 1) {
        const std::uint32_t mid = low + (high - low) / 2;
        if (static_cast<double>(bit_cast<float>(mid)) * pow10(D) < FITS)
            low = mid;
        else
            high = mid;
    }
    return low;
}

// Lays out render_real(out, v, W, D) when the fast layout holds the value;
// returns false, with nothing written, when it is left to render_real.
template <int W, int D>
inline bool try_real(char* out, float v) {
    if constexpr (!fast_real(W, D)) {
        return false;
    } else {
        // 1. s = v × 10^D, exact: v = ±m × 2^e with m < 2^24, so s is
        //    ±m × 5^D × 2^(e+D) with m × 5^D < 2^24 × 125 < 2^31, well within
        //    the 53 bits of a double, and 2^(e+D) (-149 <= e, e + D <= 131)
        //    within its range.
        const double s = static_cast<double>(v) * pow10(D);
        // 2. The fast layout takes values from +0 up to what fits: N = s
        //    rounded to an integer fits when it has at most W - 1 digits,
        //    and s < 10^(W-1) - 1/2 says exactly that, as 10^(W-1) - 1/2
        //    itself rounds to the even 10^(W-1). One integer comparison of
        //    v's pattern with the highest one that fits says the same, ahead
        //    of the product. Negative values (rare in a table, -0 among
        //    them), values too wide (stars), infinities and NaNs are left to
        //    the general renderer.
        constexpr std::uint32_t HIGHEST = highest_fitting_pattern<W, D>();
        if (bit_cast<std::uint32_t>(v) > HIGHEST) return false;
        // 3. N = s rounded half to even, as "%#.*f" rounds the exact value:
        //    for 0 <= s < 2^52, s + 2^52 lies where doubles are one apart, so
        //    the addition rounds s to an integer, and the IEEE default
        //    rounding mode (round to nearest, ties to even) makes that round
        //    half to even. The program never changes the rounding mode; the
        //    field conversion's fast path (fields.cpp) relies on it too. The
        //    sum is 2^52 + N, whose 52 mantissa bits are N itself.
        const auto N = static_cast<std::uint32_t>(bit_cast<std::uint64_t>(s + 0x1p52));
        // 4. The integer part's digits in one word, leading zeros blanked.
        constexpr std::uint32_t P = pow10(D);
        const std::uint32_t I = N / P;
        const std::uint32_t HIGH = N / (P * 10000);  // I / 10^4, without waiting for I
        std::uint64_t integer = digit_text(HIGH, I - HIGH * 10000);
        // 5. The field: the last W - 1 - D columns of that word, then the
        //    point and the decimals over the word's zeros behind them. Word
        //    stores straight from registers (a field pieced together in memory
        //    and read back as a word would stall the store buffer); the first
        //    one stays inside the field as W >= 8.
        constexpr int INTEGER_COLUMNS = W - 1 - D;
        static_assert(W >= 8, "the integer part is stored as one word inside the field");
        integer >>= 8 * (8 - INTEGER_COLUMNS);
        const char* const decimals = DECIMALS<D>[N - I * P].data();
        if constexpr (D == 2) {
            // ".dd" is three bytes, two stores: the point goes into the
            // word instead, over the first of its zeros, and the two
            // digits are one store.
            integer |= std::uint64_t{'.'} << (8 * INTEGER_COLUMNS);
            std::memcpy(out, &integer, 8);
            std::memcpy(out + INTEGER_COLUMNS + 1, decimals + 1, 2);
        } else {
            std::memcpy(out, &integer, 8);
            std::memcpy(out + INTEGER_COLUMNS, decimals, D + 1);
        }
        return true;
    }
}

// Lays out render_int(out, v, W) when the fast layout holds the value;
// returns false, with nothing written, when it is left to render_int.
template <int W>
inline bool try_int(char* out, std::int32_t v) {
    if constexpr (!fast_int(W)) {
        return false;
    } else {
        // 1. Values from zero up: negative ones (a reach number below one,
        //    rare) are left to the general renderer; those too wide for W
        //    columns are W stars (a reach file of more than 9,999 reaches
        //    numbered in turn has them in every opening and closing line).
        if (v < 0) return false;
        constexpr auto HIGHEST = pow10(W) - 1;
        const auto x = static_cast<std::uint32_t>(v);
        if (x > HIGHEST) {
            std::memset(out, '*', W);
            return true;
        }
        // 2. The digits of x < 10^8 in a word, leading zeros blanked, and the
        //    field its last W columns.
        std::uint64_t digits = digit_text(x / 10000, x % 10000);
        digits >>= 8 * (8 - W);
        std::memcpy(out, &digits, W);
        return true;
    }
}

}  // namespace fixed

// render_real(out, v, W, D) for a shape fixed at build time.
template <int W, int D>
inline void render_real_fixed(char* out, float v) {
    if (!fixed::try_real<W, D>(out, v)) render_real(out, v, W, D);
}

// render_int(out, v, W) for a width fixed at build time.
template <int W>
inline void render_int_fixed(char* out, std::int32_t v) {
    if (!fixed::try_int<W>(out, v)) render_int(out, v, W);
}

}  // namespace reachtab::rt
