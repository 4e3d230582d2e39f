// Reading of reach lines into reach records.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/types.hpp"
#include "reach/fields.hpp"
#include "runtime/formatted.hpp"

namespace reachtab {

// Makes the next transfer on `unit` a read of a reach line (format 1000),
// as read_reach does; a fatal report after it names that transfer.
void begin_reach_transfer(int unit);

// Reads the next line with content of the reach file open under `unit`
// with format 1000; blank lines are skipped. Returns 0 with `reach` filled
// in, rt::END_OF_FILE when no such line is left, or a positive error when a
// field does not convert (then `reach` may hold some of the line's fields).
int read_reach(int unit, ReachRecord& reach);

// Converts one reach line, without its line end, as read_reach does: 0, or
// the error of the first field that does not convert. With `spans`, also
// tells where each field stood and which one failed.
int convert_reach_line(std::string_view line, ReachRecord& reach, rt::RecordSpans* spans = nullptr);

namespace detail {
// The general conversion of a reach line alone, without the one-pass path
// for plain lines that convert_reach_line takes first; the tests and the
// fuzz target hold the two to the same status and values.
int convert_reach_line_general(std::string_view line, ReachRecord& reach, rt::RecordSpans* spans = nullptr);
}  // namespace detail

// True when the reach columns of a line (without its line end) hold only
// blanks: such a line carries no reach and is skipped.
bool is_blank_line(std::string_view line);

}  // namespace reachtab
