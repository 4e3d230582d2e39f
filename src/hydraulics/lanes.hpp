// The batch rows for each instruction set, for compute_tables and for the
// tests that hold each one to compute_table.
#pragma once

#include "common/types.hpp"

namespace reachtab::hydraulics {

// The tables of reach[0] to reach[n - 1] into table[0] to table[n - 1]: 2
// reaches at a time in SSE2's double lanes, which every x86-64 processor has
// (elsewhere, in the compiler's plain vectors).
void compute_tables_sse2(const ReachRecord* reach, int n, ReachTable* table);

// The same, 4 reaches at a time in AVX2's; only where avx2_available().
void compute_tables_avx2(const ReachRecord* reach, int n, ReachTable* table);

// power(x[i], RADIUS_EXPONENT) into out[i] for i below n, in each
// instruction set's lanes as the batch rows take them; for the check that
// holds the lanes' power to the scalar one on every float.
void radius_powers_sse2(const float* x, int n, float* out);
void radius_powers_avx2(const float* x, int n, float* out);

// static_cast<float>(std::cos(double(x[i]))), and the same of std::sin and
// std::atan, into cosine[i], sine[i] and arc_tangent[i] for i below n, in
// each instruction set's lanes as the batch rows take them; for the check
// that holds the lanes' angles to the library on every float.
void angles_sse2(const float* x, int n, float* cosine, float* sine, float* arc_tangent);
void angles_avx2(const float* x, int n, float* cosine, float* sine, float* arc_tangent);

// Whether the processor and the system running this program take AVX2.
bool avx2_available();

}  // namespace reachtab::hydraulics
