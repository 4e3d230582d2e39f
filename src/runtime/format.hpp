// Format texts, compiled at build time into the list of edits they stand for.
//
// A text such as "(1X,I5,F8.3,2F8.1)" becomes the edits 1X, I5, F8.3, F8.1,
// F8.1: repeat counts are expanded, literals point back into the text. A text
// the compiler cannot read is a build error, not a run-time surprise.
#pragma once

#include <array>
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

struct Format {
    std::string_view text;
    std::array<Edit, MAX_EDITS> edits{};
    int count = 0;
    int fields = 0;     // number of Iw and Fw.d edits: values one record takes
    int max_chars = 0;  // characters one record can hold, line ends included
};

namespace detail {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

constexpr int read_number(std::string_view t, std::size_t& i) {
    if (i >= t.size() || !is_digit(t[i])) throw std::invalid_argument("number expected in format text");
    int n = 0;
    while (i < t.size() && is_digit(t[i])) n = n * 10 + (t[i++] - '0');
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
            if (k == 'X') {
                e = {EditKind::BLANKS, static_cast<std::uint8_t>(repeat)};
                repeat = 1;
            } else if (k == 'I') {
                e = {EditKind::INT, static_cast<std::uint8_t>(read_number(text, i))};
            } else if (k == 'F') {
                e = {EditKind::REAL, static_cast<std::uint8_t>(read_number(text, i))};
                if (i >= end || text[i] != '.') throw std::invalid_argument("Fw.d needs its decimals");
                ++i;
                e.d = static_cast<std::uint8_t>(read_number(text, i));
                if (e.d >= e.w) throw std::invalid_argument("Fw.d needs d below w");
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

}  // namespace reachtab::rt
