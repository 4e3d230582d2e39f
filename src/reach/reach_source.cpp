#include "reach/reach_source.hpp"

namespace reachtab {

namespace {

void start(ReachSource& s) {
    s.any_reach = false;
    s.stop_line = 0;
    // What follows the reach columns is looked at, never read as a field.
    s.lines.scan.from = REACH_COLUMNS;
}

}  // namespace

int open_reach_source(ReachSource& s, const std::string& path, std::size_t keep) {
    start(s);
    return open_line_source(s.lines, path, keep);
}

void reach_source_of_fd(ReachSource& s, int fd, std::size_t keep) {
    start(s);
    line_source_of_fd(s.lines, fd, keep);
}

void reach_source_of_bytes(ReachSource& s, std::string_view bytes, std::size_t keep) {
    start(s);
    line_source_of_bytes(s.lines, bytes, keep);
}

LineRead next_reach(ReachSource& s, ReachLine& r) {
    const LineRead got = next_line(s.lines, r.line);
    if (got != LineRead::LINE) return got;
    r.read_by_program = s.stop_line == 0;
    r.first_reach = !s.any_reach && r.read_by_program;
    r.stops_here = false;
    r.spans = {};
    // reachtab converts the reach columns and one more; a longer head kept
    // for quoting is not part of its line.
    const std::string_view text = r.line.text.substr(0, REACH_COLUMNS + 1);
    r.blank = is_blank_line(text);
    if (r.blank) return got;
    if (!s.convert) return got;
    r.reach = ReachRecord{};
    r.status = convert_reach_line(text, r.reach, &r.spans);
    place_in_run(s, r, r.status, r.reach);
    return got;
}

void place_in_run(ReachSource& s, ReachLine& r, int status, const ReachRecord& reach) {
    if (r.read_by_program && step_after_read(status, reach, !s.any_reach) != RunStep::TABULATE) {
        r.stops_here = true;
        s.stop_line = r.line.number;
    }
    if (status == 0) s.any_reach = true;
}

}  // namespace reachtab
