// What reachtab-lines says, on the error stream: its own notes and the
// findings of reachtab-check for the lines it writes, each in the form
// FILE:LINE:COLUMN: error|warning: message [kind], and the summary.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "check/diagnostics.hpp"
#include "lines/kinds.hpp"

namespace reachtab::lines {

// Where a run's messages go, a whole line or more at a time; the program
// gives one that writes to the error stream.
using Sink = std::function<void(std::string_view)>;

// The error stream, for the callers that give no sink of their own.
const Sink& error_stream();

struct Messages {
    const Sink* sink = nullptr;  // nullptr: the error stream
    bool quiet = false;
    long notes[NOTE_COUNT] = {};
    long findings[check::KIND_COUNT] = {};
};

// Counts a note and, unless quiet, writes it.
void say(Messages& m, Note note, std::string_view file, long line, int column, const std::string& message);

// Counts a note and, unless quiet, appends its line to `out` for writing
// later.
void say_into(std::string& out, Messages& m, Note note, std::string_view file, long line, int column,
              const std::string& message);

// Counts a finding of the check and, unless quiet, writes it at the place given.
void say(Messages& m, const check::Finding& f, std::string_view file, long line, int column);

// Writes text to the messages' sink.
void put(const Messages& m, std::string_view text);

long errors(const Messages& m);
// The warnings that count for the exit status: all but the values written
// as the nearest that fits, which are summed up on their own.
long warnings(const Messages& m);

// The counts of each kind said, one per line, behind a heading already written.
void print_counts(const Messages& m);

}  // namespace reachtab::lines
