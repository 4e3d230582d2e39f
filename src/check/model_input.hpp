// The check of a model input's FTABLES section against what the program
// writes for the reach file: each reach's block against the section's block
// of the same number, wherever it stands in the section.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check/diagnostics.hpp"
#include "common/file_handle.hpp"
#include "common/types.hpp"
#include "splice/section.hpp"

namespace reachtab::check {

struct ModelInput {
    std::string name;
    FileHandle fd;
    int error = 0;         // of a read of a block that failed, which ends the comparison
    bool damaged = false;  // the section cannot be read block by block
    splice::Section section;
    std::vector<std::uint32_t> order;  // the section's blocks by number
    std::vector<std::int32_t> high;    // the largest number up to each block, in file order
    std::vector<bool> has_reach;       // per block of the section
    long up_to_date = 0, differ = 0, missing = 0;
    std::string bytes;  // a block of the section, read back
};

// Opens the second file of a check and tells whether it is a model input:
// a file with an FTABLES section. A damaged section is a finding, and
// still a model input. 0, or an error number.
int open_model_input(ModelInput& m, const std::string& name, bool& is_model_input, Diagnostics& d);

// Compares the section's block of the reach's number with the program's.
void compare_section_block(ModelInput& m, const ReachTable& table, Diagnostics& d);

// The section's state in one line: blocks up to date, differing and
// missing, and the blocks that no reach has.
std::string model_input_summary(const ModelInput& m, const std::string& reach_file);

}  // namespace reachtab::check
