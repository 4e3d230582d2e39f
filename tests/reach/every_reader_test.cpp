// Every reader of a reach file over the same files: reachtab itself,
// reachtab-check, reachtab-lines --to-csv, reachtab-splice --reaches and
// the Python module's reading must find the same reaches on the same lines
// and the same line where the run stops.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "reach_lines.hpp"
#include "support/reach_line.hpp"
#include "support/run_program.hpp"
#include "support/run_tool.hpp"

using namespace std::string_literals;

namespace reachtab::e2e {
namespace {

// A sound reach whose number is its line's: the tools that tell no line
// numbers still tell which lines they took.
std::string reach(int line, const std::string& after = "") {
    return support::reach_line(std::to_string(line),
                               {"1.5", "820.0", "790.0", "20.0", "40.0", "3.0", "0.05", "1.0", "1.0"}) +
           after;
}

struct Case {
    const char* what;
    std::string bytes;
    std::vector<int> lines;  // of the reaches reachtab tabulates
    std::vector<int> rch;    // their numbers
    long stop_line;          // where it stops before the end, or 0
    bool bad;                // at a line that does not read as a reach
};

const std::vector<Case> CASES = {
    // The second line ends before column 77: its carriage return would
    // stand in W1.
    {"CR LF",
     reach(1) + "\r\n" + support::reach_line("2", {"1.5", "820.0", "790.0"}) + "\r\n",
     {1, 2},
     {1, 2},
     0,
     false},
    {"blank CR LF lines", reach(1) + "\r\n\r\n   \r\n" + reach(4) + "\r\n\r\n", {1, 4}, {1, 4}, 0, false},
    {"a last line without its line end", reach(1) + "\n" + reach(2), {1, 2}, {1, 2}, 0, false},
    {"a last CR LF line without its line feed", reach(1) + "\r\n" + reach(2) + "\r", {1, 2}, {1, 2}, 0, false},
    {"a first reach with RCH 0, then more lines",
     support::reach_line("0", {"1.5", "820.0", "790.0"}) + "\n" + reach(2) + "\n" + reach(3) + "\n",
     {},
     {},
     1,
     false},
    {"a bad line, then more lines",
     reach(1) + "\n" + reach(2).replace(20, 1, "x") + "\n" + reach(3) + "\n",
     {1},
     {1},
     2,
     true},
    {"a bad first line", "  RCH  LENGTH\n" + reach(2) + "\n", {}, {}, 1, true},
    {"a later RCH 0 is tabulated",
     reach(1) + "\n" + support::reach_line("0", {"1.5", "820.0", "790.0"}) + "\n",
     {1, 2},
     {1, 0},
     0,
     false},
    {"text past column 77",
     reach(1, "  ignored 123") + "\n" + reach(2, std::string(100000, 'z')) + "\n",
     {1, 2},
     {1, 2},
     0,
     false},
    {"NUL bytes past column 77 and in a field",
     reach(1, "\0\0"s) + "\n" + reach(2).replace(30, 1, "\0"s) + "\n",
     {1},
     {1},
     2,
     true},
};

// What one reader made of a file; a reader that does not tell a part
// leaves it unknown.
struct Found {
    std::vector<int> rch;  // of the reaches tabulated, in order
    bool knows_lines = false;
    std::vector<int> lines;
    bool knows_stop = false;
    long stop_line = 0;
    bool bad = false;
};

std::vector<int> block_numbers(const std::string& text) {
    std::vector<int> rch;
    static const std::regex open(R"(^ *FTABLE +(-?\d+)\r?$)");
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, open)) rch.push_back(std::stoi(m[1]));
    }
    return rch;
}

// The line of the first message of a kind in FILE:LINE:COLUMN form, or 0.
long line_of_first(const std::string& err, const std::string& file, const std::string& kind) {
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(file + ":", 0) == 0 && line.find("[" + kind + "]") != std::string::npos)
            return std::atol(line.c_str() + file.size() + 1);
    return 0;
}

