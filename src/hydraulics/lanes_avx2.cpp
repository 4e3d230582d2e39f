// The batch rows in AVX2's lanes. Everything this file includes from
// elsewhere comes before the target is set, so that no function shared with
// the rest of the program is compiled with AVX2 instructions here. Other
// compilers and processors (the page's build) take the same rows in plain
// lanes and never choose them.
#include <cmath>
#include <cstdint>

#include "common/types.hpp"
#include "hydraulics/angle_tables.hpp"
#include "hydraulics/hydraulics.hpp"
#include "hydraulics/lanes.hpp"
#include "hydraulics/power.hpp"
#include "hydraulics/power_tables.hpp"
#include "hydraulics/precision.hpp"
#include "hydraulics/rows.hpp"

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#include <immintrin.h>
#define REACHTAB_AVX2 1
#define LANES_CONVERT_AVX 1
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#define LANES 4
#include "hydraulics/lane_rows.hpp"

namespace reachtab::hydraulics {

void compute_tables_avx2(const ReachRecord* reach, int n, ReachTable* table) { compute_batches(reach, n, table); }

void radius_powers_avx2(const float* x, int n, float* out) { radius_powers(x, n, out); }

void angles_avx2(const float* x, int n, float* cosine, float* sine, float* arc_tangent) {
    angles(x, n, cosine, sine, arc_tangent);
}

}  // namespace reachtab::hydraulics

#ifdef REACHTAB_AVX2
#pragma GCC pop_options
#endif

namespace reachtab::hydraulics {

bool avx2_available() {
#ifdef REACHTAB_AVX2
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

}  // namespace reachtab::hydraulics
