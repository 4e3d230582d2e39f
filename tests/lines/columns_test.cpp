// Numbers of table cells and their units: what a cell's text reads as, and
// the single-precision value each unit gives a field.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "lines/columns.hpp"

namespace reachtab::lines {
namespace {

struct NumberCase {
    const char* text;
    bool decimal_comma;
    bool ok;
    double value;     // when ok
    const char* why;  // a part of the reason, when not
};

const NumberCase NUMBERS[] = {
    {"1.5", false, true, 1.5, ""},
    {"  820 ", false, true, 820, ""},
    {"-0.25", false, true, -0.25, ""},
    {"+3", false, true, 3, ""},
    {".5", false, true, 0.5, ""},
    {"5.", false, true, 5, ""},
    {"1.5E3", false, true, 1500, ""},
    {"2e-2", false, true, 0.02, ""},
    {"0.1", false, true, 0.1, ""},
    {"123456789012345678901", false, true, 123456789012345678901.0, ""},
    {"1,5", true, true, 1.5, ""},
    {"", false, false, 0, "empty"},
    {"   ", false, false, 0, "empty"},
    {"abc", false, false, 0, "not a number"},
    {"1,5", false, false, 0, "--decimal-comma"},
    {"1.5", true, false, 0, "decimal mark is a comma"},
    {"1.2.3", false, false, 0, "not a number"},
    {"1e", false, false, 0, "not a number"},
    {"12 m", false, false, 0, "not a number"},
    {"nan", false, false, 0, "no reach can have"},
    {"-inf", false, false, 0, "no reach can have"},
    {"Infinity", false, false, 0, "no reach can have"},
    {"1e999", false, false, 0, "range"},
    {"0x10", false, false, 0, "not a number"},
};

TEST(ReadNumber, Cases) {
    for (const NumberCase& c : NUMBERS) {
        double v = 0;
        std::string why;
        const bool ok = read_number(c.text, c.decimal_comma, v, why);
        EXPECT_EQ(ok, c.ok) << "'" << c.text << "': " << why;
        if (ok && c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
        if (!ok && !c.ok) {
            EXPECT_NE(why.find(c.why), std::string::npos) << "'" << c.text << "': " << why;
        }
    }
}

// A plain decimal of up to 15 digits takes the short way; it must give the
// double that the general conversion gives.
TEST(ReadNumber, PlainDecimalsAreTheNearestDouble) {
    for (const char* text : {"0.1", "2.345", "1609.344", "0.3048", "123456789.012345", "9007199254740.993",
                             "0.000000000000001", "820.123456"}) {
        double v = 0;
        std::string why;
        ASSERT_TRUE(read_number(text, false, v, why)) << text;
        EXPECT_EQ(v, std::strtod(text, nullptr)) << text;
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

struct ConversionCase {
    int field;
    const char* unit;
    double cell;
    double factor;  // the exact definition the value is divided by
};

// The value is the cell divided by the exact factor in double precision,
// rounded once to single precision.
const ConversionCase CONVERSIONS[] = {
    {1, "km", 2.345, 1.609344}, {1, "m", 2345.0, 1609.344}, {1, "ft", 1584.3, 5280.0}, {1, "mi", 1.5, 1.0},
    {2, "m", 250.37, 0.3048},   {6, "cm", 91.44, 30.48},    {4, "ft", 20.0, 1.0},      {4, "m", 6.096, 0.3048},
};

TEST(Units, DivideByTheExactFactorThenRoundOnce) {
    for (const ConversionCase& c : CONVERSIONS) {
        float v = 0;
        ASSERT_TRUE(to_field_value(c.cell, *find_unit(c.field, c.unit), v));
        EXPECT_EQ(v, static_cast<float>(c.cell / c.factor)) << c.cell << " " << c.unit;
    }
    // 6.096 m is 20 ft, and 91.44 cm is 3 ft, to the bit.
    float v = 0;
    ASSERT_TRUE(to_field_value(6.096, *find_unit(4, "m"), v));
    EXPECT_EQ(v, 20.0f);
    ASSERT_TRUE(to_field_value(91.44, *find_unit(6, "cm"), v));
    EXPECT_EQ(v, 3.0f);
    // 2.414016 km is 1.5 mi.
    ASSERT_TRUE(to_field_value(2.414016, *find_unit(1, "km"), v));
    EXPECT_EQ(v, 1.5f);
}

TEST(Units, ZeroHasNoSignAndFloatsHaveARange) {
    float v = 1;
    ASSERT_TRUE(to_field_value(-0.0, *find_unit(2, ""), v));
    EXPECT_FALSE(std::signbit(v));
    EXPECT_FALSE(to_field_value(1e39, *find_unit(2, ""), v));
    EXPECT_FALSE(to_field_value(-4e38, *find_unit(2, ""), v));
    // A value below the floats keeps its sign, as the reach reader keeps it.
    ASSERT_TRUE(to_field_value(-1e-99, *find_unit(2, ""), v));
    EXPECT_TRUE(std::signbit(v));
}

TEST(Fields, ByNameInAnyLetterCase) {
    EXPECT_EQ(find_field("rch"), 0);
    EXPECT_EQ(find_field("Length"), 1);
    EXPECT_EQ(find_field("NFP"), 9);
    EXPECT_EQ(find_field("W3"), -1);
}

}  // namespace
}  // namespace reachtab::lines
