// The three steps of a reach's table, in the order compute_table takes them;
// for the files of this folder only. D is the formulas' double: plain, or
// ruled for a table with a NaN (precision.hpp).
#pragma once

#include "common/types.hpp"

namespace reachtab::hydraulics {

// Channel roughness factor of rows 1 to 9; the reach's NCH scales them.
// Above bank-full the channel keeps the factor of the bank-full row.
inline constexpr float CHFAC[IN_BANK_ROWS] = {0.066f, 0.048f, 0.040f, 0.037f, 0.038f, 0.040f, 0.042f, 0.045f, 0.048f};

// Floodplain roughness factor of rows 10 to 18; the reach's NFP scales them.
inline constexpr float FPFAC[COMPUTED_ROWS - IN_BANK_ROWS] = {0.067f, 0.090f, 0.102f, 0.102f, 0.102f,
                                                              0.102f, 0.102f, 0.102f, 0.102f};

// 1. The values the whole table shares, and the DEPTH of every row.
template <class D>
ReachGeometry derive_geometry(const ReachRecord& reach, ReachTable& table);

// 2. The rest of rows 1 to 9, the depths from a twelfth of the bank-full
//    height up to it, in a trapezoidal channel.
template <class D>
void compute_in_bank_rows(const ReachRecord& reach, const ReachGeometry& geometry, ReachTable& table);

// 3. The rest of rows 10 to 18, up to four times the bank-full height: the
//    channel's vertical extension and two floodplain wedges, each with its
//    own share of the discharge.
template <class D>
void compute_above_bank_rows(const ReachRecord& reach, const ReachGeometry& geometry, ReachTable& table);

}  // namespace reachtab::hydraulics
