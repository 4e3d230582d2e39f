#include "driver/run.hpp"

#include "driver/dialog.hpp"
#include "driver/echo.hpp"
#include "hydraulics/hydraulics.hpp"
#include "reach/reach_reader.hpp"
#include "runtime/units.hpp"
#include "table/table_writer.hpp"

namespace reachtab {

namespace {

constexpr int input = 8;   // unit of the reach file
constexpr int output = 7;  // unit of the table file

// A line that does not convert ends the run through the fatal-error report,
// the first line included: a header or a typo must not pass for success.
int next_reach(ReachRecord& reach) {
    int status = read_reach(input, reach);
    if (status > 0) rt::fatal("fmt", status);
    return status;
}

}  // namespace

void run() {
    open_files(input, output);

    ReachRecord reach;
    // Only a first line that carries a positive reach number starts the run.
    if (next_reach(reach) != 0 || reach.RCH <= 0) return;
    echo_caption();
    echo_reach(reach);
    for (;;) {
        write_reach_block(output, compute_table(reach));
        if (next_reach(reach) != 0) return;
        echo_reach(reach);
    }
}

}  // namespace reachtab
