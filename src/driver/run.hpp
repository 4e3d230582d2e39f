// The run: the dialog, then one table block and one echo line per reach.
#pragma once

#include "common/types.hpp"

namespace reachtab {

// Units the run opens its two files under; the runtime's reports name them.
inline constexpr int input = 8;   // the reach file
inline constexpr int output = 7;  // the table file

// What a reach line, as read_reach returns it, does to the run.
enum class RunStep {
    TABULATE,  // echo the reach and write its block
    END,       // end quietly, with status 0
    FAIL,      // end through the fatal-error report ("fmt")
};

// The one rule of where the run stops; the program and the tools that
// follow it call this. `first`: no reach was read before this line.
constexpr RunStep step_after_read(int status, const ReachRecord& reach, bool first) {
    // A line that does not convert ends the run through the fatal-error
    // report, the first line included: a header or a typo must not pass for
    // success.
    if (status > 0) return RunStep::FAIL;
    if (status < 0) return RunStep::END;
    // Only a first line that carries a positive reach number starts the run;
    // later reach numbers are not looked at.
    if (first && reach.RCH <= 0) return RunStep::END;
    return RunStep::TABULATE;
}

// The whole run: the dialog, then one table block and one echo line per
// reach, until the end of the reach file.
void run();

}  // namespace reachtab
