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
    // As reachtab-check's main, without the progress line.
    CheckInputs in;
    if (const cli::CommandLine cl = parse_options(argc, argv, in.options); cl.ask != cli::Ask::RUN)
        return cli::show(cli::shown(tool(), cl));
    if (const std::string wrong = misplaced_files(in.options); !wrong.empty()) {
        std::fprintf(stderr, "reachtab-check: %s\n", wrong.c_str());
        return cli::TROUBLE;
    }
    in.findings_to = stdout;
    const std::unique_ptr<Check> c = check_files(in);
    std::fflush(stdout);
    if (c->read_through) std::fputs(summary(*c).c_str(), stderr);
    if (!c->trouble.message.empty()) {
        std::fprintf(stderr, "reachtab-check: %s\n", c->trouble.message.c_str());
        return cli::TROUBLE;
    }
    return findings(c->d) > 0 ? cli::FOUND : cli::DONE;
}

// reachtab-lines with the command line argv[1..argc): its exit status.
EMSCRIPTEN_KEEPALIVE int web_lines(int argc, char** argv, const char* out_path, const char* err_path) {
    using namespace reachtab::lines;
    Streams s(out_path, err_path);
    Options o;
    if (const cli::CommandLine c = parse_options(argc, argv, o); c.ask != cli::Ask::RUN)
        return cli::show(cli::shown(tool(), c));
    return run_lines(o);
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
