// The fields of a block's row records laid out several at a time in AVX2's
// lanes, for render_block and for the checks that hold the lanes to the
// fields laid one by one (tests/table).
#pragma once

#include <cstddef>

#include "common/types.hpp"

namespace reachtab::row_lanes {

// Whether this build has the AVX2 layout at all (g++ on x86-64); elsewhere
// lay_out_rows lays the fields one by one.
bool built();

// Lays the fields of the table's computed rows over row records whose lines
// start at first_row, one record every ROW_FORMAT.max_chars characters,
// byte for byte what the records' field renderers write. Writes only inside
// those lines and puts each line's end in place. Only where built() and the
// processor takes AVX2 (hydraulics::avx2_available()).
void lay_out_rows(const ReachTable& table, char* first_row);

}  // namespace reachtab::row_lanes

namespace reachtab {

// render_block with every row field laid out one by one, whatever the
// processor: what the lanes are held to.
std::size_t render_block_one_by_one(const ReachTable& table, char* out);

}  // namespace reachtab
