// The console echo: a caption, then one line per reach.
#pragma once

#include "common/types.hpp"
#include "runtime/units.hpp"

namespace reachtab {

void echo_caption();
// The echo line of a reach, on the console unless another unit is named.
void echo_reach(const ReachRecord& reach, int unit = rt::CONSOLE_OUT);

}  // namespace reachtab
