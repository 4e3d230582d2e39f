#include <cmath>

#include "hydraulics/hydraulics.hpp"
#include "hydraulics/precision.hpp"

namespace reachtab {

using namespace hydraulics;

namespace {
// Channel roughness factor of rows 1 to 9; the reach's NCH scales them.
constexpr float CHFAC[IN_BANK_ROWS] = {0.066f, 0.048f, 0.040f, 0.037f, 0.038f, 0.040f, 0.042f, 0.045f, 0.048f};
}  // namespace

void compute_in_bank_rows(const ReachRecord& r, ReachGeometry& g, float& DEPTH, ReachTable& table) {
    table.RCH = r.RCH;

    // 1. The values the whole table shares.
    DEPTH = 0;
    g.DINC = single(wide(r.BKFH) / 12);
    g.SLOPE = single(std::fabs(wide(r.ELUP) - r.ELDN) / (wide(r.LENGTH) * FEET_PER_MILE));
    g.THETA = single(std::atan((wide(r.W2) - r.W1) / (wide(r.BKFH) + r.BKFH)));
    g.COSTH = single(std::cos(wide(g.THETA)));
    g.PHI = single(std::atan(wide(r.SFP)));
    g.SINPHI = single(std::sin(wide(g.PHI)));
    // The same power on every row: taken once, it is the same value.
    const float ROOT_SLOPE = power(g.SLOPE, SLOPE_EXPONENT);

    // 2. Rows 1 to 6 advance by a twelfth of the bank-full height, rows 7 to
    //    9 by a sixth. The depth is a running sum, rounded at every step.
    for (int row = 0; row < IN_BANK_ROWS; ++row) {
        if (row == 6) g.DINC = single(wide(g.DINC) + g.DINC);
        TableRow& out = table.rows[row];
        DEPTH = single(wide(DEPTH) + g.DINC);
        // The top width grows linearly from W1 at the bed to W2 at bank-full.
        float TW = single((wide(r.W2) - r.W1) / r.BKFH * DEPTH + r.W1);
        float XA = single((wide(TW) + r.W1) / 2 * DEPTH);
        // Bed plus two banks, each DEPTH / COSTH long.
        float bank = single(wide(DEPTH) / g.COSTH);
        float WP = single((wide(bank) + bank) + r.W1);
        float HR = single(wide(XA) / WP);
        float NRUF = single(wide(r.NCH) * CHFAC[row]);
        out.DEPTH = DEPTH;
        out.AREA = single(acres(TW, r.LENGTH));
        out.VOLUME = single(acres(XA, r.LENGTH));
        out.DISCH = single(wide(XA) * MANNING * power(HR, RADIUS_EXPONENT) * ROOT_SLOPE / NRUF);
        out.FLO_THRU = flow_through(out.VOLUME, out.DISCH);
    }
}

}  // namespace reachtab
