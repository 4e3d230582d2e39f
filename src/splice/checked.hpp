// What reachtab-check finds in what a splice would put in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check/diagnostics.hpp"

namespace reachtab::splice {

// Findings kept per kind; every one is counted.
inline constexpr long CHECKED_KEEP = 1000;

struct Checked {
    std::string file;                          // where the findings stand, as the caller named it
    std::vector<check::Finding> findings;      // in the order of the file, CHECKED_KEEP per kind at most
    long count[check::KIND_COUNT] = {};        // every finding, by kind
    long unsound = 0;                          // of them, those that keep the blocks out
    std::vector<std::int32_t> unsound_blocks;  // the blocks they concern
};

}  // namespace reachtab::splice
