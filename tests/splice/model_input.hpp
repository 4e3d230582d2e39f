// A model input made for the tests: other sections around the FTABLES
// section, comments, a lake's block of another shape, a reach block out of
// date, one up to date, and room for the blocks of reaches 2 and 4, which
// it lacks. Built from its pieces, so that the result a splice must give
// is built from the same pieces.
#pragma once

#include <cstddef>
#include <string>

#include "splice/run_splice.hpp"

namespace reachtab::e2e {

// The lake: three rows of four columns, closed without a blank before its number.
inline const std::string LAKE_BLOCK =
    "  FTABLE    900\n"
    " ROWS COLS ***\n"
    "    3    4\n"
    "     DEPTH      AREA    VOLUME     DISCH ***\n"
    "       0.0      40.0       0.0       0.0\n"
    "       2.0      42.0      82.0      10.0\n"
    "       4.0      45.0     169.0      60.0\n"
    "  END FTABLE900\n";

inline const std::string BEFORE_SECTION =
    "RUN\n"
    "\n"
    "GLOBAL\n"
    "  test basin: reaches 1 to 4 and the lake\n"
    "  START       2001/01/01        END    2001/12/31\n"
    "END GLOBAL\n"
    "\n"
    "*** the tables follow the operations; FTABLES is the section below\n"
    "OPN SEQUENCE\n"
    "    INGRP              INDELT 01:00\n"
    "      RCHRES       1\n"
    "      RCHRES     900\n"
    "    END INGRP\n"
    "END OPN SEQUENCE\n"
    "\n"
    "FTABLES       *** reaches, then the lake\n"
    "*** reach 1: surveyed 1998\n";

// Reach 1's block as an older run wrote it: another flow-through time.
inline std::string old_block_1() {
    std::string b = block_lines(1);
    const std::size_t at = b.find("246.4");
    b.replace(at, 5, "250.0");
    return b;
}

inline const std::string AFTER_1 = "\n";
inline const std::string BEFORE_3 = "*** reach 3\n";
inline const std::string AFTER_3 = "\n";
inline const std::string BEFORE_LAKE = "*** the lake: stage and storage from the survey\n";
inline const std::string AFTER_SECTION =
    "\n"
    "END FTABLES\n"
    "\n"
    "EXT SOURCES\n"
    "WDM     39 PREC     ENGL    1.0          RCHRES   1     EXTNL  PREC\n"
    "END EXT SOURCES\n"
    "\n"
    "END RUN";  // the last line has no line end

// The model input as the tests write it.
inline std::string model_input() {
    return BEFORE_SECTION + old_block_1() + AFTER_1 + BEFORE_3 + block_lines(3) + AFTER_3 + BEFORE_LAKE + LAKE_BLOCK +
           AFTER_SECTION;
}

// What splicing reaches 1 to 4 into it must give: 1 replaced, 3 as it was,
// 2 before reach 3's comment, 4 before the lake's comment, each added block
// with its empty line; every other byte as it was.
inline std::string spliced_model_input() {
    return BEFORE_SECTION + block_lines(1) + AFTER_1 + worked_block(2) + BEFORE_3 + block_lines(3) + AFTER_3 +
           worked_block(4) + BEFORE_LAKE + LAKE_BLOCK + AFTER_SECTION;
}

inline std::string four_reaches() { return worked_line(1) + worked_line(2) + worked_line(3) + worked_line(4); }
inline std::string four_blocks() { return worked_block(1) + worked_block(2) + worked_block(3) + worked_block(4); }

}  // namespace reachtab::e2e
