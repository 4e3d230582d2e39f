#include "hydraulics/lanes.hpp"

#define LANES 2
#include "hydraulics/lane_rows.hpp"

namespace reachtab::hydraulics {

void compute_tables_sse2(const ReachRecord* reach, int n, ReachTable* table) { compute_batches(reach, n, table); }

}  // namespace reachtab::hydraulics
