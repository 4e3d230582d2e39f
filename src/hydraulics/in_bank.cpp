#include "hydraulics/power.hpp"
#include "hydraulics/precision.hpp"
#include "hydraulics/rows.hpp"

namespace reachtab::hydraulics {

template <class D>
void compute_in_bank_rows(const ReachRecord& reach, const ReachGeometry& geometry, ReachTable& table) {
    // The reach's values held apart from the table, so that the compiler
    // knows the rows written cannot change them and takes what every row
    // shares (the widths' slope over the bank-full height) once.
    const ReachRecord r = reach;
    const ReachGeometry g = geometry;
    for (int row = 0; row < IN_BANK_ROWS; ++row) {
        TableRow& out = table.rows[row];
        const float DEPTH = out.DEPTH;
        // The top width grows linearly from W1 at the bed to W2 at bank-full.
        const float TW = single((wide<D>(r.W2) - r.W1) / r.BKFH * DEPTH + r.W1);
        const float XA = single((wide<D>(TW) + r.W1) / 2 * DEPTH);
        // Bed plus two banks, each DEPTH / COSTH long.
        const float bank = single(wide<D>(DEPTH) / g.COSTH);
        const float WP = single((wide<D>(bank) + bank) + r.W1);
        const float HR = single(wide<D>(XA) / WP);
        const float NRUF = single(wide<D>(r.NCH) * CHFAC[row]);
        out.AREA = single(acres<D>(TW, r.LENGTH));
        out.VOLUME = single(acres<D>(XA, r.LENGTH));
        out.DISCH =
            single(wide<D>(XA) * MANNING * library_float<D>(HR, power(HR, RADIUS_EXPONENT)) * g.ROOT_SLOPE / NRUF);
        out.FLO_THRU = flow_through<D>(out.VOLUME, out.DISCH);
    }
}

// The plain form, and the one with the NaN rule written out (precision.hpp).
template void compute_in_bank_rows<double>(const ReachRecord&, const ReachGeometry&, ReachTable&);
template void compute_in_bank_rows<Ruled>(const ReachRecord&, const ReachGeometry&, ReachTable&);

}  // namespace reachtab::hydraulics
