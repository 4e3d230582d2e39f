// The kinds of finding a check can make, each described once: its name as
// shown in brackets behind every message, its severity and what it means.
// Adding a kind is a row here; the static_assert below refuses a kind
// without its row, or rows out of the order of the kinds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "common/rows.hpp"
#include "common/severity.hpp"

namespace reachtab::check {

using reachtab::Severity;

enum class Kind : int {
    // The reach file, line by line.
    BAD_CHARACTER,
    FIRST_REACH,
    RUN_TOGETHER,
    SHIFTED_FIELD,
    EXPONENT_ONLY,
    PAST_COLUMNS,
    BLANK_LINE,
    REACH_NUMBER,
    REACH_NUMBER_WIDE,
    REACH_NUMBER_REPEATED,
    LENGTH,
    FLAT_BED,
    RISING_BED,
    BANK_FULL_HEIGHT,
    FLOODPLAIN_SLOPE,
    MULTIPLIER,
    NEGATIVE_WIDTH,
    NARROWING_CHANNEL,
    IMPLAUSIBLE_VALUE,
    // The reach's table, as the program computes and renders it.
    PRINTS_INF,
    PRINTS_NAN,
    PRINTS_STARS,
    VOLUME_NOT_GROWING,
    DISCHARGE_NOT_GROWING,
    // The table file against what the program writes.
    TABLE_DIFFERS,
    TABLE_MISSING_BLOCKS,
    TABLE_EXTRA_BLOCKS,
    TABLE_CUT_BLOCK,
    // A model input's FTABLES section against what the program writes.
    SECTION_DIFFERS,
    SECTION_MISSING_BLOCK,
    SECTION_DAMAGED,
    // Not a kind: the number of kinds. New kinds go above it.
    COUNT,
};

// What a finding does to blocks that reachtab-splice is about to put in:
// an error, or a warning marked KEEPS_OUT here (a table that prints as
// anything but numbers, fields the reader joins into numbers nobody typed),
// keeps them out unless --force; other warnings go with them.
enum class InSplice : std::uint8_t { GOES_IN, KEEPS_OUT };

struct KindInfo {
    Kind kind;
    const char* name;  // as shown in brackets after each message
    Severity severity;
    const char* meaning;
    InSplice splice = InSplice::GOES_IN;
};

inline constexpr KindInfo KINDS[] = {
    {Kind::BAD_CHARACTER, "bad-character", Severity::ERROR, "a character the reader cannot convert"},
    {Kind::FIRST_REACH, "first-reach", Severity::ERROR, "the first reach number is 0 or less: no table is written"},
    {Kind::RUN_TOGETHER, "run-together", Severity::WARNING,
     "a field that fills its columns, followed at once by the next"},
    {Kind::SHIFTED_FIELD, "shifted-field", Severity::WARNING,
     "a field that holds two numbers apart, or values shifted across the fields' edges", InSplice::KEEPS_OUT},
    {Kind::EXPONENT_ONLY, "exponent-only", Severity::WARNING, "a real field with no digit in front of its exponent"},
    {Kind::PAST_COLUMNS, "past-column-77", Severity::WARNING, "text after column 77, which is ignored"},
    {Kind::BLANK_LINE, "blank-line", Severity::WARNING, "a blank line, which is skipped"},
    {Kind::REACH_NUMBER, "reach-number", Severity::WARNING, "a reach number of 0 or less after the first reach"},
    {Kind::REACH_NUMBER_WIDE, "reach-number-wide", Severity::WARNING, "a reach number the block shows as ****"},
    {Kind::REACH_NUMBER_REPEATED, "reach-number-repeated", Severity::WARNING, "a reach number used before"},
    {Kind::LENGTH, "length", Severity::WARNING, "a length of 0 or less"},
    {Kind::FLAT_BED, "flat-bed", Severity::WARNING, "equal bed elevations: no discharge"},
    {Kind::RISING_BED, "rising-bed", Severity::WARNING,
     "ELDN above ELUP: the table is that of the reach run the other way"},
    {Kind::BANK_FULL_HEIGHT, "bank-full-height", Severity::WARNING, "a bank-full height of 0 or less"},
    {Kind::FLOODPLAIN_SLOPE, "floodplain-slope", Severity::WARNING, "a floodplain slope of 0 or less"},
    {Kind::MULTIPLIER, "multiplier", Severity::WARNING, "a roughness multiplier of 0 or less"},
    {Kind::NEGATIVE_WIDTH, "negative-width", Severity::WARNING, "a negative width"},
    {Kind::NARROWING_CHANNEL, "narrowing-channel", Severity::WARNING, "a bank-full width below the bed width"},
    {Kind::IMPLAUSIBLE_VALUE, "implausible-value", Severity::WARNING,
     "a value outside the range a modeller would expect (see --limit)"},
    {Kind::PRINTS_INF, "prints-inf", Severity::WARNING, "a table field that prints as inf", InSplice::KEEPS_OUT},
    {Kind::PRINTS_NAN, "prints-nan", Severity::WARNING, "a table field that prints as nan", InSplice::KEEPS_OUT},
    {Kind::PRINTS_STARS, "prints-stars", Severity::WARNING, "a table field too wide for its columns: a row of *",
     InSplice::KEEPS_OUT},
    {Kind::VOLUME_NOT_GROWING, "volume-not-growing", Severity::WARNING, "volume that does not grow with depth"},
    {Kind::DISCHARGE_NOT_GROWING, "discharge-not-growing", Severity::WARNING,
     "discharge that does not grow with depth"},
    {Kind::TABLE_DIFFERS, "table-differs", Severity::ERROR, "a block that differs from what reachtab writes"},
    {Kind::TABLE_MISSING_BLOCKS, "table-missing-blocks", Severity::ERROR, "blocks the table file lacks"},
    {Kind::TABLE_EXTRA_BLOCKS, "table-extra-blocks", Severity::ERROR, "lines after the last block"},
    {Kind::TABLE_CUT_BLOCK, "table-cut-block", Severity::ERROR, "a last block the table file ends inside"},
    {Kind::SECTION_DIFFERS, "section-differs", Severity::ERROR,
     "a block of the model input's FTABLES section that differs from what reachtab writes for its reach"},
    {Kind::SECTION_MISSING_BLOCK, "section-missing-block", Severity::ERROR,
     "a reach whose block the model input's FTABLES section lacks"},
    {Kind::SECTION_DAMAGED, "section-damaged", Severity::ERROR,
     "an FTABLES section reachtab-splice refuses: its blocks are not compared"},
};

inline constexpr int KIND_COUNT = static_cast<int>(Kind::COUNT);
static_assert(rows_in_order(KINDS, &KindInfo::kind, KIND_COUNT), "KINDS holds one row per kind, in their order");

constexpr const KindInfo& info(Kind k) { return KINDS[static_cast<int>(k)]; }
constexpr int index(Kind k) { return static_cast<int>(k); }
// True when a finding of this kind keeps blocks out of a model input.
constexpr bool keeps_out(Kind k) {
    return info(k).severity == Severity::ERROR || info(k).splice == InSplice::KEEPS_OUT;
}

}  // namespace reachtab::check
