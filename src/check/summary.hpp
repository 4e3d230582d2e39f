// The check's summary for a person: the reaches read and tabulated, where
// reachtab stops, the findings by kind, and what the table file or model
// input is against what reachtab writes.
#pragma once

#include <string>

#include "check/check_files.hpp"

namespace reachtab::check {

// Its lines, each ended by "\n".
std::string summary(const Check& c);

}  // namespace reachtab::check
