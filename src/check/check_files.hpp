// The check of a reach file, and of the table file or model input written
// for it, as one call: reads the reach file line by line as reachtab does,
// follows the program's run, and returns the findings, the summary and the
// charts, with the report written when one is asked for. reachtab-check and
// the Python module both make it; neither prints from here.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "check/diagnostics.hpp"
#include "check/line_check.hpp"
#include "check/model_input.hpp"
#include "check/options.hpp"
#include "check/progress.hpp"
#include "check/report.hpp"
#include "check/table_file.hpp"
#include "reach/reach_source.hpp"

namespace reachtab::check {

// What the check is given beyond its command line.
struct CheckInputs {
    Options options;  // reach_file and table_file are the paths opened
    // The names the findings and the summary give the two files; empty: the
    // paths.
    std::string reach_shown, table_shown;
    // Findings kept per kind for the caller; unset: as many as a report
    // lists when one is asked for, else none.
    std::optional<long> keep_per_kind;
    // Where each finding's line goes as it is found; nullptr: nowhere.
    std::FILE* findings_to = nullptr;
    bool progress = false;  // a progress line on a terminal's error stream
    // Asked after every piece read: true ends the check unfinished.
    bool (*should_stop)(void* context) = nullptr;
    void* stop_context = nullptr;
};

// Why the check could not be finished: a file that could not be opened,
// read or written, with the system's error number, or a second file the
// check cannot compare (error 0). `message` is the line to show, without
// the tool's name: "cannot read NAME: Is a directory".
struct Trouble {
    std::string message;
    std::string file;       // the path it is about
    bool in_table = false;  // the file is the second one, not the reach file
    int error = 0;
};

struct Check {
    Options options;
    Diagnostics d;
    Summary sum;
    ReachNumbers numbers;
    Charts charts;
    TableFile* table_file = nullptr;    // none: no table file compared
    ModelInput* model_input = nullptr;  // instead of a table file: a model input's section
    Progress progress;
    bool read_through = false;  // every file was read to its end: the summary stands
    bool stopped = false;       // should_stop ended the reading
    Trouble trouble;            // message empty: none
    // The second file, as one or the other; large buffers, kept off the stack.
    std::unique_ptr<TableFile> table_storage = std::make_unique<TableFile>();
    std::unique_ptr<ModelInput> model_storage = std::make_unique<ModelInput>();
};

// Checks the files the inputs name: notes what is wrong with each line of
// the reach file and its table, where reachtab stops, and compares the
// blocks reachtab writes with the second file, a model input when it has
// an FTABLES section, else a table file; then writes the report the options
// ask for. A failure of the system is a Trouble, never the program's fatal
// path.
std::unique_ptr<Check> check_files(const CheckInputs& in);

}  // namespace reachtab::check
