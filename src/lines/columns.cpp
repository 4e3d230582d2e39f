#include "lines/columns.hpp"

#include "runtime/fields.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace reachtab::lines {

namespace {

// The field's own unit first. Exact definitions: the international foot is
// 0.3048 m and the mile 5280 ft, so 1609.344 m.
constexpr Unit LENGTH_UNITS[] = {{"mi", 1.0}, {"km", 1.609344}, {"m", 1609.344}, {"ft", 5280.0}};
constexpr Unit HEIGHT_UNITS[] = {{"ft", 1.0}, {"m", 0.3048}, {"cm", 30.48}};
constexpr Unit NO_UNIT[] = {{"", 1.0}};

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

bool read_number(std::string_view text, bool decimal_comma, double& value, std::string& why) {
    const std::string_view t = trimmed(text);
    if (t.empty()) {
        why = "is empty";
        return false;
    }
    // 1. Check the form, gathering the digits D of a plain decimal with k of
    //    them behind the mark.
    const char mark = decimal_comma ? ',' : '.';
    std::size_t i = 0;
    const bool negative = t[0] == '-';
    if (t[0] == '+' || t[0] == '-') ++i;
    int digits = 0, k = 0;
    std::uint64_t D = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            ++digits;
            D = D * 10 + static_cast<std::uint64_t>(c - '0');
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
                return false;
            }
        const char other = decimal_comma ? '.' : ',';
        if (t.find(other) != std::string_view::npos)
            why = decimal_comma ? "is not a number (with --decimal-comma the decimal mark is a comma)"
                                : "is not a number (a decimal comma? see --decimal-comma)";
        else
            why = "is not a number";
        return false;
    }
    // 2. To the nearest double. Up to 15 digits and no exponent, D and 10^k
    //    are exact doubles and their quotient is rounded once, correctly:
    //    the nearest double.
    if (digits <= 15 && !exponent) {
        value = static_cast<double>(D) / POW10[k];
        if (negative) value = -value;
        return true;
    }
    //    Else the reader's own decimal conversion on a copy in the form it
    //    reads: no "+" in front, "." as the decimal mark, "e" for the
    //    exponent.
    char buf[64];
    if (t.size() >= sizeof buf) {
        why = "is not a number";
        return false;
    }
    std::size_t n = 0;
    for (std::size_t j = t[0] == '+' ? 1 : 0; j < t.size(); ++j)
        buf[n++] = t[j] == mark ? '.' : t[j] == 'E' ? 'e' : t[j];
    switch (rt::decimal_to_double(buf, n, value)) {
        case rt::Decimal::OK: return true;
        case rt::Decimal::OUT_OF_RANGE: why = "is beyond the range of a number"; return false;
        case rt::Decimal::NOT_A_NUMBER: break;
    }
    return false;
}

bool to_field_value(double number, const Unit& unit, float& value) {
    const double d = unit.factor == 1.0 ? number : number / unit.factor;
    value = static_cast<float>(d);
    if (d == 0) value = 0.0f;
    return std::isfinite(value);
}

}  // namespace reachtab::lines
