// A reach file read as reachtab reads it, without the runtime's units: its
// lines as the runtime splits them, blank lines skipped, each line through
// the program's converter, stopping where the program's run stops. Nothing
// here is shared between calls, so files may be read on many threads.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/types.hpp"
#include "driver/run.hpp"
#include "reach/reach_reader.hpp"
#include "runtime/units.hpp"

namespace reachtab::python {

// The lines of an open file, split as the runtime's read_line splits them
// (runtime/line_split.hpp), read through a buffer of its own instead of a
// unit.
class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}
    // 0 with the line in line[0, length), rt::END_OF_FILE, or the system's
    // error number of a failed read.
    int next(char* line, std::size_t keep, std::size_t& length);

private:
    int refill();
    int fd_;
    char buf_[1 << 16];
    std::size_t pos_ = 0, len_ = 0;
    bool eof_ = false;
};

// The line reachtab stops at with its error report.
struct BadLine {
    long line = 0;
    int column = 0;       // of the character that does not convert, from 1
    std::string field;    // RCH ... NFP
    std::string message;  // FILE:LINE:COLUMN: error: ... [bad-character]
};

struct ReadOutcome {
    int error = 0;  // of opening or reading the file, or 0
    std::optional<BadLine> bad;
};

// Describes a line that does not convert, as reachtab-check does; `shown` is
// the file's name in the message.
BadLine describe_bad_line(std::string_view shown, long number, std::string_view text, bool first_reach);

// Reads the reach file `path` and hands each reach the program tabulates to
// `take(reach, line_number)`, in order. Stops at the end of the file, at a
// first reach whose number is 0 or less (no reach is taken) or at a line
// that does not convert (then `bad` tells which).
template <class Take>
ReadOutcome read_reach_file(const std::string& path, std::string_view shown, Take take);

int open_for_reading(const std::string& path, int& fd);
void close_file(int fd);

template <class Take>
ReadOutcome read_reach_file(const std::string& path, std::string_view shown, Take take) {
    ReadOutcome out;
    int fd = -1;
    if ((out.error = open_for_reading(path, fd)) != 0) return out;
    // Only the reach's columns and one more are kept, as the program keeps.
    constexpr std::size_t KEEP = REACH_COLUMNS + 1;
    char line[KEEP];
    std::size_t length = 0;
    auto reader = std::make_unique<LineReader>(fd);
    bool first = true;
    for (long number = 1;; ++number) {
        const int status = reader->next(line, KEEP, length);
        if (status == rt::END_OF_FILE) break;
        if (status != 0) {
            out.error = status;
            break;
        }
        const std::string_view text(line, length);
        if (is_blank_line(text)) continue;
        ReachRecord reach;
        const int converted = convert_reach_line(text, reach);
        const RunStep step = step_after_read(converted, reach, first);
        if (step == RunStep::FAIL) {
            out.bad = describe_bad_line(shown, number, text, first);
            break;
        }
        if (step == RunStep::END) break;
        take(reach, number);
        first = false;
    }
    close_file(fd);
    return out;
}

}  // namespace reachtab::python
