// The block a reach gets in the table file, written through a real unit.
#include "table/table_writer.hpp"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace reachtab
