#include "lines/columns.hpp"

#include "runtime/fields.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace reachtab::lines {

namespace {

// The field's own unit first. Exact definitions: the international foot is
// 0.3048 m and the mile 5280 ft, so 1609.344 m.
constexpr Unit LENGTH_UNITS[] = {
    {"mi", 1.0, 1, 0}, {"km", 1.609344, 1609344, 6}, {"m", 1609.344, 1609344, 3}, {"ft", 5280.0, 5280, 0}};
constexpr Unit HEIGHT_UNITS[] = {{"ft", 1.0, 1, 0}, {"m", 0.3048, 3048, 4}, {"cm", 30.48, 3048, 2}};
constexpr Unit NO_UNIT[] = {{"", 1.0, 1, 0}};

constexpr double POW10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

}  // namespace

bool same_letters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

float& real_field(ReachRecord& r, int k) { return real_field_of(r, k); }

float real_field(const ReachRecord& r, int k) { return real_field_of(r, k); }

Quantity quantity(int field) { return REACH_FIELD_INFO[field].quantity; }

int units(Quantity q, const Unit*& list) {
    switch (q) {
        case Quantity::LENGTH: list = LENGTH_UNITS; return static_cast<int>(std::size(LENGTH_UNITS));
        case Quantity::HEIGHT: list = HEIGHT_UNITS; return static_cast<int>(std::size(HEIGHT_UNITS));
        default: list = NO_UNIT; return 0;
    }
}

const Unit* find_unit(int field, std::string_view name) {
    const Unit* list = nullptr;
    const int n = units(quantity(field), list);
    if (name.empty()) return list;  // the field's own unit
    for (int i = 0; i < n; ++i)
        if (same_letters(list[i].name, name)) return &list[i];
    return nullptr;
}

std::string unit_names(int field) {
    const Unit* list = nullptr;
    const int n = units(quantity(field), list);
    if (n == 0) return "none";
    std::string s;
    for (int i = 0; i < n; ++i) {
        if (i > 0) s += i + 1 == n ? " or " : ", ";
        s += list[i].name;
    }
    return s;
}

int find_field(std::string_view name) {
    for (int k = 0; k < REACH_FIELDS; ++k)
        if (same_letters(REACH_FIELD_NAMES[k], name)) return k;
    return -1;
}

namespace {

// Exponents past these make any cell's value an infinity or a zero in
// single precision, whatever the unit; they bound the arithmetic below.
constexpr long EXPONENT_CAP = 1000000;
// Significant digits kept of a longer cell: a digit 1 after them stands for
// the rest, which decides the rounding as the whole would (the values a
// float rounds at, times a factor, have far fewer digits).
constexpr std::size_t KEPT_DIGITS = 400;

}  // namespace

NumberFault read_number(std::string_view text, bool decimal_comma, CellNumber& number, std::string& why) {
    number = CellNumber{};
    const std::string_view t = trimmed(text);
    if (t.empty()) {
        why = "is empty";
        return NumberFault::EMPTY;
    }
    // 1. Check the form, gathering for a plain decimal of few digits their
    //    value D, with k of them behind the mark.
    const char mark = decimal_comma ? ',' : '.';
    std::size_t i = 0;
    number.negative = t[0] == '-';
    if (t[0] == '+' || t[0] == '-') ++i;
    long digits = 0, k = 0;
    std::uint64_t D = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            ++digits;
            if (digits <= 15) D = D * 10 + static_cast<std::uint64_t>(c - '0');
            if (c != '0') number.zero = false;
            k += point ? 1 : 0;
        } else if (c == mark && !point) {
            point = true;
        } else {
            break;
        }
    }
    bool exponent = false;
    if (digits > 0 && i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        exponent = true;
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        int exponent_digits = 0;
        for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) ++exponent_digits;
        if (exponent_digits == 0) digits = 0;
    }
    if (digits == 0 || i != t.size()) {
        for (const std::string_view word :
             {"nan", "+nan", "-nan", "inf", "+inf", "-inf", "infinity", "+infinity", "-infinity"})
            if (same_letters(t, word)) {
                why = "is " + std::string(t) + ", which no reach can have";
                return NumberFault::NOT_FINITE;
            }
        const char other = decimal_comma ? '.' : ',';
        if (t.find(other) != std::string_view::npos)
            why = decimal_comma ? "is not a number (with --decimal-comma the decimal mark is a comma)"
                                : "is not a number (a decimal comma? see --decimal-comma)";
        else
            why = "is not a number";
        return NumberFault::NOT_A_NUMBER;
    }
    number.text = t;
    number.mark = mark;
    // 2. To the nearest double. Up to 15 digits and no exponent, D and 10^k
    //    are exact doubles and their quotient is rounded once, correctly:
    //    the nearest double.
    if (digits <= 15 && !exponent) {
        number.plain = true;
        number.value = static_cast<double>(D) / POW10[k];
        if (number.negative) number.value = -number.value;
        return NumberFault::NONE;
    }
    //    Else the reader's own decimal conversion on a copy in the form it
    //    reads: no "+" in front, "." as the decimal mark, "e" for the
    //    exponent.
    std::string copy;
    copy.reserve(t.size() + 1);
    for (std::size_t j = t[0] == '+' ? 1 : 0; j < t.size(); ++j) copy += t[j] == mark ? '.' : t[j] == 'E' ? 'e' : t[j];
    const std::size_t n = copy.size();
    copy += '\0';
    switch (rt::decimal_to_double(copy.data(), n, number.value)) {
        case rt::Decimal::OK: return NumberFault::NONE;
        case rt::Decimal::OUT_OF_RANGE: why = "is beyond the range of a number"; return NumberFault::OUT_OF_RANGE;
        case rt::Decimal::NOT_A_NUMBER: break;
    }
    why = "is not a number";
    return NumberFault::NOT_A_NUMBER;
}

