// The block a reach's table takes in the table file.
#pragma once

#include <cstddef>

#include "common/formats.hpp"
#include "common/types.hpp"
#include "runtime/format.hpp"
#include "table/columns.hpp"

namespace reachtab {

// Rows declared in every block: the zero row and the 18 computed rows.
inline constexpr int NROWS = COMPUTED_ROWS + 1;

// The records of a block, in order: the opening line, the counts' caption,
// the counts, the column captions and units, the zero row, one row record
// per computed row, and the closing line with the empty line behind it.
namespace block {
inline constexpr rt::Format OPENING = rt::compile_format(formats::BLOCK_OPENING);
inline constexpr rt::Format COUNTS_CAPTION = rt::compile_format(formats::COUNTS_CAPTION);
inline constexpr rt::Format COUNTS = rt::compile_format(formats::COUNTS);
inline constexpr rt::Format COLUMN_CAPTIONS = rt::compile_format(formats::COLUMN_CAPTIONS);
inline constexpr rt::Format COLUMN_UNITS = rt::compile_format(formats::COLUMN_UNITS);
inline constexpr rt::Format ZERO_ROW = rt::compile_format(formats::ZERO_ROW);
inline constexpr const rt::Format& ROW = ROW_FORMAT;  // one field per column (columns.hpp)
inline constexpr rt::Format CLOSING = rt::compile_format(formats::BLOCK_CLOSING);

// Sums a measure of the block's records over all of them.
template <class Measure>
constexpr int over_records(Measure m) {
    return m(OPENING) + m(COUNTS_CAPTION) + m(COUNTS) + m(COLUMN_CAPTIONS) + m(COLUMN_UNITS) + m(ZERO_ROW) +
           COMPUTED_ROWS * m(ROW) + m(CLOSING);
}
}  // namespace block

// Lines of a block (26: the closing record ends with an empty line).
inline constexpr int BLOCK_LINES = block::over_records([](const rt::Format& f) { return rt::lines_of(f); });
// Characters of a block, line ends included. Every field has a fixed width,
// so every block has exactly this many.
inline constexpr std::size_t BLOCK_CHARS =
    static_cast<std::size_t>(block::over_records([](const rt::Format& f) { return f.max_chars; }));
// Room a caller gives render_block.
inline constexpr std::size_t MAX_BLOCK_CHARS = BLOCK_CHARS;

// Writes the 26 lines of the reach's block to the table file open under
// `unit`, at the end of what was written so far, as one group (see
// rt::end_group). A failed write is fatal.
void write_reach_block(int unit, const ReachTable& table);

// Lays the same block out in out[0, BLOCK_CHARS), "\n" line ends, the
// characters write_reach_block writes; returns BLOCK_CHARS. No I/O, no
// failure: for tools that take a block as bytes.
std::size_t render_block(const ReachTable& table, char* out);

}  // namespace reachtab
