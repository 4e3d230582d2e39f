// A reach file read as reachtab reads it, through the one reach source: its
// lines cut by the runtime's rule, blank lines skipped, each line through
// the program's converter, stopping where the program's run stops. Nothing
// here is shared between calls, so files may be read on many threads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/types.hpp"
#include "reach/reach_source.hpp"

namespace reachtab::python {

// The line reachtab stops at with its error report.
struct BadLine {
    long line = 0;
    int column = 0;       // of the character that does not convert, from 1
    std::string field;    // RCH ... NFP
    std::string message;  // FILE:LINE:COLUMN: error: ... [bad-character]
};

struct ReadOutcome {
    int error = 0;         // of opening or reading the file, or 0
    bool stopped = false;  // `should_stop` ended the reading
    std::optional<BadLine> bad;
};

// Describes a line that does not convert, as reachtab-check does; `shown` is
// the file's name in the message.
BadLine describe_bad_line(std::string_view shown, long number, std::string_view text, bool first_reach);

// Reads the reach file `path` and hands each reach the program tabulates to
// `take(reach, line_number)`, in order. Stops at the end of the file, at a
// first reach whose number is 0 or less (no reach is taken), at a line that
// does not convert (then `bad` tells which) or when `should_stop(context)`,
// asked after every piece read, says so.
template <class Take>
ReadOutcome read_reach_file(const std::string& path, std::string_view shown, Take take,
                            bool (*should_stop)(void*) = nullptr, void* context = nullptr) {
    ReadOutcome out;
    ReachSource source;
    if ((out.error = open_reach_source(source, path)) != 0) return out;
    source.lines.should_stop = should_stop;
    source.lines.stop_context = context;
    ReachLine r;
    for (bool more = true; more;) {
        switch (next_reach(source, r)) {
            case LineRead::LINE: break;
            case LineRead::END: more = false; continue;
            case LineRead::ERROR:
            case LineRead::TOO_LONG:
                out.error = source.lines.error;
                more = false;
                continue;
            case LineRead::STOPPED:
                out.stopped = true;
                more = false;
                continue;
        }
        if (r.blank) continue;
        if (r.stops_here && r.status != 0)
            out.bad = describe_bad_line(shown, r.line.number, r.line.text, r.first_reach);
        if (r.stops_here) break;
        take(r.reach, r.line.number);
    }
    close_line_source(source.lines);
    return out;
}

}  // namespace reachtab::python
