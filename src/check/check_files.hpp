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

// Checks the reach file open under REACH_UNIT: notes what is wrong with each
// line and its table, where reachtab stops, and compares the blocks it
// writes with the table file. 0, or the error of a read that failed.
int check_reach_file(Check& c);

}  // namespace reachtab::check
