// The shortest text of a value in a reach field: hand-picked cases, and the
// read-back property over millions of values.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <string>

#include "lines/lines_support.hpp"
#include "lines/shortest.hpp"
#include "reach/reach_reader.hpp"

namespace reachtab::lines {
namespace {

using test::read_in_line;
using test::same_bits;

struct Case {
    const char* what;
    float value;
    int room;
    const char* text;  // the text written
    bool exact;
};

// Room 7: a real field with a blank in front; 8: filled to its first column.
const Case CASES[] = {
    {"a whole number drops its point", 820.0f, 7, "820", true},
    {"a value below one drops its zero", 0.05f, 7, ".05", true},
    {"a half", 0.5f, 7, ".5", true},
    {"the worked example's length", 1.5f, 7, "1.5", true},
    {"a negative value", -2.25f, 7, "-2.25", true},
    {"zero", 0.0f, 7, "0", true},
    {"a large round number takes an exponent", 1e10f, 7, "1E10", true},
    {"a round number of six digits", 120000.0f, 7, "12E4", true},
    {"a round number of three digits stays plain", 1200.0f, 7, "1200", true},
    {"a small value takes a negative exponent", 1e-5f, 7, "1E-5", true},
    {"seven digits and a point take eight characters", 1234.567f, 7, "1234.57", false},
    {"seven digits of a value below one", 0.1234567f, 7, ".123457", false},
    {"eight digits fill a field to its first column", 0.12345678f, 8, ".1234568", false},
    {"the largest float: the nearest that is no infinity", 3.4028235e38f, 7, "3402E35", false},
    {"the smallest subnormal", 1.4e-45f, 7, "1E-45", true},
    {"negative zero reads back only from a value below the floats", -0.0f, 7, "-1E-99", true},
    {"infinity is a value beyond the floats", INFINITY, 7, "1E39", true},
    {"a value of nine digits: the nearest of seven characters", 1.45711541f, 7, "1.45712", false},
    {"a tie between two nearest values goes to the even decimal", 1.015625f, 7, "1.01562", false},
    {"a metre in feet", static_cast<float>(1.0 / 0.3048), 7, "3.28084", true},
    {"an exponent as its sign alone where no other text is exact", 5.612e-7f, 7, "5612-10", true},
    {"four digits and an exponent as a sign", 1.234e-17f, 7, "1234-20", true},
    {"a negative value filling its field, exponent as a sign", -1.234e-17f, 8, "-1234-20", true},
    {"an exponent with E where it fits", 5.612e-6f, 7, "5612E-9", true},
};

// A case shows as its description in test listings.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class ShortestCase : public testing::TestWithParam<Case> {};

TEST_P(ShortestCase, WritesTheExpectedText) {
    const Case& c = GetParam();
    const FieldText t = shortest_text(c.value, c.room);
    ASSERT_TRUE(t.found);
    EXPECT_EQ(t.view(), c.text);
    EXPECT_EQ(t.exact, c.exact) << t.view();
    EXPECT_TRUE(reads_back(t.view(), REAL_WIDTH, t.written)) << t.view();
}

INSTANTIATE_TEST_SUITE_P(Values, ShortestCase, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<Case>& info) { return test::case_name(info.param.what); });

TEST(Shortest, NanHasNoText) {
    const FieldText t = shortest_text(std::nanf(""), REAL_WIDTH - 1);
    EXPECT_FALSE(t.found);
    EXPECT_FALSE(t.exact);
}

TEST(Shortest, TheNearestValueOfSevenDigitsIsTheRoundedOne) {
    const FieldText t = shortest_text(1234.5678f, REAL_WIDTH - 1);
    EXPECT_FALSE(t.exact);
    EXPECT_EQ(t.view(), "1234.57");
    EXPECT_EQ(t.written, 1234.57f);
}

TEST(Shortest, ReachNumbersFitWithABlankInFront) {
    FieldText t;
    EXPECT_TRUE(int_text(9999, RCH_WIDTH - 1, t));
    EXPECT_EQ(t.view(), "9999");
    EXPECT_TRUE(int_text(-999, RCH_WIDTH - 1, t));
    EXPECT_FALSE(int_text(10000, RCH_WIDTH - 1, t));
    EXPECT_FALSE(int_text(-1000, RCH_WIDTH - 1, t));
    EXPECT_TRUE(int_text(10000, RCH_WIDTH, t));
}

// Checks one value in both rooms: the text fits, the reach-line reader reads
// it back to the value (or, when not exact, to the value named, which is
// another), and the fast path agrees with the plain search when asked.
void check_value(float v, bool against_plain, int& failures) {
    for (const int room : {REAL_WIDTH - 1, REAL_WIDTH}) {
        const FieldText t = shortest_text(v, room);
        float read = 0;
        bool ok = t.found && t.length <= room && read_in_line(t.view(), read) && same_bits(read, t.written) &&
                  same_bits(t.written, v) == t.exact;
        if (ok && against_plain) {
            const FieldText p = detail::shortest_text_plain(v, room);
            ok = p.view() == t.view() && p.exact == t.exact && same_bits(p.written, t.written);
        }
        if (!ok && ++failures <= 10)
            ADD_FAILURE() << "bits 0x" << std::hex << std::bit_cast<std::uint32_t>(v) << " room " << std::dec << room
                          << ": \"" << t.view() << "\"" << (t.exact ? " exact" : "");
    }
}

// The texts of a CSV table and of messages have room for every float's
// exact text.
void check_exact_in_a_table(float v, int& failures) {
    const FieldText t = shortest_text(v, MAX_TEXT);
    if (t.exact && t.length <= MAX_TEXT && reads_back(t.view(), MAX_TEXT + 1, v)) return;
    if (++failures <= 10)
        ADD_FAILURE() << "bits 0x" << std::hex << std::bit_cast<std::uint32_t>(v) << " in a table: \"" << t.view()
                      << "\"";
}

// Every kind of float: random bit patterns, nan excepted.
TEST(ShortestProperty, RandomBitPatternsReadBack) {
    std::mt19937 rng(20261222);
    int failures = 0;
    for (int i = 0; i < 1'000'000; ++i) {
        const float v = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        if (std::isnan(v)) continue;
        check_value(v, i % 50 == 0, failures);
        check_exact_in_a_table(v, failures);
    }
    EXPECT_EQ(failures, 0);
}

// The values a table gives: a few decimals in some unit, converted to the
// field's unit and rounded to single precision.
TEST(ShortestProperty, ConvertedTableValuesReadBack) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> digits(0, 99999999);
    std::uniform_int_distribution<int> places(0, 7);
    const double factors[] = {1.0, 0.3048, 30.48, 1.609344, 1609.344, 5280.0};
    int failures = 0;
    for (int i = 0; i < 2'000'000; ++i) {
        const double cell = digits(rng) / std::pow(10.0, places(rng));
        const float v = static_cast<float>(cell / factors[i % 6]);
        check_value(i % 2 == 0 ? v : -v, i % 20 == 0, failures);
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace reachtab::lines
