// reachtab-check: says which line of a reach file is wrong, which tables are
// unsound, whether a table file is what reachtab writes, and shows the
// rating curves. Reads with reachtab's own reader, computes with its
// hydraulics and renders with its renderer, so a finding never disagrees
// with what reachtab does.

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "check/check_files.hpp"
#include "check/diagnostics.hpp"
#include "check/options.hpp"
#include "check/progress.hpp"
#include "check/report.hpp"
#include "check/table_file.hpp"
#include "common/new_file.hpp"
#include "runtime/units.hpp"

namespace reachtab::check {

namespace {

// Findings of one kind listed in the report, at most.
constexpr long REPORT_KEEP = 1000;

enum Exit { CLEAN = 0, FOUND = 1, TROUBLE = 2 };

int trouble(const char* what, const std::string& name, int err) {
    std::fprintf(stderr, "reachtab-check: %s %s: %s\n", what, name.c_str(), std::strerror(err));
    return TROUBLE;
}

void print_summary(const Check& c) {
    const Diagnostics& d = c.d;
    const long e = errors(d), w = warnings(d);
    std::fprintf(stderr, "%s: %ld reach%s read, %ld would be tabulated", c.sum.reach_file.c_str(), c.sum.reaches,
                 c.sum.reaches == 1 ? "" : "es", c.sum.tabulated);
    if (c.sum.stop_line > 0) std::fprintf(stderr, " (reachtab stops at line %ld)", c.sum.stop_line);
    if (e + w == 0) {
        std::fprintf(stderr, ": no findings\n");
    } else {
        std::fprintf(stderr, ": %ld error%s, %ld warning%s\n", e, e == 1 ? "" : "s", w, w == 1 ? "" : "s");
        for (int k = 0; k < KIND_COUNT; ++k) {
            if (d.count[k] == 0) continue;
            const bool err = KINDS[k].severity == Severity::ERROR;
            std::fprintf(stderr, "  %-22s %8ld %s%s", KINDS[k].name, d.count[k], err ? "error" : "warning",
                         d.count[k] == 1 ? "" : "s");
            if (d.shown[k] < d.count[k] && !d.quiet) std::fprintf(stderr, " (%ld shown)", d.shown[k]);
            std::fputc('\n', stderr);
        }
    }
    if (c.table_file != nullptr) {
        const TableFile& t = *c.table_file;
        bool same = true;
        for (Kind k :
             {Kind::TABLE_DIFFERS, Kind::TABLE_MISSING_BLOCKS, Kind::TABLE_EXTRA_BLOCKS, Kind::TABLE_CUT_BLOCK})
            same = same && d.count[index(k)] == 0;
        std::fprintf(stderr, "%s: %s what reachtab writes for %s (%ld block%s)\n", t.name.c_str(),
                     same ? "exactly" : "not", c.sum.reach_file.c_str(), t.blocks, t.blocks == 1 ? "" : "s");
    }
    if (c.model_input != nullptr) print_model_input_summary(*c.model_input, c.sum.reach_file);
}

int run(int argc, char** argv) {
    Check c;
    switch (parse_options(argc, argv, c.options)) {
        case Parsed::RUN: break;
        case Parsed::DONE: return CLEAN;
        case Parsed::USAGE_ERROR: return TROUBLE;
    }
    const Options& o = c.options;
    c.d.quiet = o.quiet;
    c.d.max_per_kind = o.max_per_kind;
    if (!o.report.empty())
        c.d.keep_per_kind = o.max_per_kind >= 0 ? std::min(o.max_per_kind, REPORT_KEEP) : REPORT_KEEP;
    c.sum.reach_file = o.reach_file;
    c.sum.table_file = o.table_file;
    c.charts.limit = o.charts;
    c.charts.asked = o.charted;
    std::sort(c.charts.asked.begin(), c.charts.asked.end());

    // A report written over the files it checks would destroy them.
    for (const std::string* checked : {&o.reach_file, &o.table_file})
        if (!o.report.empty() && !checked->empty() && same_file(o.report, *checked)) {
            std::fprintf(stderr, "reachtab-check: %s is a file being checked; the report needs another name\n",
                         o.report.c_str());
            return TROUBLE;
        }
    if (int err = rt::open_old(REACH_UNIT, o.reach_file)) return trouble("cannot open", o.reach_file, err);
    static TableFile table_file;  // a large buffer: kept off the stack
    static ModelInput model_input;
    if (!o.table_file.empty()) {
        // Refused at open as the reach file is: a folder, a file that is not there.
        if (int err = open_table_file(table_file, o.table_file)) return trouble("cannot open", o.table_file, err);
        // A file with an FTABLES section is a model input, else a table file.
        bool is_model_input = false;
        if (int err = open_model_input(model_input, o.table_file, is_model_input, c.d))
            return trouble("cannot read", o.table_file, err);
        if (is_model_input) {
            close_table_file(table_file);
            c.model_input = &model_input;
        } else {
            c.table_file = &table_file;
        }
    }
    c.progress = start_progress(!o.quiet);

    if (int err = check_reach_file(c)) return trouble("cannot read", o.reach_file, err);
    if (c.table_file != nullptr) {
        finish_table_file(table_file, c.d);
        if (table_file.error != 0) return trouble("cannot read", o.table_file, table_file.error);
        c.sum.table_blocks = table_file.blocks;
    }
    if (c.model_input != nullptr)
        c.sum.table_blocks = model_input.up_to_date + model_input.differ + model_input.missing;
    std::fflush(stdout);
    end_progress(c.progress);
    print_summary(c);
    if (!o.report.empty())
        if (int err = write_report(o.report, c.sum, c.d, c.charts)) return trouble("cannot write", o.report, err);
    if (std::ferror(stdout)) return TROUBLE;
    return findings(c.d) > 0 ? FOUND : CLEAN;
}

}  // namespace

}  // namespace reachtab::check

int main(int argc, char** argv) { return reachtab::check::run(argc, argv); }
