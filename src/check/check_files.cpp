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

// Characters of a line kept: the 77 reach columns and what follows them,
// enough to quote text that would be ignored. The rest of a longer line is
// scanned as it is read, in constant memory.
constexpr int LINE_KEEP = 1024;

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
    char line[LINE_KEEP];
    int length = 0;
    bool any_reach = false;  // a line before converted
    bool stopped = false;    // reachtab has stopped before this line
    Reading reading{&c.progress, 0};
    rt::LineScan scan;
    scan.from = REACH_COLUMNS;
    scan.on_bytes = bytes_read;
    scan.context = &reading;
    for (long number = 1;; ++number) {
        const int status = rt::read_line(REACH_UNIT, line, LINE_KEEP, length, &scan);
        if (status == rt::END_OF_FILE) return 0;
        if (status != 0) return status;
        c.sum.lines = number;
        reading.lines = number;
        show_progress(c.progress, number, scan.bytes);
        const long before = findings(c.d);
        const LineContext at{c.sum.reach_file, number, !any_reach && !stopped, !stopped, &scan};
        ReachRecord reach;
        const LineKind kind = check_line(at, std::string_view(line, static_cast<std::size_t>(length)), c.numbers, c.d,
                                         reach, c.options.limits);
        if (kind == LineKind::BLANK) continue;
        // Where reachtab stops, by its own rule; once it has stopped, no
        // later line can be where it stops.
        if (!stopped) {
            const int read_status = kind == LineKind::BAD ? rt::UNEXPECTED_CHARACTER : 0;
            if (step_after_read(read_status, reach, !any_reach) != RunStep::TABULATE) {
                stopped = true;
                c.sum.stop_line = number;
            }
        }
        if (kind == LineKind::BAD) continue;
        ++c.sum.reaches;
        any_reach = true;
        const ReachTable table = compute_table(reach);
        const Place reach_line{.file = c.sum.reach_file,
                               .where = {.line = number, .has_reach = true, .RCH = reach.RCH}};
        const TableFlaws flaws = check_table(table, reach_line, c.d);
        if (!stopped) {
            ++c.sum.tabulated;
            if (c.table_file != nullptr) compare_block(*c.table_file, table, c.d);
            if (c.model_input != nullptr) compare_section_block(*c.model_input, table, c.d);
        }
        const bool asked = is_asked(c.charts, reach.RCH);
        if (!c.options.report.empty() && (asked || findings(c.d) > before))
            offer_chart(c.charts, {.line = number, .asked = asked, .reach = reach, .table = table, .flaws = flaws});
    }
}

}  // namespace reachtab::check
