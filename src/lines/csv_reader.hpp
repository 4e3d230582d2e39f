// Reading a CSV table as spreadsheets and GIS tools write it, one row at a
// time in constant memory: cells split by a delimiter, a cell in double
// quotes may hold the delimiter, line ends and doubled quotes (""), rows end
// with LF, CRLF or a lone CR, and a byte-order mark in front of the first
// row is skipped. Every cell knows the line and column it starts at, for
// messages in the form FILE:LINE:COLUMN.
//
// A row holds at most MAX_ROW_CHARS characters, its delimiters, quotes and
// the line ends inside quoted cells counted, its own line end not: a longer
// row (a file without line ends, a quote never closed in a large file) is
// an error at the first character past the bound, and the reader stops
// there, so memory stays bounded whatever the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace reachtab::lines {

inline constexpr std::size_t MAX_ROW_CHARS = std::size_t{1} << 20;  // 1 MiB

struct Cell {
    std::string_view text;  // without its quotes; a doubled quote as one
    long line = 0;          // where the cell starts, both from 1; a
    int column = 0;         // quoted cell at its opening quote
    bool quoted = false;
};

struct CsvRow {
    std::vector<Cell> cells;
    long line = 0;  // of its first cell
    // A row that breaks the CSV rules (a quote never closed, text after a
    // closing quote): the message, and where. Its cells are what was read.
    std::string error;
    long error_line = 0;
    int error_column = 0;
};

class CsvReader {
public:
    // Reads from an open file descriptor, which the reader does not close.
    CsvReader(int fd, char delimiter);

    // The next row; false at the end of the file, after a read error (then
    // error() is the system's error number) or after a row too long to
    // read. The row's cells stay valid until the next call.
    bool next(CsvRow& row);
    int error() const { return error_; }

private:
    // The next byte, or -1 at the end of the file.
    int get();
    int peek();

    int fd_;
    char delimiter_;
    std::vector<char> buffer_;
    std::size_t at_ = 0, end_ = 0;
    bool eof_ = false;
    bool started_ = false;  // the byte-order mark was looked for
    int error_ = 0;
    bool stopped_ = false;     // a row past MAX_ROW_CHARS was returned
    std::uint64_t taken_ = 0;  // bytes taken from the file so far
    long line_ = 1;
    int column_ = 1;     // of the byte get() returns next
    std::string chars_;  // the current row's cells, one after the other
    std::vector<std::size_t> starts_;
};

}  // namespace reachtab::lines
