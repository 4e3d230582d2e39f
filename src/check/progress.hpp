// A progress line on the error stream, for a long check on a terminal.
#pragma once

#include <chrono>

namespace reachtab::check {

struct Progress {
    bool terminal = false;  // the error stream is a terminal
    bool shown = false;     // a progress line is on the screen
    std::chrono::steady_clock::time_point start, next;
};

// Shown only when the error stream is a terminal that printed findings do
// not scroll through at the same time.
Progress start_progress(bool findings_printed);

// Shows the lines read so far, once the check has run for a second and then
// a few times a second. Cheap enough to call for every line.
void show_progress(Progress& p, long lines);

// Clears the progress line before the summary.
void end_progress(Progress& p);

}  // namespace reachtab::check
