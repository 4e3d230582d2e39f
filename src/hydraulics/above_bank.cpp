#include "hydraulics/power.hpp"
#include "hydraulics/precision.hpp"
#include "hydraulics/rows.hpp"

namespace reachtab::hydraulics {

void compute_above_bank_rows(const ReachRecord& reach, const ReachGeometry& geometry, ReachTable& table) {
    // Held apart from the table, as in the rows below bank-full: the rows
    // written cannot change them.
    const ReachRecord r = reach;
    const ReachGeometry g = geometry;
    // 1. The channel at bank-full height: its flow area and wetted perimeter,
    //    which it keeps on every row above, as it keeps the bank-full row's
    //    roughness (a product that is not rounded here).
    const float ABF = single((wide(r.W1) + r.W2) / 2 * r.BKFH);
    const float bank = single(wide(r.BKFH) / g.COSTH);
    const float PBF = single((wide(bank) + bank) + r.W1);
    const double channel_roughness = wide(r.NCH) * CHFAC[IN_BANK_ROWS - 1];

    for (int row = IN_BANK_ROWS; row < COMPUTED_ROWS; ++row) {
        TableRow& out = table.rows[row];
        const float DEPTH = out.DEPTH;
        // HAB enters only where the height above bank-full is doubled; the
        // areas take the difference unrounded.
        const float HAB = single(wide(DEPTH) - r.BKFH);
        const double above = wide(DEPTH) - r.BKFH;
        // Channel plus two floodplain wedges, each (DEPTH - BKFH) / SFP wide.
        const float TW = single((wide(HAB) + HAB) / r.SFP + r.W2);
        out.AREA = single(acres(TW, r.LENGTH));

        // 2. The channel: the bank-full trapezoid and the rectangle on it.
        const float ACH = single(above * r.W2 + ABF);
        const float channel_volume = single(acres(ACH, r.LENGTH));
        const float RHCH = single(wide(ACH) / PBF);
        const float QCH = single(wide(ACH) * MANNING * power(RHCH, RADIUS_EXPONENT) * g.ROOT_SLOPE / channel_roughness);

        // 3. The floodplain: both wedges together; its volume and discharge
        //    enter their sums unrounded.
        const float AFP = single(above * above / r.SFP);
        out.VOLUME = single(acres(AFP, r.LENGTH) + channel_volume);
        const float PFP = single((wide(HAB) + HAB) / g.SINPHI);
        const float RHFP = single(wide(AFP) / PFP);
        const float NRUF = single(wide(r.NFP) * FPFAC[row - IN_BANK_ROWS]);
        out.DISCH = single(wide(AFP) * MANNING * power(RHFP, RADIUS_EXPONENT) * g.ROOT_SLOPE / NRUF + QCH);
        out.FLO_THRU = flow_through(out.VOLUME, out.DISCH);
    }
}

}  // namespace reachtab::hydraulics
