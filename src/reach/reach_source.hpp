// The reach file as reachtab reads it: its lines from the one line source,
// each converted by the one reader and placed in the run by the one stop
// rule. Every tool that reads a reach file walks it through here, so none
// can disagree with reachtab about which reaches it tabulates or where it
// stops.
#pragma once

#include <string>
#include <string_view>

#include "common/types.hpp"
#include "reach/line_source.hpp"
#include "reach/reach_reader.hpp"
#include "reach/stop_rule.hpp"
#include "runtime/formatted.hpp"

namespace reachtab {

struct ReachSource {
    LineSource lines;
    bool any_reach = false;  // a line before converted
    long stop_line = 0;      // where reachtab stops, once seen; 0 before
    // False for a reader that converts each line itself and then calls
    // place_in_run: status, reach and spans are left unset.
    bool convert = true;
};

// One line of the reach file and what reachtab makes of it.
struct ReachLine {
    SourceLine line;
    bool blank = false;  // no reach in its columns: reachtab skips it
    int status = 0;      // of its conversion: 0, or the error of the first field that fails
    ReachRecord reach{};
    rt::RecordSpans spans;
    bool first_reach = false;      // no line before it converted
    bool read_by_program = false;  // reachtab has not stopped before it
    bool stops_here = false;       // the run ends at this line, which it does not tabulate
    // reachtab echoes the reach and writes its block.
    bool tabulated() const { return read_by_program && !blank && !stops_here; }
};

// Opens the reach file `path`, keeping `keep` characters of each line.
int open_reach_source(ReachSource& s, const std::string& path, std::size_t keep = DEFAULT_KEEP);
void reach_source_of_fd(ReachSource& s, int fd, std::size_t keep = DEFAULT_KEEP);
void reach_source_of_bytes(ReachSource& s, std::string_view bytes, std::size_t keep = DEFAULT_KEEP);

// The next line of the reach file, blank lines and the lines after the
// stop included: those are marked, never left out, so a check can say what
// stands there.
LineRead next_reach(ReachSource& s, ReachLine& r);

// Where a line that is not blank, converted with `status` into `reach`,
// stands in the run: sets r.stops_here and the source's stop. next_reach
// calls it unless the source is told not to convert.
void place_in_run(ReachSource& s, ReachLine& r, int status, const ReachRecord& reach);

}  // namespace reachtab
