// Findings of a check: their kinds, their lines in the compiler convention
// "FILE:LINE:COLUMN: error|warning: message [kind]", their counts and the
// summary on the error stream.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace reachtab::check {

enum class Severity : std::uint8_t { ERROR, WARNING };

enum Kind : int {
    // The reach file, line by line.
    BAD_CHARACTER,
    FIRST_REACH,
    RUN_TOGETHER,
    EXPONENT_ONLY,
    PAST_COLUMNS,
    BLANK_LINE,
    REACH_NUMBER,
    REACH_NUMBER_WIDE,
    REACH_NUMBER_REPEATED,
    LENGTH,
    FLAT_BED,
    BANK_FULL_HEIGHT,
    FLOODPLAIN_SLOPE,
    MULTIPLIER,
    NEGATIVE_WIDTH,
    NARROWING_CHANNEL,
    // The reach's table, as the program computes and renders it.
    PRINTS_INF,
    PRINTS_NAN,
    PRINTS_STARS,
    VOLUME_NOT_GROWING,
    DISCHARGE_NOT_GROWING,
    // The table file against what the program writes.
    TABLE_DIFFERS,
    TABLE_MISSING_BLOCKS,
    TABLE_EXTRA_BLOCKS,
    TABLE_CUT_BLOCK,
    KIND_COUNT
};

struct KindInfo {
    const char* name;  // as shown in brackets after each message
    Severity severity;
};
extern const KindInfo KINDS[KIND_COUNT];

// One finding, as kept for the report.
struct Finding {
    Kind kind;
    bool in_table_file;  // else in the reach file
    long line;
    int column;
    bool has_reach;
    std::int32_t RCH;
    std::string message;
};

// Where a finding stands; `has_reach` when the line carries a reach.
struct Place {
    std::string_view file;
    bool in_table_file;
    long line;
    int column;
    bool has_reach;
    std::int32_t RCH;
};

struct Diagnostics {
    std::FILE* out = stdout;
    bool quiet = false;
    long max_per_kind = -1;       // lines written per kind; -1 for all
    long keep_per_kind = 0;       // findings kept for the report, per kind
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
        ++d.count[kind];
}

long errors(const Diagnostics& d);
long warnings(const Diagnostics& d);
long findings(const Diagnostics& d);

// printf into a std::string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// How a character of a line is named in a message: 'x', a tab, byte 0x01.
std::string describe_char(char c);

// A line's text for a message: quoted, non-printing bytes escaped, cut
// after `limit` characters.
std::string quoted(std::string_view text, std::size_t limit = 80);

}  // namespace reachtab::check
