// Format texts, compiled at build time into the list of edits they stand for.
//
// A text such as "(1X,I5,F8.3,2F8.1)" becomes the edits 1X, I5, F8.3, F8.1,
// F8.1: repeat counts are expanded, literals point back into the text. A text
// the compiler cannot read, or one the runtime could not carry out, is a
// build error, not a run-time surprise: every Format is made in a constant
// evaluation, where a throw stops the build.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace reachtab::rt {

enum class EditKind : std::uint8_t {
    LITERAL,  // characters of the text, between apostrophes
    BLANKS,   // nX
    INT,      // Iw
    REAL,     // Fw.d
    NEWLINE,  // "/"
};

struct Edit {
    EditKind kind = EditKind::LITERAL;
    std::uint8_t w = 0;     // field width, or number of blanks
    std::uint8_t d = 0;     // decimals of an Fw.d field
    bool doubled = false;   // a literal that holds a doubled apostrophe
    std::uint16_t pos = 0;  // literal: where its characters start in the text
    std::uint16_t len = 0;  // literal: how many characters of the text it spans
};

inline constexpr int MAX_EDITS = 24;

// Widest Iw or Fw.d field the renderer lays out.
inline constexpr int MAX_FIELD_WIDTH = 40;
// Most blanks one nX edit stands for (the width is kept in a byte).
inline constexpr int MAX_BLANKS = 255;

struct Format {
    std::string_view text;
    std::array<Edit, MAX_EDITS> edits{};
    int count = 0;
    int fields = 0;     // number of Iw and Fw.d edits: values one record takes
    int max_chars = 0;  // characters one record can hold, line ends included
};

// Lays a literal edit's characters out at `p` and returns the end: the text
// between its apostrophes, a doubled apostrophe standing for one.
constexpr char* put_literal(std::string_view text, const Edit& e, char* p) {
    for (std::size_t i = e.pos; i < e.pos + e.len; ++i) {
        *p++ = text[i];
        if (text[i] == '\'') ++i;  // '' stands for one apostrophe
    }
    return p;
}

namespace detail {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

constexpr int read_number(std::string_view t, std::size_t& i) {
    if (i >= t.size() || !is_digit(t[i])) throw std::invalid_argument("number expected in format text");
    int n = 0;
    while (i < t.size() && is_digit(t[i])) {
        n = n * 10 + (t[i++] - '0');
        // No count or width comes near this; the check only keeps n from overflowing.
        if (n > 9999) throw std::invalid_argument("number too large in format text");
    }
    return n;
}

constexpr void add(Format& f, const Edit& e) {
    if (f.count == MAX_EDITS) throw std::length_error("format text has too many edits");
    f.edits[f.count++] = e;
}

}  // namespace detail

constexpr Format compile_format(std::string_view text) {
    using detail::add;
    using detail::read_number;
    Format f;
    f.text = text;
    // A literal's place in the text is kept in 16 bits.
    if (text.size() > 0xffff) throw std::length_error("format text too long");
    if (text.size() < 2 || text.front() != '(' || text.back() != ')')
        throw std::invalid_argument("format text must stand in parentheses");
    std::size_t i = 1;
    const std::size_t end = text.size() - 1;
    while (i < end) {
        char c = text[i];
        if (c == ',') {
            ++i;
        } else if (c == '/') {
            add(f, {EditKind::NEWLINE});
            f.max_chars += 1;
            ++i;
        } else if (c == '\'') {
            Edit e{EditKind::LITERAL};
            e.pos = static_cast<std::uint16_t>(++i);
            int chars = 0;
            for (;;) {
                if (i >= end) throw std::invalid_argument("unclosed literal in format text");
                if (text[i] == '\'') {
                    if (i + 1 < end && text[i + 1] == '\'') {
                        e.doubled = true;
                        i += 2;
                        ++chars;
                        continue;
                    }
                    break;
                }
                ++i;
                ++chars;
            }
            e.len = static_cast<std::uint16_t>(i - e.pos);
            ++i;  // closing apostrophe
            add(f, e);
            f.max_chars += chars;
        } else {
            int repeat = detail::is_digit(c) ? read_number(text, i) : 1;
            if (i >= end) throw std::invalid_argument("edit descriptor expected in format text");
            char k = text[i++];
            Edit e;
            if (repeat == 0) throw std::invalid_argument("zero repeat count in format text");
            if (k == 'X') {
                // The count is kept in a byte: more blanks would be cut short, not refused.
                if (repeat > MAX_BLANKS) throw std::invalid_argument("more than 255 blanks in one nX edit");
                e = {EditKind::BLANKS, static_cast<std::uint8_t>(repeat)};
                repeat = 1;
            } else if (k == 'I' || k == 'F') {
                const int w = read_number(text, i);
                // The renderer lays a field out in a line of fixed size and
                // takes 5^d from a table of MAX_FIELD_WIDTH entries: a wider
                // field would run off both. Checked before the width is
                // narrowed to a byte, which would hide (F300.2).
                if (w > MAX_FIELD_WIDTH) throw std::invalid_argument("field wider than 40 columns in format text");
                e = {k == 'I' ? EditKind::INT : EditKind::REAL, static_cast<std::uint8_t>(w)};
                if (k == 'F') {
                    if (i >= end || text[i] != '.') throw std::invalid_argument("Fw.d needs its decimals");
                    ++i;
                    const int d = read_number(text, i);
                    if (d >= w) throw std::invalid_argument("Fw.d needs d below w");
                    e.d = static_cast<std::uint8_t>(d);
                }
            } else {
                throw std::invalid_argument("unknown edit descriptor in format text");
            }
            if (e.w == 0) throw std::invalid_argument("zero width in format text");
            for (int r = 0; r < repeat; ++r) {
                add(f, e);
                f.max_chars += e.w;
                if (e.kind != EditKind::BLANKS) ++f.fields;
            }
        }
    }
    f.max_chars += 1;  // the line end that the end of the text brings
    return f;
}

// Lines one record of the format lays out: one, and one more for every "/".
constexpr int lines_of(const Format& f) {
    int n = 1;
    for (int k = 0; k < f.count; ++k) n += f.edits[k].kind == EditKind::NEWLINE;
    return n;
}

// A format for reading one line: fields and blanks only. The reader takes
// columns by width; a literal or a "/" has no meaning there (and a doubled
// apostrophe would count its columns wrongly), so it is a build error.
constexpr Format compile_reading_format(std::string_view text) {
    Format f = compile_format(text);
    for (int k = 0; k < f.count; ++k) {
        const EditKind kind = f.edits[k].kind;
        if (kind == EditKind::LITERAL) throw std::invalid_argument("literal in a format for reading");
        if (kind == EditKind::NEWLINE) throw std::invalid_argument("\"/\" in a format for reading");
    }
    return f;
}

// A good text compiles to its edits, repeat counts expanded.
static_assert(compile_format("(1X,I5,2F8.1,'a''b',/)").count == 6 &&
              compile_format("(1X,I5,2F8.1,'a''b',/)").max_chars == 1 + 5 + 16 + 3 + 1 + 1);

}  // namespace reachtab::rt
