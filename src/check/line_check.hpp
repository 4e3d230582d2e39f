// Diagnostics of one line of a reach file: what the reader makes of it, the
// characters it stops at, and reach values that make a table unsound.
#pragma once

#include <cstddef>

#include <cstdint>
#include <string_view>
#include <vector>

#include "check/diagnostics.hpp"
#include "check/limits.hpp"
#include "common/types.hpp"
#include "reach/reach_source.hpp"
#include "runtime/units.hpp"

namespace reachtab::check {

// Reach numbers that the block header shows (1 to 9999) and the line that
// first carried each: enough to tell a repeated number in constant memory.
struct ReachNumbers {
    std::vector<long> first_line = std::vector<long>(10000, 0);
};

enum class LineKind : std::uint8_t { BLANK, BAD, REACH };

// Characters of a reach line the check keeps: the 77 reach columns and what
// follows them, enough to quote text that would be ignored. The rest of a
// longer line is scanned as it is read, in constant memory.
inline constexpr std::size_t CHECK_KEEP = 1024;

// Where the line stands in the program's run.
struct LineContext {
    std::string_view file;
    long line = 0;
    bool first_reach = false;      // no line before it converted
    bool read_by_program = false;  // the program has not stopped before it
    // When `text` holds only the head of a longer line: the whole line as
    // read, scanned for text from column 78 on. None: `text` is the line.
    const rt::LineScan* scan = nullptr;
};

// True when the characters other than blanks of eight columns stand
// together ("   12.5 ", not "  59.0 7"), as they do in nearly every field:
// all eight at once, so that looking for a shift costs a line next to
// nothing.
bool one_run_of_eight(const char* columns);

// Checks one line of the reach file, without its line end. On REACH, `reach`
// holds the line's values. Values outside `limits` are warnings.
LineKind check_line(const LineContext& at, std::string_view text, ReachNumbers& numbers, Diagnostics& d,
                    ReachRecord& reach, const Limits& limits = DEFAULT_LIMITS);

// Places a line the check has read (of `kind`, `reach` its reading) in
// reachtab's run, for a reach source that leaves the converting to the
// check: the check's reading of a line is reachtab's, and a line it finds
// bad is one reachtab's reader cannot convert.
inline void place_checked_line(ReachSource& s, ReachLine& r, LineKind kind, const ReachRecord& reach) {
    place_in_run(s, r, kind == LineKind::BAD ? rt::UNEXPECTED_CHARACTER : 0, reach);
}

}  // namespace reachtab::check