void expect_agrees(const Case& c, const Found& f, const char* reader, const std::string& said) {
    EXPECT_EQ(f.rch, c.rch) << reader << "\n" << said;
    if (f.knows_lines) {
        EXPECT_EQ(f.lines, c.lines) << reader << "\n" << said;
    }
    if (f.knows_stop) {
        EXPECT_EQ(f.stop_line, c.stop_line) << reader << "\n" << said;
    }
    EXPECT_EQ(f.bad, c.bad) << reader << "\n" << said;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class EveryReader : public ::testing::TestWithParam<Case> {};

TEST_P(EveryReader, FindsTheSameReachesAndStop) {
    const Case& c = GetParam();
    Scratch s;
    s.write("r.txt", c.bytes);

    // reachtab: its table file, and its report when a line stops it.
    const Result program = run_program(s, {.stdin_bytes = "r.txt\nt.txt\n"});
    ASSERT_FALSE(program.timed_out);
    Found by_program;
    by_program.rch = block_numbers(s.exists("t.txt") ? s.read("t.txt") : "");
    by_program.bad = program.err.find("fmt: read unexpected character") != std::string::npos;
    expect_agrees(c, by_program, "reachtab", describe(program));

    // reachtab-check: the blocks of reachtab's table file, and its summary.
    const ToolResult check = run_tool(REACHTAB_CHECK_BIN, s, {"r.txt", "t.txt"});
    Found by_check;
    by_check.rch = by_program.rch;
    by_check.knows_stop = true;
    const std::smatch m = [&] {
        std::smatch got;
        std::regex_search(check.err, got, std::regex(R"(would be tabulated(?: \(reachtab stops at line (\d+)\))?)"));
        return got;
    }();
    by_check.stop_line = m[1].matched ? std::stol(m[1]) : 0;
    by_check.bad = by_check.stop_line > 0 && line_of_first(check.out, "r.txt", "bad-character") == by_check.stop_line;
    EXPECT_NE(
        check.err.find("t.txt: exactly what reachtab writes for r.txt (" + std::to_string(c.lines.size()) + " block"),
        std::string::npos)
        << check.err;
    expect_agrees(c, by_check, "reachtab-check", check.out + check.err);

    // reachtab-lines --to-csv: a row per reach with its line, nothing at all
    // when a line stops reachtab with an error.
    const ToolResult lines = run_tool(REACHTAB_LINES_BIN, s, {"--to-csv", "r.txt"});
    Found by_lines;
    by_lines.bad = lines.status == 2;
    by_lines.knows_stop = true;
    by_lines.stop_line = line_of_first(lines.err, "r.txt", by_lines.bad ? "bad-line" : "lines-unread");
    if (!by_lines.bad) {
        by_lines.knows_lines = true;
        std::istringstream rows(lines.out);
        std::string row;
        std::getline(rows, row);  // the header
        while (std::getline(rows, row)) {
            by_lines.rch.push_back(std::stoi(row));
            by_lines.lines.push_back(std::stoi(row.substr(row.rfind(',') + 1)));
        }
    } else {
        by_lines.rch = by_program.rch;
    }
    expect_agrees(c, by_lines, "reachtab-lines --to-csv", lines.out + lines.err);

    // reachtab-splice --reaches: the blocks put in, or the line it refuses
    // (--force: unsound tables go in too, for this is about what is read).
    s.write("m.inp", "RUN\nFTABLES\nEND FTABLES\nEND RUN\n");
    const ToolResult splice = run_tool(REACHTAB_SPLICE_BIN, s, {"--force", "-o", "out.inp", "m.inp", "--reaches", "r.txt"});
    Found by_splice;
    by_splice.knows_stop = true;
    by_splice.bad = line_of_first(splice.err, "r.txt", "reach-line") > 0;
    by_splice.stop_line = by_splice.bad ? line_of_first(splice.err, "r.txt", "reach-line")
                                        : line_of_first(splice.err, "r.txt", "no-tables");
    if (splice.status == 2) {
        by_splice.rch = by_program.rch;  // refused: nothing put in
        if (!c.lines.empty()) {
            EXPECT_TRUE(c.bad) << splice.err;
        }
    } else {
        // The section holds its blocks in the order of their numbers.
        std::vector<int> put_in = block_numbers(s.read("out.inp"));
        by_splice.rch = c.rch;
        std::sort(by_splice.rch.begin(), by_splice.rch.end());
        EXPECT_EQ(put_in, by_splice.rch) << splice.err;
        by_splice.rch = c.rch;
    }
    expect_agrees(c, by_splice, "reachtab-splice --reaches", splice.err);

    // The Python module's read_reaches.
    Found by_module;
    by_module.knows_lines = true;
    const python::ReadOutcome out =
        python::read_reach_file(s.path("r.txt"), "r.txt", [&](const ReachRecord& r, long l) {
            by_module.rch.push_back(r.RCH);
            by_module.lines.push_back(static_cast<int>(l));
        });
    ASSERT_EQ(out.error, 0);
    by_module.bad = out.bad.has_value();
    // An end at a first RCH 0 is not told: no reach, and no error.
    by_module.knows_stop = by_module.bad;
    by_module.stop_line = by_module.bad ? out.bad->line : 0;
    expect_agrees(c, by_module, "read_reaches", out.bad ? out.bad->message : "");
}

INSTANTIATE_TEST_SUITE_P(Files, EveryReader, ::testing::ValuesIn(CASES), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.what; *p != '\0'; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
});

}  // namespace
}  // namespace reachtab::e2e
