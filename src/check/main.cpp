// reachtab-check: says which line of a reach file is wrong, which tables are
// unsound, whether a table file is what reachtab writes, and shows the
// rating curves. Reads with reachtab's own reader, computes with its
// hydraulics and renders with its renderer, so a finding never disagrees
// with what reachtab does.

#include <cstdio>
#include <memory>
#include <string_view>

#include "check/check_files.hpp"
#include "check/progress.hpp"
#include "check/summary.hpp"
#include "common/cli.hpp"
#include "recognise/file_kind.hpp"

namespace reachtab::check {

namespace {

using cli::DONE;
using cli::FOUND;
using cli::TROUBLE;

int run(int argc, char** argv) {
    CheckInputs in;
    if (const cli::CommandLine cl = parse_options(argc, argv, in.options); cl.ask != cli::Ask::RUN)
        return cli::show(cli::shown(tool(), cl));
    if (const std::string wrong = misplaced_files(in.options); !wrong.empty()) {
        std::fprintf(stderr, "reachtab-check: %s\n", wrong.c_str());
        return TROUBLE;
    }
    in.findings_to = stdout;
    in.progress = true;
    const std::unique_ptr<Check> c = check_files(in);
    std::fflush(stdout);
    end_progress(c->progress);
    if (c->read_through) std::fputs(summary(*c).c_str(), stderr);
    if (!c->trouble.message.empty()) {
        std::fprintf(stderr, "reachtab-check: %s\n", c->trouble.message.c_str());
        return TROUBLE;
    }
    if (std::ferror(stdout)) return TROUBLE;
    return findings(c->d) > 0 ? FOUND : DONE;
}

}  // namespace

}  // namespace reachtab::check

int main(int argc, char** argv) { return reachtab::check::run(argc, argv); }
