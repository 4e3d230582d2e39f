#include "check/progress.hpp"

#include <unistd.h>

#include "check/diagnostics.hpp"

namespace reachtab::check {

using std::chrono::milliseconds;

namespace {

constexpr long LINES_BETWEEN_LOOKS = 4096;
constexpr std::uint64_t BYTES_BETWEEN_LOOKS = std::uint64_t{1} << 20;
// A line this long so far is told on the progress line.
constexpr std::uint64_t LONG_LINE = std::uint64_t{1} << 20;

std::string size_text(std::uint64_t bytes) {
    const double b = static_cast<double>(bytes);
    if (b < 1e3) return format("%llu B", static_cast<unsigned long long>(bytes));
    if (b < 1e6) return format("%.1f kB", b / 1e3);
    if (b < 1e9) return format("%.1f MB", b / 1e6);
    return format("%.1f GB", b / 1e9);
}

}  // namespace

Progress start_progress(bool findings_printed) {
    Progress p;
    p.terminal = ::isatty(STDERR_FILENO) == 1 && !(findings_printed && ::isatty(STDOUT_FILENO) == 1);
    p.start = p.now();
    p.next = p.start + milliseconds(1000);
    return p;
}

std::string progress_text(long lines, std::uint64_t bytes, std::uint64_t line_so_far, double seconds) {
    std::string s =
        format("%ld line%s, %s read, %.0f s", lines, lines == 1 ? "" : "s", size_text(bytes).c_str(), seconds);
    if (line_so_far >= LONG_LINE)
        s += format("; line %ld is %s long so far", lines + 1, size_text(line_so_far).c_str());
    return s;
}

void show_progress(Progress& p, long lines, std::uint64_t bytes) {
    if (!p.terminal) return;
    if (lines != p.lines_done) {
        p.lines_done = lines;
        p.line_start = bytes;
    }
    if (lines - p.lines_seen < LINES_BETWEEN_LOOKS && bytes - p.bytes_seen < BYTES_BETWEEN_LOOKS) return;
    p.lines_seen = lines;
    p.bytes_seen = bytes;
    const auto now = p.now();
    if (now < p.next) return;
    p.next = now + milliseconds(250);
    const double seconds = std::chrono::duration<double>(now - p.start).count();
    // Bytes are read ahead of the lines in pieces: the line being read is
    // as long as what was read since the last whole line, give or take one.
    const std::uint64_t so_far = bytes - p.line_start;
    std::fputs(("\rreachtab-check: " + progress_text(lines, bytes, so_far, seconds) + "\033[K").c_str(), p.out);
    std::fflush(p.out);
    p.shown = true;
}

void end_progress(Progress& p) {
    if (!p.shown) return;
    std::fputs("\r\033[K", p.out);
    p.shown = false;
}

}  // namespace reachtab::check
