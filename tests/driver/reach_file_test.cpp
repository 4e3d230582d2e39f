// Reach files as the operator writes them: the columns and number forms of a
// reach line, line ends, the last line of the file, the first line that
// decides whether there is anything to do, and a FIFO as the reach file.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/reach_line.hpp"
#include "support/run_program.hpp"

namespace reachtab::e2e {
namespace {

using support::reach_line;

// Cuts one character, whatever it is, so the carriage return of a CRLF line would stay. An empty
// line comes back empty: size() - 1 wraps to the largest value and substr stops at the end.
std::string without_line_end(std::string_view line) { return std::string(line.substr(0, line.size() - 1)); }

// Right-aligns the number in four columns behind the label: "  FTABLE    " and 1 give "  FTABLE
// 1". A label of 12 characters and a number of up to four fill 16 of the 32 bytes; a longer text
// would be cut by snprintf, not overrun the buffer.
std::string table_line(const char* label, int rch) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%4d", label, rch);
    return buf;
}

// What one reach leaves on the console and in the table file.
struct Reach {
    // The console check adds "\n" to each echo, so a line end kept here would be doubled.
    std::string echo;  // without its line end
    int rch;
    // Decides how far expect_blocks can go: true compares all 26 lines, false only the lines that
    // do not depend on the reach's values.
    bool worked;  // the worked example's values: the whole block is known
};
Reach worked(int rch) { return {without_line_end(worked_echo(rch)), rch, true}; }
// For reaches whose values differ from the worked example's: the echo is spelled out in full by
// the case, and the rows of the table stay unchecked.
Reach other(std::string echo, int rch) { return {std::move(echo), rch, false}; }

// The echo's last six columns, W1 to NFP, for a line that gives none of them. The decimals follow
// the echo's format: one for the widths, two for BKFH, three for the rest.
const std::string ZEROS_AFTER_ELDN = "     0.0     0.0    0.00   0.000   0.000   0.000";

struct ReachFileCase {
    const char* what;
    std::string content;
    std::vector<Reach> reaches;
};

// Cuts the table into blocks of 26 lines: the FTABLE line, five fixed lines, 18 rows, the END
// FTABLE line and an empty line. A failed ASSERT here leaves only this function; the calling test
// goes on with its next case.
void expect_blocks(const std::string& table, const std::vector<Reach>& reaches) {
    const std::vector<std::string> lines = lines_of(table);
    // Has to stop the function on a mismatch, because the slices below index the lines without
    // checking: three reaches need exactly 78.
    ASSERT_EQ(lines.size(), 26 * reaches.size());
    const std::vector<std::string> fixed = lines_of(WORKED_BLOCK);
    for (std::size_t k = 0; k < reaches.size(); ++k) {
        const Reach& reach = reaches[k];
        std::vector<std::string> block(lines.begin() + static_cast<long>(26 * k),
                                       lines.begin() + static_cast<long>(26 * (k + 1)));
        if (reach.worked) {
            EXPECT_EQ(block, lines_of(worked_block(reach.rch))) << "block " << k + 1;
            continue;
        }
        EXPECT_EQ(block[0], table_line("  FTABLE    ", reach.rch)) << "block " << k + 1;
        for (int i = 1; i <= 5; ++i) EXPECT_EQ(block[i], fixed[i]) << "block " << k + 1;
        EXPECT_EQ(block[24], table_line("  END FTABLE", reach.rch)) << "block " << k + 1;
        EXPECT_EQ(block[25], "") << "block " << k + 1;
    }
}

TEST(ReachFile, LinesAreReadByColumnsAndEveryReachIsEchoedAndTabled) {
    // Columns are 5 for the number and 8 for each of nine reals, 77 together; a line ending after
    // ELDN has 5 + 3 * 8 = 29. In the exponent case "0.3+1" is 3.0 and "10-1" is 1.0. In the CRLF
    // case the second line's carriage return would fall in the W1 field and the third's in the
    // last field, where either could spoil the number.
    const ReachFileCase cases[] = {
        {"the worked example", std::string(WORKED_LINE), {worked(1)}},
        {"reals without a decimal point",
         reach_line("1", {"1.5", "820", "790", "20", "40", "3", ".05", "1", "1"}) + "\n",
         {worked(1)}},
        {"exponents with E, e, D, d or a sign alone",
         reach_line("1", {"0.15E1", "1.5E1", "15D0", "2e1", "4d+1", "0.3+1", "5.E-2", "1.0D0", "10-1"}) + "\n",
         {other("     1   1.500    15.0    15.0    20.0    40.0    3.00   0.050   1.000   1.000", 1)}},
        {"blanks inside a field are ignored",
         reach_line(" 1 2", {"1. 5", "8 2 0", "790", "2 0", "40", "3", "0.0 5", "1", "1"}) + "\n",
         {worked(12)}},
        {"a line that ends after column 29 leaves the rest zero",
         "    1     1.5   820.0   790.0\n",
         {other("     1   1.500   820.0   790.0" + ZEROS_AFTER_ELDN, 1)}},
        {"commas end the fields early", "1,1.5,820,790,20,40,3,.05,1,1\n", {worked(1)}},
        {"columns after 77 are ignored", without_line_end(WORKED_LINE) + "   99 and some text\n", {worked(1)}},
        {"CRLF line ends, also where a field would take the carriage return",
         worked_line(1).substr(0, 77) + "\r\n    2     1.5   820.0   790.0\r\n3,1.5,820,790,20,40,3,.05,1,1\r\n",
         {worked(1), other("     2   1.500   820.0   790.0" + ZEROS_AFTER_ELDN, 2), worked(3)}},
        {"blank lines carry no reach, wherever they stand",
         "\n   \r\n" + worked_line(1) + "\n" + std::string(90, ' ') + "\n" + worked_line(2) + "\r\n\n",
         {worked(1), worked(2)}},
        {"blank reach columns with text behind them carry no reach",
         worked_line(1) + std::string(77, ' ') + "remark\n" + worked_line(2),
         {worked(1), worked(2)}},
        {"a later line of commas is reach 0 and is processed",
         worked_line(1) + ",\n",
         {worked(1), other("     0   0.000     0.0     0.0" + ZEROS_AFTER_ELDN, 0)}},
        {"a later reach number below 1 is processed", worked_line(1) + worked_line(-5), {worked(1), worked(-5)}},
        {"a last line without a line end is a reach",
         worked_line(1) + without_line_end(worked_line(2)),
         {worked(1), worked(2)}},
        {"a short last piece without a line end is a reach",
         worked_line(1) + "    2",
         {worked(1), other("     2   0.000     0.0     0.0" + ZEROS_AFTER_ELDN, 2)}},
        {"a last piece of blanks without a line end is the end", worked_line(1) + "        ", {worked(1)}},
        {"a last piece of blanks and a carriage return is the end", worked_line(1) + "     \r", {worked(1)}},
        {"a last line ending in a carriage return alone is a reach",
         worked_line(1) + without_line_end(worked_line(2)) + "\r",
         {worked(1), worked(2)}},
        {"three reaches", worked_line(7) + worked_line(8) + worked_line(9), {worked(7), worked(8), worked(9)}},
    };
    for (const ReachFileCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh directory for each case, so no table file of an earlier case can be mistaken for
        // this run's.
        Scratch scratch;
        scratch.write("reach.txt", c.content);

        // The two input lines answer the program's questions in order: first the reach file, then
        // the table file.
        Result r = run_program(scratch, {.stdin_bytes = "reach.txt\ntables.txt\n"});

        ASSERT_TRUE(r.ended_normally(0)) << describe(r);
        EXPECT_EQ(r.err, "");
        std::string echoes;
        for (const Reach& reach : c.reaches) echoes += reach.echo + "\n";
        // The caption appears once, ahead of all echoes, however many reaches follow.
        EXPECT_EQ(r.out, questions(1, 1) + std::string(CAPTION) + echoes);
        expect_blocks(scratch.read("tables.txt"), c.reaches);
    }
}

// Nothing to do: the run ends at once, quietly and with status 0, and a table
// file that already existed is left exactly as it was.
TEST(ReachFile, MissingOrUnnumberedFirstReachEndsTheRunQuietly) {
    // Where a valid reach 2 follows, it must not be tabled: the first numbered line ends the run
    // instead of being skipped. Blank lines in front of it do not count as that first line.
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"empty file", ""},
        {"only blank lines", "\n     \n\r\n"},
        {"first reach number 0", worked_line(0) + worked_line(2)},
        {"first reach number 0 behind blank lines", "\n  \n" + worked_line(0) + worked_line(2)},
        {"first reach number below 0", worked_line(-3) + worked_line(2)},
        {"only blanks without a line end", "      "},
    };
    const std::string old_table = "an older table file\nwith two lines\n";
    for (const auto& c : cases) {
        for (bool existing : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (existing ? ", existing table file" : ", new table file"));
            Scratch scratch;
            scratch.write("reach.txt", c.content);
            if (existing) scratch.write("tables.txt", old_table);

            Result r = run_program(scratch, {.stdin_bytes = "reach.txt\ntables.txt\n"});

            ASSERT_TRUE(r.ended_normally(0)) << describe(r);
            EXPECT_EQ(r.err, "");
            // Not even the caption is printed, which tells this ending from a run that processed a
            // reach.
            EXPECT_EQ(r.out, questions(1, 1));
            EXPECT_EQ(scratch.read("tables.txt"), existing ? old_table : "");
            EXPECT_EQ(scratch.read("reach.txt"), c.content);
        }
    }
}

