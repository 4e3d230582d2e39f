// Findings of a reach's table as the program computes and renders it: fields
// that print as inf, nan or a row of *, and volume or discharge that does
// not grow with depth.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "check/diagnostics.hpp"
#include "common/types.hpp"
#include "table/columns.hpp"

namespace reachtab::check {

// What is wrong with one field of the table, as bits.
enum Flaw : std::uint8_t { PRINTS_INF_BIT = 1, PRINTS_NAN_BIT = 2, PRINTS_STARS_BIT = 4, NOT_GROWING_BIT = 8 };

struct TableFlaws {
    std::uint8_t field[COMPUTED_ROWS][COLUMN_COUNT] = {};  // by row and column (table/columns.hpp)
    bool any = false;
};

// A field of a row as the table file shows it, without its leading blanks.
std::string printed(const TableRow& row, int column);

// Checks the reach's table and notes its findings at `at`.
TableFlaws check_table(const ReachTable& table, const Place& at, Diagnostics& d);

// The same for a block as text, from its FTABLE line on (a table file's,
// or one about to go into a model input), where only its printed fields
// tell: the fields of its rows that show inf, nan or a row of *.
TableFlaws check_block_text(std::int32_t number, std::string_view block, const Place& at, Diagnostics& d);

}  // namespace reachtab::check
