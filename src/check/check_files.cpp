/*
 * Checks a whole job in a single pass over the reach file: each line is checked, and each reach
 * that gets a table has it computed, checked and compared with the second file before the next
 * line is read. Everything gathers in one Check: findings in d, counts in sum, chart candidates in
 * charts. The second file is opened before the loop, as it decides which comparison runs, and the
 * report is written last, from the finished counts. Every early return hands back the same Check
 * with trouble or stopped set.
 */
#include "check/check_files.hpp"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "check/table_check.hpp"
#include "common/new_file.hpp"
#include "hydraulics/hydraulics.hpp"
#include "reach/reach_reader.hpp"
#include "recognise/file_kind.hpp"

namespace reachtab::check {

namespace {

// Findings of one kind listed in the report, at most.
constexpr long REPORT_KEEP = 1000;

// What bytes_read gets through the scan's untyped pointer. It sees nothing else of the loop, so
// check_reaches must refresh `lines` after each line.
struct Reading {
    Progress* progress;
    long lines;  // read whole so far
};

void bytes_read(void* context, std::uint64_t bytes) {
    const Reading& r = *static_cast<const Reading*>(context);
    show_progress(*r.progress, r.lines, bytes);
}

// The message carries `shown`, the name the caller wants seen, while Trouble::file carries the
// path that was opened. `err` must be an errno value, since strerror turns it into text.
Trouble failed(const char* what, const std::string& path, const std::string& shown, bool in_table, int err) {
    return {.message = std::string(what) + " " + shown + ": " + std::strerror(err),
            .file = path,
            .in_table = in_table,
            .error = err};
}

// Notes what is wrong with each line of the reach file read from `reaches`
// and its table, where reachtab stops, and compares the blocks it writes
// with the second file. 0, the error number of a read that failed, or -1
// when the source's should_stop ended the reading.
int check_reaches(Check& c, ReachSource& reaches) {
    // scan.context points at this local, so `reaches` must not be read again once the function has
    // returned.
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
        // Taken before check_line, so that findings on the line, on its table and in the
        // comparison alike make the reach a candidate for a chart below.
        const long before = findings(c.d);
        const LineContext at{c.sum.reach_file, number, r.first_reach, r.read_by_program, &scan};
        ReachRecord reach;
        const LineKind kind = check_line(at, r.line.text, c.numbers, c.d, reach, c.options.limits);
        if (kind == LineKind::BLANK) continue;
        // Hands back the kind and the record that check_line found, before r.stops_here and
        // r.tabulated() are consulted.
        place_checked_line(reaches, r, kind, reach);
        if (r.stops_here) {
            c.sum.stop_line = number;
            c.d.unread_from = number + 1;
        }
        // Tested after the stop, so that a bad line can still be noted as the one where reachtab
        // stops. It counts as no reach and has no table.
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
        // With 7 findings before the line and 7 now, a reach is offered only if it was asked for;
        // with 8 it is offered either way.
        if (!c.options.report.empty() && (asked || findings(c.d) > before))
            offer_chart(c.charts, {.line = number, .asked = asked, .reach = reach, .table = table, .flaws = flaws});
    }
}

// Opens the second file as what it is: a model input when it has an
// FTABLES section, else a table file. False with c.trouble set.
bool open_second_file(Check& c, const std::string& path, const std::string& shown) {
    // Both live in the Check, so the pointers set below stay good as long as it does. A true
    // return leaves exactly one of c.table_file and c.model_input set, and the later steps choose
    // by which is not null.
    TableFile& table_file = *c.table_storage;
    ModelInput& model_input = *c.model_storage;
    // Refused at open as the reach file is: a folder, a file that is not there.
    if (int err = open_table_file(table_file, path)) {
        c.trouble = failed("cannot open", path, shown, true, err);
        return false;
    }
    bool is_model_input = false;
    if (int err = open_model_input(model_input, path, is_model_input, c.d)) {
        c.trouble = failed("cannot read", path, shown, true, err);
        return false;
    }
    table_file.name = shown;
    model_input.name = shown;
    if (is_model_input) {
        close_table_file(table_file);
        c.model_input = &model_input;
    } else if (kind_of_file(path) == FileKind::MODEL_INPUT) {
        // Without this case the file would be compared as a table file. The error number stays 0,
        // as no system call failed.
        c.trouble = {.message = shown +
                                " is a model input without an FTABLES section, so it holds no blocks to compare: "
                                "with lines FTABLES and END FTABLES in it, reachtab-splice " +
                                shell_word(shown) + " --reaches " + shell_word(c.sum.reach_file) + " puts them in",
                     .file = path,
                     .in_table = true};
        return false;
    } else {
        c.table_file = &table_file;
    }
    return true;
}

}  // namespace

