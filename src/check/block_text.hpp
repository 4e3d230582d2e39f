// The bytes the program writes for a reach's block, made by its own block
// writer: the check compares table files with exactly these.
#pragma once

#include <string_view>

#include "common/types.hpp"

namespace reachtab::check {

// The block writer writes through a runtime unit; this one's file is a pipe
// the check reads back at once, so a block costs no disk and no memory
// beyond itself.
struct BlockText {
    int unit = -1;
    int read_fd = -1;
    char bytes[1 << 14];  // a block takes about 1.4 kB
    std::size_t length = 0;
};

// Connects `unit` to a fresh pipe. 0, or the error number.
int open_block_text(BlockText& b, int unit);

// The 26 lines of the reach's block, line ends included; valid until the
// next call.
std::string_view block_text(BlockText& b, const ReachTable& table);

}  // namespace reachtab::check
