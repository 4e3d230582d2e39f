#include "hydraulics/hydraulics.hpp"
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

}  // namespace reachtab