// A zero field is +0 however it is spelled; as a divisor it gives +inf, so a
// floodplain slope written -0 gives the same block as one written 0.
TEST(ReachFile, ZeroFloodplainSlopeGivesPositiveInfiniteAreasWhateverItsSign) {
    std::string tables[2];
    // Both go into the seventh real field, SFP. The minus sign would turn the infinities negative
    // if it survived the reading.
    const char* spellings[2] = {"0", "-0.000"};
    for (int k = 0; k < 2; ++k) {
        Scratch scratch;
        scratch.write(
            "reach.txt",
            reach_line("1", {"1.5", "820.0", "790.0", "20.0", "40.0", "3.0", spellings[k], "1.0", "1.0"}) + "\n");
        Result r = run_program(scratch, {.stdin_bytes = "reach.txt\ntables.txt\n"});
        ASSERT_TRUE(r.ended_normally(0)) << describe(r);
        tables[k] = scratch.read("tables.txt");
    }
    // Once the two tables are equal, checking the rows of one covers both.
    EXPECT_EQ(tables[1], tables[0]);
    const std::vector<std::string> lines = lines_of(tables[1]);
    ASSERT_EQ(lines.size(), 26u);
    for (int row = 10; row <= 18; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        // Above bank-full the wedges are infinitely wide: AREA and VOLUME.
        EXPECT_EQ(lines[5 + row].substr(10, 20), "       inf       inf");
    }
}

