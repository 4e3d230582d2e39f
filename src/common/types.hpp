// The records a reach passes through on its way from its line in the reach
// file to its block in the table file. All values are single-precision reals
// and 32-bit integers, named as in the console caption and the column captions.
#pragma once

#include <array>
#include <cstdint>

namespace reachtab {

// One line of the reach file.
struct ReachRecord {
    std::int32_t RCH = 0;  // reach number; names the table block
    float LENGTH = 0;      // miles
    float ELUP = 0;        // bed elevation upstream, feet
    float ELDN = 0;        // bed elevation downstream, feet
    float W1 = 0;          // channel width at the bed, feet
    float W2 = 0;          // channel width at bank-full height, feet
    float BKFH = 0;        // bank-full height, feet
    float SFP = 0;         // floodplain side slope, rise over run
    float NCH = 0;         // channel roughness multiplier
    float NFP = 0;         // floodplain roughness multiplier
};

// Values derived once from a reach's record that every row of its table
// shares. The depth increment DINC is not one of them: it doubles before
// rows 7 and 10, so it stays with the depth schedule that fills in DEPTH.
struct ReachGeometry {
    float SLOPE = 0;       // bed slope, feet per foot
    float ROOT_SLOPE = 0;  // SLOPE^0.5, a factor of every discharge
    float THETA = 0;       // bank angle from the vertical, radians
    float COSTH = 0;
    float PHI = 0;  // floodplain angle from the horizontal, radians
    float SINPHI = 0;
};

// One computed row of a table block.
struct TableRow {
    float DEPTH = 0;     // feet
    float AREA = 0;      // acres
    float VOLUME = 0;    // acre-feet
    float DISCH = 0;     // cubic feet per second
    float FLO_THRU = 0;  // minutes
};

inline constexpr int COMPUTED_ROWS = 18;
inline constexpr int IN_BANK_ROWS = 9;

// The 18 computed rows of one reach in order of rising depth: rows 1 to 9
// lie within the channel, rows 10 to 18 above bank-full height.
struct ReachTable {
    std::int32_t RCH = 0;
    std::array<TableRow, COMPUTED_ROWS> rows{};
};

}  // namespace reachtab
