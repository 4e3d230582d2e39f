#include "runtime/list_io.hpp"

#include <climits>
#include <cstring>

#include "runtime/units.hpp"

namespace reachtab::rt {

namespace {

constexpr std::string_view LIST_IO = "list io";

// No file can be opened under a name this long, so a longer answer (a file
// piped in by mistake) is kept only this far instead of growing without end.
constexpr std::size_t KEPT_CHARS = PATH_MAX + 1;

void keep(std::string& word, int c) {
    if (word.size() < KEPT_CHARS) word += static_cast<char>(c);
}

// The next character as an unsigned char, or END_OF_FILE.
int get(ListInput& in) {
    if (in.unit >= 0) return read_char(in.unit);
    in.can_unget = in.pos < in.text.size();
    return in.can_unget ? static_cast<unsigned char>(in.text[in.pos++]) : END_OF_FILE;
}

// Gives back the character just got.
void unget(ListInput& in) {
    if (in.unit >= 0) {
        unget_char(in.unit);
    } else {
        if (in.can_unget) --in.pos;
        in.can_unget = false;
    }
}

// The next character, with a carriage return in front of a line feed taken
// as part of the line end.
int next(ListInput& in) {
    int c = get(in);
    if (c != '\r') return c;
    int d = get(in);
    if (d == '\n') return '\n';
    if (d != END_OF_FILE) unget(in);
    return c;
}

bool ends_word(int c) { return c == ' ' || c == '\t' || c == ',' || c == '\n' || c == END_OF_FILE; }

void discard_rest_of_line(ListInput& in, int c) {
    while (c != '\n' && c != END_OF_FILE) c = next(in);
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

ListRead scan_list_value(ListInput& in, std::string& value) {
    int c = next(in);
    while (c == ' ' || c == '\t' || c == '\n') c = next(in);
    if (c == END_OF_FILE) return ListRead::END_BEFORE_VALUE;

    std::string word;
    if (c >= '0' && c <= '9') {
        while (c >= '0' && c <= '9') {
            keep(word, c);
            c = next(in);
        }
        if (c == '*') {
            // A repeat count; what follows it is the value.
            word.clear();
            c = next(in);
            if (ends_word(c)) {
                discard_rest_of_line(in, c);
                return ListRead::NO_VALUE;
            }
        }
    }
    if (word.empty() && c == ',') {
        discard_rest_of_line(in, c);
        return ListRead::NO_VALUE;
    }
    if (word.empty() && (c == '\'' || c == '"')) {
        const int quote = c;
        for (;;) {
            c = next(in);
            if (c == END_OF_FILE) return ListRead::NO_VALUE;  // never closed
            if (c == '\n') continue;
            if (c == quote) {
                c = next(in);
                if (c != quote) break;
            }
            keep(word, c);
        }
        value = word;
        discard_rest_of_line(in, c);
        return ListRead::VALUE;
    }
    while (!ends_word(c)) {
        keep(word, c);
        c = next(in);
    }
    value = word;
    discard_rest_of_line(in, c);
    return ListRead::VALUE;
}

void read_list_value(int unit, std::string& value) {
    flush_unit(CONSOLE_OUT);
    begin_transfer(unit, true, Access::DIRECT, LIST_IO);
    if (at_end(unit)) fatal("read start", END_OF_FILE);
    ListInput in{.unit = unit};
    if (scan_list_value(in, value) == ListRead::END_BEFORE_VALUE) fatal("list in", END_OF_FILE);
}

}  // namespace reachtab::rt