void exact_decimal(const CellNumber& number, std::string& digits, long& exponent) {
    digits.clear();
    const std::string_view t = number.text;
    std::size_t i = !t.empty() && (t[0] == '+' || t[0] == '-') ? 1 : 0;
    long k = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            if (!digits.empty() || c != '0') digits += c;
            k += point ? 1 : 0;
        } else if (c == number.mark && !point) {
            point = true;
        } else {
            break;
        }
    }
    long X = 0;
    if (i < t.size()) {
        ++i;  // the E
        const bool below = i < t.size() && t[i] == '-';
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        for (; i < t.size(); ++i)
            if (X < EXPONENT_CAP) X = X * 10 + (t[i] - '0');
        if (below) X = -X;
    }
    exponent = X - k;
    if (digits.size() > KEPT_DIGITS) {
        const bool rest = digits.find_first_not_of('0', KEPT_DIGITS) != std::string::npos;
        exponent += static_cast<long>(digits.size() - KEPT_DIGITS);
        digits.resize(KEPT_DIGITS);
        if (rest) {
            digits += '1';
            --exponent;
        }
    }
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
}

bool whole_number(const CellNumber& number, std::int64_t& whole) {
    // Of at most 15 digits, a decimal that is not whole lies too far from
    // the next whole number for its double to be one.
    if (number.plain) {
        if (number.value != std::floor(number.value)) return false;
        whole = static_cast<std::int64_t>(number.value);
        return true;
    }
    std::string digits;
    long exponent = 0;
    exact_decimal(number, digits, exponent);
    if (digits.empty()) {
        whole = 0;
        return true;
    }
    if (exponent < 0 || static_cast<long>(digits.size()) + exponent > 12) return false;
    std::int64_t v = 0;
    for (const char c : digits) v = v * 10 + (c - '0');
    for (long e = 0; e < exponent; ++e) v *= 10;
    whole = number.negative ? -v : v;
    return true;
}

namespace {

// A natural number of any size, 32 bits a limb, the lowest first; just
// what an exact quotient needs.
struct Big {
    std::vector<std::uint32_t> limb;

    void trim() {
        while (!limb.empty() && limb.back() == 0) limb.pop_back();
    }
    void multiply_add(std::uint32_t factor, std::uint32_t add) {
        std::uint64_t carry = add;
        for (std::uint32_t& l : limb) {
            const std::uint64_t x = std::uint64_t{l} * factor + carry;
            l = static_cast<std::uint32_t>(x);
            carry = x >> 32;
        }
        if (carry != 0) limb.push_back(static_cast<std::uint32_t>(carry));
    }
    void times_power_of_ten(long n) {
        for (; n >= 9; n -= 9) multiply_add(1000000000u, 0);
        if (n > 0) multiply_add(static_cast<std::uint32_t>(POW10[n]), 0);
    }
    long bits() const {
        if (limb.empty()) return 0;
        return static_cast<long>(32 * (limb.size() - 1)) + (32 - __builtin_clz(limb.back()));
    }
    void shift_left(long n) {
        if (limb.empty() || n == 0) return;
        const std::size_t whole = static_cast<std::size_t>(n / 32);
        const int part = static_cast<int>(n % 32);
        limb.insert(limb.begin(), whole, 0);
        if (part != 0) {
            std::uint32_t carry = 0;
            for (std::size_t i = whole; i < limb.size(); ++i) {
                const std::uint32_t next = limb[i] >> (32 - part);
                limb[i] = (limb[i] << part) | carry;
                carry = next;
            }
            if (carry != 0) limb.push_back(carry);
        }
    }
    void halve() {
        std::uint32_t carry = 0;
        for (std::size_t i = limb.size(); i-- > 0;) {
            const std::uint32_t next = limb[i] << 31;
            limb[i] = (limb[i] >> 1) | carry;
            carry = next;
        }
        trim();
    }
    // -1, 0, 1 as this is below, equal to or above b.
    int compare(const Big& b) const {
        if (limb.size() != b.limb.size()) return limb.size() < b.limb.size() ? -1 : 1;
        for (std::size_t i = limb.size(); i-- > 0;)
            if (limb[i] != b.limb[i]) return limb[i] < b.limb[i] ? -1 : 1;
        return 0;
    }
    // this - b, for b not above this.
    void subtract(const Big& b) {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < limb.size(); ++i) {
            std::int64_t x = std::int64_t{limb[i]} - borrow - (i < b.limb.size() ? std::int64_t{b.limb[i]} : 0);
            borrow = x < 0 ? 1 : 0;
            if (x < 0) x += std::int64_t{1} << 32;
            limb[i] = static_cast<std::uint32_t>(x);
        }
        trim();
    }
};

}  // namespace

