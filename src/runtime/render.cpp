// Fixed-point rendering of single-precision values without the C library.
//
// Every finite float is m × 2^e exactly, with m < 2^24. The field needs
// N = |v| × 10^d rounded to an integer (exact ties to even, as "%#.*f" rounds
// the exact binary value), and N's decimal digits with a point d digits from
// the right. Writing 10^d as 5^d × 2^d lets the power of two join the float's
// exponent, so N comes out of one 128-bit product and one shift, exactly.
#include "runtime/render.hpp"

#include <array>
#include <bit>
#include <cstring>

namespace reachtab::rt {

namespace {

using u128 = unsigned __int128;

// 5^i for every number of decimals a field can have; 5^39 < 2^91.
constexpr std::array<u128, MAX_FIELD_WIDTH> POW5 = [] {
    std::array<u128, MAX_FIELD_WIDTH> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 5;
    return p;
}();

// "00", "01", ..., "99": two digits per division.
constexpr std::array<char, 200> PAIRS = [] {
    std::array<char, 200> t{};
    for (int i = 0; i < 100; ++i) {
        t[2 * i] = static_cast<char>('0' + i / 10);
        t[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return t;
}();

void fill_stars(char* out, int w) { std::memset(out, '*', static_cast<std::size_t>(w)); }

void right_justify(char* out, int w, const char* s, int n) {
    std::memset(out, ' ', static_cast<std::size_t>(w - n));
    std::memcpy(out + (w - n), s, static_cast<std::size_t>(n));
}

// Writes the decimal digits of q, none for zero, so that they end just
// before `end`; returns where they start.
char* put_u64(char* end, std::uint64_t q) {
    while (q >= 100) {
        const std::uint64_t r = q % 100;
        q /= 100;
        end -= 2;
        std::memcpy(end, &PAIRS[2 * r], 2);
    }
    if (q >= 10) {
        end -= 2;
        std::memcpy(end, &PAIRS[2 * q], 2);
    } else if (q > 0) {
        *--end = static_cast<char>('0' + q);
    }
    return end;
}

char* put_u128(char* end, u128 q) {
    constexpr std::uint64_t TEN19 = 10'000'000'000'000'000'000u;
    while ((q >> 64) != 0) {  // only fields of more than 19 digits get here
        const char* start = put_u64(end, static_cast<std::uint64_t>(q % TEN19));
        end -= 19;
        std::memset(end, '0', static_cast<std::size_t>(start - end));
        q /= TEN19;
    }
    return put_u64(end, static_cast<std::uint64_t>(q));
}

// N = q × 10^zeros: the trailing zeros are decimals that need no arithmetic.
struct Scaled {
    u128 q;
    int zeros;
};

// N = m × 2^e × 10^d rounded to an integer, half to even.
Scaled scale(std::uint32_t m, int e, int d) {
    // 1. An integer value: m × 2^e < 2^128 (it is a float), d zero decimals.
    if (e >= 0) return {static_cast<u128>(m) << e, d};
    // 2. At most d binary places: m × 2^-k × 10^d = m × 5^k × 10^(d-k), exact.
    const int k = -e;
    if (k <= d) return {m * POW5[k], d - k};
    // 3. Otherwise N = m × 5^d / 2^(k-d). As m × 5^d < 2^115, a longer shift
    //    leaves less than one half: zero.
    const int shift = k - d;
    if (shift > 115) return {0, 0};
    const u128 p = m * POW5[d];
    u128 q = p >> shift;
    const u128 rest = p - (q << shift);
    const u128 half = static_cast<u128>(1) << (shift - 1);
    if (rest > half || (rest == half && (q & 1) != 0)) ++q;
    return {q, 0};
}

}  // namespace

void render_real(char* out, float v, int w, int d) {
    // 1. Split the float into its sign and |v| = m × 2^e.
    const auto bits = std::bit_cast<std::uint32_t>(v);
    const bool sign = (bits >> 31) != 0;
    const int biased = static_cast<int>(bits >> 23) & 0xff;
    const std::uint32_t fraction = bits & 0x7fffff;
    if (biased == 0xff) {
        const char* name = fraction != 0 ? (sign ? "-nan" : "nan") : (sign ? "-inf" : "inf");
        const int n = static_cast<int>(std::strlen(name));
        if (n > w) fill_stars(out, w);
        else right_justify(out, w, name, n);
        return;
    }
    const std::uint32_t m = biased != 0 ? fraction | 0x800000u : fraction;
    const int e = (biased != 0 ? biased : 1) - 150;

    // 2. Far too large for the field: |v| >= 2^E, which has floor(E log10 2) + 1
    //    integer digits; 1233 / 4096 is just below log10 2, so this never
    //    overestimates. Values near the limit are settled exactly in step 5.
    if (m != 0) {
        const int E = e + std::bit_width(m) - 1;
        if (E >= 0 && ((E * 1233) >> 12) + 1 > w - d - 1) {
            fill_stars(out, w);
            return;
        }
    }

    // 3. N = |v| × 10^d, rounded.
    const Scaled n = scale(m, e, d);

    // 4. N's digits right to left, padded with zeros to at least d + 1 of them
    //    so that there is one before the point.
    char digits[80];  // q has at most 39 digits, and there are at most 39 zeros
    char* const end = digits + sizeof digits;
    char* p = end;
    if (n.q != 0) {
        p -= n.zeros;
        std::memset(p, '0', static_cast<std::size_t>(n.zeros));
        p = put_u128(p, n.q);
    }
    const bool negative = sign && p != end;  // "-" only in front of a nonzero digit
    while (end - p < d + 1) *--p = '0';

    // 5. [-]digits.decimals, right-justified; the zero before the point of a
    //    value below one gives way only when nothing else fits.
    int int_digits = static_cast<int>(end - p) - d;
    int len = (negative ? 1 : 0) + int_digits + 1 + d;
    if (len > w) {
        if (int_digits != 1 || *p != '0' || len - 1 > w) {
            fill_stars(out, w);
            return;
        }
        ++p;
        --int_digits;
        --len;
    }
    std::memset(out, ' ', static_cast<std::size_t>(w - len));
    char* o = out + (w - len);
    if (negative) *o++ = '-';
    std::memcpy(o, p, static_cast<std::size_t>(int_digits));
    o += int_digits;
    *o++ = '.';
    std::memcpy(o, end - d, static_cast<std::size_t>(d));
}

void render_int(char* out, std::int32_t v, int w) {
    const auto magnitude = v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
    char text[12];
    char* const end = text + sizeof text;
    char* p = put_u64(end, magnitude);
    if (p == end) *--p = '0';
    if (v < 0) *--p = '-';
    const int n = static_cast<int>(end - p);
    if (n > w) fill_stars(out, w);
    else right_justify(out, w, p, n);
}

}  // namespace reachtab::rt
