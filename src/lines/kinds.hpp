// What reachtab-lines says of a table's rows and a reach file's lines on
// their way from one to the other, each described once: its name as shown
// in brackets behind every message, and its severity. The findings of the
// lines it writes are reachtab-check's own kinds.
#pragma once

#include <cstddef>

#include "check/kinds.hpp"
#include "common/rows.hpp"

namespace reachtab::lines {

enum class Note : int {
    CSV_SYNTAX,    // a quote never closed, text after a closing quote
    CELL_COUNT,    // a row with more or fewer cells than the header
    EMPTY_CELL,    // a cell with no value where a field takes one
    NOT_A_NUMBER,  // text, nan or inf where a number belongs
    OUT_OF_RANGE,  // beyond the single-precision range
    REACH_NUMBER,  // an RCH that is not a whole number, or too wide for its columns
    BAD_LINE,      // a reach line the reader cannot convert
    INEXACT,       // written as the nearest value that fits its columns
    FULL_WIDTH,    // a value that needs every column of its field
    LINES_UNREAD,  // a reach line where reachtab stops without an error, or lines after its stop
    UNIT_IN_NAME,  // a column whose name says another unit than the one it is taken in
    INFINITE,      // a cell beyond the single-precision range, written as an infinity
    COUNT,
};

struct NoteInfo {
    Note note;
    const char* name;
    check::Severity severity;
};

inline constexpr NoteInfo NOTES[] = {
    {Note::CSV_SYNTAX, "csv-syntax", check::Severity::ERROR},
    {Note::CELL_COUNT, "cell-count", check::Severity::ERROR},
    {Note::EMPTY_CELL, "empty-cell", check::Severity::ERROR},
    {Note::NOT_A_NUMBER, "not-a-number", check::Severity::ERROR},
    {Note::OUT_OF_RANGE, "out-of-range", check::Severity::ERROR},
    {Note::REACH_NUMBER, "rch-does-not-fit", check::Severity::ERROR},
    {Note::BAD_LINE, "bad-line", check::Severity::ERROR},
    {Note::INEXACT, "inexact", check::Severity::WARNING},
    {Note::FULL_WIDTH, "full-width", check::Severity::WARNING},
    {Note::LINES_UNREAD, "lines-unread", check::Severity::WARNING},
    {Note::UNIT_IN_NAME, "unit-in-name", check::Severity::WARNING},
    {Note::INFINITE, "infinite", check::Severity::WARNING},
};

inline constexpr int NOTE_COUNT = static_cast<int>(Note::COUNT);
static_assert(rows_in_order(NOTES, &NoteInfo::note, NOTE_COUNT), "NOTES holds one row per note, in their order");

constexpr const NoteInfo& info(Note n) { return NOTES[static_cast<int>(n)]; }

}  // namespace reachtab::lines
