#include <cmath>

#include "hydraulics/power.hpp"
#include "hydraulics/precision.hpp"
#include "hydraulics/rows.hpp"

namespace reachtab::hydraulics {

ReachGeometry derive_geometry(const ReachRecord& r, ReachTable& table) {
    // 1. The bed slope, whichever way the reach falls, and its square root,
    //    which enters every row's discharge.
    ReachGeometry g;
    g.SLOPE = single(std::fabs(wide(r.ELUP) - r.ELDN) / (wide(r.LENGTH) * FEET_PER_MILE));
    g.ROOT_SLOPE = root(g.SLOPE);
    // 2. The angles of the banks and of the floodplain, each rounded before
    //    its cosine or sine is taken.
    g.THETA = single(std::atan((wide(r.W2) - r.W1) / (wide(r.BKFH) + r.BKFH)));
    g.COSTH = single(std::cos(wide(g.THETA)));
    g.PHI = single(std::atan(wide(r.SFP)));
    g.SINPHI = single(std::sin(wide(g.PHI)));

    // 3. The depth schedule: rows 1 to 6 advance by a twelfth of the
    //    bank-full height, rows 7 to 9 by a sixth, rows 10 to 18 by a third.
    //    The depth is a running sum, rounded at every step, not a product.
    float DINC = single(wide(r.BKFH) / 12);
    float DEPTH = 0;
    for (int row = 0; row < COMPUTED_ROWS; ++row) {
        if (row == 6 || row == IN_BANK_ROWS) DINC = single(wide(DINC) + DINC);  // before rows 7 and 10
        DEPTH = single(wide(DEPTH) + DINC);
        table.rows[row].DEPTH = DEPTH;
    }
    return g;
}

}  // namespace reachtab::hydraulics
