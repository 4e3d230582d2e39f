// The check of the row lanes (src/table/rows_avx2.cpp) on given float
// patterns, for row_lanes_test and row_lanes_exhaustive: sixteen patterns
// fill the fields of four tables so that each of them is in every column
// and every lane of the four rows a vector takes, the other lanes holding
// the other patterns; the rows the lanes lay out are compared byte for byte
// with the rows laid out one field at a time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "common/types.hpp"
#include "hydraulics/lanes.hpp"
#include "runtime/record_writer.hpp"
#include "table/columns.hpp"
#include "table/row_lanes.hpp"

namespace reachtab::support {

inline constexpr int PATTERNS_PER_CHECK = 16;
inline constexpr int ROW_CHARS = ROW_FORMAT.max_chars;
inline constexpr std::size_t ROWS_CHARS = static_cast<std::size_t>(COMPUTED_ROWS * ROW_CHARS);

// Whether the lanes can run here: everywhere they are not built (the rows
// are then laid one by one), and where the processor takes AVX2.
inline bool row_lanes_runnable() { return !row_lanes::built() || hydraulics::avx2_available(); }

// The table's rows as the row records lay them out, field by field.
inline void rows_one_by_one(const ReachTable& t, char* out) {
    for (int r = 0; r < COMPUTED_ROWS; ++r)
        rt::lay_out<ROW_FORMAT>(out + r * ROW_CHARS, t.rows[r].DEPTH, t.rows[r].AREA, t.rows[r].VOLUME, t.rows[r].DISCH,
                                t.rows[r].FLO_THRU);
}

// Compares the table's rows through the lanes with the rows field by field;
// returns the fields (and line ends) that differ. `report(row, column,
// expected, got, width)` is called for each.
template <class Report>
int compare_rows(const ReachTable& t, Report report) {
    char expected[ROWS_CHARS];
    char got[ROWS_CHARS];
    rows_one_by_one(t, expected);
    std::memset(got, '#', sizeof got);  // the lanes must write every character
    row_lanes::lay_out_rows(t, got);
    if (std::memcmp(expected, got, sizeof got) == 0) return 0;
    int bad = 0;
    for (int r = 0; r < COMPUTED_ROWS; ++r)
        for (int c = 0; c <= COLUMN_COUNT; ++c) {  // the fields, then the line end
            const rt::FieldSlot& slot = rt::LAYOUT<ROW_FORMAT>.slots[c < COLUMN_COUNT ? c : 0];
            const int at = r * ROW_CHARS + (c < COLUMN_COUNT ? slot.pos : ROW_CHARS - 1);
            const int width = c < COLUMN_COUNT ? slot.w : 1;
            if (std::memcmp(expected + at, got + at, static_cast<std::size_t>(width)) != 0) {
                ++bad;
                report(t, r, c, expected + at, got + at, width);
            }
        }
    return bad;
}

// The check of sixteen patterns; returns the mismatching fields.
template <class Report>
int check_patterns(const std::uint32_t (&p)[PATTERNS_PER_CHECK], Report report) {
    int bad = 0;
    for (int shift = 0; shift < 4; ++shift) {
        ReachTable t;
        t.RCH = 1;
        for (int r = 0; r < COMPUTED_ROWS; ++r)
            for (int c = 0; c < COLUMN_COUNT; ++c)
                t.rows[r].*COLUMNS[c].value = std::bit_cast<float>(p[(r + 4 * c + shift) % PATTERNS_PER_CHECK]);
        bad += compare_rows(t, report);
    }
    return bad;
}

// A report that prints a mismatch.
inline void print_mismatch(const ReachTable& t, int row, int column, const char* expected, const char* got, int width) {
    if (column < COLUMN_COUNT)
        std::printf("mismatch: row %d column %d, pattern 0x%08x: expected \"%.*s\", got \"%.*s\"\n", row + 1, column,
                    static_cast<unsigned>(std::bit_cast<std::uint32_t>(t.rows[row].*COLUMNS[column].value)), width,
                    expected, width, got);
    else
        std::printf("mismatch: row %d line end: expected 0x%02x, got 0x%02x\n", row + 1,
                    static_cast<unsigned char>(*expected), static_cast<unsigned char>(*got));
}

}  // namespace reachtab::support
