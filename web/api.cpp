// The page's C API: each call is one tool's work, done by the library's own
// entry points on files in the module's memory file system, with the tool's
// messages on its standard output and error stream, which the caller sends
// to files of its choice. Nothing here reads or writes a reach line, block
// or CSV cell itself.
//
//   web_tables   the table file, as reachtab writes it (reachtab.write_tables)
//   web_check    reachtab-check ARGS...: findings, summary, HTML report
//   web_lines    reachtab-lines ARGS...: a CSV to reach lines, or back
//   web_splice   reachtab-splice MODEL --reaches REACHES -o OUT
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
#include "check/table_check.hpp"
#include "check/table_file.hpp"
#include "common/new_file.hpp"
#include "hydraulics/hydraulics.hpp"
#include "lines/convert.hpp"
#include "lines/csv_reader.hpp"
#include "reach_lines.hpp"
#include "runtime/units.hpp"
#include "splice/blocks.hpp"
#include "splice/findings.hpp"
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

// reachtab-check's summary on the error stream, as the tool's main prints
// it, until the check library returns it.
void print_check_summary(const check::Check& c) {
    using namespace reachtab::check;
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

int check_trouble(const char* what, const std::string& name, int err) {
    std::fprintf(stderr, "reachtab-check: %s %s: %s\n", what, name.c_str(), std::strerror(err));
    return 2;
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
    switch (parse_options(argc, argv, c->options)) {
        case Parsed::RUN: break;
        case Parsed::DONE: return 0;
        case Parsed::USAGE_ERROR: return 2;
    }
    const Options& o = c->options;
    c->d.quiet = o.quiet;
    c->d.max_per_kind = o.max_per_kind;
    if (!o.report.empty()) c->d.keep_per_kind = o.max_per_kind >= 0 ? std::min(o.max_per_kind, 1000L) : 1000L;
    c->sum.reach_file = o.reach_file;
    c->sum.table_file = o.table_file;
    c->charts.limit = o.charts;
    c->charts.asked = o.charted;
    std::sort(c->charts.asked.begin(), c->charts.asked.end());
    if (int err = rt::open_old(REACH_UNIT, o.reach_file)) return check_trouble("cannot open", o.reach_file, err);
    auto table_file = std::make_unique<TableFile>();
    auto model_input = std::make_unique<ModelInput>();
    int status = 0;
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
    if (status == 0 && c->table_file != nullptr) {
        finish_table_file(*table_file, c->d);
        if (table_file->error != 0) status = check_trouble("cannot read", o.table_file, table_file->error);
        c->sum.table_blocks = table_file->blocks;
    }
    if (c->table_file != nullptr) close_table_file(*table_file);
    if (status != 0) return status;
    if (c->model_input != nullptr)
        c->sum.table_blocks = model_input->up_to_date + model_input->differ + model_input->missing;
    std::fflush(stdout);
    print_check_summary(*c);
    if (!o.report.empty())
        if (int err = write_report(o.report, c->sum, c->d, c->charts))
            return check_trouble("cannot write", o.report, err);
    return findings(c->d) > 0 ? 1 : 0;
}

// reachtab-lines with the command line argv[1..argc): its exit status.
EMSCRIPTEN_KEEPALIVE int web_lines(int argc, char** argv, const char* out_path, const char* err_path) {
    using namespace reachtab::lines;
    Streams s(out_path, err_path);
    Options o;
    switch (parse_options(argc, argv, o)) {
        case Parsed::RUN: break;
        case Parsed::DONE: return WRITTEN;
        case Parsed::USAGE_ERROR: return NOTHING_WRITTEN;
    }
    return o.to_csv ? lines_to_table(o) : table_to_lines(o);
}

// reachtab-splice MODEL --reaches REACHES -o OUT: its exit status.
EMSCRIPTEN_KEEPALIVE int web_splice(const char* model, const char* reaches, const char* out, const char* out_path,
                                    const char* err_path) {
    using namespace reachtab::splice;
    Streams s(out_path, err_path);
    NewBlocks blocks;
    const Taken taken = compute_blocks(reaches, blocks);
    if (taken.error != 0) {
        std::fprintf(stderr, "reachtab-splice: cannot read %s: %s\n", reaches, std::strerror(taken.error));
        return 2;
    }
    if (taken.refused) {
        std::fprintf(stderr, "%s\n%s: nothing changed\n", describe(taken.why).c_str(), model);
        return 2;
    }
    Options options;
    options.out = out;
    const Outcome o = splice_blocks(model, blocks, options);
    // The messages reachtab-splice prints for the outcome.
    for (const Finding& f : o.findings) std::fprintf(stderr, "%s\n", describe(f).c_str());
    switch (o.status) {
        case Status::TROUBLE:
            std::fprintf(stderr, "reachtab-splice: %s\n%s: nothing changed\n", o.trouble.c_str(), model);
            break;
        case Status::REFUSED: std::fprintf(stderr, "%s: nothing changed\n", model); break;
        case Status::INTERRUPTED:
            std::fprintf(stderr, "reachtab-splice: interrupted; %s: nothing changed\n", model);
            break;
        case Status::DONE:
        case Status::WARNINGS: std::fprintf(stderr, "%s\n", summary(o, options).c_str()); break;
    }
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
