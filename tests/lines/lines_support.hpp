// Helpers of the reachtab-lines tests: what reachtab's reach-line reader
// makes of a real field's text, and test names from case descriptions.
#pragma once

#include <bit>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "lines/shortest.hpp"
#include "reach/reach_reader.hpp"

namespace reachtab::lines::test {

// A case's description as a test name: its letters and digits.
inline std::string case_name(const char* what) {
    std::string name;
    for (const char* p = what; *p != '\0'; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
}

// The text right-justified in LENGTH's columns of a reach line, read as a
// line: false when it does not convert.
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
