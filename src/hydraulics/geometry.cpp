#include <cmath>

#include "hydraulics/power.hpp"
#include "hydraulics/precision.hpp"
#include "hydraulics/rows.hpp"

namespace reachtab::hydraulics {

template <class D>
ReachGeometry derive_geometry(const ReachRecord& r, ReachTable& table) {
    // 1. The bed slope, whichever way the reach falls, and its square root,
    //    which enters every row's discharge.
    ReachGeometry g;
    g.SLOPE = single(magnitude(wide<D>(r.ELUP) - r.ELDN) / (wide<D>(r.LENGTH) * FEET_PER_MILE));
    g.ROOT_SLOPE = library_float<D>(g.SLOPE, root(g.SLOPE));
    // 2. The angles of the banks and of the floodplain, each rounded before
    //    its cosine or sine is taken.
    g.THETA = single(arc_tangent((wide<D>(r.W2) - r.W1) / (wide<D>(r.BKFH) + r.BKFH)));
    g.COSTH = single(cosine(wide<D>(g.THETA)));
    g.PHI = single(arc_tangent(wide<D>(r.SFP)));
    g.SINPHI = single(sine(wide<D>(g.PHI)));

    // 3. The depth schedule: rows 1 to 6 advance by a twelfth of the
    //    bank-full height, rows 7 to 9 by a sixth, rows 10 to 18 by a third.
    //    The depth is a running sum, rounded at every step, not a product.
    float DINC = single(wide<D>(r.BKFH) / 12);
    float DEPTH = 0;
    for (int row = 0; row < COMPUTED_ROWS; ++row) {
        if (row == 6 || row == IN_BANK_ROWS) DINC = single(wide<D>(DINC) + DINC);  // before rows 7 and 10
        DEPTH = single(wide<D>(DEPTH) + DINC);
        table.rows[row].DEPTH = DEPTH;
    }
    return g;
}

// The plain form, and the one with the NaN rule written out (precision.hpp).
template ReachGeometry derive_geometry<double>(const ReachRecord&, ReachTable&);
template ReachGeometry derive_geometry<Ruled>(const ReachRecord&, ReachTable&);

}  // namespace reachtab::hydraulics
