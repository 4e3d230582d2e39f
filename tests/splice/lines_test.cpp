// What the splice makes of a model input's lines, and how it shortens a
// list of block numbers.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "splice/findings.hpp"
#include "splice/lines.hpp"

namespace reachtab::splice {
namespace {

// A line and what classify must make of it. The number is compared only where has_number is true,
// so the 0 in the other rows is a filler and not an expected result.
struct Seen {
    const char* text;
    LineIs is;
    bool has_number;
    std::int32_t number;
};

// A block's opening line keeps its kind even when its number cannot be read: stars, no number at
// all, "12x", or 99999999999, which does not fit in 32 bits, all give BLOCK_OPEN without a number.
TEST(SpliceLines, KeywordLinesOfTheSection) {
    const Seen cases[] = {
        {"FTABLES", LineIs::SECTION_OPEN, false, 0},
        {"FTABLES       *** a comment", LineIs::SECTION_OPEN, false, 0},
        {"  FTABLES", LineIs::OTHER, false, 0},  // not in column 1
        {"FTABLESX", LineIs::OTHER, false, 0},
        {"END FTABLES", LineIs::SECTION_CLOSE, false, 0},
        {"END   FTABLES  ***", LineIs::SECTION_CLOSE, false, 0},
        {"  FTABLE       1", LineIs::BLOCK_OPEN, true, 1},
        {"  FTABLE    999", LineIs::BLOCK_OPEN, true, 999},
        {"FTABLE999", LineIs::BLOCK_OPEN, true, 999},
        {"  FTABLE     -5", LineIs::BLOCK_OPEN, true, -5},
        {"  FTABLE    ****", LineIs::BLOCK_OPEN, false, 0},
        {"  FTABLE", LineIs::BLOCK_OPEN, false, 0},
        {"  FTABLE    12x", LineIs::BLOCK_OPEN, false, 0},
        {"  FTABLE    99999999999", LineIs::BLOCK_OPEN, false, 0},
        {"  END FTABLE   1", LineIs::BLOCK_CLOSE, true, 1},
        {"  END FTABLE999", LineIs::BLOCK_CLOSE, true, 999},
        {"  END FTABLE 12  *** lake", LineIs::BLOCK_CLOSE, true, 12},
        {"  ENDFTABLE 12", LineIs::OTHER, false, 0},
        {" ROWS COLS ***", LineIs::COMMENT, false, 0},
        {"*** FTABLE 3 is the lake", LineIs::COMMENT, false, 0},
        {"", LineIs::BLANK, false, 0},
        {" \t ", LineIs::BLANK, false, 0},
        {"   19    4", LineIs::OTHER, false, 0},
    };
    for (const Seen& c : cases) {
        const LineKind k = classify(c.text);
        // Both kinds are cast to int so that a failure prints them as plain numbers.
        EXPECT_EQ(static_cast<int>(k.is), static_cast<int>(c.is)) << '"' << c.text << '"';
        EXPECT_EQ(k.has_number, c.has_number) << '"' << c.text << '"';
        if (c.has_number) {
            EXPECT_EQ(k.number, c.number) << '"' << c.text;
        }
    }
    // The number field here is only stars, which the result flags. Two blanks, the six letters of
    // FTABLE and four blanks come before them, so the field starts in column 13, counted from 1.
    EXPECT_TRUE(classify("  FTABLE    ****").stars);
    EXPECT_EQ(classify("  FTABLE    ****").number_column, 13);
}

// The input may be unsorted and hold duplicates. A run of four becomes "1-4", but two neighbours
// stay "7, 8". In "-2-1" the first hyphen is a sign and the second marks the range from -2 to 1,
// and the repeated 5 is given once.
TEST(SpliceLines, RangesAreShortened) {
    EXPECT_EQ(ranges({}), "");
    EXPECT_EQ(ranges({41, 3, 1, 2, 38, 4}), "1-4, 38, 41");
    EXPECT_EQ(ranges({7, 8}), "7, 8");
    EXPECT_EQ(ranges({-2, -1, 0, 1, 5, 5}), "-2-1, 5");
}

}  // namespace
}  // namespace reachtab::splice
