// A power of floats, x^y, to the float the library's double power rounds to.
//
// x^y = 2^(y log2 x). With x = 2^e × m and m in [1, 2), y log2 x is y × e,
// exact in double as y is a float and e has 8 bits, plus y × log2 m, below 1.
// The large part is never rounded and the small one needs no more than
// double precision, so ours comes within about 2^-51 of x^y, a few double
// ulps. The library's result is within an ulp of x^y, so both round to the
// same float unless a float rounding midpoint lies between them; when ours
// lies within GUARD double ulps of a midpoint, the library settles the float.
// tests/hydraulics/power_exhaustive checks every non-negative float against
// the library for the exponents the rows use.
#include "hydraulics/power.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace reachtab::hydraulics {

namespace {

constexpr int TABLE_BITS = 7;  // both tables have 2^7 entries
constexpr int ENTRIES = 1 << TABLE_BITS;

constexpr long double LN2 = 0.693147180559945309417232121458176568L;

// Adding and taking away 1.5 × 2^52 rounds a double below 2^51 to a whole
// number, to nearest, exactly.
constexpr double ROUNDING_SHIFT = 0x1.8p52;

// A float has 24 significant bits and a double 53: a double is a float
// rounding midpoint when its 29 low bits are 1 followed by 28 zeros. Ours is
// within 8 ulps of x^y and the library's within 1; a thousandfold margin
// keeps the argument safe for any library power better than about 2^-41.
constexpr std::uint64_t LOW_MASK = (std::uint64_t{1} << 29) - 1;
constexpr std::uint64_t MIDPOINT = std::uint64_t{1} << 28;
constexpr std::uint64_t GUARD = 4096;

// log2(1 + r) = sum of (-1)^(k+1) r^k / (k ln 2); for |r| <= 2^-8 the terms
// beyond the sixth stay below 2^-58.
constexpr double log_term(int k) { return static_cast<double>((k % 2 == 1 ? 1 : -1) / (k * LN2)); }
constexpr double L1 = log_term(1), L2 = log_term(2), L3 = log_term(3), L4 = log_term(4), L5 = log_term(5),
                 L6 = log_term(6);

// 2^(u / 128) - 1 = sum of (u ln2 / 128)^k / k!; for |u| <= 1/2 the terms
// beyond the fifth stay below 2^-60.
constexpr double exp_term(int k) {
    long double term = 1;
    for (int i = 1; i <= k; ++i) term = term * (LN2 / ENTRIES) / i;
    return static_cast<double>(term);
}
constexpr double E1 = exp_term(1), E2 = exp_term(2), E3 = exp_term(3), E4 = exp_term(4), E5 = exp_term(5);

struct LogEntry {
    double INVC;   // about 1 / c, c the middle of the entry's stretch of m; 20 bits
    double LOG2C;  // -log2(INVC), to the nearest double
};

struct Tables {
    std::array<LogEntry, ENTRIES> LOG;  // entry i for m in [1 + i/128, 1 + (i+1)/128)
    std::array<double, ENTRIES> EXP;    // 2^(j/128), to the nearest double
};

// Worked out once, in long double (11 bits beyond double), when the program
// starts: no row is computed before main.
const Tables TABLES = [] {
    Tables t{};
    for (int i = 0; i < ENTRIES; ++i) {
        const long double c = 1 + (i + 0.5L) / ENTRIES;
        const long double invc = std::floor((1 << 20) / c + 0.5L) / (1 << 20);
        t.LOG[i] = {static_cast<double>(invc), static_cast<double>(-std::log2(invc))};
        t.EXP[i] = static_cast<double>(std::exp2(static_cast<long double>(i) / ENTRIES));
    }
    return t;
}();

// log2 m for m in [1, 2), a float's significand, to within about 2^-53.
double log2_significand(double m, const LogEntry& entry) {
    // 1. r = m / c - 1, exactly: m has 24 bits and INVC 20, so their product
    //    is exact in double, and it lies so near 1 that taking 1 away is too.
    const double r = m * entry.INVC - 1;
    // 2. log2 m = log2 c + log2(1 + r), the second by its series; |r| <= 2^-8.
    return entry.LOG2C + r * (L1 + r * (L2 + r * (L3 + r * (L4 + r * (L5 + r * L6)))));
}

// 2^t × 2^scale for |t| <= 4 and a result that is a normal float.
double exp2_scaled(double t, int scale) {
    // 1. t = (n + u) / 128, n whole and |u| <= 1/2, exactly: t × 128 is, n is
    //    its nearest whole number, and their difference keeps the last bit
    //    of t × 128 (or is t × 128 itself, when n is 0).
    const double z = t * ENTRIES;
    const double n = (z + ROUNDING_SHIFT) - ROUNDING_SHIFT;
    const double u = z - n;
    // 2. 2^(n/128) = 2^(n >> 7) × 2^(j/128) with j = n mod 128, from the table;
    //    the whole powers of two join `scale`.
    const auto whole = static_cast<int>(n);
    const double base = TABLES.EXP[static_cast<unsigned>(whole) & (ENTRIES - 1)];
    const int exponent = scale + (whole >> TABLE_BITS);
    // 3. 2^(u/128) by its series, added as a small correction to the entry.
    const double p = u * (E1 + u * (E2 + u * (E3 + u * (E4 + u * E5))));
    const double two_to_the = std::bit_cast<double>(static_cast<std::uint64_t>(exponent + 1023) << 52);
    return (base + base * p) * two_to_the;
}

}  // namespace

