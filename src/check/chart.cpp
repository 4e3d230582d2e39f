#include "check/chart.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "check/diagnostics.hpp"
#include "table/columns.hpp"

namespace reachtab::check {

namespace {

// One panel's frame in the drawing, in pixels.
// Above the plot, under the panel's title, a strip for the bank-full label:
// it never lies over the curve, wherever the curve runs.
constexpr double PANEL_W = 300, PANEL_H = 242, GAP = 20;
constexpr double LEFT = 62, RIGHT = 14, TOP = 40, BOTTOM = 40;  // margins around the plot
constexpr double LABEL_BASELINE = TOP - 6;
constexpr double LABEL_CHAR_W = 6;  // of the label's 11 px type, about

// A tick's label: short, with k or M for thousands and millions.
std::string tick_label(double v) {
    const double a = std::fabs(v);
    if (a >= 1e9 || (a > 0 && a < 1e-3)) return format("%.0e", v);
    if (a >= 1e6) return format("%gM", v / 1e6);
    if (a >= 1e4) return format("%gk", v / 1e3);
    return format("%g", v);
}

// A step of 1, 2 or 5 times a power of ten that cuts the range into about
// `parts` pieces.
double nice_step(double range, int parts) {
    const double raw = range / parts;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / p;
    return (f < 1.5 ? 1 : f < 3.5 ? 2 : f < 7.5 ? 5 : 10) * p;
}

}  // namespace

// Linear from zero, or logarithmic by whole decades when the positive values
// span more than three of them.
Axis value_axis(const std::vector<double>& values) {
    double lo = INFINITY, hi = -INFINITY, lo_pos = INFINITY;
    for (double v : values) {
        if (!std::isfinite(v)) continue;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        if (v > 0) lo_pos = std::min(lo_pos, v);
    }
    Axis a;
    if (!(hi >= lo)) return a;  // nothing finite to draw
    if (lo >= 0 && std::isfinite(lo_pos) && hi / lo_pos > 1e3) {
        a.log = true;
        a.lo = std::pow(10.0, std::floor(std::log10(lo_pos)));
        a.hi = std::pow(10.0, std::ceil(std::log10(hi)));
        if (a.hi <= a.lo) a.hi = a.lo * 10;
        return a;
    }
    a.lo = std::min(lo, 0.0);
    a.hi = std::max(hi, 0.0);
    if (a.hi == a.lo) a.hi = a.lo + 1;
    const double step = nice_step(a.hi - a.lo, 5);
    if (!std::isfinite(step) || step <= 0) return Axis{};
    a.lo = std::floor(a.lo / step) * step;
    a.hi = std::ceil(a.hi / step) * step;
    a.step = step;
    if (!(a.hi > a.lo) || !std::isfinite(a.hi - a.lo)) a = Axis{};
    return a;
}

Axis panel_axis(const ReachTable& table, int column) {
    std::vector<double> values{0};
    for (const TableRow& r : table.rows) values.push_back(value_of(r, column));
    return value_axis(values);
}

namespace {

double to_unit(const Axis& a, double v) {
    if (a.log) return (std::log10(v) - std::log10(a.lo)) / (std::log10(a.hi) - std::log10(a.lo));
    return (v - a.lo) / (a.hi - a.lo);
}

// At most a dozen ticks, whatever the values: a range that is tiny next to
// its values gets its two ends only.
std::vector<double> ticks(const Axis& a) {
    std::vector<double> t;
    if (a.log) {
        const long decades = std::lround(std::log10(a.hi / a.lo));
        const long every = decades / 8 + 1;
        for (long k = 0; k <= decades; k += every) t.push_back(a.lo * std::pow(10.0, static_cast<double>(k)));
        return t;
    }
    const double step = a.step;
    const double n = std::round((a.hi - a.lo) / step);
    if (!(n >= 1 && n <= 12)) return {a.lo, a.hi};
    for (int i = 0; i <= static_cast<int>(n); ++i) {
        const double v = a.lo + i * step;
        t.push_back(std::fabs(v) < step / 1e6 ? 0 : v);
    }
    return t;
}

void panel(std::string& s, int index, const Curve& c, const ReachRecord& reach, const ReachTable& table,
           const TableFlaws& flaws, const Axis& depth_axis) {
    const double x0 = index * (PANEL_W + GAP);
    const double pw = PANEL_W - LEFT - RIGHT, ph = PANEL_H - TOP - BOTTOM;
    const double left = x0 + LEFT, top = TOP, bottom = TOP + ph;
    const ColumnInfo& column = COLUMNS[c.column];

    // The zero row at depth 0, then the 18 computed rows.
    std::vector<double> depth{0}, value{0};
    std::vector<std::uint8_t> flaw{0};
    std::vector<std::string> label{"0"};
    for (int r = 0; r < COMPUTED_ROWS; ++r) {
        depth.push_back(table.rows[r].DEPTH);
        value.push_back(value_of(table.rows[r], c.column));
        flaw.push_back(unsound_point(flaws, r, c.column));
        label.push_back(printed(table.rows[r], c.column) + " " + column.unit + " at " +
                        printed(table.rows[r], DEPTH_COLUMN) + " " + COLUMNS[DEPTH_COLUMN].unit);
    }
    const Axis ya = value_axis(value);
    auto px = [&](double d) { return left + to_unit(depth_axis, d) * pw; };
    auto py = [&](double v) { return bottom - to_unit(ya, v) * ph; };

    s += format("<g class=\"panel\"><text class=\"title\" x=\"%.1f\" y=\"16\">%s (%s)%s</text>\n", left, column.title,
                column.unit, ya.log ? ", log scale" : "");
    s += format("<rect class=\"plot\" x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\"/>\n", left, top, pw, ph);
    for (double t : ticks(ya)) {
        const double y = py(t);
        s += format("<line class=\"grid\" x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\"/>", left, y, left + pw, y);
        s += format("<text class=\"tick\" x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\">%s</text>\n", left - 5, y + 4,
                    tick_label(t).c_str());
    }
    for (double t : ticks(depth_axis)) {
        const double x = px(t);
        s += format("<line class=\"grid\" x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\"/>", x, top, x, bottom);
        s += format("<text class=\"tick\" x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%s</text>\n", x, bottom + 15,
                    tick_label(t).c_str());
    }
    s += format("<text class=\"axis\" x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">depth (ft)</text>\n", left + pw / 2,
                bottom + 32);
    // The bank-full depth, where the floodplain starts to take water.
    if (std::isfinite(reach.BKFH) && reach.BKFH > depth_axis.lo && reach.BKFH <= depth_axis.hi) {
        const double x = px(reach.BKFH);
        s += format("<line class=\"bankfull\" x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\"/>", x, top, x, bottom);
        const std::string label = format("bank-full %g ft", reach.BKFH);
        const double half = LABEL_CHAR_W * static_cast<double>(label.size()) / 2;
        const double at = std::clamp(x, left + half, std::max(left + half, left + pw - half));
        s += format("<text class=\"bankfull-label\" x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%s</text>\n", at,
                    LABEL_BASELINE, label.c_str());
    }
    // The curve through the points that can be drawn; a point that cannot
    // breaks it.
    auto drawable = [&](std::size_t i) {
        return std::isfinite(depth[i]) && std::isfinite(value[i]) && (!ya.log || value[i] > 0) &&
               depth[i] >= depth_axis.lo && depth[i] <= depth_axis.hi;
    };
    std::string path;
    bool pen_down = false;
    for (std::size_t i = 0; i < depth.size(); ++i) {
        if (!drawable(i)) {
            pen_down = false;
            continue;
        }
        path += format("%s%.1f %.1f", pen_down ? " L" : (path.empty() ? "M" : " M"), px(depth[i]),
                       py(std::clamp(value[i], ya.lo, ya.hi)));
        pen_down = true;
    }
    if (!path.empty()) s += format("<path class=\"curve\" stroke=\"%s\" d=\"%s\"/>\n", c.colour, path.c_str());
    for (std::size_t i = 0; i < depth.size(); ++i) {
        const std::string title = "<title>" + label[i] + "</title>";
        if (drawable(i) && flaw[i] == 0) {
            s += format("<circle class=\"point\" fill=\"%s\" cx=\"%.1f\" cy=\"%.1f\" r=\"2.5\">%s</circle>", c.colour,
                        px(depth[i]), py(value[i]), title.c_str());
        } else if (drawable(i)) {
            s += format("<circle class=\"unsound\" cx=\"%.1f\" cy=\"%.1f\" r=\"4.5\">%s</circle>", px(depth[i]),
                        py(value[i]), title.c_str());
        } else if (i > 0) {
            // Not drawable: an infinity, a nan, or a value the scale cannot
            // show; a cross at the top edge at its depth, or at the left
            // edge when the depth itself is lost.
            const double x = std::isfinite(depth[i]) ? px(std::clamp(depth[i], depth_axis.lo, depth_axis.hi)) : left;
            const double y = value[i] < 0 || (ya.log && value[i] <= 0) ? bottom : top;
            s += format("<path class=\"unsound-cross\" d=\"M%.1f %.1f l6 6 m0 -6 l-6 6\">%s</path>", x - 3, y - 3,
                        title.c_str());
        }
    }
    s += "</g>\n";
}

}  // namespace

std::string rating_chart(const ReachRecord& reach, const ReachTable& table, const TableFlaws& flaws) {
    std::vector<double> depths{0};
    for (const TableRow& r : table.rows) depths.push_back(r.DEPTH);
    // The depths run from a twelfth of the bank-full height to four times
    // it, a factor of 48: this axis is always linear.
    const Axis depth_axis = value_axis(depths);
    std::string s = format(
        "<svg class=\"rating\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %.0f %.0f\" "
        "width=\"%.0f\" height=\"%.0f\" role=\"img\">\n",
        PANELS * PANEL_W + (PANELS - 1) * GAP, PANEL_H, PANELS * PANEL_W + (PANELS - 1) * GAP, PANEL_H);
    for (int k = 0; k < PANELS; ++k) panel(s, k, CURVES[k], reach, table, flaws, depth_axis);
    s += "</svg>\n";
    return s;
}

}  // namespace reachtab::check
