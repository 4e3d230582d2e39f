#include "check/check_files.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "check/table_check.hpp"
#include "hydraulics/hydraulics.hpp"
#include "reach/reach_reader.hpp"
#include "runtime/units.hpp"

namespace reachtab::check {

namespace {

struct Reading {
    Progress* progress;
    long lines;  // read whole so far
};

void bytes_read(void* context, std::uint64_t bytes) {
    const Reading& r = *static_cast<const Reading*>(context);
    show_progress(*r.progress, r.lines, bytes);
}

}  // namespace

int check_reach_file(Check& c) {
    ReachSource reaches;
    if (int err = open_reach_source(reaches, c.options.reach_file, CHECK_KEEP)) return err;
    const int err = check_reach_file(c, reaches);
    close_line_source(reaches.lines);
    return err;
}

int check_reach_file(Check& c, ReachSource& reaches) {
    Reading reading{&c.progress, 0};
    reaches.convert = false;
    rt::LineScan& scan = reaches.lines.scan;
    scan.on_bytes = bytes_read;
    scan.context = &reading;
    ReachLine r;
    for (;;) {
        switch (next_reach(reaches, r)) {
            case LineRead::LINE: break;
            case LineRead::END: return 0;
            case LineRead::ERROR:
            case LineRead::TOO_LONG: return reaches.lines.error;
            case LineRead::STOPPED: return -1;
        }
        const long number = r.line.number;
        c.sum.lines = number;
        reading.lines = number;
        show_progress(c.progress, number, scan.bytes);
        const long before = findings(c.d);
        const LineContext at{c.sum.reach_file, number, r.first_reach, r.read_by_program, &scan};
        ReachRecord reach;
        const LineKind kind = check_line(at, r.line.text, c.numbers, c.d, reach, c.options.limits);
        if (kind == LineKind::BLANK) continue;
        // The check's own reading of the line is reachtab's, and tells more.
        place_in_run(reaches, r, kind == LineKind::BAD ? rt::UNEXPECTED_CHARACTER : 0, reach);
        if (r.stops_here) {
            c.sum.stop_line = number;
            c.d.unread_from = number + 1;
        }
        if (kind == LineKind::BAD) continue;
        ++c.sum.reaches;
        // A reach reachtab does not tabulate, where it stops or after, has no
        // table: no table finding, no chart.
        if (!r.tabulated()) continue;
        const ReachTable table = compute_table(reach);
        const Place reach_line{.file = c.sum.reach_file,
                               .where = {.line = number, .has_reach = true, .RCH = reach.RCH}};
        const TableFlaws flaws = check_table(table, reach_line, c.d);
        ++c.sum.tabulated;
        if (c.table_file != nullptr) compare_block(*c.table_file, table, c.d);
        if (c.model_input != nullptr) compare_section_block(*c.model_input, table, c.d);
        const bool asked = is_asked(c.charts, reach.RCH);
        if (!c.options.report.empty() && (asked || findings(c.d) > before))
            offer_chart(c.charts, {.line = number, .asked = asked, .reach = reach, .table = table, .flaws = flaws});
    }
}

}  // namespace reachtab::check
