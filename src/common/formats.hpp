// The eleven format texts that lay out every line the program reads or writes,
// known by their numeric labels. They are data: the runtime interprets them.
#pragma once

#include <string_view>

namespace reachtab::formats {

// Reach line (read).
inline constexpr std::string_view F1000 = "(I5,9F8.0)";
// Table block: opening line, counts, one row, caption of the counts, closing
// line with its empty line, column captions, column units, zero row.
inline constexpr std::string_view F2000 = "('  FTABLE    ',I4)";
inline constexpr std::string_view F2010 = "(I5,'    4')";
inline constexpr std::string_view F2020 = "(F10.3,F10.3,F10.2,F10.2,F10.1)";
inline constexpr std::string_view F2030 = "(' ROWS COLS ***')";
inline constexpr std::string_view F2040 = "('  END FTABLE',I4,/)";
inline constexpr std::string_view F2050 = "('     DEPTH      AREA    VOLUME     DISCH  FLO-THRU ***')";
inline constexpr std::string_view F2060 = "('      (FT)   (ACRES)   (AC-FT)     (CFS)     (MIN) ***')";
inline constexpr std::string_view F2070 = "('      .000      .000     .0000      .000       0.0')";
// Console: caption with its empty line, echo of one reach.
inline constexpr std::string_view F2080 =
    "(1X,'  RCH  LENGTH    ELUP    ELDN      W1      W2    BKFH','     SFP     NCH     NFP',/)";
inline constexpr std::string_view F2090 = "(1X,I5,F8.3,2F8.1,2F8.1,F8.2,3F8.3)";

}  // namespace reachtab::formats
