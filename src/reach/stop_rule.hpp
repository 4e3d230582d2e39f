// Where reachtab's run stops: the one rule the program and every tool that
// follows its run call.
#pragma once

#include "common/types.hpp"

namespace reachtab {

// What a reach line, as read_reach returns it, does to the run.
enum class RunStep {
    TABULATE,  // echo the reach and write its block
    END,       // end quietly, with status 0
    FAIL,      // end through the fatal-error report ("fmt")
};

// `first`: no reach was read before this line.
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

}  // namespace reachtab
