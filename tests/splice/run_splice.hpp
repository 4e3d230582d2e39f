// Runs the built reachtab-splice (or reachtab-check) with arguments in a
// scratch folder, optionally under a file-size limit or with a signal sent
// after a delay, and collects its output and how it ended.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/run_program.hpp"

namespace reachtab::e2e {

struct ToolRun {
    std::vector<std::string> args;
    rlim_t file_size_limit = RLIM_INFINITY;  // bytes any one file may grow to
    int signal = 0;                          // sent after `after`, when not 0
    std::chrono::microseconds after{0};
    // When set, `after` counts from the moment a file whose name starts so
    // appears in the scratch folder (or the tool ends without one).
    std::string from_file = {};
    bool ignore_interrupt = false;  // SIGINT ignored from the start, as for a background job
};

struct ToolResult {
    std::string out, err;
    int status = -1;  // exit status; -1 when ended by a signal
    int signal = 0;   // the ending signal
    // With from_file: from the file's appearance to the tool's end; -1
    // when no such file appeared.
    std::chrono::microseconds file_to_end{-1};
};

ToolResult run_tool(const std::string& program, const Scratch& scratch, const ToolRun& run);

inline ToolResult run_splice(const Scratch& scratch, const std::vector<std::string>& args) {
    return run_tool(REACHTAB_SPLICE_BIN, scratch, {.args = args});
}
inline ToolResult run_check_tool(const Scratch& scratch, const std::vector<std::string>& args) {
    return run_tool(REACHTAB_CHECK_BIN, scratch, {.args = args});
}

// The text with CR LF line ends.
std::string with_crlf(const std::string& text);

// The worked example's block for reach `rch` without the empty line behind it.
std::string block_lines(int rch);

}  // namespace reachtab::e2e
