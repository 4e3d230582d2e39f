// Fixed-point rendering of single-precision values without the C library.
//
// Every finite float is m × 2^e exactly, with m < 2^24. An Fw.d field needs
// N = |v| × 10^d rounded to an integer (exact ties to even, as "%#.*f" rounds
// the exact binary value) and N's digits with a point d from the right.
// Writing 10^d as 5^d × 2^d lets the power of two join the float's exponent,
// so N comes out of one 128-bit product and one shift, exactly.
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

void fill_stars(char* out, int w) { std::memset(out, '*', static_cast<std::size_t>(w)); }

void right_justify(char* out, int w, const char* s, int n) {
    std::memset(out, ' ', static_cast<std::size_t>(w - n));
    std::memcpy(out + (w - n), s, static_cast<std::size_t>(n));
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

// The text of a field, written right to left: digits, with the point put in
// once the d decimals are down (never, for d < 0).
struct Text {
    char* start;  // the leftmost character so far
    int d;
    int digits = 0;

    void put(std::uint64_t digit) {
        if (digits == d) *--start = '.';
        *--start = static_cast<char>('0' + digit);
        ++digits;
    }
};

// Puts the digits of q, none for zero.
void put_u64(Text& t, std::uint64_t q) {
    for (; q != 0; q /= 10) t.put(q % 10);
}

void put_u128(Text& t, u128 q) {
    constexpr std::uint64_t TEN19 = 10'000'000'000'000'000'000u;
    while ((q >> 64) != 0) {  // only fields of more than 19 digits get here
        std::uint64_t low = static_cast<std::uint64_t>(q % TEN19);
        q /= TEN19;
        for (int i = 0; i < 19; ++i, low /= 10) t.put(low % 10);
    }
    put_u64(t, static_cast<std::uint64_t>(q));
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

    // 4. The field right to left in a line of spaces: N's digits with the
    //    point d from the right, zeros up to one digit before the point, the
    //    sign.
    char line[96];  // N has at most 39 digits of q and 39 zeros
    std::memset(line, ' ', sizeof line);
    char* const end = line + sizeof line;
    Text t{end, d};
    if (n.q != 0) {
        for (int i = 0; i < n.zeros; ++i) t.put(0);
        put_u128(t, n.q);
    }
    const bool negative = sign && t.digits > 0;  // "-" only in front of a nonzero digit
    while (t.digits <= d) t.put(0);

    // 5. Does it fit? The zero before the point of a value below one gives
    //    way only when nothing else does.
    const int len = (negative ? 1 : 0) + t.digits + 1;
    if (len > w) {
        const bool below_one = t.digits == d + 1 && *t.start == '0';
        if (!below_one || len - 1 > w) {
            fill_stars(out, w);
            return;
        }
        *t.start++ = ' ';
    }
    if (negative) *--t.start = '-';
    std::memcpy(out, end - w, static_cast<std::size_t>(w));
}

void render_int(char* out, std::int32_t v, int w) {
    // The digits right to left in a line of spaces as wide as a field can be.
    char line[MAX_FIELD_WIDTH];
    std::memset(line, ' ', sizeof line);
    char* const end = line + sizeof line;
    Text t{end, -1};
    put_u64(t, v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v));
    if (t.digits == 0) t.put(0);
    if (v < 0) *--t.start = '-';
    const int n = static_cast<int>(end - t.start);
    if (n > w) fill_stars(out, w);
    else if (w <= MAX_FIELD_WIDTH) std::memcpy(out, end - w, static_cast<std::size_t>(w));
    else right_justify(out, w, t.start, n);
}

}  // namespace reachtab::rt
