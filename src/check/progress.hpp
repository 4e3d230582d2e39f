// A progress line on the error stream, for a long check on a terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace reachtab::check {

struct Progress {
    bool terminal = false;  // the error stream is a terminal
    bool shown = false;     // a progress line is on the screen
    std::FILE* out = stderr;
    std::chrono::steady_clock::time_point (*now)() = std::chrono::steady_clock::now;
    std::chrono::steady_clock::time_point start, next;
    // What the clock was last looked at for: it is read every few thousand
    // lines or every megabyte only.
    long lines_seen = 0;
    std::uint64_t bytes_seen = 0;
    // The bytes read when the last whole line had been read, to tell a line
    // that is long.
    long lines_done = 0;
    std::uint64_t line_start = 0;
};

// Shown only when the error stream is a terminal that printed findings do
// not scroll through at the same time.
Progress start_progress(bool findings_printed);

// Shows the lines and bytes read so far, once the check has run for a
// second and then a few times a second. Cheap enough to call for every
// line, and for every piece read inside a line that does not end.
void show_progress(Progress& p, long lines, std::uint64_t bytes);

// The progress line's text: "12288 lines, 960.0 kB read, 2 s", and the
// length so far of a line being read when that is over a megabyte.
std::string progress_text(long lines, std::uint64_t bytes, std::uint64_t line_so_far, double seconds);

// Clears the progress line before the summary.
void end_progress(Progress& p);

}  // namespace reachtab::check
