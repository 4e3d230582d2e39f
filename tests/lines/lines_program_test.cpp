// reachtab-lines end to end in a scratch folder: the reach file it writes
// from a table, its messages and exit status, the file it never writes
// over, and the round trip from reach lines to a table and back.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "lines/convert.hpp"
#include "lines/lines_support.hpp"
#include "lines/shortest.hpp"
#include "reach/reach_reader.hpp"
#include "support/run_program.hpp"
#include "support/run_tool.hpp"

#ifndef REACHTAB_LINES_BIN
#error "REACHTAB_LINES_BIN must name the program under test"
#endif

namespace reachtab::lines {
namespace {

using e2e::Scratch;
using namespace std::string_literals;

using LinesRun = e2e::ToolResult;

// Runs reachtab-lines with `args` in the scratch folder; with `file_limit`,
// the files it writes may grow to that many bytes only.
LinesRun run_lines(const Scratch& scratch, const std::vector<std::string>& args, long file_limit = -1) {
    return e2e::run_tool(REACHTAB_LINES_BIN, scratch, args, {file_limit});
}

std::string describe(const LinesRun& r) {
    return "status " + std::to_string(r.status) + "\nout:\n" + r.out + "\nerr:\n" + r.err;
}

constexpr const char* HEADER = "RCH,LENGTH,ELUP,ELDN,W1,W2,BKFH,SFP,NCH,NFP\n";
constexpr const char* WORKED_ROW = "1,1.5,820,790,20,40,3,0.05,1,1\n";
const std::string WORKED_LINE = "    1     1.5     820     790      20      40       3     .05       1       1\n";

TEST(Lines, TheWorkedExampleBecomesItsLine) {
    Scratch s;
    s.write("t.csv", std::string(HEADER) + WORKED_ROW);
    const LinesRun r = run_lines(s, {"t.csv"});
    ASSERT_EQ(r.status, 0) << describe(r);
    EXPECT_EQ(r.out, WORKED_LINE);
    EXPECT_NE(r.err.find("1 reach line written to standard output: no findings"), std::string::npos) << r.err;
}

// The table as a GIS tool exports it: a byte-order mark, quoted header
// names in its own words, CRLF, metric units, a text column with a comma
// and quotes. Metric values that are whole feet come out exact.
TEST(Lines, AGisExportWithMetricUnits) {
    Scratch s;
    s.write(
        "gis.csv",
        "\xEF\xBB\xBF\"ID\",\"Name\",\"Len_km\",\"Up_m\",\"Down_m\",\"W_bed_m\",\"W_top_m\",\"Bank_m\",\"sfp\",\"nch\","
        "\"nfp\"\r\n"
        "1,\"Mill Creek, \"\"upper\"\"\",2.414016,249.936,240.792,6.096,12.192,0.9144,0.05,1,1\r\n");
    const LinesRun r =
        run_lines(s, {"--map=RCH=ID", "--map", "LENGTH=Len_km:km", "--map=ELUP=Up_m:m", "--map=ELDN=Down_m:m",
                      "--map=W1=W_bed_m:m", "--map=W2=W_top_m:M", "--map=BKFH=Bank_m:m", "gis.csv"});
    ASSERT_EQ(r.status, 0) << describe(r);
    EXPECT_EQ(r.out, WORKED_LINE);
}

TEST(Lines, SetGivesEveryRowOneValue) {
    Scratch s;
    s.write("t.csv", "rch,length,elup,eldn,w1,w2,bkfh\n1,1.5,820,790,20,40,3\n");
    const LinesRun r = run_lines(s, {"--set", "SFP=0.05", "--set=NCH=1", "--set=nfp=1", "t.csv"});
    ASSERT_EQ(r.status, 0) << describe(r);
    EXPECT_EQ(r.out, WORKED_LINE);
}

// Each value that has no text of seven characters is summed up per field,
// without a say in the exit status; with --verbose each is named with the
// table's line and column, the value asked for and the one written, and the
// line reads back to what the warning says.
TEST(Lines, AValueThatDoesNotFitIsNamed) {
    Scratch s;
    s.write("t.csv", std::string(HEADER) + "1,1.5,820.123456,790,20,40,3,0.05,1,1\n" +
                         "2,1.5,820.1234,790,20.00002,40,3,0.05,1,1\n");
    const LinesRun summed = run_lines(s, {"t.csv"});
    ASSERT_EQ(summed.status, 0) << describe(summed);
    EXPECT_EQ(summed.err,
              "t.csv: 2 reach lines written to standard output: no findings\n"
              "t.csv: 3 values written as the nearest value that fits its columns (--verbose names each):\n"
              "  ELUP                          2 values, the largest change 0.000488 ft at line 2 (820.123456 ft "
              "written as 820.123)\n"
              "  W1                            1 value, the largest change 1.91e-05 ft at line 3 (20.00002 ft "
              "written as 20)\n");
    const LinesRun r = run_lines(s, {"--verbose", "t.csv"});
    ASSERT_EQ(r.status, 0) << describe(r);
    EXPECT_EQ(r.out, summed.out);
    EXPECT_EQ(r.out.substr(0, REACH_COLUMNS + 1),
              "    1     1.5 820.123     790      20      40       3     .05       1       1\n");
    EXPECT_NE(r.err.find("t.csv:2:7: warning: ELUP: 820.123456 ft is 820.1235 ft, which takes more than the 7 "
                         "characters its field has with a blank in front; written as 820.123, the nearest value "
                         "that fits [inexact]"),
              std::string::npos)
        << r.err;
    ReachRecord reach;
    ASSERT_EQ(convert_reach_line(std::string_view(r.out).substr(0, REACH_COLUMNS), reach), 0);
    EXPECT_EQ(reach.ELUP, 820.123f);
}

TEST(Lines, FullWidthLetsAValueFillItsField) {
    Scratch s;
    s.write("t.csv", std::string(HEADER) + "1,1.5,1234.567,1234.567,20,40,3,0.05,1,1\n");
    const LinesRun r = run_lines(s, {"--full-width", "t.csv"});
    EXPECT_EQ(r.status, 1) << describe(r);
    EXPECT_EQ(r.out, "    1     1.51234.5671234.567      20      40       3     .05       1       1\n");
    // reachtab-check's finding for the line, at the table's cell of the
    // field that follows a full one at once.
    EXPECT_NE(r.err.find("t.csv:2:16: warning: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[run-together]"), std::string::npos) << r.err;
}

// Findings of reachtab-check for the line written, at the cell of the field.
TEST(Lines, TheCheckFindingsPointAtTheCells) {
    Scratch s;
    s.write("t.csv",
            "NAME;rch;length;elup;eldn;w1;w2;bkfh;sfp;nch;nfp\n"
            "a;1;1,5;820;820;20;40;3;0,05;1;1\n"
            "b;1;1,5;820;790;20;10;3;0,05;1;1\n");
    const LinesRun r = run_lines(s, {"-d", ";", "--decimal-comma", "t.csv"});
    ASSERT_EQ(r.status, 1) << describe(r);
    EXPECT_NE(r.err.find("t.csv:2:9: warning: ELUP and ELDN are both 820 ft"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[flat-bed]"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("t.csv:3:3: warning: RCH 1 is repeated: line 2 has it already [reach-number-repeated]"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("t.csv:3:20: warning: W2 (10 ft) is below W1"), std::string::npos) << r.err;
    const LinesRun quiet = run_lines(s, {"-d", ";", "--decimal-comma", "--quiet", "t.csv"});
    EXPECT_EQ(quiet.status, 1);
    EXPECT_EQ(quiet.err.find("warning:"), std::string::npos) << quiet.err;
    EXPECT_NE(quiet.err.find("flat-bed"), std::string::npos) << quiet.err;
}

// A length typed in feet is found at its cell, and --limit moves a range as
// reachtab-check's does.
TEST(Lines, ImplausibleValuesAndLimits) {
    Scratch s;
    s.write("t.csv", std::string(HEADER) + "1,1584.3,820,790,20,40,3,0.05,1,1\n");
    const LinesRun r = run_lines(s, {"t.csv"});
    EXPECT_EQ(r.status, 1) << describe(r);
    EXPECT_NE(r.err.find("t.csv:2:3: warning: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("feet"), std::string::npos) << r.err;
    const LinesRun wide = run_lines(s, {"--limit=LENGTH=0.001:2000", "--limit=FALL=:1000", "t.csv"});
    EXPECT_EQ(wide.status, 0) << describe(wide);
    EXPECT_EQ(run_lines(s, {"--limit=DEPTH=1:2", "t.csv"}).status, 2);
}

// With --check-tables, also the findings of the reach's table, at its row.
TEST(Lines, CheckTablesGivesTheTableFindings) {
    Scratch s;
    s.write("t.csv", std::string(HEADER) + "1,1.5,820,790,20,40,3,0.05,0,1\n");
    const LinesRun plain = run_lines(s, {"t.csv"});
    EXPECT_EQ(plain.err.find("[prints-inf]"), std::string::npos) << plain.err;
    const LinesRun r = run_lines(s, {"--check-tables", "t.csv"});
    EXPECT_EQ(r.status, 1) << describe(r);
    EXPECT_NE(r.err.find("t.csv:2:1: warning: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[prints-inf]"), std::string::npos) << r.err;
}

struct RowError {
    const char* what;
    std::string table;
    std::vector<std::string> args;
    const char* message;  // a part of the error stream
};

// A row that cannot be a reach line: an error at its cell, by the column's
// name, and nothing written.
const std::vector<RowError>& row_errors() {
    static const std::vector<RowError> all = {
        {"an empty cell",
         std::string(HEADER) + "1,1.5,,790,20,40,3,0.05,1,1\n",
         {},
         "t.csv:2:7: error: ELUP is empty [empty-cell]"},
        {"text in a number cell",
         std::string(HEADER) + "1,1.5,high,790,20,40,3,0.05,1,1\n",
         {},
         "t.csv:2:7: error: ELUP 'high' is not a number [not-a-number]"},
        {"nan",
         std::string(HEADER) + "1,1.5,820,NaN,20,40,3,0.05,1,1\n",
         {},
         "t.csv:2:11: error: ELDN 'NaN' is NaN, which no reach can have [not-a-number]"},
        {"inf", std::string(HEADER) + "1,1.5,820,790,inf,40,3,0.05,1,1\n", {}, "[not-a-number]"},
        {"a value beyond a double",
         std::string(HEADER) + "1,1.5,820,790,20,1e999,3,0.05,1,1\n",
         {},
         "t.csv:2:18: error: W2 '1e999' is beyond the range of a number [out-of-range]"},
        {"a reach number whole only as a double",
         std::string(HEADER) + "2.0000000000000001,1.5,820,790,20,40,3,0.05,1,1\n",
         {},
         "t.csv:2:1: error: RCH '2.0000000000000001' is not a reach number"},
        {"a NUL in a cell",
         std::string(HEADER) + "1,1.5,8\0"
                               "20,790,20,40,3,0.05,1,1\n"s,
         {},
         "t.csv:2:7: error: ELUP '8\\020' is not a number [not-a-number]\n"},
        {"a quoted line end in a cell",
         std::string(HEADER) + "1,\"1.\r\n5\",820,790,20,40,3,0.05,1,1\n",
         {},
         "t.csv:2:3: error: LENGTH '1.\\r\\n5' is not a number [not-a-number]\n"},
        {"a unit a field does not take, in --map",
         "RCH,Shape_Length,ELUP,ELDN,W1,W2,BKFH,SFP,NCH,NFP\n" + std::string(WORKED_ROW),
         {"--map", "LENGTH=Shape_Length:feet"},
         "reachtab-lines: 'feet' is no unit of LENGTH: mi, km, m, ft (in --map LENGTH=Shape_Length:feet)\n"},
        {"a column not in the header",
         "RCH,Shape_Length,ELUP,ELDN,W1,W2,BKFH,SFP,NCH,NFP\n" + std::string(WORKED_ROW),
         {"--map", "LENGTH=Shape_Lenght"},
         "--set LENGTH=VALUE; the nearest is 'Shape_Length'\nreachtab-lines: t.csv: the header row (line 1) has 10 "
         "columns: 'RCH', 'Shape_Length', 'ELUP', 'ELDN', 'W1', 'W2', 'BKFH', 'SFP', 'NCH', 'NFP'\n"},
        {"a header split on semicolons",
         "RCH;LENGTH;ELUP;ELDN;W1;W2;BKFH;SFP;NCH;NFP\n1;1.5;820;790;20;40;3;0.05;1;1\n",
         {},
         "reachtab-lines: t.csv: the header splits on ';' but not on ',': --delimiter ';'?\n"},
        {"a field mapped twice",
         std::string(HEADER) + WORKED_ROW,
         {"--map=W1=W1", "--map=W1=W2"},
         "reachtab-lines: W1 is given twice: --map W1=W1 and --map W1=W2\n"},
        {"a field set twice",
         std::string(HEADER) + WORKED_ROW,
         {"--set=SFP=0.05", "--set=sfp=0.5"},
         "reachtab-lines: SFP is given twice: --set SFP=0.05 and --set sfp=0.5\n"},
        {"a decimal comma without --decimal-comma",
         "RCH;LENGTH;ELUP;ELDN;W1;W2;BKFH;SFP;NCH;NFP\n1;1,5;820;790;20;40;3;0,05;1;1\n",
         {"--delimiter=;"},
         "t.csv:2:3: error: LENGTH '1,5' is not a number (a decimal comma? see --decimal-comma)"},
        {"an unquoted decimal comma shifts the row",
         std::string(HEADER) + "1,1,5,820,790,20,40,3,0.05,1,1\n",
         {},
         "t.csv:2:30: error: the row has 11 cells, the header row (line 1) 10: a delimiter inside a value?"},
        {"a row too short", std::string(HEADER) + "1,1.5,820\n", {}, "[cell-count]"},
        {"a reach number that is no whole number",
         std::string(HEADER) + "1.5,1.5,820,790,20,40,3,0.05,1,1\n",
         {},
         "t.csv:2:1: error: RCH '1.5' is not a reach number"},
        {"a reach number too wide for a blank in front",
         std::string(HEADER) + "10000,1.5,820,790,20,40,3,0.05,1,1\n",
         {},
         "-999 to 9999) [rch-does-not-fit]"},
        {"a quote never closed",
         std::string(HEADER) + "1,\"1.5,820,790,20,40,3,0.05,1,1\n",
         {},
         "t.csv:2:3: error: a quote opened here is never closed [csv-syntax]"},
        {"a column named by --map that is not there",
         std::string(HEADER) + WORKED_ROW,
         {"--map=LENGTH=LEN_KM:km"},
         "no column 'LEN_KM' for LENGTH"},
        {"a field with no column and no value",
         "RCH,LENGTH,ELUP,ELDN,W1,W2,BKFH,SFP,NCH\n1,1.5,820,790,20,40,3,0.05,1\n",
         {},
         "no column NFP for NFP: name one with --map NFP=COLUMN or give every row one value with --set NFP=VALUE"},
        {"a unit a field does not take", std::string(HEADER) + WORKED_ROW, {"--set=SFP=0.05:m"}, "--set SFP=0.05:m"},
        {"two columns of one name but for letter case",
         "RCH,LENGTH,ELUP,ELDN,W1,W2,BKFH,SFP,NCH,nfp,Nfp\n1,1.5,820,790,20,40,3,0.05,1,1,1\n",
         {},
         "2 columns are named NFP"},
        {"an empty table", "", {}, "t.csv is empty: a header row names the columns"},
        {"a row past the bound, with good rows around it",
         std::string(HEADER) + WORKED_ROW + std::string(3 << 20, '7') + "\n" + WORKED_ROW,
         {},
         "t.csv:3:1048577: error: the row is longer than 1,048,576 characters (1 MiB), the most a row may hold"},
    };
    return all;
}

// A case shows as its description in test listings.
void PrintTo(const RowError& c, std::ostream* os) { *os << c.what; }

class LinesRowError : public testing::TestWithParam<RowError> {};

TEST_P(LinesRowError, NothingIsWritten) {
    const RowError& c = GetParam();
    Scratch s;
    s.write("t.csv", c.table);
    s.write("old.txt", "old\n");
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", "old.txt", "t.csv"});
    const LinesRun r = run_lines(s, args);
    EXPECT_EQ(r.status, 2) << describe(r);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(s.read("old.txt"), "old\n");
    EXPECT_EQ(s.list(), (std::vector<std::string>{"old.txt", "t.csv"}));
    // On standard output as well: nothing.
    std::vector<std::string> to_stdout = c.args;
    to_stdout.push_back("t.csv");
    EXPECT_EQ(run_lines(s, to_stdout).out, "");
}

INSTANTIATE_TEST_SUITE_P(Rows, LinesRowError, testing::ValuesIn(row_errors()),
                         [](const testing::TestParamInfo<RowError>& info) { return test::case_name(info.param.what); });

TEST(Lines, ExitStatusesOfTheCommandLine) {
    Scratch s;
    s.write("t.csv", std::string(HEADER) + WORKED_ROW);
    const LinesRun help = run_lines(s, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: reachtab-lines"), std::string::npos);
    const LinesRun version = run_lines(s, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("reachtab-lines ", 0), 0u);
    EXPECT_EQ(run_lines(s, {}).status, 2);
    EXPECT_EQ(run_lines(s, {"--frobnicate", "t.csv"}).status, 2);
    EXPECT_EQ(run_lines(s, {"t.csv", "u.csv"}).status, 2);
    EXPECT_EQ(run_lines(s, {"--map=W3=x", "t.csv"}).status, 2);
    EXPECT_EQ(run_lines(s, {"--map=W1=a", "--set=W1=1", "t.csv"}).status, 2);
    EXPECT_EQ(run_lines(s, {"missing.csv"}).status, 2);
    s.make_dir("d");
    const LinesRun dir = run_lines(s, {"d"});
    EXPECT_EQ(dir.status, 2);
    EXPECT_NE(dir.err.find("cannot read d: Is a directory"), std::string::npos) << dir.err;
}

// The output never goes over the table being read, under any of its names.
// A file without an end is read to a row's bound, not until memory runs out.
TEST(Lines, AnEndlessInputIsAnErrorAtItsFirstLine) {
    Scratch s;
    const LinesRun r = run_lines(s, {"/dev/zero"});
    EXPECT_EQ(r.status, 2) << describe(r);
    EXPECT_NE(r.err.find("/dev/zero:1:1048577: error: the row is longer than"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST(Lines, TheOutputIsNeverTheInput) {
    Scratch s;
    const std::string table = std::string(HEADER) + WORKED_ROW;
    s.write("t.csv", table);
    s.make_symlink("t.csv", "link.txt");
    s.make_hard_link("t.csv", "hard.txt");
    for (const char* name : {"t.csv", "./t.csv", "link.txt", "hard.txt"}) {
        const LinesRun r = run_lines(s, {"-o", name, "t.csv"});
        EXPECT_EQ(r.status, 2) << name << "\n" << describe(r);
        EXPECT_NE(r.err.find("is the file being read"), std::string::npos) << r.err;
        EXPECT_EQ(s.read("t.csv"), table);
    }
    s.write("r.txt", WORKED_LINE);
    EXPECT_EQ(run_lines(s, {"--to-csv", "-o", "r.txt", "r.txt"}).status, 2);
    EXPECT_EQ(s.read("r.txt"), WORKED_LINE);
}

// -o replaces an older file only once the new one is whole: a write that
// fails (here the file size limit, as a full disk would) leaves it as it was
// and no new file beside it.
TEST(Lines, AFailedWriteLeavesTheOldFile) {
    Scratch s;
    std::string table = HEADER;
    for (int i = 0; i < 2000; ++i) table += WORKED_ROW;
    s.write("t.csv", table);
    s.write("out.txt", "the old reach file\n");
    const LinesRun r = run_lines(s, {"-q", "-o", "out.txt", "t.csv"}, 100000);
    EXPECT_EQ(r.status, 2) << describe(r);
    EXPECT_NE(r.err.find("cannot write out.txt"), std::string::npos) << r.err;
    EXPECT_EQ(s.read("out.txt"), "the old reach file\n");
    EXPECT_EQ(s.list(), (std::vector<std::string>{"out.txt", "t.csv"}));
    // Without the limit it is replaced whole.
    const LinesRun ok = run_lines(s, {"-q", "-o", "out.txt", "t.csv"});
    EXPECT_EQ(ok.status, 1) << describe(ok);  // the reach numbers repeat
    EXPECT_EQ(s.read("out.txt").size(), 2000u * 78u);
}

TEST(Lines, AFolderThatCannotBeWrittenIsTrouble) {
    Scratch s;
    s.write("t.csv", std::string(HEADER) + WORKED_ROW);
    const LinesRun r = run_lines(s, {"-o", "no/such/folder/out.txt", "t.csv"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot write no/such/folder/out.txt"), std::string::npos) << r.err;
}

// ---------------------------------------------------------------------------
// Reach lines to a table and back.

std::string reach_line(std::int32_t rch, const std::vector<std::string>& fields) {
    char buf[128];
    int n = std::snprintf(buf, sizeof buf, "%5d", rch);
    for (const std::string& f : fields)
        n += std::snprintf(buf + n, sizeof buf - static_cast<std::size_t>(n), "%8s", f.c_str());
    return std::string(buf, static_cast<std::size_t>(n)) + "\n";
}

std::vector<ReachRecord> read_reaches(const std::string& text) {
    std::vector<ReachRecord> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::string_view line(text.data() + at, (end == std::string::npos ? text.size() : end) - at);
        at = end == std::string::npos ? text.size() : end + 1;
        if (is_blank_line(line)) continue;
        ReachRecord r;
        EXPECT_EQ(convert_reach_line(line, r), 0) << line;
        out.push_back(r);
    }
    return out;
}

bool same_bits(const ReachRecord& a, const ReachRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Lines of every form the reader takes (exponents, D, a sign alone for the
// exponent, commas, blanks inside a field, values of seven digits, tiny,
// huge and infinite ones) go to a table and back to the same values, bit
// for bit.
TEST(RoundTrip, LinesToTableToLinesKeepsEveryValue) {
    std::string lines = "\n";  // a blank line, skipped as reachtab skips it
    lines += reach_line(1, {"1.5", "820.0", "790.0", "20.0", "40.0", "3.0", "0.05", "1.0", "1.0"});
    lines += reach_line(-7, {"1.5E1", "15D0", "1 2", "-.0001", "1234567", ".123457", "1E-40", "3E38", "-0"});
    lines += "   12,2.5,800,780,10,20,2,.1,1,1\n";
    lines += reach_line(9999, {"-1E-99", "1E-45", "-3.4E38", "7", "65504", "1.00001", "99999.9", ".0000001", "1e7"});
    lines += reach_line(5, {"1E39", "-1E39", "1234-20", "5612-10", "-15-11", "1+5", "9.99-9", "1e39", "1"});
    std::mt19937 rng(18);
    for (int i = 0; i < 300; ++i) {
        std::vector<std::string> fields;
        for (int k = 0; k < 9; ++k) {
            if (k % 3 == 0) {
                // Digits and an exponent that is a sign alone, as people write it.
                fields.push_back(std::to_string(rng() % 9999 + 1) + "-" + std::to_string(rng() % 45 + 1));
                continue;
            }
            const float v = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
            const FieldText t = shortest_text(v, REAL_WIDTH - 1);
            fields.push_back(t.found ? std::string(t.view()) : "0");
        }
        lines += reach_line(i, fields);
    }
    Scratch s;
    s.write("r.txt", lines);
    const LinesRun to_csv = run_lines(s, {"--to-csv", "-o", "r.csv", "r.txt"});
    ASSERT_EQ(to_csv.status, 0) << describe(to_csv);
    const std::string table = s.read("r.csv");
    EXPECT_EQ(table.substr(0, table.find('\n') + 1), "RCH,LENGTH,ELUP,ELDN,W1,W2,BKFH,SFP,NCH,NFP,LINE\n");
    EXPECT_NE(table.find("\n1,1.5,820,790,20,40,3,.05,1,1,2\n"), std::string::npos) << table.substr(0, 300);
    const LinesRun back = run_lines(s, {"-q", "-o", "back.txt", "r.csv"});
    ASSERT_LE(back.status, 1) << describe(back);
    const std::vector<ReachRecord> before = read_reaches(lines), after = read_reaches(s.read("back.txt"));
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(same_bits(before[i], after[i])) << "reach " << i;
    EXPECT_EQ(back.err.find("inexact"), std::string::npos) << back.err;
    EXPECT_EQ(back.err.find("nearest value"), std::string::npos) << back.err;
}

// A value that fills its field to the first column: the table holds it
// exactly and says so; back to lines it is written filling its field again
// only with --full-width, otherwise as the nearest value with a blank in
// front, named.
TEST(RoundTrip, AFullWidthValueComesBackOnlyWithFullWidth) {
    Scratch s;
    const std::string line = reach_line(1, {"1234.567", ".1234567", "790", "20", "40", "3", ".05", "1", "1"});
    s.write("r.txt", line);
    const LinesRun to_csv = run_lines(s, {"--to-csv", "-o", "r.csv", "r.txt"});
    ASSERT_EQ(to_csv.status, 1) << describe(to_csv);
    EXPECT_NE(to_csv.err.find("r.txt:1:6: warning: LENGTH needs every column of its field"), std::string::npos)
        << to_csv.err;
    EXPECT_NE(to_csv.err.find("r.txt:1:14: warning: ELUP needs every column"), std::string::npos) << to_csv.err;
    EXPECT_EQ(s.read("r.csv"),
              "RCH,LENGTH,ELUP,ELDN,W1,W2,BKFH,SFP,NCH,NFP,LINE\n1,1234.567,.1234567,790,20,40,3,.05,1,1,1\n");

    const LinesRun full = run_lines(s, {"--full-width", "r.csv"});
    EXPECT_EQ(full.out, line);
    ReachRecord a, b;
    ASSERT_EQ(convert_reach_line(std::string_view(s.read("r.txt")).substr(0, REACH_COLUMNS), a), 0);
    ASSERT_EQ(convert_reach_line(std::string_view(full.out).substr(0, REACH_COLUMNS), b), 0);
    EXPECT_EQ(a.LENGTH, b.LENGTH);
    EXPECT_EQ(a.ELUP, b.ELUP);

    const LinesRun blank = run_lines(s, {"--verbose", "r.csv"});
    EXPECT_EQ(blank.status, 1);  // LENGTH 1234.57 mi is implausible
    EXPECT_EQ(blank.out, "    1 1234.57 .123457     790      20      40       3     .05       1       1\n");
    EXPECT_NE(blank.err.find("r.csv:2:3: warning: LENGTH: 1234.567 mi takes more than the 7 characters"),
              std::string::npos)
        << blank.err;
}

TEST(RoundTrip, ALineReachtabCannotReadIsAnError) {
    Scratch s;
    s.write("r.txt", std::string(WORKED_LINE) + "    2     x.5\n" + WORKED_LINE.substr(0, 20));
    const LinesRun r = run_lines(s, {"--to-csv", "r.txt"});
    EXPECT_EQ(r.status, 2) << describe(r);
    EXPECT_NE(r.err.find("r.txt:2:11: error: 'x' cannot stand in LENGTH: reachtab stops at this line [bad-line]"),
              std::string::npos)
        << r.err;
    // reachtab never reads the line after the one it stops at.
    EXPECT_NE(r.err.find("r.txt:2:1: warning: reachtab stops at this line and never reads the 1 line"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
}

// --to-csv as a call: every note, refusal and the summary go to the sink the
// caller gives, and nothing to the error stream.
TEST(RoundTrip, ToCsvSaysEverythingThroughTheSink) {
    Scratch s;
    s.write("ok.txt", reach_line(1, {"1234.567", "820", "790", "20", "40", "3", ".05", "1", "1"}));
    s.write("bad.txt", std::string(WORKED_LINE) + "    2     x.5\n");
    s.make_dir("folder");
    const struct {
        const char* input;
        int status;
        std::vector<std::string> said;
    } cases[] = {
        {"ok.txt", WRITTEN_WITH_WARNINGS, {"ok.txt:1:6: warning: LENGTH needs every column", ": 1 reach written to "}},
        {"bad.txt",
         NOTHING_WRITTEN,
         {"bad.txt:2:11: error: 'x' cannot stand in LENGTH", "1 line reachtab cannot read"}},
        {"folder", NOTHING_WRITTEN, {"reachtab-lines: cannot read ", "folder: Is a directory\n"}},
    };
    for (const auto& c : cases) {
        Options o;
        const char* args[] = {"reachtab-lines", "--to-csv", "in.txt"};
        ASSERT_EQ(parse_options(3, const_cast<char**>(args), o).ask, cli::Ask::RUN);
        o.input = s.path(c.input);
        o.output = s.path("out.csv");
        std::string said;
        testing::internal::CaptureStderr();
        const int status = lines_to_table(o, [&](std::string_view text) { said += text; });
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.input;
        EXPECT_EQ(status, c.status) << c.input << "\n" << said;
        for (const std::string& part : c.said) EXPECT_NE(said.find(part), std::string::npos) << said;
    }
}

TEST(RoundTrip, DecimalCommaAndSemicolons) {
    Scratch s;
    s.write("r.txt", WORKED_LINE);
    const LinesRun r = run_lines(s, {"--to-csv", "--delimiter=;", "--decimal-comma", "r.txt"});
    ASSERT_EQ(r.status, 0) << describe(r);
    EXPECT_EQ(r.out, "RCH;LENGTH;ELUP;ELDN;W1;W2;BKFH;SFP;NCH;NFP;LINE\n1;1,5;820;790;20;40;3;,05;1;1;1\n");
    s.write("r.csv", r.out);
    EXPECT_EQ(run_lines(s, {"--delimiter=;", "--decimal-comma", "r.csv"}).out, WORKED_LINE);
}

// The worked example of the README: a GIS export in examples/ becomes a
// reach file that reachtab runs and reachtab-check passes, with each inexact
// cell named.
TEST(Example, TheGisExportRunsThroughReachtab) {
    Scratch s;
    const std::string csv = std::string(REACHTAB_EXAMPLES) + "/gis_reaches.csv";
    const LinesRun r = run_lines(
        s, {"--map=RCH=REACH_ID", "--map=LENGTH=LENGTH_KM:km", "--map=ELUP=ELEV_UP_M:m", "--map=ELDN=ELEV_DN_M:m",
            "--map=W1=BOTTOM_W_M:m", "--map=W2=TOP_W_M:m", "--map=BKFH=BANKFULL_M:m", "--map=SFP=FP_SLOPE",
            "--map=NCH=N_CH", "--map=NFP=N_FP", "--verbose", "-o", "reaches.txt", csv});
    ASSERT_EQ(r.status, 0) << describe(r);
    const std::string reaches = s.read("reaches.txt");
    EXPECT_EQ(reaches.substr(0, 78), WORKED_LINE);
    EXPECT_EQ(read_reaches(reaches).size(), 5u);
    EXPECT_NE(r.err.find("gis_reaches.csv:3:25: warning: LENGTH: 3.7 km is 2.2990735 mi"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(": error:"), std::string::npos) << r.err;
    const e2e::ToolResult check = e2e::run_tool(REACHTAB_CHECK_BIN, s, {"reaches.txt"});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    const e2e::Result run = e2e::run_program(s, {.stdin_bytes = "reaches.txt\ntables.txt\n"});
    EXPECT_TRUE(run.ended_normally(0)) << e2e::describe(run);
    EXPECT_EQ(s.read("tables.txt").substr(0, e2e::WORKED_BLOCK.size()), e2e::WORKED_BLOCK);
}

// A column whose name says one unit while the field is taken in another:
// feet declared as metres, and metres taken as the field's own feet.
TEST(Lines, AUnitInAColumnsNameThatIsNotTheOneTaken) {
    Scratch s;
    s.write("t.csv",
            "RCH,LENGTH,ELUP,ELDN,BOT_WIDTH_FT,Top_W_m,BKFH,SFP,NCH,NFP\n1,1.5,820,790,20,12.192,3,0.05,1,1\n");
    const LinesRun r = run_lines(s, {"--map=W1=BOT_WIDTH_FT:m", "--map=W2=Top_W_m", "t.csv"});
    EXPECT_EQ(r.status, 1) << describe(r);
    EXPECT_NE(r.err.find("t.csv:1:22: warning: column BOT_WIDTH_FT's name says ft, but W1 is taken from it in m; "
                         "--map W1=BOT_WIDTH_FT:UNIT names the unit [unit-in-name]"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("t.csv:1:35: warning: column Top_W_m's name says m, but W2 is taken from it in ft (its own "
                         "unit); --map W2=Top_W_m:UNIT names the unit [unit-in-name]"),
              std::string::npos)
        << r.err;
    // Named as it is taken: no warning.
    EXPECT_EQ(run_lines(s, {"--map=W1=BOT_WIDTH_FT", "--map=W2=Top_W_m:m", "t.csv"}).status, 0);
}

// A cell of any length; and values the reach file writes as "1234-20" and
// "1E39" come back from the table to the same bits.
TEST(RoundTrip, LongCellsSignOnlyExponentsAndInfinities) {
    Scratch s;
    s.write("t.csv", std::string(HEADER) + "1,1." + std::string(62, '0') + ",820,790,20,40,3,0.05,1,1\n");
    const LinesRun long_cell = run_lines(s, {"t.csv"});
    EXPECT_EQ(long_cell.status, 0) << describe(long_cell);
    EXPECT_EQ(long_cell.out, "    1       1     820     790      20      40       3     .05       1       1\n");

    const std::string line = "    1     1.5     820     790 1234-20    1E39       3     .05       1   -1E39\n";
    s.write("r.txt", line);
    const LinesRun to_csv = run_lines(s, {"--to-csv", "-o", "r.csv", "r.txt"});
    EXPECT_EQ(to_csv.err.find("full-width"), std::string::npos) << to_csv.err;
    const LinesRun back = run_lines(s, {"r.csv"});
    EXPECT_EQ(back.status, 1) << describe(back);
    EXPECT_NE(back.err.find("r.csv:2:24: warning: W2 '1E39' is beyond the range of a single-precision value: written "
                            "as 1E39, which reachtab reads as an infinity [infinite]"),
              std::string::npos)
        << back.err;
    EXPECT_EQ(back.out, line);
}

// The lines and messages on one thread are those on two.
TEST(Lines, OneThreadWritesWhatTwoDo) {
    Scratch s;
    std::string table = HEADER;
    for (int i = 0; i < 5000; ++i) table += std::to_string(1 + i % 3000) + ",1.5,820.12345,790,20,40,3,0.05,1,1\n";
    s.write("t.csv", table);
    auto run = [&](bool threads) {
        Options o;
        const char* args[] = {"reachtab-lines", "--verbose", "-o", "out.txt", "t.csv"};
        EXPECT_EQ(parse_options(5, const_cast<char**>(args), o).ask, cli::Ask::RUN);
        o.input = s.path("t.csv");
        o.output = s.path("out.txt");
        o.threads = threads;
        std::string said;
        const Sink sink = [&](std::string_view text) { said += text; };
        const int status = table_to_lines(o, sink);
        return std::to_string(status) + "\n" + said + s.read("out.txt");
    };
    const std::string two = run(true), one = run(false);
    EXPECT_EQ(one, two);
    EXPECT_EQ(one.substr(0, 2), "1\n");
    EXPECT_NE(one.find("[inexact]"), std::string::npos);
    EXPECT_NE(one.find("[reach-number-repeated]"), std::string::npos);
}

}  // namespace
}  // namespace reachtab::lines
