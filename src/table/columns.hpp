// The columns of a table row, each described once: its name as the column
// captions spell it, its unit as the units line spells it, the words a
// reader is shown (a title and a unit), and where a TableRow holds it.
//
// The row's format text (formats::TABLE_ROW) lays the columns out in this
// order, one Fw.d field each, and the captions and units lines set each name
// and unit right-justified over its field. The build checks all of it, so a
// column cannot be added, moved or renamed in one place only: a new column
// is a member of TableRow, a row here, a field in each of the four format
// texts of the block's rows and captions, and the hydraulics that fill it.
#pragma once

#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <string_view>

#include "common/formats.hpp"
#include "common/types.hpp"
#include "runtime/format.hpp"

namespace reachtab {

struct ColumnInfo {
    const char* name;          // in the column captions: "FLO-THRU"
    const char* caption_unit;  // in the units line: "(MIN)"
    const char* title;         // for a reader: "Flow-through time"
    const char* unit;          // for a reader: "min"
    float TableRow::*value;    // where a row holds it
};

inline constexpr ColumnInfo COLUMNS[] = {
    {"DEPTH", "(FT)", "Depth", "ft", &TableRow::DEPTH},
    {"AREA", "(ACRES)", "Surface area", "acres", &TableRow::AREA},
    {"VOLUME", "(AC-FT)", "Volume", "ac-ft", &TableRow::VOLUME},
    {"DISCH", "(CFS)", "Discharge", "cfs", &TableRow::DISCH},
    {"FLO-THRU", "(MIN)", "Flow-through time", "min", &TableRow::FLO_THRU},
};
inline constexpr int COLUMN_COUNT = static_cast<int>(std::size(COLUMNS));

// The row's layout: field k of the row record is column k.
inline constexpr rt::Format ROW_FORMAT = rt::compile_format(formats::TABLE_ROW);

// A column's value in a row.
constexpr float value_of(const TableRow& row, int column) { return row.*COLUMNS[column].value; }
// A column's Fw.d field in the row record.
constexpr const rt::Edit& field_of(int column) { return ROW_FORMAT.edits[column]; }

// The column of that name; a name no column has fails the build.
constexpr int column_index(std::string_view name) {
    for (int c = 0; c < COLUMN_COUNT; ++c)
        if (std::string_view(COLUMNS[c].name) == name) return c;
    throw std::invalid_argument("no table column of that name");
}

inline constexpr int DEPTH_COLUMN = column_index("DEPTH");
inline constexpr int AREA_COLUMN = column_index("AREA");
inline constexpr int VOLUME_COLUMN = column_index("VOLUME");
inline constexpr int DISCH_COLUMN = column_index("DISCH");

namespace columns_detail {

// The row record is one Fw.d field per column and nothing else.
constexpr bool row_is_one_field_per_column() {
    if (ROW_FORMAT.count != COLUMN_COUNT || ROW_FORMAT.fields != COLUMN_COUNT) return false;
    for (int c = 0; c < COLUMN_COUNT; ++c)
        if (field_of(c).kind != rt::EditKind::REAL) return false;
    return true;
}

// The text of a format that is one literal and nothing else.
constexpr std::string_view literal_of(const rt::Format& f) {
    if (f.count != 1 || f.edits[0].kind != rt::EditKind::LITERAL || f.edits[0].doubled)
        throw std::invalid_argument("a caption line is one literal");
    return f.text.substr(f.edits[0].pos, f.edits[0].len);
}

// A caption line sets one word per column right-justified over the column's
// field, blanks in front, and ends in `tail`.
template <class Word>
constexpr bool captions_fit_fields(const rt::Format& line, Word word, std::string_view tail) {
    const std::string_view text = literal_of(line);
    std::size_t at = 0;
    for (int c = 0; c < COLUMN_COUNT; ++c) {
        const std::string_view w = word(COLUMNS[c]);  // a word of the column's description
        const std::size_t width = field_of(c).w;
        if (w.size() >= width || at + width > text.size()) return false;
        for (std::size_t i = 0; i < width - w.size(); ++i)
            if (text[at + i] != ' ') return false;
        if (text.substr(at + width - w.size(), w.size()) != w) return false;
        at += width;
    }
    return text.substr(at) == tail;
}

// The zero row spans the columns' fields exactly.
constexpr bool zero_row_spans_fields() {
    std::size_t width = 0;
    for (int c = 0; c < COLUMN_COUNT; ++c) width += field_of(c).w;
    return literal_of(rt::compile_format(formats::ZERO_ROW)).size() == width;
}

}  // namespace columns_detail

static_assert(sizeof(TableRow) == COLUMN_COUNT * sizeof(float), "every member of TableRow is a column here");
static_assert(columns_detail::row_is_one_field_per_column(), "TABLE_ROW holds one Fw.d field per column");
static_assert(columns_detail::captions_fit_fields(
                  rt::compile_format(formats::COLUMN_CAPTIONS), [](const ColumnInfo& c) { return c.name; }, " ***"),
              "COLUMN_CAPTIONS sets each column's name over its field");
static_assert(columns_detail::captions_fit_fields(
                  rt::compile_format(formats::COLUMN_UNITS), [](const ColumnInfo& c) { return c.caption_unit; },
                  " ***"),
              "COLUMN_UNITS sets each column's unit over its field");
static_assert(columns_detail::zero_row_spans_fields(), "ZERO_ROW spans the columns' fields");

}  // namespace reachtab
