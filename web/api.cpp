// The page's C API: each call is one tool's work, done by the library's own
// entry points on files in the module's memory file system, with the tool's
// messages on its standard output and error stream, which the caller sends
// to files of its choice. Nothing here reads or writes a reach line, block
// or CSV cell itself.
//
//   web_tables   the table file, as reachtab writes it (reachtab.write_tables)
//   web_check    reachtab-check ARGS...: findings, summary, HTML report
//   web_lines    reachtab-lines ARGS...: a CSV to reach lines, or back
//   web_splice   reachtab-splice MODEL --reaches REACHES -o OUT [--force]
//   web_reaches  the reaches and their lines, for the picker
//   web_reach    one reach's block and rating chart
//   web_header   the header row of a CSV, one cell a line
#include <emscripten.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "check/chart.hpp"
#include "check/check_files.hpp"
#include "check/diagnostics.hpp"
#include "check/model_input.hpp"
#include "check/options.hpp"
#include "check/progress.hpp"
#include "check/report.hpp"
#include "check/summary.hpp"
#include "check/table_check.hpp"
#include "check/table_file.hpp"
#include "common/cli.hpp"
#include "common/new_file.hpp"
#include "hydraulics/hydraulics.hpp"
#include "lines/convert.hpp"
#include "lines/csv_reader.hpp"
#include "reach_lines.hpp"
#include "runtime/units.hpp"
#include "splice/blocks.hpp"
#include "splice/messages.hpp"
#include "splice/splice.hpp"
#include "table/table_writer.hpp"

using namespace reachtab;

namespace {

// The tool's two streams into the files the page reads afterwards.
struct Streams {
    Streams(const char* out, const char* err) {
        std::freopen(out, "w", stdout);
        std::freopen(err, "w", stderr);
    }
    ~Streams() {
        std::fflush(stdout);
        std::fflush(stderr);
    }
};

// Findings of one kind listed in the report, at most, as reachtab-check
// keeps them.
constexpr long REPORT_KEEP = 1000;

int check_trouble(const char* what, const std::string& name, int err) {
    std::fprintf(stderr, "reachtab-check: %s %s: %s\n", what, name.c_str(), std::strerror(err));
    return cli::TROUBLE;
}

}  // namespace

