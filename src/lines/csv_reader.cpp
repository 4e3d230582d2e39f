/*
 * Splits a byte stream into CSV rows, reading the descriptor through one fixed buffer and copying
 * each row's cell text into a single string. next() drives everything: it looks one byte ahead
 * with peek(), consumes with get(), and at the row's end hands out views into that string. Line,
 * column and the count of bytes taken advance together with the bytes, since messages and the row
 * bound depend on them. A broken row is still returned with its message; after one that is too
 * long, the following call returns false.
 */
#include "lines/csv_reader.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "common/file_handle.hpp"

namespace reachtab::lines {

namespace {
constexpr std::size_t BUFFER = std::size_t{1} << 18;
}  // namespace

CsvReader::CsvReader(int fd, char delimiter) : fd_(fd), delimiter_(delimiter), buffer_(BUFFER) {}

// A refill overwrites the whole buffer, so bytes still needed must be copied out before peeking
// past end_.
int CsvReader::peek() {
    if (at_ < end_) return static_cast<unsigned char>(buffer_[at_]);
    if (eof_) return -1;
    std::size_t n = 0;
    error_ = read_some(fd_, buffer_.data(), buffer_.size(), n);
    if (n == 0) {
        eof_ = true;
        at_ = end_ = 0;
        return -1;
    }
    at_ = 0;
    end_ = n;
    return static_cast<unsigned char>(buffer_[0]);
}

int CsvReader::get() {
    const int c = peek();
    if (c < 0) return c;
    ++at_;
    ++taken_;
    if (c == '\n') {
        ++line_;
        column_ = 1;
    } else if (c == '\r' && peek() != '\n') {
        // A lone CR ends a line as LF does; in CRLF the LF ends it.
        ++line_;
        column_ = 1;
    } else {
        ++column_;
    }
    return c;
}

bool CsvReader::next(CsvRow& row) {
    row.cells.clear();
    row.error.clear();
    chars_.clear();
    starts_.clear();
    if (!started_) {
        started_ = true;
        // The byte-order mark of UTF-8 is no part of the first cell, and
        // columns count from the character after it.
        if (peek() == 0xEF && end_ - at_ >= 3 && static_cast<unsigned char>(buffer_[at_ + 1]) == 0xBB &&
            static_cast<unsigned char>(buffer_[at_ + 2]) == 0xBF)
            at_ += 3;
    }
    // Checked before a row begins, so a line end that closes the file adds no empty row after it.
    if (stopped_ || peek() < 0) return false;
    row.line = line_;
    const std::uint64_t row_start = taken_;
    // How many more characters the row may take before it is too long.
    const auto room = [&] {
        // The clamp to 0 keeps the unsigned subtraction from wrapping when `used` is past the
        // bound.
        const std::uint64_t used = taken_ - row_start;  // a doubled quote may step one past
        return used >= MAX_ROW_CHARS ? std::size_t{0} : MAX_ROW_CHARS - static_cast<std::size_t>(used);
    };
    bool too_long = false;
    auto fail = [&](const char* message, long line, int column) {
        // The first fault of a row is the one reported; later ones are dropped.
        if (!row.error.empty()) return;
        row.error = message;
        row.error_line = line;
        row.error_column = column;
    };
    const auto ends_cell = [&](int c) { return c < 0 || c == delimiter_ || c == '\n' || c == '\r'; };
    // The row past the bound; `open` is a quoted cell still open there.
    const auto stop_too_long = [&](const Cell* open = nullptr) {
        too_long = true;
        stopped_ = true;
        row.error = "the row is longer than 1,048,576 characters (1 MiB), the most a row may hold; reading stops here";
        row.error += open != nullptr ? " (the quote opened at line " + std::to_string(open->line) + ", column " +
                                           std::to_string(open->column) + " is never closed?)"
                                     : " (a file without line ends?)";
        row.error_line = line_;
        row.error_column = column_;
    };
    // The characters of an unquoted cell, or what follows a closing quote,
    // taken a buffer's stretch at a time.
    const auto take_plain = [&] {
        // Each pass copies its stretch before the next peek() can refill the buffer. It bypasses
        // get(), so column_ and taken_ are moved by hand; line_ needs no change because a stretch
        // stops at line ends.
        for (;;) {
            if (ends_cell(peek())) return;
            if (room() == 0) return stop_too_long();
            const std::size_t from = at_;
            const std::size_t last = std::min(end_, at_ + room());
            while (at_ < last) {
                const char c = buffer_[at_];
                if (c == delimiter_ || c == '\n' || c == '\r') break;
                ++at_;
            }
            chars_.append(buffer_.data() + from, at_ - from);
            column_ += static_cast<int>(at_ - from);
            taken_ += at_ - from;
        }
    };
    for (;;) {
        Cell cell;
        cell.line = line_;
        cell.column = column_;
        // Offsets are kept instead of views because chars_ may reallocate while it grows. The row
        // a,"b""c",d leaves ab"cd in chars_ and 0, 1, 4, 5 in starts_.
        starts_.push_back(chars_.size());
        if (peek() == '"') {
            get();
            cell.quoted = true;
            for (;;) {
                // At the end of the file the bound does not apply, so the quote is reported as
                // never closed.
                if (room() == 0 && peek() >= 0) {
                    stop_too_long(&cell);
                    break;
                }
                const int c = get();
                if (c < 0) {
                    fail("a quote opened here is never closed", cell.line, cell.column);
                    break;
                }
                if (c == '"') {
                    if (peek() != '"') break;
                    get();
                }
                chars_ += static_cast<char>(c);
            }
            if (too_long) {
                row.cells.push_back(cell);
                break;
            }
            while ((peek() == ' ' || peek() == '\t') && peek() != delimiter_ && room() > 0) get();
            if (!ends_cell(peek()) && room() == 0) {
                stop_too_long();
            } else if (!ends_cell(peek())) {
                fail("text after the closing quote of a cell; a quote inside a quoted cell is written twice (\"\")",
                     line_, column_);
                // The stray text joins the cell, "ab"cd giving abcd, and reading goes on to the
                // next delimiter or line end.
                take_plain();
            }
        } else {
            take_plain();
        }
        row.cells.push_back(cell);
        if (too_long) break;
        if (peek() == delimiter_ && room() == 0) {
            stop_too_long();
            break;
        }
        // A delimiter always opens another cell, so a row ending in one has an empty last cell.
        const int c = get();
        if (c == delimiter_) continue;
        if (c == '\r' && peek() == '\n') get();
        break;
    }
    // One offset past the last cell, so that starts_[i + 1] exists for every cell below.
    starts_.push_back(chars_.size());
    for (std::size_t i = 0; i < row.cells.size(); ++i)
        row.cells[i].text = std::string_view(chars_).substr(starts_[i], starts_[i + 1] - starts_[i]);
    return true;
}

}  // namespace reachtab::lines
