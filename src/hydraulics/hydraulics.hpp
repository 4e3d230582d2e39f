// The rows of a reach's table: depth against surface area, volume, discharge
// and flow-through time, by Manning's equation in US customary units.
//
// Every named value is a float when it is assigned. Each formula is evaluated
// in double precision, in the order written, with roundings to float only
// where a comment says so; the tables modellers compare with depend on it.
#pragma once

#include "common/types.hpp"

namespace reachtab {

// The reach's whole table: the geometry and depths every row shares, then
// rows 1 to 9 within the channel, then rows 10 to 18 above bank-full height.
ReachTable compute_table(const ReachRecord& reach);

// The tables of reach[0] to reach[n - 1] into table[0] to table[n - 1], each
// bit for bit compute_table's, several reaches at a time.
void compute_tables(const ReachRecord* reach, int n, ReachTable* table);

}  // namespace reachtab
