// How an input line is cut out of the characters read: "\n" or "\r\n" ends
// a line; at most `keep` characters of a line are kept and the rest is
// skipped; at the end of the input, a last piece without a line end is a
// line when it holds more than blanks, a carriage return at its very end
// being the remains of a line end. The caller reads into a buffer of its
// own and hands its characters over piece by piece, so the runtime's units
// and readers without them split lines alike.
#pragma once

#include <cstddef>
#include <cstring>

namespace reachtab::rt {

struct LineSplit {
    char* line;        // where the kept characters go
    std::size_t keep;  // room in `line`
    std::size_t stored = 0;  // characters kept
    std::size_t total = 0;   // characters of the line so far, kept or not
    int marks = 0;           // characters other than blanks, counted up to two
    char last = '\0';        // the last character of the line so far
};

// Takes the characters of [p, p + avail) into the line, up to and with the
// first line feed; returns how many it took, and sets `ended` when a line
// feed ended the line (its length is then line_length).
inline std::size_t take_piece(LineSplit& s, const char* p, std::size_t avail, bool& ended) {
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', avail));
    const std::size_t take = nl != nullptr ? static_cast<std::size_t>(nl - p) : avail;
    if (s.stored < s.keep) {
        const std::size_t k = take < s.keep - s.stored ? take : s.keep - s.stored;
        std::memcpy(s.line + s.stored, p, k);
        s.stored += k;
    }
    for (std::size_t i = 0; i < take && s.marks < 2; ++i) s.marks += p[i] != ' ';
    if (take > 0) s.last = p[take - 1];
    s.total += take;
    ended = nl != nullptr;
    return ended ? take + 1 : take;
}

// The length of the line kept: without a carriage return in front of its
// line end, when all of it was kept.
inline std::size_t line_length(const LineSplit& s) {
    return s.stored == s.total && s.stored > 0 && s.line[s.stored - 1] == '\r' ? s.stored - 1 : s.stored;
}

// At the end of the input, after the last piece: true, with the length,
// when what was taken since the last line end is a line.
inline bool last_line(const LineSplit& s, std::size_t& length) {
    if (s.marks <= (s.last == '\r' ? 1 : 0)) return false;
    length = line_length(s);
    return true;
}

}  // namespace reachtab::rt
