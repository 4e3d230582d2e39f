// The run: the dialog, then one table block and one echo line per reach.
#pragma once

#include "common/types.hpp"
#include "reach/stop_rule.hpp"

namespace reachtab {

// Units the run opens its two files under; the runtime's reports name them.
inline constexpr int input = 8;   // the reach file
inline constexpr int output = 7;  // the table file

// The whole run: the dialog, then one table block and one echo line per
// reach, until the end of the reach file.
void run();

}  // namespace reachtab
