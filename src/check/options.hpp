// The command line of reachtab-check.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check/limits.hpp"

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

enum class Parsed { RUN, DONE, USAGE_ERROR };

// Reads the command line into `o`. DONE after --help or --version (printed
// on standard output); USAGE_ERROR after a message on the error stream.
Parsed parse_options(int argc, char** argv, Options& o);

}  // namespace reachtab::check
