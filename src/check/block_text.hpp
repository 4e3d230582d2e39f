// The bytes the program writes for reaches' blocks, made by its own block
// writer: the check compares table files with exactly these.
#pragma once

#include <string_view>

#include "common/types.hpp"

namespace reachtab::check {

// Blocks written at most before they are taken back: well below a pipe's
// capacity and the unit's buffer.
inline constexpr int BLOCKS_AT_ONCE = 32;
// Lines of a block: opening, counts and their caption, column captions and
// units, the zero row, 18 rows, the closing line and an empty line.
inline constexpr int BLOCK_LINES = 26;

// The block writer writes through a runtime unit; this one's file is a pipe
// the check reads back, so blocks cost no disk and no memory beyond a few.
struct BlockText {
    int unit = -1;
    int read_fd = -1;
    char bytes[BLOCKS_AT_ONCE * 2048];  // a block takes about 1.4 kB
};

// Connects `unit` to a fresh pipe. 0, or the error number.
int open_block_text(BlockText& b, int unit);

// Writes the reach's block; at most BLOCKS_AT_ONCE before take_blocks.
void write_block(BlockText& b, const ReachTable& table);

// The blocks written since the last call, in order, line ends included;
// valid until the next call.
std::string_view take_blocks(BlockText& b);

}  // namespace reachtab::check
