// The eleven format texts that lay out every line the program reads or writes,
// named by the line they lay out; the numeric label each text is known by in
// the model's documentation stands in the comment. They are data: the
// runtime compiles them at build time and lays the lines out from them.
#pragma once

#include <string_view>

namespace reachtab::formats {

// Reach file (read).
inline constexpr std::string_view REACH_LINE = "(I5,9F8.0)";  // 1000

// Table block, in the order of its lines.
inline constexpr std::string_view BLOCK_OPENING = "('  FTABLE    ',I4)";  // 2000
inline constexpr std::string_view COUNTS_CAPTION = "(' ROWS COLS ***')";  // 2030
inline constexpr std::string_view COUNTS = "(I5,'    4')";                // 2010
inline constexpr std::string_view COLUMN_CAPTIONS =
    "('     DEPTH      AREA    VOLUME     DISCH  FLO-THRU ***')";                                               // 2050
inline constexpr std::string_view COLUMN_UNITS = "('      (FT)   (ACRES)   (AC-FT)     (CFS)     (MIN) ***')";  // 2060
inline constexpr std::string_view ZERO_ROW = "('      .000      .000     .0000      .000       0.0')";          // 2070
inline constexpr std::string_view TABLE_ROW = "(F10.3,F10.3,F10.2,F10.2,F10.1)";                                // 2020
// The closing line and the empty line behind the block.
inline constexpr std::string_view BLOCK_CLOSING = "('  END FTABLE',I4,/)";  // 2040

// Console: the caption with its empty line, then one echo line per reach.
inline constexpr std::string_view ECHO_CAPTION =
    "(1X,'  RCH  LENGTH    ELUP    ELDN      W1      W2    BKFH','     SFP     NCH     NFP',/)";  // 2080
inline constexpr std::string_view ECHO_LINE = "(1X,I5,F8.3,2F8.1,2F8.1,F8.2,3F8.3)";              // 2090

}  // namespace reachtab::formats
