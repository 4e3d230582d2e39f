// The HTML report: one self-contained page with the summary, the findings
// as a table to sort and filter, and the charted reaches' rating curves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check/diagnostics.hpp"
#include "check/table_check.hpp"
#include "common/types.hpp"

namespace reachtab::check {

// Reaches charted in the report: those with findings and those asked for,
// in file order, at most a fixed number; the size of the page does not
// depend on the size of the reach file.
struct Charted {
    long line;
    bool asked;  // named with --reach
    ReachRecord reach;
    ReachTable table;
    TableFlaws flaws;
};

struct Charts {
    long limit = 200;
    std::vector<std::int32_t> asked;  // sorted
    std::vector<Charted> kept;
    long left_out = 0;
};

bool is_asked(const Charts& c, std::int32_t RCH);

// Offers a reach for a chart; one asked for takes the place of the last one
// that was not when there is no room left.
void offer_chart(Charts& c, Charted&& reach);

// What the summary says.
struct Summary {
    std::string reach_file;
    std::string table_file;  // empty when none was checked
    long lines = 0;
    long reaches = 0;       // lines that convert
    long tabulated = 0;     // reaches the program writes a block for
    long stop_line = 0;     // the line the program stops at, or 0
    long table_blocks = 0;  // blocks in the table file's comparison
};

// Writes the page. 0, or the error number of the failed write.
int write_report(const std::string& path, const Summary& s, const Diagnostics& d, const Charts& c);

}  // namespace reachtab::check
