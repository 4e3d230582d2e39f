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
#include "check/summary.hpp"
#include "check/table_file.hpp"
#include "common/cli.hpp"
#include "common/new_file.hpp"
#include "recognise/file_kind.hpp"
#include "runtime/units.hpp"

namespace reachtab::check {

namespace {

// Findings of one kind listed in the report, at most.
constexpr long REPORT_KEEP = 1000;

using cli::DONE;
using cli::FOUND;
using cli::TROUBLE;

int trouble(const char* what, const std::string& name, int err) {
    std::fprintf(stderr, "reachtab-check: %s %s: %s\n", what, name.c_str(), std::strerror(err));
    return TROUBLE;
}

int run(int argc, char** argv) {
    Check c;
    if (const cli::CommandLine cl = parse_options(argc, argv, c.options); cl.ask != cli::Ask::RUN)
        return cli::show(cli::shown(tool(), cl));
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
    if (const std::string wrong = misplaced_files(o); !wrong.empty()) {
        std::fprintf(stderr, "reachtab-check: %s\n", wrong.c_str());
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
        } else if (kind_of_file(o.table_file) == FileKind::MODEL_INPUT) {
            std::fprintf(stderr,
                         "reachtab-check: %s is a model input without an FTABLES section, so it holds no blocks to "
                         "compare: with lines FTABLES and END FTABLES in it, reachtab-splice %s --reaches %s puts "
                         "them in\n",
                         o.table_file.c_str(), shell_word(o.table_file).c_str(), shell_word(o.reach_file).c_str());
            return TROUBLE;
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
    const std::string sum = summary(c);
    std::fputs(sum.c_str(), stderr);
    if (!o.report.empty())
        if (int err = write_report(o.report, c.sum, c.d, c.charts)) return trouble("cannot write", o.report, err);
    if (std::ferror(stdout)) return TROUBLE;
    return findings(c.d) > 0 ? FOUND : DONE;
}

}  // namespace

}  // namespace reachtab::check

int main(int argc, char** argv) { return reachtab::check::run(argc, argv); }
