// How an input line is cut out of the characters read: "\n" or "\r\n" ends
// a line; at most `keep` characters of a line are kept and the rest is
// skipped; at the end of the input, a last piece without a line end is a
// line when it holds more than blanks, a carriage return at its very end
// being the remains of a line end. The caller reads into a buffer of its
// own and hands its characters over piece by piece, so the runtime's units
// and readers without them split lines alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace reachtab::rt {

// What a reader that keeps only the head of a line learns of the whole of
// it, in constant memory, and the bytes taken from the file as they come.
struct LineScan {
    static constexpr std::size_t NO_TEXT = static_cast<std::size_t>(-1);
    std::size_t from = 0;           // text is looked for from this offset of the line on
    std::size_t length = 0;         // characters of the whole line, its line end left out
    std::size_t text_at = NO_TEXT;  // the first character other than a blank at `from` or after
    char text = 0;                  // that character
    std::uint64_t bytes = 0;        // taken from the file so far, over every line read with it
    // Called after every piece taken from the file, also inside a line that
    // does not end.
    void (*on_bytes)(void* context, std::uint64_t bytes) = nullptr;
    void* context = nullptr;
};

struct LineSplit {
    char* line;                // where the kept characters go
    std::size_t keep;          // room in `line`
    LineScan* scan = nullptr;  // when the whole line is to be scanned too
    std::size_t stored = 0;    // characters kept
    std::size_t total = 0;     // characters of the line so far, kept or not
    int marks = 0;             // characters other than blanks, counted up to two
    char last = '\0';          // the last character of the line so far
};

// A line about to be read.
inline LineSplit start_line(char* line, std::size_t keep, LineScan* scan = nullptr) {
    if (scan != nullptr) scan->text_at = LineScan::NO_TEXT;
    return LineSplit{line, keep, scan};
}

// Takes the characters of [p, p + avail) into the line, up to and with the
// first line feed; returns how many it took, and sets `ended` when a line
// feed ended the line.
inline std::size_t take_piece(LineSplit& s, const char* p, std::size_t avail, bool& ended) {
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', avail));
    const std::size_t take = nl != nullptr ? static_cast<std::size_t>(nl - p) : avail;
    if (s.stored < s.keep) {
        const std::size_t k = take < s.keep - s.stored ? take : s.keep - s.stored;
        std::memcpy(s.line + s.stored, p, k);
        s.stored += k;
    }
    for (std::size_t i = 0; i < take && s.marks < 2; ++i) s.marks += p[i] != ' ';
    LineScan* scan = s.scan;
    if (scan != nullptr && scan->text_at == LineScan::NO_TEXT && s.total + take > scan->from) {
        for (std::size_t i = scan->from > s.total ? scan->from - s.total : 0; i < take; ++i)
            if (p[i] != ' ') {
                scan->text_at = s.total + i;
                scan->text = p[i];
                break;
            }
    }
    if (take > 0) s.last = p[take - 1];
    s.total += take;
    ended = nl != nullptr;
    return ended ? take + 1 : take;
}

// After a line feed ended the line (`line_end`), or at the end of the input
// after the last piece: false when no line is left (only blanks since the
// last line end); else true with the length kept, the scan told the whole
// line's. A carriage return that ends the line is part of its line end.
inline bool end_line(const LineSplit& s, bool line_end, std::size_t& length) {
    if (!line_end && s.marks <= (s.last == '\r' ? 1 : 0)) return false;
    const bool cr = s.total > 0 && s.last == '\r';
    length = cr && s.stored == s.total ? s.stored - 1 : s.stored;
    if (LineScan* scan = s.scan) {
        scan->length = cr ? s.total - 1 : s.total;
        if (scan->text_at != LineScan::NO_TEXT && scan->text_at >= scan->length) scan->text_at = LineScan::NO_TEXT;
    }
    return true;
}

}  // namespace reachtab::rt
