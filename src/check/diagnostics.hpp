// Findings of a check: their kinds, their lines in the compiler convention
// "FILE:LINE:COLUMN: error|warning: message [kind]", their counts and the
// summary on the error stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "check/kinds.hpp"
#include "common/text_format.hpp"

namespace reachtab::check {

// Where in a checked file a finding stands, and the reach its line carries.
struct Position {
    bool in_table_file = false;  // else in the reach file
    long line = 0;
    int column = 1;
    bool has_reach = false;  // the line carries a reach, RCH
    std::int32_t RCH = 0;
};

// Where a finding stands, with the name of its file as the finding's line
// shows it.
struct Place {
    std::string_view file;
    Position where;
};

// One finding, as kept for the report.
struct Finding {
    Kind kind;
    Position where;
    std::string message;
};

struct Diagnostics {
    std::FILE* out = stdout;
    bool quiet = false;
    long max_per_kind = -1;       // lines written per kind; -1 for all
    long keep_per_kind = 0;       // findings kept for the report, per kind
    long unread_from = 0;         // reach-file lines from this one on are never read by reachtab; 0: none
    long count[KIND_COUNT] = {};  // every finding, shown or not
    long shown[KIND_COUNT] = {};
    std::vector<Finding> kept;
};

// True when a finding of this kind is written or kept, so its message is
// worth building.
bool wanted(const Diagnostics& d, Kind kind);

// Counts a finding and writes or keeps it. `message` is a callable that
// builds the text, called only when wanted.
void record(Diagnostics& d, Kind kind, const Place& at, const std::string& message);
template <class Message>
void note(Diagnostics& d, Kind kind, const Place& at, Message message) {
    if (wanted(d, kind))
        record(d, kind, at, message());
    else
        ++d.count[index(kind)];
}

// The line a kept finding is shown with, in `file` (common/finding_line.hpp).
std::string line_of(const Finding& f, std::string_view file);

long errors(const Diagnostics& d);
long warnings(const Diagnostics& d);
long findings(const Diagnostics& d);

// A count with its noun: "1 reach", "2 reaches".
std::string counted(long n, const char* one, const char* many);

// How a character of a line is named in a message: 'x', a tab, byte 0x01.
std::string describe_char(char c);

// A line's text for a message: quoted, non-printing bytes escaped, cut
// after `limit` characters.
std::string quoted(std::string_view text, std::size_t limit = 80);

}  // namespace reachtab::check
