// The blocks' rows laid out in lanes against the rows laid out field by
// field: a sample of float patterns (the edges of every field shape and a
// few million others) in every column and lane, and whole blocks of random
// tables through render_block. row_lanes_exhaustive takes every pattern.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/types.hpp"
#include "hydraulics/hydraulics.hpp"
#include "runtime/render_fixed.hpp"
#include "table/row_lanes_check.hpp"
#include "table/table_writer.hpp"

namespace reachtab {
namespace {

using support::PATTERNS_PER_CHECK;

// Patterns at the edges of what the fields show: zeros of both signs,
// subnormals, values just below and above each power of ten, the halves
// between two last digits (where the rounding goes either way), the
// largest value each shape takes and the first it shows as stars,
// infinities and NaNs of both signs.
std::vector<std::uint32_t> edge_patterns() {
    std::vector<std::uint32_t> p;
    auto around = [&](std::uint32_t bits, int ulps) {
        for (int k = -ulps; k <= ulps; ++k) p.push_back(bits + static_cast<std::uint32_t>(k));
    };
    auto around_value = [&](double x, int ulps) {
        around(std::bit_cast<std::uint32_t>(static_cast<float>(x)), ulps);
        around(std::bit_cast<std::uint32_t>(static_cast<float>(-x)), 1);
    };
    for (std::uint32_t b = 0; b < 64; ++b) p.insert(p.end(), {b, 0x80000000u | b});  // zeros, smallest subnormals
    around(0x00800000, 64);                                                          // subnormals to normals
    around(rt::fixed::highest_fitting_pattern<10, 1>(), 3);
    around(rt::fixed::highest_fitting_pattern<10, 2>(), 3);
    around(rt::fixed::highest_fitting_pattern<10, 3>(), 3);
    for (int k = -4; k <= 9; ++k) around_value(std::pow(10.0, k), 3);
    std::mt19937 rng(2020);
    for (int d = 1; d <= 3; ++d) {
        const double scale = std::pow(10.0, d);
        for (std::uint32_t m = 0; m < 3000; ++m) around_value((m + 0.5) / scale, 2);
        for (int i = 0; i < 3000; ++i) around_value((rng() % 1000000000u + 0.5) / scale, 2);
    }
    around(0x3f800000, 50000);  // around 1: below it the units digit is the "0" kept
    for (std::uint32_t b : {0x7f800000u, 0x7f800001u, 0x7fbfffffu, 0x7fc00000u, 0x7fffffffu})
        p.insert(p.end(), {b, b | 0x80000000u});
    return p;
}

// The patterns sixteen at a time (the last check filled up with the first
// patterns again); expects no mismatch.
void expect_lanes_match(const std::vector<std::uint32_t>& patterns) {
    int reported = 0;
    auto report = [&](const ReachTable& t, int row, int column, const char* expected, const char* got, int width) {
        if (reported++ < 10) {
            const std::uint32_t bits =
                column < COLUMN_COUNT ? std::bit_cast<std::uint32_t>(t.rows[row].*COLUMNS[column].value) : 0u;
            ADD_FAILURE() << "row " << row + 1 << " column " << column << " pattern 0x" << std::hex << bits
                          << ": expected \"" << std::string(expected, width) << "\", got \"" << std::string(got, width)
                          << "\"";
        }
    };
    int bad = 0;
    for (std::size_t i = 0; i < patterns.size(); i += PATTERNS_PER_CHECK) {
        std::uint32_t p[PATTERNS_PER_CHECK];
        for (std::size_t k = 0; k < PATTERNS_PER_CHECK; ++k) p[k] = patterns[(i + k) % patterns.size()];
        bad += support::check_patterns(p, report);
    }
    EXPECT_EQ(bad, 0);
}

TEST(RowLanes, EdgesOfEveryFieldShapeInEveryColumnAndLane) {
    if (!support::row_lanes_runnable()) GTEST_SKIP() << "the processor does not take AVX2";
    expect_lanes_match(edge_patterns());
}

TEST(RowLanes, MillionsOfPatternsInEveryColumnAndLane) {
    if (!support::row_lanes_runnable()) GTEST_SKIP() << "the processor does not take AVX2";
    std::mt19937 rng(26);
    std::vector<std::uint32_t> p;
    for (int i = 0; i < 2'000'000; ++i) p.push_back(rng());  // every kind of pattern, about half negative
    // Values that fit, from the smallest to 10^8.
    for (int i = 0; i < 2'000'000; ++i) p.push_back(rng() % 0x4cbebc21u);
    expect_lanes_match(p);
}

// render_block, its rows in lanes where the processor takes them, is the
// block laid out field by field, for tables the rows compute from ordinary
// and odd reaches and for tables of any patterns.
TEST(RowLanes, WholeBlocksOfRandomTables) {
    if (!support::row_lanes_runnable()) GTEST_SKIP() << "the processor does not take AVX2";
    std::mt19937 rng(7);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    const float odd[] = {0.0f, -0.0f, -1.5f, 1e30f, 3.4e38f, -3.4e38f, 1e-40f, INFINITY, -INFINITY, 2e-38f};
    auto field = [&](float lo, float hi) { return rng() % 4 == 0 ? odd[rng() % std::size(odd)] : uniform(lo, hi); };
    int differing = 0;
    for (int i = 0; i < 20000; ++i) {
        ReachTable t;
        if (i % 2 == 0) {
            const float elup = field(100, 3000);
            const ReachRecord r{static_cast<std::int32_t>(rng() % 200000) - 100000,
                                field(0.1f, 20),
                                elup,
                                elup - field(0, 600),
                                field(1, 200),
                                field(1, 400),
                                field(0.5f, 20),
                                field(0.01f, 0.5f),
                                field(0.5f, 2),
                                field(0.5f, 2)};
            t = compute_table(r);
        } else {
            t.RCH = static_cast<std::int32_t>(rng());
            for (TableRow& row : t.rows)
                for (const ColumnInfo& c : COLUMNS)
                    row.*c.value = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        }
        char lanes[MAX_BLOCK_CHARS];
        char one_by_one[MAX_BLOCK_CHARS];
        ASSERT_EQ(render_block(t, lanes), BLOCK_CHARS);
        ASSERT_EQ(render_block_one_by_one(t, one_by_one), BLOCK_CHARS);
        if (std::string(lanes, BLOCK_CHARS) != std::string(one_by_one, BLOCK_CHARS) && differing++ < 5)
            ADD_FAILURE() << "table " << i << ": block\n"
                          << std::string(lanes, BLOCK_CHARS) << "\nlaid field by field:\n"
                          << std::string(one_by_one, BLOCK_CHARS);
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace reachtab
