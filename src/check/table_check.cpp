#include "check/table_check.hpp"

#include <array>
#include <cmath>
#include <string_view>

#include "runtime/format.hpp"
#include "runtime/render.hpp"
#include "table/columns.hpp"

namespace reachtab::check {

namespace {

// The field's characters as the program writes them.
std::string_view render(const TableRow& row, int column, char (&buf)[rt::MAX_FIELD_WIDTH]) {
    const rt::Edit& e = field_of(column);
    rt::render_real(buf, value_of(row, column), e.w, e.d);
    return std::string_view(buf, e.w);
}

// Below this magnitude a finite value of an Fw.d field prints as a number:
// even rounded up and with its sign it has at most w - d - 2 integer digits,
// so it fits. Only values beyond it need rendering to tell.
constexpr double always_fits(const rt::Edit& e) {
    double limit = 1;
    for (int i = 0; i < e.w - e.d - 2; ++i) limit *= 10;
    return limit - 1;
}
constexpr auto FITS = [] {
    std::array<double, COLUMN_COUNT> fits{};
    for (int c = 0; c < COLUMN_COUNT; ++c) fits[c] = always_fits(field_of(c));
    return fits;
}();

// A field is right-justified, so its last character tells: a digit for a
// number, the last letter of "inf" or "nan" (signed or not), or the last of
// a field of "*".
std::uint8_t print_flaw(std::string_view field) {
    switch (field.back()) {
        case 'f': return PRINTS_INF_BIT;
        case 'n': return PRINTS_NAN_BIT;
        case '*': return PRINTS_STARS_BIT;
        default: return 0;
    }
}

// `depth(row)`: the depth the row's field shows, as the message quotes it.
template <class Depth>
void note_printing(std::int32_t RCH, const TableFlaws& f, Flaw bit, Kind kind, const char* spelled, Depth depth,
                   const Place& at, Diagnostics& d) {
    int n = 0, first_row = -1, first_col = 0;
    for (int r = 0; r < COMPUTED_ROWS; ++r)
        for (int c = 0; c < COLUMN_COUNT; ++c)
            if (f.field[r][c] & bit) {
                if (n++ == 0) first_row = r, first_col = c;
            }
    if (n == 0) return;
    note(d, kind, at, [&] {
        return format("the table of reach %d has %d field%s printed as %s, the first %s at depth %s ft (row %d)", RCH,
                      n, n == 1 ? "" : "s", spelled, COLUMNS[first_col].name, depth(first_row).c_str(), first_row + 2);
    });
}

template <class Depth>
void note_print_flaws(std::int32_t RCH, const TableFlaws& f, Depth depth, const Place& at, Diagnostics& d) {
    note_printing(RCH, f, PRINTS_INF_BIT, Kind::PRINTS_INF, "inf", depth, at, d);
    note_printing(RCH, f, PRINTS_NAN_BIT, Kind::PRINTS_NAN, "nan", depth, at, d);
    note_printing(RCH, f, PRINTS_STARS_BIT, Kind::PRINTS_STARS, "a row of *", depth, at, d);
}

// The columns of `column`'s field in a row line of a block; empty where the
// line ends before it.
std::string_view columns_in_line(std::string_view line, int column) {
    std::size_t from = 0;
    for (int c = 0; c < column; ++c) from += field_of(c).w;
    return from >= line.size() ? std::string_view() : line.substr(from, field_of(column).w);
}

// The same without its leading blanks.
std::string_view field_in_line(std::string_view line, int column) {
    const std::string_view f = columns_in_line(line, column);
    const std::size_t first = f.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : f.substr(first);
}

// A field as a block's text holds it: inf or nan as the renderer spells
// them, or every column a *. A comment or a caption that happens to stand
// there is none of these.
std::uint8_t text_flaw(std::string_view columns, std::string_view field) {
    if (field == "inf" || field == "-inf") return PRINTS_INF_BIT;
    if (field == "nan" || field == "-nan") return PRINTS_NAN_BIT;
    if (!columns.empty() && columns.find_first_not_of('*') == std::string_view::npos) return PRINTS_STARS_BIT;
    return 0;
}

// Finite values that do not rise above the row before; the zero row at depth
// 0 comes first. Marks them, and returns how many and the first.
int mark_growth(const ReachTable& t, int column, TableFlaws& f, int& first) {
    float before = 0;
    int n = 0;
    for (int r = 0; r < COMPUTED_ROWS; ++r) {
        const float v = value_of(t.rows[r], column);
        if (std::isfinite(v) && std::isfinite(before) && !(v > before)) {
            f.field[r][column] |= NOT_GROWING_BIT;
            if (n++ == 0) first = r;
        }
        before = v;
    }
    if (n > 0) f.any = true;
    return n;
}

void check_growth(const ReachTable& t, int column, Kind kind, TableFlaws& f, const Place& at, Diagnostics& d) {
    int first = -1;
    const int n = mark_growth(t, column, f, first);
    if (n == 0) return;
    note(d, kind, at, [&] {
        const std::string prev = first == 0 ? std::string("0") : printed(t.rows[first - 1], column);
        return format(
            "%s of reach %d does not grow with depth on %d of 18 rows, the first at depth %s ft (row %d): "
            "%s after %s",
            COLUMNS[column].name, t.RCH, n, printed(t.rows[first], DEPTH_COLUMN).c_str(), first + 2,
            printed(t.rows[first], column).c_str(), prev.c_str());
    });
}

}  // namespace

std::string printed(const TableRow& row, int column) {
    char buf[rt::MAX_FIELD_WIDTH];
    std::string_view s = render(row, column, buf);
    return std::string(s.substr(s.find_first_not_of(' ') == std::string_view::npos ? 0 : s.find_first_not_of(' ')));
}

TableFlaws check_table(const ReachTable& t, const Place& at, Diagnostics& d) {
    TableFlaws f;
    char buf[rt::MAX_FIELD_WIDTH];
    for (int r = 0; r < COMPUTED_ROWS; ++r)
    // Unrolled, so each column's place in the row and its limit are constants.
#pragma GCC unroll 8
        for (int c = 0; c < COLUMN_COUNT; ++c) {
            const float v = value_of(t.rows[r], c);
            if (std::isfinite(v) && std::fabs(v) < FITS[c]) continue;
            f.field[r][c] = print_flaw(render(t.rows[r], c, buf));
            if (f.field[r][c] != 0) f.any = true;
        }
    note_print_flaws(
        t.RCH, f, [&](int row) { return printed(t.rows[row], DEPTH_COLUMN); }, at, d);
    check_growth(t, VOLUME_COLUMN, Kind::VOLUME_NOT_GROWING, f, at, d);
    check_growth(t, DISCH_COLUMN, Kind::DISCHARGE_NOT_GROWING, f, at, d);
    // A surface area that shrinks is unsound too; the narrowing channel
    // behind it is noted with the reach's values.
    int first = -1;
    mark_growth(t, AREA_COLUMN, f, first);
    return f;
}

TableFlaws check_block_text(std::int32_t number, std::string_view block, const Place& at, Diagnostics& d) {
    // The computed rows follow the opening line, the counts and their
    // caption, the column captions and units, and the zero row.
    constexpr int FIRST_ROW_LINE = 6;
    std::string_view rows[COMPUTED_ROWS];
    int line = 0, n = 0;
    for (std::size_t from = 0; from < block.size() && n < COMPUTED_ROWS; ++line) {
        std::size_t nl = block.find('\n', from);
        if (nl == std::string_view::npos) nl = block.size();
        std::string_view text = block.substr(from, nl - from);
        from = nl + 1;
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        if (text.find("END FTABLE") != std::string_view::npos) break;
        if (line >= FIRST_ROW_LINE) rows[n++] = text;
    }
    TableFlaws f;
    for (int r = 0; r < n; ++r) {
        // A line with a field that is neither a number nor a flaw is no row
        // (a comment, a caption of a block of another shape).
        bool row = true;
        for (int c = 0; c < COLUMN_COUNT; ++c) {
            const std::string_view field = field_in_line(rows[r], c);
            f.field[r][c] = text_flaw(columns_in_line(rows[r], c), field);
            row = row && (f.field[r][c] != 0 || field.find_first_not_of("0123456789.+-EeDd") == std::string_view::npos);
        }
        for (int c = 0; c < COLUMN_COUNT; ++c) {
            if (!row) f.field[r][c] = 0;
            if (f.field[r][c] != 0) f.any = true;
        }
    }
    note_print_flaws(
        number, f, [&](int row) { return std::string(field_in_line(rows[row], DEPTH_COLUMN)); }, at, d);
    return f;
}

}  // namespace reachtab::check
