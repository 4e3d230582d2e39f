// The console echo: a caption, then one line per reach.
#pragma once

#include "common/types.hpp"

namespace reachtab {

void echo_caption();
void echo_reach(const ReachRecord& reach);
// The echo line of a reach on another unit (benchmarks and tests).
void echo_reach(int unit, const ReachRecord& reach);

}  // namespace reachtab
