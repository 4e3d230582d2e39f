// reachtab-splice checks what it is about to put in, as reachtab-check
// does: blocks that would go in unsound keep the model input as it was
// unless --force, and the check's other findings go with the change as
// warnings.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "splice/model_input.hpp"
#include "splice/run_splice.hpp"

namespace reachtab::e2e {
namespace {

// Reach 2 of the worked example with its LENGTH's digit pushed a column
// right: the reader joins "1.5 0" into 1.50, a value nobody typed.
std::string shifted_line() { return "    2   1.5 0   820.0   790.0    20.0    40.0     3.0    0.05     1.0     1.0\n"; }

// The worked block of reach 2 with one DISCH field printed as nan.
std::string block_with_nan() {
    std::string b = worked_block(2);
    const std::string row = "     0.500     4.242      1.97     12.35     115.7\n";
    // The search text holds the row's newline, so only a complete row matches. The new row prints
    // nan right-aligned in the same ten columns as 12.35, so the fields after it stay in place.
    const std::size_t at = b.find(row);
    // This check does not end the test on a miss, but the replace below would then throw
    // std::out_of_range, so a reworded worked block cannot pass for one with a nan in it.
    EXPECT_NE(at, std::string::npos);
    b.replace(at, row.size(), "     0.500     4.242      1.97       nan     115.7\n");
    return b;
}

// One run of the splice on the worked model input: what goes in, and what the exit status, the
// error stream and the model input must show afterwards.
struct Case {
    const char* what;
    bool reaches;  // the source is a reach file, else a table file
    std::string source;
    std::vector<std::string> options;
    // In these cases 0 means the blocks went in without a warning, 1 that they went in with
    // warnings, and 2 that nothing was put in.
    int status;
    // Each entry is searched for as a substring, so a bare tag such as "[shifted-field]" is enough
    // where another case already pins the full wording.
    std::vector<std::string> lines;  // lines the error stream holds, in order
    bool changed;                    // the model input is written
};

// GoogleTest finds this overload through the namespace of Case and prints the description on a
// failure, where it would otherwise dump the bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

std::vector<Case> cases() {
    // Ends the expected lines of every case with status 2, with --force or without: a line that
    // does not read as a reach is refused even when forced.
    const std::string refused = "model.inp: nothing changed";
    return {
        {"a shifted field",
         true,
         worked_line(1) + shifted_line(),
         {},
         2,
         {"reaches.txt:2:6: warning: LENGTH (columns 6-13) holds two numbers apart, \"   1.5 0\", and reads as 1.5: a "
          "value shifted across the edge of its field? [shifted-field]",
          "reaches.txt:2:6: error: reachtab-check finds block 2 unsound (shifted-field): nothing is put in; --force "
          "puts it in anyway [unsound-blocks]",
          refused},
         false},
        {"a shifted field, forced",
         true,
         worked_line(1) + shifted_line(),
         {"--force"},
         1,
         {"[shifted-field]",
          "reaches.txt:2:6: warning: --force puts in block 2, which reachtab-check finds unsound (shifted-field) "
          "[forced]",
          "model.inp: 1 block replaced (1), 1 block added (2)"},
         true},
        {"a roughness of 0: discharge prints as inf",
         true,
         "    1     1.5   820.0   790.0    20.0    40.0     3.0    0.05     0.0     1.0\n",
         {},
         2,
         {"reaches.txt:1:62: warning: NCH (columns 62-69) is 0: a roughness multiplier must be positive, or the "
          "discharge is infinite or negative [multiplier]",
          "reaches.txt:1:1: warning: the table of reach 1 has 18 fields printed as inf, the first DISCH at depth 0.250 "
          "ft (row 2) [prints-inf]",
          "reaches.txt:1:1: error: reachtab-check finds block 1 unsound (prints-inf): nothing is put in; --force puts "
          "it in anyway [unsound-blocks]",
          refused},
         false},
        {"a table file with a field printed as nan",
         false,
         worked_block(1) + block_with_nan(),
         {"--dry-run"},
         2,
         {"tables.txt:27:1: warning: the table of reach 2 has 1 field printed as nan, the first DISCH at depth 0.500 "
          "ft "
          "(row 3) [prints-nan]",
          "tables.txt:27:1: error: reachtab-check finds block 2 unsound (prints-nan): nothing is put in; --force puts "
          "it in anyway [unsound-blocks]",
          refused},
         false},
        {"a line reachtab stops at: the check tells why",
         true,
         worked_line(1) + "    2     1.5   82x.0\n",
         {"--force"},
         2,
         {"reaches.txt:2:19: error: 'x' cannot stand in ELUP (columns 14-21), which holds a number; reachtab stops at "
          "this line [bad-character]",
          "reaches.txt:2:1: error: reachtab stops at this line, which does not read as a reach, after 1 tables",
          refused},
         false},
        {"a comment among a block's rows is no row of *",
         false,
         [] {
             // The lambda's return type is deduced as std::string, not as the reference that
             // replace returns, so the result is copied out before b is destroyed. If the row were
             // missing, find would give npos and replace would throw.
             std::string b = worked_block(2);
             const std::string row = "     0.500     4.242      1.97     12.35     115.7\n";
             return b.replace(b.find(row), row.size(), "*** rows below surveyed *****************\n");
         }(),
         {},
         0,
         {"model.inp: 1 block added (2), 3 blocks kept (1, 3, 900)"},
         true},
        {"a blank line: a warning, and the blocks go in",
         true,
         worked_line(1) + "\n" + worked_line(2),
         {},
         1,
         {"reaches.txt:2:1: warning: blank line: reachtab skips it [blank-line]",
          "model.inp: 1 block replaced (1), 1 block added (2)"},
         true},
    };
}

// Empty, as the cases share no set-up: each test makes its own scratch directory. The class only
// ties the parameter type to the tests below.
class CheckFirst : public ::testing::TestWithParam<Case> {};

// Writes the model input and the source, runs the splice, then compares the status, the messages,
// the model input and the directory listing. For a reach file it also runs the checker on the same
// source and compares the findings.
TEST_P(CheckFirst, GivesTheCheckersFindingsAndKeepsUnsoundBlocksOut) {
    const Case& c = GetParam();
    Scratch s;
    s.write("model.inp", model_input());
    const char* source = c.reaches ? "reaches.txt" : "tables.txt";
    s.write(source, c.source);
    // The case's options come first, then the model input, then the source, with --reaches just
    // before it when it is a reach file.
    std::vector<std::string> args = c.options;
    args.push_back("model.inp");
    if (c.reaches) args.push_back("--reaches");
    args.push_back(source);
    const ToolResult r = run_splice(s, args);
    EXPECT_EQ(r.status, c.status) << r.err;
    // Where the next search starts. It moves past each line found, so a later line must stand
    // after the earlier ones. A missing line leaves it in place, and the remaining lines are still
    // looked for.
    std::size_t at = 0;
    for (const std::string& line : c.lines) {
        const std::size_t found = r.err.find(line, at);
        EXPECT_NE(found, std::string::npos) << "no " << line << " in\n" << r.err;
        if (found != std::string::npos) at = found + line.size();
    }
    EXPECT_EQ(s.read("model.inp") != model_input(), c.changed) << r.err;
    // The exact listing shows that neither a temporary file nor a backup stays behind, whether the
    // change was made or refused.
    EXPECT_EQ(s.list(), (std::vector<std::string>{"model.inp", source}));

    // Each finding of the reach file is the line reachtab-check gives.
    if (!c.reaches) return;
    const ToolResult check = run_check_tool(s, {source});
    // Every reach file among the cases has at least one finding, so the checker ends with 1 even
    // where the splice, forced or only warned, went ahead.
    EXPECT_EQ(check.status, 1);
    // The newline added to the search makes the splice's line end where the checker's does, so
    // extra words at the end would fail. Order is not compared here.
    for (const std::string& line : lines_of(check.out)) EXPECT_NE(r.err.find(line + "\n"), std::string::npos) << line;
}

// Test names may hold only letters, digits and underscores, and the descriptions have spaces and
// colons, so the index names each case: case0, case1 and so on.
INSTANTIATE_TEST_SUITE_P(Cases, CheckFirst, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& i) { return "case" + std::to_string(i.index); });

// A plain test may share the name CheckFirst, because the parameterized ones are registered under
// Cases/CheckFirst.
TEST(CheckFirst, ListsAThousandFindingsOfAKindAndCountsTheRest) {
    Scratch s;
    s.write("model.inp", model_input());
    s.write("reaches.txt", worked_line(1) + std::string(1002, '\n') + worked_line(2));
    const ToolResult r = run_splice(s, {"model.inp", "--reaches", "reaches.txt"});
    EXPECT_EQ(r.status, 1) << r.err;
    // 1000 findings, one line counting the rest and one summary line.
    EXPECT_EQ(lines_of(r.err).size(), 1002u);
    // One search string spans the last listed finding, the count and the summary, so they must
    // follow one another with nothing between.
    EXPECT_NE(r.err.find("reaches.txt:1001:1: warning: blank line: reachtab skips it [blank-line]\nreachtab-splice: 2 "
                         "more findings not listed; reachtab-check reaches.txt lists them all\nmodel.inp: 1 block "
                         "replaced (1), 1 block added (2)"),
              std::string::npos)
        << r.err.substr(r.err.size() - 300);
}

}  // namespace
}  // namespace reachtab::e2e
