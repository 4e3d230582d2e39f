// The blocks that go into a model input: taken from a table file as
// reachtab writes it, or computed from a reach file with reachtab's own
// reader, hydraulics and block layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/types.hpp"
#include "splice/checked.hpp"
#include "splice/findings.hpp"

namespace reachtab::splice {

struct NewBlock {
    std::int32_t number = 0;
    long line = 0;     // its FTABLE line in the table file, or its reach line
    std::string text;  // its lines from FTABLE to END FTABLE, each ended by "\n"
};

struct NewBlocks {
    std::string file;              // the table file or reach file they come from
    std::vector<NewBlock> blocks;  // in the order of the file
    bool from_reach_file = false;  // `file` is a reach file, whose lines are checked before the blocks go in
    Checked checked;               // from a reach file: its lines' findings, made as they were read
};

// The outcome of taking blocks from a file: 0 with the blocks; else a
// failure to open or read the file as an error number, or the refusal in
// `why`.
struct Taken {
    int error = 0;
    bool refused = false;
    Finding why{NO_TABLES, {}, 0, 1, {}};  // with `refused`
};

// Every block of a table file: blank lines between blocks, each block whole
// from its FTABLE line to its END FTABLE line with the same number.
Taken read_table_file(const std::string& path, NewBlocks& out);

// The block of every reach reachtab tabulates from the reach file. A line
// where reachtab stops with an error is refused: a run cut short is no set
// of tables to put in.
Taken compute_blocks(const std::string& path, NewBlocks& out);

// The block of one reach's table, from its reach line `line`, put behind
// the others. A reach number that its block shows as **** is refused: it
// names no block of a model input.
Taken add_block(NewBlocks& out, const ReachTable& table, long line);

// A number twice among the blocks, refused with the later one's line.
Taken refuse_twice(const NewBlocks& blocks);

}  // namespace reachtab::splice
