// The rows of a reach's table: depth against surface area, volume, discharge
// and flow-through time, by Manning's equation in US customary units.
//
// Every named value is a float when it is assigned. Each formula is evaluated
// in double precision, in the order written, with roundings to float only
// where a comment says so; the tables modellers compare with depend on it.
#pragma once

#include "common/types.hpp"

namespace reachtab {

// Derives the reach's geometry and rows 1 to 9, the depths from a twelfth of
// the bank-full height up to it, in a trapezoidal channel. Leaves in `DEPTH`
// and `geometry.DINC` where the depth schedule stands after row 9.
void compute_in_bank_rows(const ReachRecord& reach, ReachGeometry& geometry, float& DEPTH, ReachTable& table);

// Continues the depth schedule with rows 10 to 18, up to four times the
// bank-full height: the channel's vertical extension and two floodplain
// wedges, each with its own share of the discharge.
void compute_above_bank_rows(const ReachRecord& reach, ReachGeometry& geometry, float DEPTH, ReachTable& table);

// The reach's whole table: the rows within the channel, then those above.
ReachTable compute_table(const ReachRecord& reach);

}  // namespace reachtab
