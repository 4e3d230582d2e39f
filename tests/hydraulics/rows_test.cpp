// The rows of a reach: bit for bit against golden tables, and the
// properties the depth schedule and the two channel parts must keep.
#include "hydraulics/hydraulics.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ios>
#include <utility>

#include "hydraulics/golden_rows.hpp"
#include "table/columns.hpp"

namespace reachtab {
namespace {

// The worked example: 1.5 miles falling from 820 to 790 feet, a channel 20
// feet wide at the bed and 40 at its bank-full height of 3 feet.
constexpr ReachRecord EXAMPLE{1, 1.5f, 820.0f, 790.0f, 20.0f, 40.0f, 3.0f, 0.05f, 1.0f, 1.0f};

ReachTable table_of(const ReachRecord& r) { return compute_table(r); }

// Every value of every row, bit for bit, against the golden tables.
TEST(Rows, GoldenReachesBitForBit) {
    for (const golden::Reach& g : golden::REACHES) {
        ReachTable t = table_of(g.reach);
        EXPECT_EQ(t.RCH, g.reach.RCH);
        for (int row = 0; row < COMPUTED_ROWS; ++row) {
            for (int c = 0; c < COLUMN_COUNT; ++c) {
                const float got = value_of(t.rows[row], c);
                EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(g.rows[row][c]))
                    << "reach " << g.reach.RCH << " row " << row + 1 << " " << COLUMNS[c].name << ": got "
                    << std::hexfloat << got << ", want " << g.rows[row][c];
            }
        }
    }
}

TEST(Rows, DirectionOfFallDoesNotMatter) {
    ReachRecord r = EXAMPLE;
    std::swap(r.ELUP, r.ELDN);
    ReachTable a = table_of(EXAMPLE), b = table_of(r);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

TEST(Rows, FloodplainShareScalesWithItsRoughness) {
    // With a floodplain so rough that it carries nothing, DISCH is the
    // channel's share alone; doubling NFP halves the floodplain's share. The
    // share is recovered from two rounded sums, hence the allowance.
    ReachRecord rough = EXAMPLE, doubled = EXAMPLE;
    rough.NFP = 1e30f;
    doubled.NFP = 2.0f;
    ReachTable one = table_of(EXAMPLE), channel = table_of(rough), two = table_of(doubled);
    for (int row = IN_BANK_ROWS; row < COMPUTED_ROWS; ++row) {
        double qch = channel.rows[row].DISCH;
        double qfp = one.rows[row].DISCH - qch;
        EXPECT_GT(qfp, 0) << "row " << row + 1;
        EXPECT_NEAR(two.rows[row].DISCH, qch + qfp / 2, one.rows[row].DISCH * 1e-6) << "row " << row + 1;
    }
    // In the channel the floodplain plays no part.
    for (int row = 0; row < IN_BANK_ROWS; ++row) EXPECT_EQ(two.rows[row].DISCH, one.rows[row].DISCH);
}

TEST(Rows, GoldenReachesPinDepthsThatDriftFromTheProduct) {
    // Depths are a running sum of the rounded increment, rounded at every
    // step, not multiples of BKFH / 12: the golden tables hold a reach whose
    // last depth shows the difference, so GoldenReachesBitForBit pins the sum.
    const golden::Reach& drifting = golden::REACHES[1];
    EXPECT_NE(drifting.rows[COMPUTED_ROWS - 1][0], 4 * drifting.reach.BKFH);
}

TEST(Rows, DegenerateReachesGiveInfinitiesNotCrashes) {
    ReachRecord flat = EXAMPLE;
    flat.ELDN = flat.ELUP;  // no fall: no discharge, endless flow-through time
    ReachTable t = table_of(flat);
    for (const TableRow& row : t.rows) {
        EXPECT_EQ(row.DISCH, 0.0f);
        EXPECT_TRUE(std::isinf(row.FLO_THRU) && row.FLO_THRU > 0);
    }

    ReachRecord no_height = EXAMPLE;
    no_height.BKFH = 0;  // every depth stays at the bed
    t = table_of(no_height);
    for (const TableRow& row : t.rows) EXPECT_EQ(row.DEPTH, 0.0f);

    ReachRecord no_slope_side = EXAMPLE;
    no_slope_side.SFP = 0;  // the floodplain spreads without end
    t = table_of(no_slope_side);
    for (int row = IN_BANK_ROWS; row < COMPUTED_ROWS; ++row) EXPECT_TRUE(std::isinf(t.rows[row].AREA));
}

}  // namespace
}  // namespace reachtab
