// The block a reach gets in the table file, written through a real unit.
#include "table/table_writer.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "hydraulics/hydraulics.hpp"
#include "support/temp_file.hpp"

namespace reachtab {
namespace {

constexpr int TABLE = 7;

std::vector<std::string> block_lines(const ReachTable& table) {
    std::istringstream in(support::through_unit(TABLE, [&](int unit) { write_reach_block(unit, table); }));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(Block, WideValuesAndReachNumbersTurnToStars) {
    // A steep, wide reach: its deepest rows carry ten million cfs and more.
    ReachRecord r{12345, 1.0f, 1000.0f, 0.0f, 3000.0f, 3000.0f, 20.0f, 0.05f, 1.0f, 1.0f};
    ReachTable t = compute_table(r);
    ASSERT_GE(t.rows[17].DISCH, 1e7f);

    std::vector<std::string> lines = block_lines(t);
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_EQ(lines[0], "  FTABLE    ****");
    EXPECT_EQ(lines[24], "  END FTABLE****");
    EXPECT_EQ(lines[25], "");
    for (int row = 0; row < COMPUTED_ROWS; ++row) {
        const std::string& line = lines[6 + row];
        ASSERT_EQ(line.size(), 50u);
        std::string disch = line.substr(30, 10);
        if (t.rows[row].DISCH >= 9999999.995f)
            EXPECT_EQ(disch, "**********") << "row " << row + 1;
        else
            EXPECT_NE(disch.find('.'), std::string::npos) << "row " << row + 1;
    }
}

TEST(Block, NegativeReachNumbersFitDownToMinus999) {
    ReachTable t;
    t.RCH = -999;
    EXPECT_EQ(block_lines(t)[0], "  FTABLE    -999");
    t.RCH = -1000;
    EXPECT_EQ(block_lines(t)[24], "  END FTABLE****");
}

TEST(Block, ZeroRowIsTheFixedLiteralAndComputedZerosKeepTheirLeadingZero) {
    ReachTable t;  // all rows zero
    std::vector<std::string> lines = block_lines(t);
    EXPECT_EQ(lines[5], "      .000      .000     .0000      .000       0.0");
    EXPECT_EQ(lines[6], "     0.000     0.000      0.00      0.00       0.0");
}

// The block in memory is the block the unit writes, byte for byte, for
// ordinary, degenerate and unprintable tables alike.
TEST(Block, InMemoryEqualsWhatTheUnitWrites) {
    const float inf = std::numeric_limits<float>::infinity();
    const ReachRecord reaches[] = {
        {1, 1.5f, 820.0f, 790.0f, 20.0f, 40.0f, 3.0f, 0.05f, 1.0f, 1.0f},          // the worked example
        {12345, 1.0f, 1000.0f, 0.0f, 3000.0f, 3000.0f, 20.0f, 0.05f, 1.0f, 1.0f},  // stars
        {-7, 0.0f, 5.0f, 5.0f, -3.0f, 2.0f, 0.0f, 0.0f, 0.0f, -1.0f},              // inf and nan
        {9999, inf, -inf, 1.0f, 1e-30f, 1e30f, 0.75f, 2.0f, 0.5f, 3.0f},
    };
    for (const ReachRecord& r : reaches) {
        const ReachTable t = compute_table(r);
        char bytes[MAX_BLOCK_CHARS];
        const std::size_t n = render_block(t, bytes);
        ASSERT_EQ(n, BLOCK_CHARS);
        const std::string written = support::through_unit(TABLE, [&](int unit) { write_reach_block(unit, t); });
        EXPECT_EQ(std::string(bytes, n), written) << "reach " << r.RCH;
    }
}

// Blocks in a row, enough to fill the unit's buffer several times over, so
// that most go in place as one record and those that meet a full buffer go
// record by record: the file is the blocks laid out in memory, end to end.
TEST(Block, ManyBlocksThroughFullBuffersAreTheBlocksEndToEnd) {
    std::string expected;
    const std::string written = support::through_unit(TABLE, [&](int unit) {
        for (int k = 0; k < 700; ++k) {
            const ReachRecord r{k - 3,
                                0.5f + 0.01f * k,
                                900.0f,
                                880.0f - 0.5f * (k % 50),
                                10.0f + k % 30,
                                40.0f + k % 70,
                                1.0f + 0.1f * (k % 20),
                                0.01f * (k % 9),
                                1.0f,
                                1.5f};
            const ReachTable t = compute_table(r);
            char bytes[MAX_BLOCK_CHARS];
            expected.append(bytes, render_block(t, bytes));
            write_reach_block(unit, t);
        }
    });
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected);
}

}  // namespace
}  // namespace reachtab
