#include "runtime/list_io.hpp"

#include <cstring>

#include "runtime/units.hpp"

namespace reachtab::rt {

namespace {

constexpr std::string_view LIST_IO = "list io";

// The next character, with a carriage return in front of a line feed taken
// as part of the line end.
int next(int unit) {
    int c = read_char(unit);
    if (c != '\r') return c;
    int d = read_char(unit);
    if (d == '\n') return '\n';
    unget_char(unit);
    return c;
}

bool ends_word(int c) { return c == ' ' || c == '\t' || c == ',' || c == '\n' || c == END_OF_FILE; }

void discard_rest_of_line(int unit, int c) {
    while (c != '\n' && c != END_OF_FILE) c = next(unit);
}

}  // namespace

void write_list_line(int unit, std::string_view text) {
    begin_transfer(unit, false, Access::DIRECT, LIST_IO);
    char* p = begin_record(unit, static_cast<int>(text.size()) + 2);
    p[0] = ' ';
    std::memcpy(p + 1, text.data(), text.size());
    p[text.size() + 1] = '\n';
    end_record(unit, static_cast<int>(text.size()) + 2);
    flush_unit(unit);
}

void read_list_value(int unit, std::string& value) {
    flush_unit(CONSOLE_OUT);
    begin_transfer(unit, true, Access::DIRECT, LIST_IO);
    if (at_end(unit)) fatal("read start", END_OF_FILE);

    int c = next(unit);
    while (c == ' ' || c == '\t' || c == '\n') c = next(unit);
    if (c == END_OF_FILE) fatal("list in", END_OF_FILE);

    std::string word;
    if (c >= '0' && c <= '9') {
        while (c >= '0' && c <= '9') {
            word += static_cast<char>(c);
            c = next(unit);
        }
        if (c == '*') {
            // A repeat count; what follows it is the value.
            word.clear();
            c = next(unit);
            if (ends_word(c)) {
                discard_rest_of_line(unit, c);
                return;
            }
        }
    }
    if (word.empty() && c == ',') {
        discard_rest_of_line(unit, c);
        return;
    }
    if (word.empty() && (c == '\'' || c == '"')) {
        const int quote = c;
        for (;;) {
            c = next(unit);
            if (c == END_OF_FILE) return;  // never closed: no value
            if (c == '\n') continue;
            if (c == quote) {
                c = next(unit);
                if (c != quote) break;
            }
            word += static_cast<char>(c);
        }
        value = word;
        discard_rest_of_line(unit, c);
        return;
    }
    while (!ends_word(c)) {
        word += static_cast<char>(c);
        c = next(unit);
    }
    value = word;
    discard_rest_of_line(unit, c);
}

}  // namespace reachtab::rt