extern "C" {

// The table file `out` for the reach file `reaches`: 0 written, 1 the reach
// file stops at a line that does not convert (message on the error stream,
// nothing written), 2 a file could not be read or written.
EMSCRIPTEN_KEEPALIVE int web_tables(const char* reaches, const char* out, const char* out_path, const char* err_path) {
    Streams s(out_path, err_path);
    std::string text;
    char block[MAX_BLOCK_CHARS];
    const python::ReadOutcome r = python::read_reach_file(reaches, reaches, [&](const ReachRecord& reach, long) {
        text.append(block, render_block(compute_table(reach), block));
    });
    if (r.error != 0) {
        std::fprintf(stderr, "cannot read %s: %s\n", reaches, std::strerror(r.error));
        return 2;
    }
    if (r.bad) {
        std::fprintf(stderr, "%s\n", r.bad->message.c_str());
        return 1;
    }
    NewFile file;
    int err = file.open(out);
    if (err == 0) err = file.write(text.data(), text.size());
    err = err == 0 ? file.commit() : (file.discard(), err);
    if (err != 0) std::fprintf(stderr, "cannot write %s: %s\n", out, std::strerror(err));
    return err == 0 ? 0 : 2;
}

// reachtab-check with the command line argv[1..argc): its exit status.
EMSCRIPTEN_KEEPALIVE int web_check(int argc, char** argv, const char* out_path, const char* err_path) {
    using namespace reachtab::check;
    Streams s(out_path, err_path);
    auto c = std::make_unique<Check>();
    if (const cli::CommandLine cl = parse_options(argc, argv, c->options); cl.ask != cli::Ask::RUN)
        return cli::show(cli::shown(tool(), cl));
    const Options& o = c->options;
    c->d.quiet = o.quiet;
    c->d.max_per_kind = o.max_per_kind;
    if (!o.report.empty())
        c->d.keep_per_kind = o.max_per_kind >= 0 ? std::min(o.max_per_kind, REPORT_KEEP) : REPORT_KEEP;
    c->sum.reach_file = o.reach_file;
    c->sum.table_file = o.table_file;
    c->charts.limit = o.charts;
    c->charts.asked = o.charted;
    std::sort(c->charts.asked.begin(), c->charts.asked.end());
    if (const std::string wrong = misplaced_files(o); !wrong.empty()) {
        std::fprintf(stderr, "reachtab-check: %s\n", wrong.c_str());
        return cli::TROUBLE;
    }
    if (int err = rt::open_old(REACH_UNIT, o.reach_file)) return check_trouble("cannot open", o.reach_file, err);
    auto table_file = std::make_unique<TableFile>();
    auto model_input = std::make_unique<ModelInput>();
    int status = cli::DONE;
    if (!o.table_file.empty()) {
        if (int err = open_table_file(*table_file, o.table_file)) {
            rt::close_unit(REACH_UNIT);
            return check_trouble("cannot open", o.table_file, err);
        }
        bool is_model_input = false;
        if (int err = open_model_input(*model_input, o.table_file, is_model_input, c->d)) {
            close_table_file(*table_file);
            rt::close_unit(REACH_UNIT);
            return check_trouble("cannot read", o.table_file, err);
        }
        if (is_model_input) {
            close_table_file(*table_file);
            c->model_input = model_input.get();
        } else {
            c->table_file = table_file.get();
        }
    }
    c->progress = start_progress(false);
    if (int err = check_reach_file(*c)) status = check_trouble("cannot read", o.reach_file, err);
    rt::close_unit(REACH_UNIT);
    if (status == cli::DONE && c->table_file != nullptr) {
        finish_table_file(*table_file, c->d);
        if (table_file->error != 0) status = check_trouble("cannot read", o.table_file, table_file->error);
        c->sum.table_blocks = table_file->blocks;
    }
    if (c->table_file != nullptr) close_table_file(*table_file);
    if (status != cli::DONE) return status;
    if (c->model_input != nullptr)
        c->sum.table_blocks = model_input->up_to_date + model_input->differ + model_input->missing;
    std::fflush(stdout);
    std::fputs(summary(*c).c_str(), stderr);
    if (!o.report.empty())
        if (int err = write_report(o.report, c->sum, c->d, c->charts))
            return check_trouble("cannot write", o.report, err);
    return findings(c->d) > 0 ? cli::FOUND : cli::DONE;
}

// reachtab-lines with the command line argv[1..argc): its exit status.
EMSCRIPTEN_KEEPALIVE int web_lines(int argc, char** argv, const char* out_path, const char* err_path) {
    using namespace reachtab::lines;
    Streams s(out_path, err_path);
    Options o;
    if (const cli::CommandLine c = parse_options(argc, argv, o); c.ask != cli::Ask::RUN)
        return cli::show(cli::shown(tool(), c));
    return o.to_csv ? lines_to_table(o) : table_to_lines(o);
}

// reachtab-splice MODEL --reaches REACHES -o OUT, with --force when `force`
// is not 0: its exit status. Blocks reachtab-check finds unsound are kept
// out, and nothing written, unless forced.
EMSCRIPTEN_KEEPALIVE int web_splice(const char* model, const char* reaches, const char* out, int force,
                                    const char* out_path, const char* err_path) {
    using namespace reachtab::splice;
    Streams s(out_path, err_path);
    if (const std::string wrong = misplaced_files(model, "", reaches); !wrong.empty()) {
        std::fprintf(stderr, "reachtab-splice: %s\n%s: nothing changed\n", wrong.c_str(), model);
        return cli::TROUBLE;
    }
    Options options;
    options.out = out;
    options.force = force != 0;
    NewBlocks blocks;
    const Taken taken = compute_blocks(reaches, blocks);
    const Outcome o =
        taken.error != 0 || taken.refused ? outcome_of(taken, blocks) : splice_blocks(model, blocks, options);
    std::fputs(messages(o, options, model).c_str(), stderr);
    return exit_status(o);
}

// "RCH LINE" for each reach reachtab tabulates, one a line, on the output.
EMSCRIPTEN_KEEPALIVE int web_reaches(const char* reaches, const char* out_path, const char* err_path) {
    Streams s(out_path, err_path);
    const python::ReadOutcome r = python::read_reach_file(
        reaches, reaches, [&](const ReachRecord& reach, long line) { std::printf("%d %ld\n", reach.RCH, line); });
    return r.error != 0 ? 2 : 0;
}

// The block of the reach on line `line` of the reach file on the output,
// its rating chart (as the check's report draws it) on the error stream.
EMSCRIPTEN_KEEPALIVE int web_reach(const char* reaches, long line, const char* out_path, const char* err_path) {
    Streams s(out_path, err_path);
    bool found = false;
    ReachRecord chosen;
    const python::ReadOutcome r = python::read_reach_file(reaches, reaches, [&](const ReachRecord& reach, long at) {
        if (at == line) chosen = reach, found = true;
    });
    if (r.error != 0 || !found) return 2;
    const ReachTable table = compute_table(chosen);
    check::Diagnostics scratch;
    scratch.quiet = true;
    const check::TableFlaws flaws = check::check_table(table, {reaches, {false, line, 1, true, chosen.RCH}}, scratch);
    char block[MAX_BLOCK_CHARS];
    std::fwrite(block, 1, render_block(table, block), stdout);
    const std::string chart = check::rating_chart(chosen, table, flaws);
    std::fwrite(chart.data(), 1, chart.size(), stderr);
    return 0;
}

// The cells of the CSV's header row, one a line, on the output.
EMSCRIPTEN_KEEPALIVE int web_header(const char* csv, int delimiter, const char* out_path, const char* err_path) {
    Streams s(out_path, err_path);
    const int fd = ::open(csv, O_RDONLY);
    if (fd < 0) return 2;
    lines::CsvReader reader(fd, static_cast<char>(delimiter));
    lines::CsvRow row;
    const bool any = reader.next(row);
    if (any)
        for (const lines::Cell& c : row.cells) std::printf("%.*s\n", static_cast<int>(c.text.size()), c.text.data());
    ::close(fd);
    return any && row.error.empty() ? 0 : 1;
}

}  // extern "C"
