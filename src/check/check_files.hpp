// The check of a reach file, and of the table file written for it, as one
// call: reads the reach file line by line as reachtab does and follows the
// program's run. For reachtab-check and every tool that gives its findings.
#pragma once

#include "check/diagnostics.hpp"
#include "check/line_check.hpp"
#include "check/model_input.hpp"
#include "check/options.hpp"
#include "check/progress.hpp"
#include "check/report.hpp"
#include "check/table_file.hpp"
#include "driver/run.hpp"
#include "reach/reach_source.hpp"

namespace reachtab::check {

// The runtime unit the reach file is read under, as reachtab numbers it.
inline constexpr int REACH_UNIT = input;

struct Check {
    Options options;
    Diagnostics d;
    Summary sum;
    ReachNumbers numbers;
    Charts charts;
    TableFile* table_file = nullptr;    // none: no table file compared
    ModelInput* model_input = nullptr;  // instead of a table file: a model input's section
    Progress progress;
};

// Checks the reach file read from `reaches` (opened with CHECK_KEEP): notes
// what is wrong with each line and its table, where reachtab stops, and
// compares the blocks it writes with the table file. 0, the error number of
// a read that failed, or -1 when the source's should_stop ended the reading.
int check_reach_file(Check& c, ReachSource& reaches);

// The same for the reach file the options name (opened by the caller under
// REACH_UNIT first, for the open's refusals), read through a source of its
// own.
int check_reach_file(Check& c);

}  // namespace reachtab::check
