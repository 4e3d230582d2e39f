// A reach's rating curves as an inline SVG drawing: discharge, volume and
// surface area against depth, side by side, with the bank-full depth marked
// and the unsound points drawn as such. The rules that pick a panel's
// scale and its unsound points are calls of their own, so that every
// drawing of the curves follows them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check/table_check.hpp"
#include "common/types.hpp"
#include "table/columns.hpp"

namespace reachtab::check {

// A panel: a column of the table against depth, in a colour of its own.
struct Curve {
    int column;  // of the table (table/columns.hpp), which names it and its unit
    const char* colour;
};
inline constexpr int PANELS = 3;
inline constexpr Curve CURVES[PANELS] = {
    {DISCH_COLUMN, "#1f5fa8"},
    {VOLUME_COLUMN, "#2e7d32"},
    {AREA_COLUMN, "#b5590b"},
};

// A value axis: from lo to hi, linear with ticks `step` apart, or
// logarithmic by whole decades.
struct Axis {
    double lo = 0, hi = 1;
    double step = 0.2;  // between ticks of a linear axis
    bool log = false;
};

// The axis of a panel's values (infinities and nans are left out):
// logarithmic when none is negative and the positive ones span more than
// three decades, else linear from zero.
Axis value_axis(const std::vector<double>& values);

// The value axis of a column's panel: that of the zero row's 0 and the
// column's 18 computed values.
Axis panel_axis(const ReachTable& table, int column);

// True when the point of computed row `row` in the panel of `column` is
// unsound: its value or its depth prints as inf, nan or stars, or its
// value does not grow with depth.
inline bool unsound_point(const TableFlaws& flaws, int row, int column) {
    return (flaws.field[row][column] | flaws.field[row][DEPTH_COLUMN]) != 0;
}

std::string rating_chart(const ReachRecord& reach, const ReachTable& table, const TableFlaws& flaws);

}  // namespace reachtab::check
