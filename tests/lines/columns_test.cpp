// Numbers of table cells and their units: what a cell's text reads as, and
// the single-precision value each unit gives a field.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "lines/columns.hpp"

namespace reachtab::lines {
namespace {

struct NumberCase {
    const char* text;
    bool decimal_comma;
    NumberFault fault;
    double value;     // when read
    const char* why;  // a part of the reason, when not
};

const std::string LONG_ONE = "1." + std::string(62, '0');
const std::string LONG_TENTH = "0." + std::string(70, '0') + "1e70";

const NumberCase NUMBERS[] = {
    {"1.5", false, NumberFault::NONE, 1.5, ""},
    {"  820 ", false, NumberFault::NONE, 820, ""},
    {"-0.25", false, NumberFault::NONE, -0.25, ""},
    {"+3", false, NumberFault::NONE, 3, ""},
    {".5", false, NumberFault::NONE, 0.5, ""},
    {"5.", false, NumberFault::NONE, 5, ""},
    {"1.5E3", false, NumberFault::NONE, 1500, ""},
    {"2e-2", false, NumberFault::NONE, 0.02, ""},
    {"0.1", false, NumberFault::NONE, 0.1, ""},
    {"123456789012345678901", false, NumberFault::NONE, 123456789012345678901.0, ""},
    {LONG_ONE.c_str(), false, NumberFault::NONE, 1, ""},
    {LONG_TENTH.c_str(), false, NumberFault::NONE, 0.1, ""},
    {"1,5", true, NumberFault::NONE, 1.5, ""},
    {"", false, NumberFault::EMPTY, 0, "empty"},
    {"   ", false, NumberFault::EMPTY, 0, "empty"},
    {"abc", false, NumberFault::NOT_A_NUMBER, 0, "not a number"},
    {"1,5", false, NumberFault::NOT_A_NUMBER, 0, "--decimal-comma"},
    {"1.5", true, NumberFault::NOT_A_NUMBER, 0, "decimal mark is a comma"},
    {"1.2.3", false, NumberFault::NOT_A_NUMBER, 0, "not a number"},
    {"1e", false, NumberFault::NOT_A_NUMBER, 0, "not a number"},
    {"12 m", false, NumberFault::NOT_A_NUMBER, 0, "not a number"},
    {"nan", false, NumberFault::NOT_FINITE, 0, "no reach can have"},
    {"-inf", false, NumberFault::NOT_FINITE, 0, "no reach can have"},
    {"Infinity", false, NumberFault::NOT_FINITE, 0, "no reach can have"},
    {"1e999", false, NumberFault::OUT_OF_RANGE, 0, "range"},
    {"1e99999999999999999999", false, NumberFault::OUT_OF_RANGE, 0, "range"},
    {"0x10", false, NumberFault::NOT_A_NUMBER, 0, "not a number"},
};

TEST(ReadNumber, Cases) {
    for (const NumberCase& c : NUMBERS) {
        CellNumber n;
        std::string why;
        const NumberFault fault = read_number(c.text, c.decimal_comma, n, why);
        EXPECT_EQ(fault, c.fault) << "'" << c.text << "': " << why;
        if (fault == NumberFault::NONE && c.fault == NumberFault::NONE) {
            EXPECT_EQ(n.value, c.value) << c.text;
        }
        if (fault != NumberFault::NONE) {
            EXPECT_FALSE(why.empty()) << c.text;
            EXPECT_NE(why.find(c.why), std::string::npos) << "'" << c.text << "': " << why;
        }
    }
}

// A plain decimal of up to 15 digits takes the short way; it must give the
// double that the general conversion gives. The decimal itself is kept
// exactly, trailing zeros dropped.
TEST(ReadNumber, PlainDecimalsAreTheNearestDoubleAndKeptExactly) {
    for (const char* text : {"0.1", "2.345", "1609.344", "0.3048", "123456789.012345", "9007199254740.993",
                             "0.000000000000001", "820.123456"}) {
        CellNumber n;
        std::string why;
        ASSERT_EQ(read_number(text, false, n, why), NumberFault::NONE) << text;
        EXPECT_EQ(n.value, std::strtod(text, nullptr)) << text;
    }
    CellNumber n;
    std::string why;
    ASSERT_EQ(read_number("-0012.3400e3", false, n, why), NumberFault::NONE);
    EXPECT_TRUE(n.negative);
    std::string digits;
    long exponent = 0;
    exact_decimal(n, digits, exponent);
    EXPECT_EQ(digits, "1234");
    EXPECT_EQ(exponent, 1);
    const std::string many = "0." + std::string(500, '3') + "0000";
    ASSERT_EQ(read_number(many, false, n, why), NumberFault::NONE);
    exact_decimal(n, digits, exponent);
    EXPECT_EQ(digits, std::string(399, '3') + "31");  // the rest stands as a last 1
    EXPECT_EQ(exponent, -401);
}

// RCH is whole by its text, not by its nearest double.
TEST(ReadNumber, WholeNumbersByTheirText) {
    const struct {
        const char* text;
        bool whole;
        std::int64_t value;
    } cases[] = {{"12", true, 12},    {"12.000", true, 12}, {"-3", true, -3},
                 {"1.2e1", true, 12}, {"0", true, 0},       {"2.0000000000000001", false, 0},
                 {"12.5", false, 0},  {"1e30", false, 0}};
    for (const auto& c : cases) {
        CellNumber n;
        std::string why;
        ASSERT_EQ(read_number(c.text, false, n, why), NumberFault::NONE) << c.text;
        std::int64_t v = -1;
        EXPECT_EQ(whole_number(n, v), c.whole) << c.text;
        if (c.whole) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(Units, EachFieldTakesItsOwn) {
    EXPECT_STREQ(find_unit(1, "km")->name, "km");
    EXPECT_STREQ(find_unit(1, "KM")->name, "km");
    EXPECT_EQ(find_unit(1, "cm"), nullptr);
    EXPECT_STREQ(find_unit(4, "m")->name, "m");
    EXPECT_EQ(find_unit(4, "km"), nullptr);
    EXPECT_EQ(find_unit(7, "m"), nullptr);       // SFP has none
    EXPECT_STREQ(find_unit(1, "")->name, "mi");  // the field's own
    EXPECT_STREQ(find_unit(2, "")->name, "ft");
    EXPECT_EQ(unit_names(1), "mi, km, m or ft");
    EXPECT_EQ(unit_names(8), "none");
}

float converted(const char* text, int field, const char* unit) {
    CellNumber n;
    std::string why;
    EXPECT_EQ(read_number(text, false, n, why), NumberFault::NONE) << text;
    float v = -1;
    to_field_value(n, *find_unit(field, unit), v);
    return v;
}

TEST(Units, ExactDefinitionsGiveWholeValues) {
    EXPECT_EQ(converted("6.096", 4, "m"), 20.0f);  // 20 ft
    EXPECT_EQ(converted("91.44", 6, "cm"), 3.0f);
    EXPECT_EQ(converted("2.414016", 1, "km"), 1.5f);  // 1.5 mi
    EXPECT_EQ(converted("7920", 1, "ft"), 1.5f);
    // 2556848.7852 m is 8388611.5 ft exactly, halfway between two floats:
    // the even one. Rounding the cell to a double first gives the odd one.
    EXPECT_EQ(converted("2556848.7852", 2, "m"), 8388612.0f);
    EXPECT_EQ(converted("-2556848.7852", 2, "m"), -8388612.0f);
    // Hundreds of digits: only a hair below the midpoint, the odd neighbour.
    const std::string below = "2556848.7851" + std::string(450, '9');
    EXPECT_EQ(converted(below.c_str(), 2, "m"), 8388611.0f);
    const std::string above = "2556848.7852" + std::string(450, '0') + "1";
    EXPECT_EQ(converted(above.c_str(), 2, "m"), 8388612.0f);
}

TEST(Units, ZeroHasNoSignAndBeyondTheFloatsIsInfinite) {
    EXPECT_FALSE(std::signbit(converted("-0.0", 2, "")));
    EXPECT_FALSE(std::signbit(converted("-0.0", 2, "m")));
    CellNumber n;
    std::string why;
    float v = 0;
    ASSERT_EQ(read_number("1e39", false, n, why), NumberFault::NONE);
    EXPECT_FALSE(to_field_value(n, *find_unit(2, ""), v));
    EXPECT_EQ(v, HUGE_VALF);
    ASSERT_EQ(read_number("-4e40", false, n, why), NumberFault::NONE);
    EXPECT_FALSE(to_field_value(n, *find_unit(2, "cm"), v));
    EXPECT_EQ(v, -HUGE_VALF);
    // Where the floats thin out, the exact quotient still rounds once: to the
    // subnormal multiples of 2^-149, to 0, or past the largest float.
    EXPECT_EQ(converted("2e-45", 2, "m"), 5 * 0x1p-149f);
    EXPECT_EQ(converted("3.3e-46", 2, "m"), 0x1p-149f);
    EXPECT_EQ(converted("1e-46", 2, "m"), 0.0f);
    EXPECT_EQ(converted("1.03e38", 2, "m"), 3.379265e38f);
    EXPECT_EQ(converted("1.1e38", 2, "m"), HUGE_VALF);
    // A value below the floats keeps its sign, as the reach reader keeps it.
    EXPECT_TRUE(std::signbit(converted("-1e-99", 2, "")));
    EXPECT_TRUE(std::signbit(converted("-1e-99", 2, "m")));
}

// What a cell in a unit must give, told by exact integer arithmetic of its
// own: the cell D * 10^-k in a unit of factor F / 10^f is the quotient
// r = D 10^f / (F 10^k); the float v = m 2^E (2^23 <= m < 2^24) is right
// when r lies between the midpoints to its neighbours, (4m - 2) 2^(E-2)
// ((4m - 1) 2^(E-2) below a power of two) and (4m + 2) 2^(E-2), and on a
// midpoint only with an even m.
bool rounds_exactly(std::uint64_t D, int k, const Unit& unit, float v) {
    using u128 = unsigned __int128;
    int E = 0;
    const double fr = std::frexp(static_cast<double>(v), &E);  // v = fr 2^E, 0.5 <= fr < 1
    const auto m = static_cast<std::uint64_t>(std::ldexp(fr, 24));
    E -= 24;
    u128 left = D, right = unit.numerator;
    for (int i = 0; i < unit.scale; ++i) left *= 10;
    for (int i = 0; i < k; ++i) right *= 10;
    if (E <= 2)
        left <<= (2 - E);
    else
        right <<= (E - 2);
    const u128 low = right * (m == (std::uint64_t{1} << 23) ? 4 * m - 1 : 4 * m - 2);
    const u128 high = right * (4 * m + 2);
    if (left < low || left > high) return false;
    if (left == low || left == high) return m % 2 == 0;
    return true;
}

// Random cells of up to 12 digits in each unit, each against the exact
// quotient. REACHTAB_LINES_CONVERSION_CELLS sets how many (the long form).
TEST(Units, EveryCellIsItsExactQuotientRoundedOnce) {
    long cells = 1000000;
    if (const char* n = std::getenv("REACHTAB_LINES_CONVERSION_CELLS")) cells = std::atol(n);
    std::mt19937_64 random(2024);
    const struct {
        int field;
        const char* unit;
    } units[] = {{1, "km"}, {1, "m"}, {1, "ft"}, {2, "m"}, {2, "cm"}};
    long wrong = 0;
    for (long i = 0; i < cells && wrong < 10; ++i) {
        const auto& u = units[i % std::size(units)];
        const int digits = 1 + static_cast<int>(random() % 12);
        std::uint64_t D = random() % 1000000000000ULL;
        std::uint64_t cap = 1;
        for (int d = 0; d < digits; ++d) cap *= 10;
        D %= cap;
        if (D == 0) D = 1;
        const int k = static_cast<int>(random() % 7);
        char text[40];
        std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(D));
        std::string t = text;
        if (k > 0) {
            while (t.size() <= static_cast<std::size_t>(k)) t.insert(0, "0");
            t.insert(t.size() - static_cast<std::size_t>(k), ".");
        }
        const float v = converted(t.c_str(), u.field, u.unit);
        if (!rounds_exactly(D, k, *find_unit(u.field, u.unit), v)) {
            ADD_FAILURE() << t << " " << u.unit << " gave " << v;
            ++wrong;
        }
    }
}

// Cells that are, in feet, exactly halfway between two floats, or a last
// digit off it: where rounding the cell to a double first lands on either
// side. m 2^s ft with m odd of 25 bits is a midpoint; times 0.3048 it is a
// decimal of a few more places than s is negative.
TEST(Units, CellsOnAndBesideAMidpointInMetres) {
    std::mt19937_64 random(7);
    const Unit& metres = *find_unit(2, "m");
    long wrong = 0;
    for (int i = 0; i < 200000 && wrong < 10; ++i) {
        const std::uint64_t m = (std::uint64_t{1} << 24) | (random() & 0xFFFFFF) | 1;  // odd, 25 bits
        const int s = -static_cast<int>(random() % 20);                                // m 2^s ft
        // m 2^s * 3048 / 10^4 = m 5^-s 3048 / 10^(4-s): D / 10^k.
        unsigned __int128 D = m * 3048;
        for (int j = 0; j < -s; ++j) D *= 5;
        const int k = 4 - s;
        const int nudge = static_cast<int>(random() % 3) - 1;  // on it, or a last place below or above
        D = nudge < 0 ? D - 1 : D + static_cast<unsigned>(nudge);
        if (D >> 63) continue;
        const auto d = static_cast<std::uint64_t>(D);
        std::string t = std::to_string(d);
        while (t.size() <= static_cast<std::size_t>(k)) t.insert(0, "0");
        t.insert(t.size() - static_cast<std::size_t>(k), ".");
        const float v = converted(t.c_str(), 2, "m");
        if (!rounds_exactly(d, k, metres, v)) {
            ADD_FAILURE() << t << " m gave " << v;
            ++wrong;
        }
    }
}

TEST(Fields, ByNameInAnyLetterCase) {
    EXPECT_EQ(find_field("rch"), 0);
    EXPECT_EQ(find_field("Length"), 1);
    EXPECT_EQ(find_field("NFP"), 9);
    EXPECT_EQ(find_field("W3"), -1);
}

}  // namespace
}  // namespace reachtab::lines
