/*
 * Builds the shared lane rows two wide, giving compute_tables its path when avx2_available() is
 * false.
 */
#include "hydraulics/lanes.hpp"

// Must come before the include, whose rows take their width from it.
#define LANES 2
#include "hydraulics/lane_rows.hpp"

namespace reachtab::hydraulics {

void compute_tables_sse2(const ReachRecord* reach, int n, ReachTable* table) { compute_batches(reach, n, table); }

void radius_powers_sse2(const float* x, int n, float* out) { radius_powers(x, n, out); }

void angles_sse2(const float* x, int n, float* cosine, float* sine, float* arc_tangent) {
    angles(x, n, cosine, sine, arc_tangent);
}

}  // namespace reachtab::hydraulics
