// The command line of reachtab-check.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check/limits.hpp"
#include "common/cli.hpp"

namespace reachtab::check {

struct Options {
    std::string reach_file;
    std::string table_file;  // empty: no table file to check
    bool quiet = false;
    long max_per_kind = -1;             // -1: every line
    std::string report;                 // empty: no report
    std::vector<std::int32_t> charted;  // reaches charted whatever their findings
    long charts = 200;
    Limits limits = DEFAULT_LIMITS;  // plausible values, as --limit sets them
};

// reachtab-check's name, usage and help.
cli::Tool tool();

// Reads the command line into `o`; what it asks other than a run (the help,
// the version, a usage error) is for main to show.
cli::CommandLine parse_options(int argc, const char* const* argv, Options& o);

// When a file named stands where another kind belongs (a model input as the
// reach file, the two swapped, a CSV table): what it is and the command
// probably meant, in one line. Empty when each is in its place, or cannot
// be told.
std::string misplaced_files(const Options& o);

}  // namespace reachtab::check
