#include "hydraulics/power.hpp"
#include "hydraulics/precision.hpp"
#include "hydraulics/rows.hpp"

namespace reachtab::hydraulics {

template <class D>
void compute_above_bank_rows(const ReachRecord& reach, const ReachGeometry& geometry, ReachTable& table) {
    // Held apart from the table, as in the rows below bank-full: the rows
    // written cannot change them.
    const ReachRecord r = reach;
    const ReachGeometry g = geometry;
    // 1. The channel at bank-full height: its flow area and wetted perimeter,
    //    which it keeps on every row above, as it keeps the bank-full row's
    //    roughness (a product that is not rounded here).
    const float ABF = single((wide<D>(r.W1) + r.W2) / 2 * r.BKFH);
    const float bank = single(wide<D>(r.BKFH) / g.COSTH);
    const float PBF = single((wide<D>(bank) + bank) + r.W1);
    const D channel_roughness = wide<D>(r.NCH) * CHFAC[IN_BANK_ROWS - 1];

    for (int row = IN_BANK_ROWS; row < COMPUTED_ROWS; ++row) {
        TableRow& out = table.rows[row];
        const float DEPTH = out.DEPTH;
        // HAB enters only where the height above bank-full is doubled; the
        // areas take the difference unrounded.
        const float HAB = single(wide<D>(DEPTH) - r.BKFH);
        const D above = wide<D>(DEPTH) - r.BKFH;
        // Channel plus two floodplain wedges, each (DEPTH - BKFH) / SFP wide.
        const float TW = single((wide<D>(HAB) + HAB) / r.SFP + r.W2);
        out.AREA = single(acres<D>(TW, r.LENGTH));

        // 2. The channel: the bank-full trapezoid and the rectangle on it.
        const float ACH = single(above * r.W2 + ABF);
        const float channel_volume = single(acres<D>(ACH, r.LENGTH));
        const float RHCH = single(wide<D>(ACH) / PBF);
        const float QCH = single(wide<D>(ACH) * MANNING * library_float<D>(RHCH, power(RHCH, RADIUS_EXPONENT)) *
                                 g.ROOT_SLOPE / channel_roughness);

        // 3. The floodplain: both wedges together; its volume and discharge
        //    enter their sums unrounded.
        const float AFP = single(above * above / r.SFP);
        out.VOLUME = single(acres<D>(AFP, r.LENGTH) + channel_volume);
        const float PFP = single((wide<D>(HAB) + HAB) / g.SINPHI);
        const float RHFP = single(wide<D>(AFP) / PFP);
        const float NRUF = single(wide<D>(r.NFP) * FPFAC[row - IN_BANK_ROWS]);
        out.DISCH = single(
            wide<D>(AFP) * MANNING * library_float<D>(RHFP, power(RHFP, RADIUS_EXPONENT)) * g.ROOT_SLOPE / NRUF + QCH);
        out.FLO_THRU = flow_through<D>(out.VOLUME, out.DISCH);
    }
}

// The plain form, and the one with the NaN rule written out (precision.hpp).
template void compute_above_bank_rows<double>(const ReachRecord&, const ReachGeometry&, ReachTable&);
template void compute_above_bank_rows<Ruled>(const ReachRecord&, const ReachGeometry&, ReachTable&);

}  // namespace reachtab::hydraulics
