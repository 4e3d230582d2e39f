#include "splice/lines.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace reachtab::splice {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::size_t skip_blanks(std::string_view t, std::size_t i) {
    while (i < t.size() && is_blank(t[i])) ++i;
    return i;
}

// True when `word` stands at i and is not run into a letter: "FTABLE" in
// "FTABLES" is not the word FTABLE.
bool word_at(std::string_view t, std::size_t i, std::string_view word) {
    if (t.substr(i, word.size()) != word) return false;
    const std::size_t after = i + word.size();
    if (after == t.size()) return true;
    const char c = t[after];
    return !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
}

// A keyword that stands alone: nothing or a blank after it.
bool ends_word(std::string_view t, std::size_t after) { return after == t.size() || is_blank(t[after]); }

// The number after a block keyword: blanks, an optional minus, digits,
// then the end or a blank.
void read_number(std::string_view t, std::size_t i, LineKind& k) {
    i = skip_blanks(t, i);
    k.number_column = static_cast<int>(i) + 1;
    if (i < t.size() && t[i] == '*') {
        std::size_t j = i;
        while (j < t.size() && t[j] == '*') ++j;
        k.stars = ends_word(t, j);
        return;
    }
    bool minus = false;
    if (i < t.size() && t[i] == '-') {
        minus = true;
        ++i;
    }
    std::int64_t v = 0;
    std::size_t digits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
        v = v * 10 + (t[i] - '0');
        if (v > INT32_MAX) return;
        ++i;
        ++digits;
    }
    if (digits == 0 || !ends_word(t, i)) return;
    k.has_number = true;
    k.number = static_cast<std::int32_t>(minus ? -v : v);
}

}  // namespace

void start_lines(LineReader& r, int fd) {
    line_source_of_fd(r.source, fd, LONGEST_LINE + 1);
    r.source.longest = LONGEST_LINE;
    // A file's bytes are copied and compared as they are: blanks after its
    // last line end are a line too.
    r.source.blank_tail = true;
    r.offset = 0;
    r.lines = 0;
    r.error = 0;
    r.too_long_line = 0;
}

bool next_line(LineReader& r, Line& line) {
    if (r.error != 0) return false;
    SourceLine l;
    switch (next_line(r.source, l)) {
        case LineRead::LINE: break;
        case LineRead::ERROR: r.error = r.source.error; return false;
        case LineRead::TOO_LONG:
            r.error = EOVERFLOW;
            r.too_long_line = l.number;
            return false;
        case LineRead::END:
        case LineRead::STOPPED: return false;
    }
    // The carriage return before the line feed stays part of the text, as
    // the file holds it; the source keeps it right behind the line.
    line.text = std::string_view(l.text.data(), l.text.size() + (l.cr ? 1 : 0));
    line.offset = l.offset;
    line.number = l.number;
    line.closed = l.ended;
    r.lines = l.number;
    r.offset = r.source.consumed;
    return true;
}

LineKind classify(std::string_view t) {
    LineKind k;
    // The section's keywords start in column 1.
    if (word_at(t, 0, "FTABLES") && ends_word(t, 7)) {
        k.is = LineIs::SECTION_OPEN;
        return k;
    }
    if (word_at(t, 0, "END") && t.size() > 3 && is_blank(t[3])) {
        const std::size_t i = skip_blanks(t, 3);
        if (word_at(t, i, "FTABLES") && ends_word(t, i + 7)) {
            k.is = LineIs::SECTION_CLOSE;
            return k;
        }
    }
    // A block's keywords may be indented, and the number may follow them
    // without a blank ("END FTABLE999").
    const std::size_t first = skip_blanks(t, 0);
    if (word_at(t, first, "FTABLE")) {
        k.is = LineIs::BLOCK_OPEN;
        read_number(t, first + 6, k);
        return k;
    }
    if (word_at(t, first, "END") && first + 3 < t.size() && is_blank(t[first + 3])) {
        const std::size_t i = skip_blanks(t, first + 3);
        if (word_at(t, i, "FTABLE")) {
            k.is = LineIs::BLOCK_CLOSE;
            read_number(t, i + 6, k);
            return k;
        }
    }
    if (t.find("***") != std::string_view::npos) {
        k.is = LineIs::COMMENT;
    } else if (skip_blanks(t, 0) == t.size()) {
        k.is = LineIs::BLANK;
    }
    return k;
}

}  // namespace reachtab::splice
