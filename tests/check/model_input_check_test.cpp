// reachtab-check with a model input: each reach's block is compared with
// the FTABLES section's block of the same number wherever it stands, and
// findings carry the model input's lines.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "check/run_check.hpp"

namespace reachtab::e2e {
namespace {

std::string without_empty_line(int rch) {
    std::string b = worked_block(rch);
    b.pop_back();
    return b;
}

// Reaches 1 to 3 and a model input whose section holds their blocks in
// another order, between a comment and the lake's block.
const std::string REACHES = worked_line(1) + worked_line(2) + worked_line(3);
const std::string HEAD = "GLOBAL\n  basin\nEND GLOBAL\n\nFTABLES\n";  // FTABLES at line 5
const std::string LAKE = "  FTABLE    900\n ROWS COLS ***\n    1    4\n  0.0 0.0 0.0 0.0\n  END FTABLE900\n";
std::string section_of(const std::string& blocks) { return HEAD + blocks + "END FTABLES\n\nEND RUN\n"; }
std::string in_other_order() {
    return section_of(without_empty_line(3) + "\n*** reach 1\n" + without_empty_line(1) + "\n" + without_empty_line(2) +
                      "\n" + LAKE);
}

std::vector<Where> model_findings(const std::string& out) { return findings_in(out, "model.inp"); }

struct Case {
    const char* what;
    std::function<std::string()> model;
    std::vector<Where> expected;
    const char* says;     // a piece of the first finding
    const char* summary;  // a piece of the summary
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

const std::vector<Case> CASES = {
    {"up to date in another order",
     in_other_order,
     {},
     "",
     "model.inp: FTABLES section (lines 5-90) up to date for reaches.txt: 3 blocks up to date, 0 differ, 0 missing; "
     "1 block no reach has: 900"},
    {"up to date with CR LF line ends",
     [] {
         std::string crlf;
         for (char c : in_other_order()) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
         return crlf;
     },
     {},
     "",
     "up to date for reaches.txt: 3 blocks up to date"},
    {"a changed digit in reach 1's block",
     [] {
         std::string m = in_other_order();
         m.replace(m.find("2.79     246.4", m.find("FTABLE       1")), 14, "2.79     246.5");
         return m;
     },
     // Block 1 opens at line 33; its first computed row is line 7 of the block.
     {{39, 50, "section-differs"}},
     "block 1 of the FTABLES section differs from what reachtab writes for reach 1, in line 7 of the block: "
     "expected \"     0.250     3.939      0.95      2.79     246.4\", found",
     "not up to date for reaches.txt: 2 blocks up to date, 1 differs, 0 missing"},
    {"a missing block",
     [] { return section_of(without_empty_line(1) + "\n*** the lake\n" + LAKE + "\n" + without_empty_line(3) + "\n"); },
     // Block 2 goes in above the lake's comment, at line 32.
     {{32, 1, "section-missing-block"}},
     "the FTABLES section (lines 5-65) has no block 2 for reach 2; reachtab-splice puts it in here",
     "2 blocks up to date, 0 differ, 1 missing; 1 block no reach has: 900"},
    {"a damaged section",
     [] { return section_of("  FTABLE       1\n" + without_empty_line(2)); },
     {{6, 1, "section-damaged"}},
     "block 1 has no END FTABLE 1 before line 7 (block-not-closed)",
     "model.inp: the FTABLES section is damaged; its blocks are not compared with reaches.txt"},
};

class ModelInputCases : public ::testing::TestWithParam<Case> {};

TEST_P(ModelInputCases, ComparedByNumber) {
    const Case& c = GetParam();
    Scratch scratch;
    scratch.write("reaches.txt", REACHES);
    scratch.write("model.inp", c.model());
    const CheckResult r = run_check(scratch, {"reaches.txt", "model.inp"});
    EXPECT_EQ(model_findings(r.out), c.expected) << r.out;
    EXPECT_EQ(r.status, c.expected.empty() ? 0 : 1) << r.err;
    if (!c.expected.empty()) {
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
    EXPECT_NE(r.err.find(c.summary), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Check, ModelInputCases, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& info) { return test_name(info.param.what); });

// Only the blocks reachtab writes are looked for: none after the line it
// stops at.
TEST(ModelInputCheck, LooksOnlyForTheBlocksReachtabWrites) {
    Scratch scratch;
    scratch.write("reaches.txt", REACHES + "    4  bad\n" + worked_line(5));
    scratch.write("model.inp", in_other_order());
    const CheckResult r = run_check(scratch, {"reaches.txt", "model.inp"});
    EXPECT_EQ(model_findings(r.out), std::vector<Where>{}) << r.out;
    EXPECT_NE(r.err.find("up to date for reaches.txt: 3 blocks up to date, 0 differ, 0 missing"), std::string::npos)
        << r.err;

    scratch.write("first-zero.txt", worked_line(0) + REACHES);
    const CheckResult none = run_check(scratch, {"first-zero.txt", "model.inp"});
    EXPECT_EQ(model_findings(none.out), std::vector<Where>{}) << none.out;
    EXPECT_NE(none.err.find("model.inp: FTABLES section (lines 5-90): reachtab writes no block for first-zero.txt; 4 "
                            "blocks no reach has: 1-3, 900"),
              std::string::npos)
        << none.err;
}

}  // namespace
}  // namespace reachtab::e2e
