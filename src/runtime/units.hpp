// The runtime's units: numbered connections to the console and to files.
//
// Unit 0 is the error stream, 5 console input, 6 console output; the program
// opens its files under numbers of its own. Output goes through a buffer per
// unit; a record (one line) counts as written once it is complete, and every
// complete record reaches its file however the run ends: normally, through a
// fatal I/O error, or through a signal, after which a unit opened to keep
// whole groups keeps only those.
//
// Where each part lives: the unit table, the open rules and output
// buffering in units.cpp; line and character input in input.cpp; the fatal
// report in report.cpp; a unit's buffered file in unit_file.hpp; what a
// signal does to the units in signals.hpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/line_split.hpp"

namespace reachtab::rt {

inline constexpr int ERROR_UNIT = 0;
inline constexpr int CONSOLE_IN = 5;
inline constexpr int CONSOLE_OUT = 6;
inline constexpr int MAX_UNIT = 9;

// Status of a transfer: 0 success, END_OF_FILE, or a positive error number.
// Error numbers below FIRST_RUNTIME_ERROR are the operating system's.
inline constexpr int END_OF_FILE = -1;
inline constexpr int FIRST_RUNTIME_ERROR = 100;
inline constexpr int CANT_WRITE = 103;            // "can't write file"
inline constexpr int UNEXPECTED_CHARACTER = 115;  // "read unexpected character"

// Connects the console units, installs the signal handlers and registers the
// closing of every unit at exit. Called once, before anything else.
void start_runtime();

// Opens an existing file for reading. 0 on success, an error number if the
// name is blank, the file does not exist, cannot be read or is a directory.
int open_old(int unit, std::string_view name);

// What of a unit's records a signal lets stay in its file.
enum class Keep : std::uint8_t {
    EVERY_RECORD,  // every complete record
    WHOLE_GROUPS,  // whole groups only (see end_group), from the first record on
};

// Opens a file for update without emptying it, creates it if it does not
// exist, or opens it for reading if it can only be read. 0 on success.
int open_unknown(int unit, std::string_view name, Keep keep);

// True when the two open units are connected to the same file.
bool same_file(int unit_a, int unit_b);

// Disconnects a unit that nothing has been written to, leaving its file as
// it was.
void close_unit(int unit);

// What the runtime remembers of the transfer under way, for its reports.
enum class Access : std::uint8_t { DIRECT, SEQUENTIAL };
void begin_transfer(int unit, bool reading, Access access, std::string_view format);

// Output: room for a record of up to `max_chars` characters at the end of the
// unit's buffer; the caller fills it and hands back the length it used.
// Writing to a unit that is not open for writing is a fatal error.
char* begin_record(int unit, int max_chars);
void end_record(int unit, int used);

// True when the unit is open for writing and begin_record(unit, chars) would
// find the room without writing anything out first.
bool has_room(int unit, std::size_t chars);

// Marks the end of a group of records that only make sense together (a
// reach's block). When a signal ends the run, a unit opened with
// Keep::WHOLE_GROUPS keeps whole groups only: the records of an unfinished
// group are left out of its file, and a regular file is cut behind the last
// whole group; a file that nothing of the unit reached stays as it was.
void end_group(int unit);

// Writes every complete record of the unit to its file. In the middle of a
// group that lets its first records out before it is whole; a signal then
// cuts a regular file back behind the last whole group.
void flush_unit(int unit);

// Input: the next line of the unit, without its line end ("\n" or "\r\n").
// At most `max_chars` characters are kept in `line`; the rest of the line is
// skipped. A last line without a line end counts when it holds something
// other than blanks (the rule in runtime/line_split.hpp). Returns 0, or
// END_OF_FILE when no line is left. With `scan`, also tells the whole
// line's length and where text stands in it.
int read_line(int unit, char* line, int max_chars, int& length, LineScan* scan = nullptr);

// Input, one character at a time; END_OF_FILE at the end. `unget` gives back
// the last character read.
int read_char(int unit);
void unget_char(int unit);
// True once a read on the unit has met the end of its input.
bool at_end(int unit);

// The characters of the unit's input buffer not read yet: what the next
// reads take without waiting for the file.
std::string_view buffered_input(int unit);

// Reports a failed transfer on the error stream, closes every unit and ends
// the run abnormally.
[[noreturn]] void fatal(const char* operation, int error);

}  // namespace reachtab::rt
