// The console echo: a caption, then one line per reach.
#pragma once

#include "common/types.hpp"

namespace reachtab {

void echo_caption();
void echo_reach(const ReachRecord& reach);

}  // namespace reachtab
