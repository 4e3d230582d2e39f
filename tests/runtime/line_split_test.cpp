// Lines cut out of a reach file's characters: by read_line through a unit,
// and by the splitting rule fed in pieces of every size, as a reader with
// its own buffer feeds it; both give the same lines.
#include "runtime/line_split.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/unit_table.hpp"
#include "runtime/units.hpp"
#include "support/temp_file.hpp"

namespace reachtab::rt {
namespace {

constexpr int LINES = 4;

// Each line as kept, with what the scan tells of the whole of it: its
// length and where text stands from column 3 on.
struct Cut {
    std::string kept;
    std::size_t length, text_at;
    bool operator==(const Cut&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Cut& c) {
    return os << "{\"" << c.kept << "\", " << c.length << ", " << static_cast<long>(c.text_at) << "}";
}

LineScan scan_from_column_3() {
    LineScan scan;
    scan.from = 2;
    return scan;
}

std::vector<Cut> by_read_line(const std::string& input, int keep) {
    const support::TempFile file(input);
    EXPECT_EQ(open_old(LINES, file.path()), 0);
    std::vector<Cut> got;
    std::string line(static_cast<std::size_t>(keep), '\0');
    int length = 0;
    LineScan scan = scan_from_column_3();
    while (read_line(LINES, line.data(), keep, length, &scan) == 0)
        got.push_back({line.substr(0, static_cast<std::size_t>(length)), scan.length, scan.text_at});
    close_unit(LINES);
    EXPECT_EQ(scan.bytes, input.size());
    return got;
}

std::vector<Cut> by_pieces(const std::string& input, std::size_t keep, std::size_t piece) {
    std::vector<Cut> got;
    std::string line(keep, '\0');
    LineScan scan = scan_from_column_3();
    LineSplit split = start_line(line.data(), keep, &scan);
    std::size_t n = 0;
    for (std::size_t at = 0; at < input.size(); at += piece) {
        const std::size_t end = std::min(input.size(), at + piece);
        for (std::size_t p = at; p < end;) {
            bool ended = false;
            p += take_piece(split, input.data() + p, end - p, ended);
            if (ended) {
                EXPECT_TRUE(end_line(split, true, n));
                got.push_back({line.substr(0, n), scan.length, scan.text_at});
                split = start_line(line.data(), keep, &scan);
            }
        }
    }
    if (end_line(split, false, n)) got.push_back({line.substr(0, n), scan.length, scan.text_at});
    return got;
}

constexpr std::size_t NO = LineScan::NO_TEXT;

struct Case {
    const char* what;
    std::string input;
    int keep;
    std::vector<Cut> lines;
};

TEST(LineSplit, ReadLineAndPiecesOfEverySizeCutTheSameLines) {
    const std::vector<Case> cases = {
        {"LF and CR LF", "ab\r\ncd\nef x\r\n", 10, {{"ab", 2, NO}, {"cd", 2, NO}, {"ef x", 4, 3}}},
        {"empty lines count", "\n\r\n\nx\n", 10, {{"", 0, NO}, {"", 0, NO}, {"", 0, NO}, {"x", 1, NO}}},
        {"a last line without a line end", "ab\ncd", 10, {{"ab", 2, NO}, {"cd", 2, NO}}},
        {"a last piece of blanks is no line", "ab\n   ", 10, {{"ab", 2, NO}}},
        {"a last carriage return alone is no line", "ab\n\r", 10, {{"ab", 2, NO}}},
        {"a last line's carriage return goes", "ab\nc  \r", 10, {{"ab", 2, NO}, {"c  ", 3, NO}}},
        {"one mark and a carriage return is a line", "ab\n x \r", 10, {{"ab", 2, NO}, {" x ", 3, NO}}},
        {"a carriage return inside a line stays", "a\rb\n", 10, {{"a\rb", 3, 2}}},
        {"cut to the room kept, text found past it", "abcdef   g\nxy\n", 4, {{"abcd", 10, 2}, {"xy", 2, NO}}},
        {"a carriage return past the cut leaves the line", "abcd\r\n", 4, {{"abcd", 4, 2}}},
        {"a carriage return at the cut stays when more was cut off", "abc\rx\n", 4, {{"abc\r", 5, 2}}},
        {"a carriage return filling the room goes", "abc\r\n", 4, {{"abc", 3, 2}}},
        {"no input, no line", "", 10, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(by_read_line(c.input, c.keep), c.lines) << c.what;
        for (std::size_t piece = 1; piece <= c.input.size() + 1; ++piece)
            EXPECT_EQ(by_pieces(c.input, static_cast<std::size_t>(c.keep), piece), c.lines)
                << c.what << ", pieces of " << piece;
    }
}

TEST(LineSplit, ALineEndAcrossTheUnitsBufferIsOneLineEnd) {
    // "\r" as the last character of one fill of the buffer, "\n" the first
    // of the next; and a long line running over the boundary, cut.
    std::string input(IN_CAPACITY - 3, 'a');
    input += "\nb\r\nc" + std::string(200, 'd') + "\n";
    const std::vector<Cut> expected = {
        {std::string(78, 'a'), IN_CAPACITY - 3, 2}, {"b", 1, NO}, {"c" + std::string(77, 'd'), 201, 2}};
    EXPECT_EQ(by_read_line(input, 78), expected);
}

}  // namespace
}  // namespace reachtab::rt
