// reachtab-check with a table file: what reachtab wrote itself passes, and a
// changed digit, a missing block, an extra block or a cut last block is
// found and placed.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "check/run_check.hpp"
#include "support/run_tool.hpp"

namespace reachtab::e2e {
namespace {

constexpr std::size_t BLOCK_LINES = 26;

// Four reaches, the third with a flat bed: its block holds inf.
std::string four_reaches() {
    return reach_line("1", with_values({})) + "\n" + reach_line("2", with_values({{"W1", "35.0"}})) + "\n" +
           reach_line("3", with_values({{"ELDN", "820.0"}})) + "\n" + reach_line("4", with_values({{"BKFH", "6.0"}})) +
           "\n";
}

// Offset of the start of a line (1-based) in a text.
std::size_t line_start(const std::string& text, std::size_t line) {
    std::size_t at = 0;
    for (std::size_t l = 1; l < line; ++l) at = text.find('\n', at) + 1;
    return at;
}

std::vector<Where> table_findings(const std::string& out) { return findings_in(out, "tables.txt"); }

struct Case {
    const char* what;
    std::function<void(std::string&)> edit;  // of the table file reachtab wrote
    std::vector<Where> expected;
    const char* says;  // a piece of the first finding's message
};

const std::vector<Case> CASES = {
    {"as reachtab wrote it", [](std::string&) {}, {}, ""},
    {"a changed digit",
     [](std::string& t) {
         // Block 2, row at 1.000 ft: the area's last digit.
         const std::size_t at = line_start(t, BLOCK_LINES + 10) + 19;
         t[at] = t[at] == '9' ? '8' : static_cast<char>(t[at] + 1);
     },
     {{BLOCK_LINES + 10, 20, "table-differs"}},
     "block 2 (reach 2) differs from what reachtab writes, in line 10 of the block"},
    {"a missing block in the middle",
     [](std::string& t) {
         t.erase(line_start(t, BLOCK_LINES + 1), line_start(t, 2 * BLOCK_LINES + 1) - line_start(t, BLOCK_LINES + 1));
     },
     {{BLOCK_LINES + 1, 16, "table-differs"}, {3 * BLOCK_LINES + 1, 1, "table-missing-blocks"}},
     "expected \"  FTABLE       2\", found \"  FTABLE       3\""},
    {"a missing last block",
     [](std::string& t) { t.erase(line_start(t, 3 * BLOCK_LINES + 1)); },
     {{3 * BLOCK_LINES + 1, 1, "table-missing-blocks"}},
     "the file ends after block 3: reachtab writes 4, so 1 block from reach 4 on is missing"},
    {"an extra block",
     [](std::string& t) { t += t.substr(line_start(t, 3 * BLOCK_LINES + 1)); },
     {{4 * BLOCK_LINES + 1, 1, "table-extra-blocks"}},
     "the last of the 4 blocks reachtab writes ends here, but the file goes on for 26 more lines, starting "
     "\"  FTABLE       4\""},
    {"a last block cut between lines",
     [](std::string& t) { t.erase(line_start(t, 3 * BLOCK_LINES + 12)); },
     {{3 * BLOCK_LINES + 11, 1, "table-cut-block"}},
     "the file ends inside block 4 (reach 4), after 11 of its 26 lines"},
    {"a last block cut inside a line",
     [](std::string& t) { t.erase(line_start(t, 3 * BLOCK_LINES + 12) + 7); },
     {{3 * BLOCK_LINES + 12, 8, "table-cut-block"}},
     "in line 12 of its 26 without a line end"},
    {"a last block without its empty line",
     [](std::string& t) { t.pop_back(); },
     {{4 * BLOCK_LINES - 1, 1, "table-cut-block"}},
     "after 25 of its 26 lines"},
    {"CR LF line ends",
     [](std::string& t) {
         std::string crlf;
         for (char c : t) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
         t = crlf;
     },
     {{1, 17, "table-differs"}},
     "expected \"  FTABLE       1\", found \"  FTABLE       1\\x0D\""},
};

// Shown by its description in test listings, not as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class TableFileCases : public ::testing::TestWithParam<Case> {};

TEST_P(TableFileCases, FoundAndPlaced) {
    const Case& c = GetParam();
    Scratch scratch;
    scratch.write("reaches.txt", four_reaches());
    write_tables_with_reachtab(scratch, "reaches.txt", "tables.txt");
    std::string table = scratch.read("tables.txt");
    ASSERT_EQ(lines_of(table).size(), 4 * BLOCK_LINES);
    c.edit(table);
    scratch.write("tables.txt", table);

    const CheckResult r = run_check(scratch, {"reaches.txt", "tables.txt"});
    EXPECT_EQ(table_findings(r.out), c.expected) << r.out;
    if (!c.expected.empty()) {
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_NE(r.err.find("tables.txt: not what reachtab writes for reaches.txt (4 blocks)"), std::string::npos)
            << r.err;
    } else {
        EXPECT_NE(r.err.find("tables.txt: exactly what reachtab writes for reaches.txt (4 blocks)"), std::string::npos)
            << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Check, TableFileCases, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& info) { return test_name(info.param.what); });

// The blocks compared are the ones reachtab writes: none after the line it
// stops at, and none at all when it stops before the first.
TEST(TableFileCheck, ComparesOnlyTheBlocksReachtabWrites) {
    Scratch scratch;
    scratch.write("reaches.txt", four_reaches() + "    5  bad\n" + reach_line("6", with_values({})) + "\n");
    write_tables_with_reachtab(scratch, "reaches.txt", "tables.txt");
    CheckResult r = run_check(scratch, {"reaches.txt", "tables.txt"});
    EXPECT_EQ(table_findings(r.out), std::vector<Where>{}) << r.out;
    EXPECT_NE(r.err.find("exactly what reachtab writes for reaches.txt (4 blocks)"), std::string::npos) << r.err;

    scratch.write("first-zero.txt", reach_line("0", with_values({})) + "\n" + four_reaches());
    r = run_check(scratch, {"first-zero.txt", "tables.txt"});
    EXPECT_EQ(table_findings(r.out), (std::vector<Where>{{1, 1, "table-extra-blocks"}})) << r.out;
    EXPECT_NE(r.out.find("reachtab writes no block for this reach file, but the file goes on for 104 more lines"),
              std::string::npos)
        << r.out;

    scratch.write("empty.txt", "");
    r = run_check(scratch, {"first-zero.txt", "empty.txt"});
    EXPECT_EQ(table_findings(r.out), std::vector<Where>{}) << r.out;
}

// Degenerate reaches whose fields print as inf, nan and *: the regenerated
// blocks are reachtab's byte for byte.
TEST(TableFileCheck, BlocksOfInfNanAndStarsMatchTheProgram) {
    Scratch scratch;
    std::string reaches;
    const std::vector<std::vector<std::pair<std::string, std::string>>> odd = {
        {{"LENGTH", "0"}},
        {{"BKFH", "0"}},
        {{"SFP", "0"}},
        {{"NCH", "-1"}},
        {{"W1", "1E7"}, {"W2", "1E7"}},
        {{"ELUP", "1E38"}, {"ELDN", "-1E38"}},
        {{"W1", "-5"}},
        {{"LENGTH", "1E-40"}},
    };
    for (std::size_t i = 0; i < odd.size(); ++i)
        reaches += reach_line(std::to_string(i + 1), with_values(odd[i])) + "\n";
    reaches += reach_line("12345", with_values({})) + "\n";
    scratch.write("reaches.txt", reaches);
    write_tables_with_reachtab(scratch, "reaches.txt", "tables.txt");
    const CheckResult r = run_check(scratch, {"reaches.txt", "tables.txt"});
    EXPECT_EQ(table_findings(r.out), std::vector<Where>{}) << r.out;
    EXPECT_NE(r.err.find("exactly what reachtab writes for reaches.txt (9 blocks)"), std::string::npos) << r.err;
}

// A table file on a pipe can be read once only: it is compared as it comes,
// not first searched for a model input's section, which would use it up.
TEST(TableFileCheck, ATableFileOnAPipeIsReadOnce) {
    Scratch scratch;
    scratch.write("reaches.txt", four_reaches());
    write_tables_with_reachtab(scratch, "reaches.txt", "tables.txt");
    const ToolResult r = run_tool(
        "/bin/sh", scratch, {"-c", std::string("cat tables.txt | ") + REACHTAB_CHECK_BIN + " reaches.txt /dev/stdin"});
    EXPECT_EQ(r.status, 1) << r.err;  // the flat bed's inf, and nothing about the table file
    EXPECT_EQ(findings_in(r.out, "/dev/stdin"), std::vector<Where>{}) << r.out;
    EXPECT_NE(r.err.find("/dev/stdin: exactly what reachtab writes for reaches.txt (4 blocks)"), std::string::npos)
        << r.err;
}

// No line of a table file is long: one past 65536 characters ends the
// comparison at its line, in bounded memory, even one that never ends.
TEST(TableFileCheck, ALineFarLongerThanAnyOfABlockEndsTheComparison) {
    Scratch scratch;
    scratch.write("reaches.txt", four_reaches());
    write_tables_with_reachtab(scratch, "reaches.txt", "tables.txt");
    std::string table = scratch.read("tables.txt");
    table.insert(line_start(table, BLOCK_LINES + 3), std::string(70000, ' ') + "\n");
    scratch.write("long.txt", table);
    for (const char* file : {"long.txt", "/dev/zero"}) {
        SCOPED_TRACE(file);
        const CheckResult r = run_check(scratch, {"reaches.txt", file});
        EXPECT_EQ(r.status, 1) << r.err;
        const long line = file == std::string("long.txt") ? BLOCK_LINES + 3 : 1;
        EXPECT_EQ(findings_in(r.out, file), (std::vector<Where>{{line, 1, "table-differs"}})) << r.out;
        EXPECT_NE(r.out.find("is longer than 65536 characters, which no line of a table file is"), std::string::npos)
            << r.out;
    }
}

}  // namespace
}  // namespace reachtab::e2e
