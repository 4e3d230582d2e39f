// What reachtab's reach-line reader makes of a real field's text: the text
// right-justified in LENGTH's columns of a reach line, read as a line.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "lines/shortest.hpp"
#include "reach/reach_reader.hpp"

namespace reachtab::lines::test {

inline bool read_in_line(std::string_view text, float& value) {
    if (text.size() > static_cast<std::size_t>(REAL_WIDTH)) return false;
    char line[REACH_COLUMNS];
    std::memset(line, ' ', sizeof line);
    line[RCH_WIDTH - 1] = '1';
    std::memcpy(line + RCH_WIDTH + REAL_WIDTH - text.size(), text.data(), text.size());
    ReachRecord r;
    if (convert_reach_line(std::string_view(line, sizeof line), r) != 0) return false;
    value = r.LENGTH;
    return true;
}

inline bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

}  // namespace reachtab::lines::test