// A mantissa without digits reads as 0 whatever exponent follows it, so
// stored reach files with such a slip still give their tables: each reach
// here, with one spelling as W1, is echoed and tabled as with W1 written 0.
TEST(ReachFile, AFieldWithoutMantissaDigitsReadsAsZero) {
    // In "--1" and "+-1" the second sign starts an exponent without a letter. "E520" has an
    // exponent far beyond a float's range, yet the field must still be zero.
    const char* spellings[] = {"E5", "e5", "D3", "E520", "+E5", "-D2", "--1", "+-1", ".E5", "-", ".", "-."};
    std::string files[2];
    // files[0] gets the odd spelling and files[1] a plain "0", otherwise line for line the same.
    // Numbers start at 1 because a first reach 0 would end the run with nothing tabled.
    for (std::size_t i = 0; i < std::size(spellings); ++i)
        for (int k = 0; k < 2; ++k)
            files[k] += reach_line(std::to_string(i + 1), {"1.5", "820.0", "790.0", k == 0 ? spellings[i] : "0", "40.0",
                                                           "3.0", "0.05", "1.0", "1.0"}) +
                        "\n";
    Result runs[2];
    std::string tables[2];
    for (int k = 0; k < 2; ++k) {
        Scratch scratch;
        scratch.write("reach.txt", files[k]);
        runs[k] = run_program(scratch, {.stdin_bytes = "reach.txt\ntables.txt\n"});
        ASSERT_TRUE(runs[k].ended_normally(0)) << describe(runs[k]);
        tables[k] = scratch.read("tables.txt");
    }
    EXPECT_EQ(runs[0].err, "");
    EXPECT_EQ(runs[0].out, runs[1].out);
    EXPECT_EQ(tables[0], tables[1]);
    // Equal outputs alone would also hold for two runs that stopped early alike; twelve spellings
    // must leave 12 * 26 = 312 lines.
    EXPECT_EQ(lines_of(tables[0]).size(), 26 * std::size(spellings));
}

TEST(ReachFile, NamedPipeServesAsReachFile) {
    Scratch scratch;
    // Made before the program starts, so that the name exists when the program opens it.
    ReachFifo fifo(scratch, "reach.fifo");
    // Started without waiting for its end, unlike run_program: opening a FIFO for reading normally
    // blocks until a writer opens it, so the test has to act while the program runs.
    Program program(scratch, {.stdin_bytes = "reach.fifo\ntables.txt\n"});
    ASSERT_TRUE(fifo.connect());
    fifo.write(worked_line(1));
    fifo.write(worked_line(2));
    // Closing the write end is what gives the reader its end of file. It must come before wait(),
    // or the program would go on waiting for more lines and the test for the program.
    fifo.close();

    Result r = program.wait();

    ASSERT_TRUE(r.ended_normally(0)) << describe(r);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, questions(1, 1) + std::string(CAPTION) + worked_echo(1) + worked_echo(2));
    EXPECT_EQ(scratch.read("tables.txt"), worked_block(1) + worked_block(2));
}

}  // namespace
}  // namespace reachtab::e2e
