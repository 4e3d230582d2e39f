// Runs the built reachtab-check with arguments in a scratch folder and
// collects its standard output, standard error and exit status.
#pragma once

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/reach_line.hpp"
#include "support/run_program.hpp"

namespace reachtab::e2e {

struct CheckResult {
    std::string out;
    std::string err;
    int status = -1;  // exit status; -1 when it did not exit normally
};

CheckResult run_check(const Scratch& scratch, const std::vector<std::string>& args);

// The table file reachtab itself writes for the reach file `reaches` in the
// scratch folder, under the name `tables`.
void write_tables_with_reachtab(const Scratch& scratch, const std::string& reaches, const std::string& tables);

// Reach lines are written by support::reach_line.
using support::reach_line;

// The worked example's values, with some of them replaced by field name:
// e.g. with_values({{"ELDN", "820.0"}}).
std::vector<std::string> with_values(const std::vector<std::pair<std::string, std::string>>& changes);

// The findings a run printed for one file: line, column and kind.
using Where = std::tuple<long, int, std::string>;
std::vector<Where> findings_in(const std::string& out, const std::string& file);

// A case's description as a test name: its letters and digits.
std::string test_name(const char* what);

}  // namespace reachtab::e2e
