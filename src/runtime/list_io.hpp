// List-directed console I/O: the questions of the dialog and their answers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace reachtab::rt {

// Writes one line of list-directed output, which opens with a blank, and
// puts it on the screen at once.
void write_list_line(int unit, std::string_view text);

// Reads one character value into `value`.
//
// Blanks, tabs and empty lines in front of the value are skipped. The value
// is a string in apostrophes or quotation marks (a doubled delimiter stands
// for one; the string goes on over line ends, which are not part of it), or
// a word that ends at a blank, a tab, a comma or the line end; a slash is an
// ordinary character, so paths are read whole. "n*" in front is a repeat
// count. A leading comma, or a repeat count followed by a blank, tab or
// comma, is a null value that leaves `value` as it was, and so does a
// string whose closing delimiter never comes. The rest of the line is
// discarded. A value longer than any path is kept only to PATH_MAX + 1
// characters. The end of input before any value is a fatal "list in" error;
// another read after the input has ended is a fatal "read start" error.
void read_list_value(int unit, std::string& value);

// Where the characters of an answer come from: the input of a unit, or
// characters held in memory (a test's or a fuzz target's input).
struct ListInput {
    int unit = -1;            // read through the unit when it is one
    std::string_view text{};  // else these, from `pos` on
    std::size_t pos = 0;
    bool can_unget = false;  // the last character got came from `text`
};

enum class ListRead { VALUE, NO_VALUE, END_BEFORE_VALUE };

// The scanning behind read_list_value: reads one value into `value` and the
// rest of its line, or finds a null value, or the end of the input before
// any value.
ListRead scan_list_value(ListInput& in, std::string& value);

}  // namespace reachtab::rt
