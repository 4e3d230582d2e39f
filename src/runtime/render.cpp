// Fixed-point rendering of single-precision values without the C library.
//
// Every finite float is m × 2^e exactly, with m < 2^24. An Fw.d field needs
// N = |v| × 10^d rounded to an integer (round half to even, as "%#.*f" rounds
// the exact binary value) and N's digits with a point d from the right.
// Writing 10^d as 5^d × 2^d lets the power of two join the float's exponent,
// so N comes out of one product and one shift, exactly. Table fields, with
// at most three decimals and values below a million, need only 32 bits.
#include "runtime/render.hpp"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include "common/bit_cast.hpp"
#include "common/float_bits.hpp"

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

// "00" to "99": two digits a step.
constexpr std::array<char, 200> DIGIT_PAIRS = [] {
    std::array<char, 200> t{};
    for (int i = 0; i < 100; ++i) {
        t[2 * i] = static_cast<char>('0' + i / 10);
        t[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return t;
}();

// A line of blanks to lay a field out in, copied rather than filled: a
// fixed-size copy is a few vector moves.
constexpr char BLANKS[64 + 1] = "                                                                ";

// Copies and fills of a field's few characters, as word stores rather than
// calls: fields are narrow and there are a hundred of them to a reach.
void copy_field(char* out, const char* from, int w) {
    if (w >= 8 && w <= 16) {
        std::memcpy(out, from, 8);
        std::memcpy(out + w - 8, from + w - 8, 8);
        return;
    }
    if (w < 8) {
        for (int i = 0; i < w; ++i) out[i] = from[i];
        return;
    }
    for (int i = 0; i + 8 < w; i += 8) std::memcpy(out + i, from + i, 8);
    std::memcpy(out + w - 8, from + w - 8, 8);
}

void fill_stars(char* out, int w) {
    constexpr char STARS[MAX_FIELD_WIDTH + 1] = "****************************************";
    copy_field(out, STARS, w);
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
    //    leaves less than one half: zero. Table fields keep to 64 bits.
    const int shift = k - d;
    if (shift > 115) return {0, 0};
    if (d <= 16 && shift < 64) {
        const std::uint64_t p = m * static_cast<std::uint64_t>(POW5[d]);  // < 2^24 × 5^16 < 2^62
        std::uint64_t q = p >> shift;
        const std::uint64_t rest = p & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (q & 1) != 0)) ++q;
        return {q, 0};
    }
    const u128 p = m * POW5[d];
    u128 q = p >> shift;
    const u128 rest = p - (q << shift);
    const u128 half = static_cast<u128>(1) << (shift - 1);
    if (rest > half || (rest == half && (q & 1) != 0)) ++q;
    return {q, 0};
}

// Writes the digits of n right to left, ending before `p`; at least one.
// Returns the first digit.
char* put_digits(char* p, std::uint64_t n) {
    while (n >= std::uint64_t{1} << 32) {
        p -= 2;
        std::memcpy(p, &DIGIT_PAIRS[2 * (n % 100)], 2);
        n /= 100;
    }
    auto small = static_cast<std::uint32_t>(n);  // 32-bit steps are cheaper
    while (small >= 100) {
        p -= 2;
        std::memcpy(p, &DIGIT_PAIRS[2 * (small % 100)], 2);
        small /= 100;
    }
    if (small >= 10) {
        p -= 2;
        std::memcpy(p, &DIGIT_PAIRS[2 * small], 2);
    } else {
        *--p = static_cast<char>('0' + small);
    }
    return p;
}

// Writes N = q × 10^zeros right to left, ending before `end`, with the
// point d digits from the right and at least one digit in front of it.
// There must be 64 blanks before `end - d`. Returns the first character.
char* put_fixed(char* end, Scaled n, int d) {
    // 1. N's digits: q's, 19 at a time while q is wider than 64 bits, then
    //    the zeros behind them, with zeros in front up to d + 1 digits.
    char* p = end;
    for (int i = 0; i < n.zeros; ++i) *--p = '0';
    u128 q = n.q;
    constexpr std::uint64_t TEN19 = 10'000'000'000'000'000'000u;
    while ((q >> 64) != 0) {  // fields of twenty digits and more
        std::uint64_t low = static_cast<std::uint64_t>(q % TEN19);
        q /= TEN19;
        for (int i = 0; i < 19; ++i, low /= 10) *--p = static_cast<char>('0' + low % 10);
    }
    p = put_digits(p, static_cast<std::uint64_t>(q));
    char* const point = end - d;
    while (p >= point) *--p = '0';
    // 2. The integer part one place left to open the point. It has at most
    //    40 digits, so a fixed stretch of the blank line moves with it.
    char integer[48];
    std::memcpy(integer, point - 48, 48);
    std::memcpy(point - 49, integer, 48);
    point[-1] = '.';
    return p - 1;
}

