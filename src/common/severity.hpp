// How much a finding weighs, for every tool: an error, or a warning.
#pragma once

#include <cstdint>

namespace reachtab {

enum class Severity : std::uint8_t { ERROR, WARNING };

}  // namespace reachtab
