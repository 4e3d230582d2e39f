#include "hydraulics/hydraulics.hpp"
#include "hydraulics/lanes.hpp"
#include "hydraulics/precision.hpp"
#include "hydraulics/rows.hpp"

namespace reachtab {

namespace {

template <class D>
ReachTable table_in(const ReachRecord& reach) {
    ReachTable table;
    table.RCH = reach.RCH;
    const ReachGeometry geometry = hydraulics::derive_geometry<D>(reach, table);
    hydraulics::compute_in_bank_rows<D>(reach, geometry, table);
    hydraulics::compute_above_bank_rows<D>(reach, geometry, table);
    return table;
}

bool holds_nan(const ReachTable& t) {
    bool nan = false;
    for (const TableRow& r : t.rows)
        nan |= r.DEPTH != r.DEPTH || r.AREA != r.AREA || r.VOLUME != r.VOLUME || r.DISCH != r.DISCH ||
               r.FLO_THRU != r.FLO_THRU;
    return nan;
}

}  // namespace

ReachTable compute_table(const ReachRecord& reach) {
    // In plain doubles; a table with a NaN anywhere again with the NaN rule
    // written out, so that which NaN it shows is the same on every machine.
    // A table without one is the same either way: a NaN anywhere in the
    // formulas reaches one of the table's values, as every value they derive
    // enters one through operations that keep a NaN.
    const ReachTable table = table_in<double>(reach);
    return holds_nan(table) ? table_in<hydraulics::Ruled>(reach) : table;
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
