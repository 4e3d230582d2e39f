#include "check/progress.hpp"

#include <unistd.h>

#include <cstdio>

namespace reachtab::check {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

Progress start_progress(bool findings_printed) {
    Progress p;
    p.terminal = ::isatty(STDERR_FILENO) == 1 && !(findings_printed && ::isatty(STDOUT_FILENO) == 1);
    p.start = steady_clock::now();
    p.next = p.start + milliseconds(1000);
    return p;
}

void show_progress(Progress& p, long lines) {
    // The clock is read every few thousand lines only.
    if (!p.terminal || lines % 4096 != 0) return;
    const auto now = steady_clock::now();
    if (now < p.next) return;
    p.next = now + milliseconds(250);
    const double seconds = std::chrono::duration<double>(now - p.start).count();
    std::fprintf(stderr, "\rreachtab-check: %ld lines read, %.0f s", lines, seconds);
    std::fflush(stderr);
    p.shown = true;
}

void end_progress(Progress& p) {
    if (!p.shown) return;
    std::fputs("\r\033[K", stderr);
    p.shown = false;
}

}  // namespace reachtab::check
