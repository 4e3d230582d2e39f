// Runs one of the built companions (reachtab-check, reachtab-lines) with
// arguments in a scratch folder, console input from /dev/null, and collects
// its standard output, standard error and exit status.
#pragma once

#include <string>
#include <vector>

#include "support/run_program.hpp"

namespace reachtab::e2e {

struct ToolResult {
    std::string out;
    std::string err;
    int status = -1;  // exit status; -1 when it did not exit normally
};

struct ToolLimits {
    // Files the tool writes may grow to this many bytes only (a full disk,
    // for this run), a write past it failing rather than ending the
    // process; -1: no limit.
    long file_bytes = -1;
};

ToolResult run_tool(const std::string& program, const Scratch& scratch, const std::vector<std::string>& args,
                    ToolLimits limits = {});

}  // namespace reachtab::e2e