// Never returns null. The caller tells the outcomes apart by trouble.message, stopped and
// read_through.
std::unique_ptr<Check> check_files(const CheckInputs& in) {
    auto c = std::make_unique<Check>();
    c->options = in.options;
    const Options& o = c->options;
    const std::string& reach_shown = in.reach_shown.empty() ? o.reach_file : in.reach_shown;
    const std::string& table_shown = in.table_shown.empty() ? o.table_file : in.table_shown;
    c->d.out = in.findings_to;
    // Without a stream the check must be quiet: record writes to d.out whenever quiet is false.
    c->d.quiet = o.quiet || in.findings_to == nullptr;
    c->d.max_per_kind = o.max_per_kind;
    // The caller's own number wins. A negative one means all and becomes LONG_MAX, because record
    // tests count < keep_per_kind, which -1 would never pass. For a report, a max_per_kind of 5
    // keeps 5, while 5000 or -1 keeps 1000.
    if (in.keep_per_kind)
        c->d.keep_per_kind = *in.keep_per_kind < 0 ? LONG_MAX : *in.keep_per_kind;
    else if (!o.report.empty())
        c->d.keep_per_kind = o.max_per_kind >= 0 ? std::min(o.max_per_kind, REPORT_KEEP) : REPORT_KEEP;
    c->sum.reach_file = reach_shown;
    c->sum.table_file = table_shown;
    c->charts.limit = o.charts;
    c->charts.asked = o.charted;
    std::sort(c->charts.asked.begin(), c->charts.asked.end());

    // A report written over the files it checks would destroy them.
    for (const std::string* checked : {&o.reach_file, &o.table_file})
        if (!o.report.empty() && !checked->empty() && same_file(o.report, *checked)) {
            c->trouble = {.message = o.report + " is a file being checked; the report needs another name",
                          .file = o.report};
            return c;
        }
    ReachSource reaches;
    if (int err = open_reach_source(reaches, o.reach_file, CHECK_KEEP)) {
        c->trouble = failed("cannot open", o.reach_file, reach_shown, false, err);
        return c;
    }
    reaches.lines.should_stop = in.should_stop;
    reaches.lines.stop_context = in.stop_context;
    if (!o.table_file.empty() && !open_second_file(*c, o.table_file, table_shown)) return c;
    // Started only once both files are open, so a failure to open them comes before any progress
    // is shown.
    if (in.progress) c->progress = start_progress(!c->d.quiet);

    const int err = check_reaches(*c, reaches);
    // Closed before the result is looked at, so that all three outcomes release the source.
    close_line_source(reaches.lines);
    // Returns before finish_table_file and the report: the findings cover only the lines read so
    // far, and read_through stays false.
    if (err < 0) {
        c->stopped = true;
        return c;
    }
    if (err > 0) {
        c->trouble = failed("cannot read", o.reach_file, reach_shown, false, err);
        return c;
    }
    if (c->table_file != nullptr) {
        TableFile& t = *c->table_file;
        finish_table_file(t, c->d);
        close_table_file(t);
        // The loop does not act on a failed read of the second file; it shows up here, after the
        // last block has been dealt with.
        if (t.error != 0) {
            c->trouble = failed("cannot read", o.table_file, table_shown, true, t.error);
            return c;
        }
        c->sum.table_blocks = t.blocks;
    }
    if (c->model_input != nullptr) {
        const ModelInput& m = *c->model_input;
        if (m.error != 0) {
            c->trouble = failed("cannot read", o.table_file, table_shown, true, m.error);
            return c;
        }
        // Missing blocks count too: 10 up to date, 2 differing and 1 missing give 13.
        c->sum.table_blocks = m.up_to_date + m.differ + m.missing;
    }
    // Set before the report is written, so the summary stands even when the report fails and sets
    // trouble.
    c->read_through = true;
    if (!o.report.empty())
        if (int err = write_report(o.report, c->sum, c->d, c->charts))
            c->trouble = failed("cannot write", o.report, o.report, false, err);
    return c;
}

}  // namespace reachtab::check
