// Lines cut out of a reach file's characters: by read_line through a unit,
// and by the splitting rule fed in pieces of every size, as a reader with
// its own buffer feeds it; both give the same lines.
#include "runtime/line_split.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/unit_table.hpp"
#include "runtime/units.hpp"
#include "support/temp_file.hpp"

namespace reachtab::rt {
namespace {

constexpr int LINES = 4;

std::vector<std::string> by_read_line(const std::string& input, int keep) {
    const support::TempFile file(input);
    EXPECT_EQ(open_old(LINES, file.path()), 0);
    std::vector<std::string> got;
    std::string line(static_cast<std::size_t>(keep), '\0');
    int length = 0;
    while (read_line(LINES, line.data(), keep, length) == 0) got.push_back(line.substr(0, static_cast<std::size_t>(length)));
    close_unit(LINES);
    return got;
}

std::vector<std::string> by_pieces(const std::string& input, std::size_t keep, std::size_t piece) {
    std::vector<std::string> got;
    std::string line(keep, '\0');
    LineSplit split{line.data(), keep};
    for (std::size_t at = 0; at < input.size(); at += piece) {
        const std::size_t end = std::min(input.size(), at + piece);
        for (std::size_t p = at; p < end;) {
            bool ended = false;
            p += take_piece(split, input.data() + p, end - p, ended);
            if (ended) {
                got.push_back(line.substr(0, line_length(split)));
                split = LineSplit{line.data(), keep};
            }
        }
    }
    std::size_t n = 0;
    if (last_line(split, n)) got.push_back(line.substr(0, n));
    return got;
}

struct Case {
    const char* what;
    std::string input;
    int keep;
    std::vector<std::string> lines;
};

TEST(LineSplit, ReadLineAndPiecesOfEverySizeCutTheSameLines) {
    const std::vector<Case> cases = {
        {"LF and CR LF", "ab\r\ncd\nef\r\n", 10, {"ab", "cd", "ef"}},
        {"empty lines count", "\n\r\n\nx\n", 10, {"", "", "", "x"}},
        {"a last line without a line end", "ab\ncd", 10, {"ab", "cd"}},
        {"a last piece of blanks is no line", "ab\n   ", 10, {"ab"}},
        {"a last carriage return alone is no line", "ab\n\r", 10, {"ab"}},
        {"a last line's carriage return goes", "ab\nc\r", 10, {"ab", "c"}},
        {"one mark and a carriage return is a line", "ab\n x \r", 10, {"ab", " x "}},
        {"a carriage return inside a line stays", "a\rb\n", 10, {"a\rb"}},
        {"cut to the room kept", "abcdef\nxy\n", 4, {"abcd", "xy"}},
        {"a carriage return past the cut leaves the line", "abcd\r\n", 4, {"abcd"}},
        {"a carriage return at the cut stays when more was cut off", "abc\rx\n", 4, {"abc\r"}},
        {"a carriage return filling the room goes", "abc\r\n", 4, {"abc"}},
        {"no input, no line", "", 10, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(by_read_line(c.input, c.keep), c.lines) << c.what;
        for (std::size_t piece = 1; piece <= c.input.size() + 1; ++piece)
            EXPECT_EQ(by_pieces(c.input, static_cast<std::size_t>(c.keep), piece), c.lines) << c.what << ", pieces of " << piece;
    }
}

TEST(LineSplit, ALineEndAcrossTheUnitsBufferIsOneLineEnd) {
    // "\r" as the last character of one fill of the buffer, "\n" the first
    // of the next; and a long line running over the boundary, cut.
    std::string input(IN_CAPACITY - 3, 'a');
    input += "\nb\r\nc" + std::string(200, 'd') + "\n";
    const std::vector<std::string> expected = {std::string(78, 'a'), "b", "c" + std::string(77, 'd')};
    EXPECT_EQ(by_read_line(input, 78), expected);
}

}  // namespace
}  // namespace reachtab::rt
