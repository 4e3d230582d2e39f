// The lines of a model input or table file, read in pieces, and what the
// keyword lines of its FTABLES section say.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "reach/line_source.hpp"

namespace reachtab::splice {

// One line of a file: its text without the line feed (a carriage return
// before it kept), where it starts, and whether a line feed closed it.
struct Line {
    std::string_view text;
    std::uint64_t offset = 0;
    long number = 0;
    bool closed = false;
};

inline constexpr std::size_t LONGEST_LINE = LONGEST_TABLE_LINE;

// Reads a file from its start through the one line source, in constant
// memory.
struct LineReader {
    LineSource source;
    std::uint64_t offset = 0;  // in the file, of the line after the last one read
    long lines = 0;
    int error = 0;           // a read that failed, or EOVERFLOW for a line past LONGEST_LINE
    long too_long_line = 0;  // that line, or 0
};

void start_lines(LineReader& r, int fd);

// The next line, valid until the next call; false at the end of the file
// or after a failed read (then r.error is set).
bool next_line(LineReader& r, Line& line);

// The text without a carriage return at its end.
inline std::string_view without_cr(std::string_view text) {
    return !text.empty() && text.back() == '\r' ? text.substr(0, text.size() - 1) : text;
}

enum class LineIs : std::uint8_t {
    OTHER,
    BLANK,          // blanks only, or nothing
    COMMENT,        // holds "***"
    SECTION_OPEN,   // "FTABLES" from column 1
    SECTION_CLOSE,  // "END FTABLES" from column 1
    BLOCK_OPEN,     // "FTABLE" and a number
    BLOCK_CLOSE,    // "END FTABLE" and a number
};

// What a line (carriage return removed) is. For BLOCK_OPEN and BLOCK_CLOSE,
// `number` is set when a whole number follows the keyword; `stars` when
// asterisks stand there instead, as an I4 field too narrow for its value.
struct LineKind {
    LineIs is = LineIs::OTHER;
    bool has_number = false;
    bool stars = false;
    std::int32_t number = 0;
    int number_column = 0;  // 1-based, where the number (or what stands there) starts
};

LineKind classify(std::string_view text);

}  // namespace reachtab::splice