[[gnu::noinline]] float library_power(float x, float y) {
    return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y)));
}

float power(float x, float y) {
    // 1. Positive normal x only: zero, subnormals, infinities, NaNs and every
    //    value with its sign bit set go to the library.
    const auto bits = std::bit_cast<std::uint32_t>(x);
    if (bits - 0x00800000u >= 0x7f000000u) return library_power(x, y);
    // 2. x = 2^e × m, m in [1, 2); m's leading 7 fraction bits pick its entry.
    const int e = static_cast<int>(bits >> 23) - 127;
    const double m = std::bit_cast<float>((bits & 0x007fffffu) | 0x3f800000u);
    const LogEntry& entry = TABLES.LOG[(bits >> (23 - TABLE_BITS)) & (ENTRIES - 1)];
    // 3. y log2 x = k + t: y × e is exact (24 bits times 8), and so are its
    //    nearest whole number k and the rest f = y × e - k, |f| <= 1/2. The
    //    small part t = f + y log2 m is all that is rounded.
    const double ye = static_cast<double>(y) * e;
    const double k = (ye + ROUNDING_SHIFT) - ROUNDING_SHIFT;
    const double t = (ye - k) + static_cast<double>(y) * log2_significand(m, entry);
    // 4. A result that may not be a normal float (large y, NaN y) goes to
    //    the library: with |k| <= 100 and |t| <= 4 it lies within 2^±105.
    if (!(std::fabs(ye) <= 100 && std::fabs(t) <= 4)) return library_power(x, y);
    const double result = exp2_scaled(t, static_cast<int>(k));
    // 5. Near a float rounding midpoint, ours and the library's may round
    //    apart: the library decides.
    const std::uint64_t low = std::bit_cast<std::uint64_t>(result) & LOW_MASK;
    if (low - (MIDPOINT - GUARD) < 2 * GUARD) return library_power(x, y);
    return static_cast<float>(result);
}

float root(float x) {
    // 1. Sign bit set (-0, negatives, NaNs so marked): the library, as the
    //    square root keeps the sign of -0 where the power drops it.
    if ((std::bit_cast<std::uint32_t>(x) >> 31) != 0) return library_power(x, 0.5f);
    // 2. The square root is correctly rounded; the library's power of 0.5 is
    //    within an ulp, and a float's root is never near a float rounding
    //    midpoint, so the floats agree (power_exhaustive checks every one).
    return static_cast<float>(std::sqrt(static_cast<double>(x)));
}

}  // namespace reachtab::hydraulics
