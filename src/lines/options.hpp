// The command line of reachtab-lines.
#pragma once

#include <string>

#include "check/limits.hpp"
#include "common/cli.hpp"
#include "reach/reach_reader.hpp"

namespace reachtab::lines {

// Where one field's values come from: a column of the table, or one value
// for every row.
struct FieldSource {
    std::string column;   // header name; the field's own name by default
    bool mapped = false;  // named by --map
    std::string unit;     // as given; empty: the field's own unit
    bool set = false;     // --set: `value` for every row
    std::string value;
    std::string given;  // the option as given, for messages: "--map W1=Bot_m:m"
};

struct Options {
    bool to_csv = false;  // reach file in, table out
    std::string input;
    std::string output;  // empty: standard output
    char delimiter = ',';
    bool decimal_comma = false;
    bool full_width = false;  // values may fill their fields to the first column
    bool quiet = false;
    bool verbose = false;       // each value written as the nearest that fits, not just their summary
    bool threads = true;        // read and write on two threads where the platform has them
    bool check_tables = false;  // also the findings of each reach's table
    check::Limits limits = check::DEFAULT_LIMITS;  // plausible values, as --limit sets them
    FieldSource fields[REACH_FIELDS];
};

// reachtab-lines' name, usage and help.
cli::Tool tool();

// Reads the command line into `o`; what it asks other than a run (the help,
// the version, a usage error) is for main to show.
cli::CommandLine parse_options(int argc, char** argv, Options& o);

}  // namespace reachtab::lines
