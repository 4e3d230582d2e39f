#include "hydraulics/hydraulics.hpp"
#include "hydraulics/lanes.hpp"
#include "hydraulics/rows.hpp"

namespace reachtab {

ReachTable compute_table(const ReachRecord& reach) {
    ReachTable table;
    table.RCH = reach.RCH;
    const ReachGeometry geometry = hydraulics::derive_geometry(reach, table);
    hydraulics::compute_in_bank_rows(reach, geometry, table);
    hydraulics::compute_above_bank_rows(reach, geometry, table);
    return table;
}

void compute_tables(const ReachRecord* reach, int n, ReachTable* table) {
    // The lanes a build takes: the widest the processor has, unless the
    // build names one (REACHTAB_LANES: sse2, avx2 or scalar).
#if defined(REACHTAB_LANES_SCALAR)
    for (int i = 0; i < n; ++i) table[i] = compute_table(reach[i]);
#elif defined(REACHTAB_LANES_SSE2)
    hydraulics::compute_tables_sse2(reach, n, table);
#elif defined(REACHTAB_LANES_AVX2)
    hydraulics::compute_tables_avx2(reach, n, table);
#else
    static const bool avx2 = hydraulics::avx2_available();
    if (avx2)
        hydraulics::compute_tables_avx2(reach, n, table);
    else
        hydraulics::compute_tables_sse2(reach, n, table);
#endif
}

}  // namespace reachtab
