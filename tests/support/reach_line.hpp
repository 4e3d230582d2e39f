// Reach lines as the end-to-end tests write them.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace reachtab::support {

// A reach line: the reach number right-justified in columns 1-5 and each
// value right-justified in its eight columns (a longer text takes more).
inline std::string reach_line(const std::string& rch, const std::vector<std::string>& values) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%5s", rch.c_str());
    std::string line = buf;
    for (const std::string& v : values) {
        std::snprintf(buf, sizeof buf, "%8s", v.c_str());
        line += buf;
    }
    return line;
}

}  // namespace reachtab::support
