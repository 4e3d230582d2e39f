// A reach's rating curves as an inline SVG drawing: discharge, volume and
// surface area against depth, side by side, with the bank-full depth marked
// and the unsound points drawn as such.
#pragma once

#include <string>

#include "check/table_check.hpp"
#include "common/types.hpp"

namespace reachtab::check {

std::string rating_chart(const ReachRecord& reach, const ReachTable& table, const TableFlaws& flaws);

}  // namespace reachtab::check
