// The progress line's logic, without a terminal: what it says and when,
// for a file of many short lines and for one line that does not end.

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "check/progress.hpp"

namespace reachtab::check {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// The test's clock.
Clock::time_point fake_now_value;
Clock::time_point fake_now() { return fake_now_value; }

std::string written(std::FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string s;
    for (int c; (c = std::fgetc(f)) != EOF;) s += static_cast<char>(c);
    return s;
}

// One call of the reader's: the whole lines and the bytes read so far, the
// time since the start, and the progress line it shows ("" for none).
struct Step {
    long lines;
    std::uint64_t bytes;
    long ms;
    const char* shows;
};

struct Case {
    const char* what;
    bool terminal;
    std::vector<Step> steps;
};

constexpr std::uint64_t MiB = 1 << 20;

const Case CASES[] = {
    // The bytes go on while no line ends: every megabyte the clock is read.
    {"a line that does not end",
     true,
     {{0, MiB / 2, 2000, ""},
      {0, MiB, 2000, "0 lines, 1.0 MB read, 2 s; line 1 is 1.0 MB long so far"},
      {0, 2 * MiB, 2100, ""},  // a quarter of a second has not passed
      {0, 3 * MiB, 3000, "0 lines, 3.1 MB read, 3 s; line 1 is 3.1 MB long so far"}}},
    {"many short lines",
     true,
     {{4095, 4095 * 78, 2000, ""},
      {4096, 4096 * 78, 2000, "4096 lines, 319.5 kB read, 2 s"},
      {8192, 8192 * 78, 2100, ""},
      {12288, 12288 * 78, 2500, "12288 lines, 958.5 kB read, 2 s"}}},
    {"a long line after a short one",
     true,
     {{1, 78, 500, ""}, {1, 2 * MiB, 2000, "1 line, 2.1 MB read, 2 s; line 2 is 2.1 MB long so far"}}},
    {"in the first second", true, {{0, 3 * MiB, 900, ""}, {4096, 4 * MiB, 999, ""}}},
    {"not on a terminal", false, {{0, 3 * MiB, 3000, ""}, {4096, 4 * MiB, 4000, ""}}},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class ProgressCases : public ::testing::TestWithParam<Case> {};

TEST_P(ProgressCases, ShowsLinesAndBytesWhenDue) {
    const Case& c = GetParam();
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    Progress p;
    p.terminal = c.terminal;
    p.out = out;
    p.now = fake_now;
    p.start = Clock::time_point{} + std::chrono::hours(1);
    p.next = p.start + milliseconds(1000);
    std::size_t seen = 0;
    bool shown = false;
    for (const Step& s : c.steps) {
        fake_now_value = p.start + milliseconds(s.ms);
        show_progress(p, s.lines, s.bytes);
        const std::string text = written(out).substr(seen);
        seen += text.size();
        EXPECT_EQ(text, *s.shows == '\0' ? std::string() : std::string("\rreachtab-check: ") + s.shows + "\033[K")
            << s.lines << " lines, " << s.bytes << " bytes at " << s.ms << " ms";
        shown = shown || *s.shows != '\0';
    }
    // The summary that follows takes a clean line.
    end_progress(p);
    EXPECT_EQ(written(out).substr(seen), shown ? "\r\033[K" : "");
    std::fclose(out);
}

INSTANTIATE_TEST_SUITE_P(Progress, ProgressCases, ::testing::ValuesIn(CASES));

}  // namespace
}  // namespace reachtab::check
