// The block a reach's table takes in the table file.
#pragma once

#include "common/types.hpp"

namespace reachtab {

// Rows declared in every block: the zero row and the 18 computed rows.
inline constexpr int NROWS = COMPUTED_ROWS + 1;

// Writes the 26 lines of the reach's block to the table file open under
// `unit`: the opening line, the counts and their caption, the column
// captions and units, the zero row, the 18 rows, the closing line and an
// empty line. A failed write is fatal.
void write_reach_block(int unit, const ReachTable& table);

}  // namespace reachtab
