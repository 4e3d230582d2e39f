// The CSV table reader on arbitrary bytes: the first byte picks the
// delimiter (',', ';' or a tab), the rest is the table. Every row and cell
// knows a place that moves forward through the file, and a table without a
// broken row, written back with every cell quoted, reads back to the same
// cells.
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "fuzz/checks.hpp"
#include "lines/csv_reader.hpp"

namespace reachtab::fuzz {

namespace {

struct Table {
    std::vector<std::vector<std::string>> rows;
    bool broken = false;  // a row broke the rules
    std::string fault;
};

Table read_table(const std::string& bytes, char delimiter) {
    Table t;
    const int fd = ::memfd_create("csv", 0);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::lseek(fd, 0, SEEK_SET) != 0) {
        if (fd >= 0) ::close(fd);
        return t;
    }
    lines::CsvReader csv(fd, delimiter);
    lines::CsvRow row;
    long last_line = 0, last_column = 0;
    std::size_t chars = 0;
    while (csv.next(row) && t.fault.empty()) {
        if (row.cells.empty()) t.fault = "a row without cells";
        if (row.line < last_line || row.line < 1) t.fault = "a row's line goes back";
        std::vector<std::string> cells;
        for (const lines::Cell& c : row.cells) {
            if (c.line < last_line || (c.line == last_line && c.column <= last_column) || c.column < 1)
                t.fault =
                    "a cell's place goes back: line " + std::to_string(c.line) + " column " + std::to_string(c.column);
            last_line = c.line;
            last_column = c.column;
            chars += c.text.size();
            cells.emplace_back(c.text);
        }
        if (chars > bytes.size()) t.fault = "more cell text than bytes";
        if (!row.error.empty()) t.broken = true;
        t.rows.push_back(std::move(cells));
    }
    if (csv.error() != 0) t.fault = "a read error";
    ::close(fd);
    return t;
}

}  // namespace

std::string check_csv(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return "";
    const char delimiters[] = {',', ';', '\t'};
    const char delimiter = delimiters[data[0] % 3];
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const Table first = read_table(bytes, delimiter);
    if (!first.fault.empty()) return first.fault + " in " + escaped(bytes);
    if (first.broken) return "";
    std::string again;
    for (const auto& row : first.rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0) again += delimiter;
            again += '"';
            for (const char c : row[i]) {
                if (c == '"') again += '"';
                again += c;
            }
            again += '"';
        }
        again += "\r\n";
    }
    // A byte-order mark in front of the first cell was no part of it; a
    // first cell that starts with one now is kept as text after the quote.
    const Table second = read_table(again, delimiter);
    if (!second.fault.empty()) return second.fault + " in " + escaped(again);
    if (second.broken) return "the table written back breaks the rules: " + escaped(again);
    if (second.rows != first.rows) return "the table written back reads differently: " + escaped(bytes);
    return "";
}

}  // namespace reachtab::fuzz