float exact_quotient(std::string_view digits, long exponent, std::uint64_t numerator, int scale) {
    if (digits.empty()) return 0.0f;
    // The value is N / M, N = digits * 10^(exponent + scale), M = numerator,
    // the power of ten going to whichever side keeps it whole.
    const long magnitude = static_cast<long>(digits.size()) + exponent;  // 10^(magnitude-1) <= cell < 10^magnitude
    if (magnitude > 60) return HUGE_VALF;
    if (magnitude < -60) return 0.0f;
    Big N, M;
    for (const char c : digits) N.multiply_add(10, static_cast<std::uint32_t>(c - '0'));
    M.limb = {static_cast<std::uint32_t>(numerator), static_cast<std::uint32_t>(numerator >> 32)};
    M.trim();
    const long ten = exponent + scale;
    if (ten >= 0)
        N.times_power_of_ten(ten);
    else
        M.times_power_of_ten(-ten);
    // Q = floor(N 2^s / M) with 25 or 26 bits: its top 24 the float's
    // significand, the rest and the remainder which way it rounds.
    long s = 25 - (N.bits() - M.bits());
    // Below the smallest normal float the significand has fewer bits: its
    // last one is 2^-149, so Q's second-last.
    if (s > 150) s = 150;
    if (s >= 0)
        N.shift_left(s);
    else
        M.shift_left(-s);
    constexpr int TOP = 27;
    Big B = M;
    B.shift_left(TOP);
    std::uint64_t Q = 0;
    for (int i = TOP; i >= 0; --i) {
        if (N.compare(B) >= 0) {
            N.subtract(B);
            Q |= std::uint64_t{1} << i;
        }
        B.halve();
    }
    bool sticky = !N.limb.empty();
    // Down to 25 bits (or to the subnormal last place 2^-150 for the round bit).
    while (Q >= (std::uint64_t{1} << 25)) {
        sticky = sticky || (Q & 1) != 0;
        Q >>= 1;
        --s;
    }
    while (s > 150) {
        sticky = sticky || (Q & 1) != 0;
        Q >>= 1;
        --s;
    }
    std::uint64_t m = Q >> 1;
    if ((Q & 1) != 0 && (sticky || (m & 1) != 0)) ++m;
    // m * 2^(1-s) is exact in a double; beyond the floats it becomes inf.
    return static_cast<float>(std::ldexp(static_cast<double>(m), static_cast<int>(1 - s)));
}

bool to_field_value(const CellNumber& number, const Unit& unit, float& value) {
    if (unit.numerator == 1 && unit.scale == 0) {
        // The field's own unit: the text as reachtab's reader takes it.
        value = static_cast<float>(number.value);
    } else {
        // The quotient in double is within 2^-51 of the exact one (three
        // roundings: the cell, the factor, the division), four of its last
        // places. Within a binade the floats' midpoints are the doubles
        // whose low 29 bits are 2^28; unless the quotient's lie that close
        // to it, or the floats thin out there, its rounding is the exact
        // quotient's.
        const double q = number.value / unit.factor;
        const float f = static_cast<float>(q);
        const double a = std::fabs(q);
        std::uint64_t bits = 0;
        std::memcpy(&bits, &q, sizeof bits);
        const std::uint64_t low = bits & ((std::uint64_t{1} << 29) - 1), half = std::uint64_t{1} << 28;
        const bool sure = a >= 0x1p-125 && a < 0x1p127 && (low > half ? low - half : half - low) > 64;
        if (sure) {
            value = f;
        } else {
            std::string digits;
            long exponent = 0;
            exact_decimal(number, digits, exponent);
            value = exact_quotient(digits, exponent, unit.numerator, unit.scale);
            if (number.negative) value = -value;
        }
    }
    if (number.zero) value = 0.0f;
    return std::isfinite(value);
}

}  // namespace reachtab::lines