// Lays the text of a field, [first, end) with blanks in front of it, into
// out[0, w), right-justified: with its sign; a value below one drops its
// leading zero only when that is what makes it fit; w "*" when nothing does.
void lay_out(char* out, char* first, char* end, bool negative, int w) {
    const int len = static_cast<int>(end - first) + (negative ? 1 : 0);
    if (len > w) {
        const bool below_one = first[0] == '0' && first[1] == '.';
        if (!below_one || len - 1 > w) return fill_stars(out, w);
        *first++ = ' ';
    }
    if (negative) *--first = '-';
    copy_field(out, end - w, w);
}

// Most fields of a table: at most three decimals and more binary places
// than that, so N = m × 5^d / 2^shift with m × 5^d < 2^31: 32-bit work.
void render_narrow(char* out, bool sign, std::uint32_t m, int shift, int w, int d) {
    // 1. N rounded half to even; a shift of 32 or more leaves less than a half.
    const std::uint32_t p = m * static_cast<std::uint32_t>(POW5[d]);
    std::uint32_t q = 0;
    if (shift < 32) {
        q = p >> shift;
        const std::uint32_t rest = p & ((1u << shift) - 1);
        const std::uint32_t half = 1u << (shift - 1);
        if (rest > half || (rest == half && (q & 1) != 0)) ++q;
    }
    // 2. Right to left: the decimals, the point, the integer part.
    char line[64];
    std::memcpy(line, BLANKS, sizeof line);
    char* const end = line + sizeof line;
    char* first = end;
    const bool nonzero = q != 0;
    if (d & 1) {
        *--first = static_cast<char>('0' + q % 10);
        q /= 10;
    }
    for (int i = 1; i < d; i += 2, q /= 100) {
        first -= 2;
        std::memcpy(first, &DIGIT_PAIRS[2 * (q % 100)], 2);
    }
    *--first = '.';
    first = put_digits(first, q);
    lay_out(out, first, end, sign && nonzero, w);
}

// Everything else: more decimals, values of a million and more, values
// whose binary point lies within the decimals, in 128-bit arithmetic. Kept
// out of line so the common case does not pay for its registers.
[[gnu::noinline]] void render_wide(char* out, bool sign, std::uint32_t m, int e, int w, int d) {
    // 1. Far too large for the field: |v| >= 2^E, which has floor(E log10 2) + 1
    //    integer digits; 1233 / 4096 is just below log10 2, so this never
    //    overestimates. Values near the limit are settled exactly in step 3.
    if (m != 0) {
        const int E = e + std::bit_width(m) - 1;
        if (E >= 0 && ((E * 1233) >> 12) + 1 > w - d - 1) return fill_stars(out, w);
    }

    // 2. N = |v| × 10^d, rounded.
    const Scaled n = scale(m, e, d);

    // 3. The field right to left in a line of blanks: N's digits with the
    //    point d from the right, the sign.
    char line[128];  // N has at most 39 digits and 39 zeros; 64 blanks in front
    std::memcpy(line, BLANKS, 64);
    std::memcpy(line + 64, BLANKS, 64);
    char* const end = line + sizeof line;
    lay_out(out, put_fixed(end, n, d), end, sign && n.q != 0, w);
}

// Infinities and NaNs as "%#.*f" spells them.
[[gnu::noinline]] void render_name(char* out, bool sign, bool nan, int w) {
    const char* name = nan ? (sign ? "-nan" : "nan") : (sign ? "-inf" : "inf");
    const auto n = std::strlen(name);
    char line[64];
    std::memcpy(line, BLANKS, sizeof line);
    char* const end = line + sizeof line;
    std::memcpy(end - n, name, n);
    lay_out(out, end - n, end, false, w);
}

}  // namespace

void render_real(char* out, float v, int w, int d) {
    // 1. Split the float into its sign and |v| = m × 2^e: m is the mantissa
    //    with its implicit 1 (none for a subnormal), e the unbiased exponent
    //    less the mantissa's bits.
    using namespace float_bits;
    const auto bits = bit_cast<std::uint32_t>(v);
    const bool sign = (bits >> FLOAT_SIGN_SHIFT) != 0;
    const int biased = static_cast<int>(bits >> FLOAT_MANTISSA_BITS) & FLOAT_EXPONENT_ALL_ONES;
    const std::uint32_t fraction = bits & FLOAT_MANTISSA_MASK;
    if (biased == FLOAT_EXPONENT_ALL_ONES) return render_name(out, sign, fraction != 0, w);
    const std::uint32_t m = biased != 0 ? fraction | FLOAT_HIDDEN_BIT : fraction;
    const int e = (biased != 0 ? biased : 1) - FLOAT_BIAS - FLOAT_MANTISSA_BITS;

    // 2. The common case, in 32 bits; the rest in 128.
    if (d <= 3 && e < -d) return render_narrow(out, sign, m, -e - d, w, d);

    return render_wide(out, sign, m, e, w, d);
}

void render_int(char* out, std::int32_t v, int w) {
    char line[64];  // an int32 has at most 11 characters; w is at most 40
    std::memcpy(line, BLANKS, sizeof line);
    char* const end = line + sizeof line;
    const std::uint32_t magnitude = v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
    char* p = put_digits(end, magnitude);
    if (v < 0) *--p = '-';
    if (end - p > w) return fill_stars(out, w);
    copy_field(out, end - w, w);
}

}  // namespace reachtab::rt
