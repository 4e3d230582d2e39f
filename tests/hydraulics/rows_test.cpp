// The rows of one reach against figures worked by hand from the channel's
// geometry and Manning's equation, and against the worked example reach.
#include "hydraulics/hydraulics.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace reachtab {
namespace {

// The worked example: 1.5 miles falling from 820 to 790 feet, a channel 20
// feet wide at the bed and 40 at its bank-full height of 3 feet.
constexpr ReachRecord EXAMPLE{1, 1.5f, 820.0f, 790.0f, 20.0f, 40.0f, 3.0f, 0.05f, 1.0f, 1.0f};

ReachTable table_of(const ReachRecord& r) { return compute_table(r); }

// Acres of a strip `width` feet wide along the reach.
double acres(double width, double miles) { return width * miles * 5280 / 43560; }

void expect_close(double got, double want, const char* what, int row) {
    EXPECT_NEAR(got, want, std::fabs(want) * 2e-6 + 1e-9) << what << " of row " << row + 1;
}

TEST(Rows, WorkedExampleDepthsAndWidths) {
    ReachTable t = table_of(EXAMPLE);
    EXPECT_EQ(t.RCH, 1);
    const float depths[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f, 2.5f, 3.0f,
                            4.0f,  5.0f, 6.0f,  7.0f, 8.0f,  9.0f, 10.0f, 11.0f, 12.0f};
    for (int row = 0; row < COMPUTED_ROWS; ++row) {
        EXPECT_EQ(t.rows[row].DEPTH, depths[row]) << "row " << row + 1;
        double d = depths[row];
        // In the channel the top width grows from 20 to 40 feet; above it the
        // floodplain adds (d - 3) / 0.05 feet on each side.
        double width = row < IN_BANK_ROWS ? 20 + 20 * d / 3 : 40 + 2 * (d - 3) / 0.05;
        expect_close(t.rows[row].AREA, acres(width, 1.5), "AREA", row);
        double area = row < IN_BANK_ROWS ? (20 + width) / 2 * d : 90 + 40 * (d - 3) + (d - 3) * (d - 3) / 0.05;
        expect_close(t.rows[row].VOLUME, acres(area, 1.5), "VOLUME", row);
        expect_close(t.rows[row].FLO_THRU, t.rows[row].VOLUME * 43560.0 / (t.rows[row].DISCH * 60.0), "FLO-THRU",
                     row);
    }
    // Row 1 by hand: flow area 5.104 ft2, wetted perimeter 20 + 2 * 0.25 / cos(atan(20/6)).
    double xa = (20 + 20 + 20 * 0.25 / 3) / 2 * 0.25;
    double wp = 20 + 2 * 0.25 / std::cos(std::atan(20.0 / 6));
    double slope = 30.0 / (1.5 * 5280);
    double q = xa * 1.49 * std::pow(xa / wp, 0.667) * std::sqrt(slope) / 0.066;
    EXPECT_NEAR(t.rows[0].DISCH, q, q * 1e-5);
}

TEST(Rows, RectangularChannelKeepsItsWidthAndVerticalBanks) {
    ReachRecord r = EXAMPLE;
    r.W1 = r.W2 = 20.0f;
    ReachTable t = table_of(r);
    double slope = 30.0 / (1.5 * 5280);
    for (int row = 0; row < IN_BANK_ROWS; ++row) {
        double d = t.rows[row].DEPTH;
        expect_close(t.rows[row].AREA, acres(20, 1.5), "AREA", row);
        double xa = 20 * d;
        double wp = 20 + 2 * d;  // vertical banks
        const double chfac[] = {0.066, 0.048, 0.040, 0.037, 0.038, 0.040, 0.042, 0.045, 0.048};
        double q = xa * 1.49 * std::pow(xa / wp, 0.667) * std::sqrt(slope) / chfac[row];
        EXPECT_NEAR(t.rows[row].DISCH, q, q * 1e-5) << "row " << row + 1;
    }
}

TEST(Rows, NarrowingChannelUsesTheSameFormulas) {
    ReachRecord r = EXAMPLE;
    r.W1 = 40.0f;
    r.W2 = 20.0f;
    ReachTable t = table_of(r);
    for (int row = 0; row < IN_BANK_ROWS; ++row) {
        double d = t.rows[row].DEPTH;
        double width = 40 - 20 * d / 3;
        expect_close(t.rows[row].AREA, acres(width, 1.5), "AREA", row);
        expect_close(t.rows[row].VOLUME, acres((40 + width) / 2 * d, 1.5), "VOLUME", row);
    }
    // Bank-full row by hand: banks lean inwards but are as long as before.
    double xa = 90, wp = 40 + 2 * 3 / std::cos(std::atan(20.0 / 6));
    double q = xa * 1.49 * std::pow(xa / wp, 0.667) * std::sqrt(30.0 / (1.5 * 5280)) / 0.048;
    EXPECT_NEAR(t.rows[8].DISCH, q, q * 1e-5);
}

TEST(Rows, DirectionOfFallDoesNotMatter) {
    ReachRecord r = EXAMPLE;
    std::swap(r.ELUP, r.ELDN);
    ReachTable a = table_of(EXAMPLE), b = table_of(r);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

TEST(Rows, FloodplainShareScalesWithItsRoughness) {
    // With a floodplain so rough that it carries nothing, DISCH is the
    // channel's share alone; doubling NFP halves the floodplain's share.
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

TEST(Rows, DepthIsARunningSumRoundedAtEveryStep) {
    ReachRecord r = EXAMPLE;
    r.BKFH = 3.3f;
    ReachTable t = table_of(r);
    float depth = 0;
    float inc = static_cast<float>(double(r.BKFH) / 12);
    for (int row = 0; row < COMPUTED_ROWS; ++row) {
        if (row == 6 || row == 9) inc = inc + inc;
        depth = static_cast<float>(double(depth) + inc);
        EXPECT_EQ(t.rows[row].DEPTH, depth) << "row " << row + 1;
    }
    EXPECT_NE(t.rows[17].DEPTH, 4 * r.BKFH);  // the sum drifts from the product here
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
