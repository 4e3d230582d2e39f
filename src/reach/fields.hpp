// The fields of a reach line, each described once: its name as the echo
// caption spells it, the columns of the line it takes, its unit, what it
// means, the kind of quantity it is (which fixes the units a table of
// attributes may give it in), and where a ReachRecord holds it.
//
// The reach line's format text (formats::REACH_LINE) reads the fields in
// this order, one Iw or Fw.d field each and nothing between them, and the
// build checks that every field's columns are its field's width and that
// every member of ReachRecord is a field here. So a field cannot be added,
// moved or renamed in one place only: a new field is a member of
// ReachRecord, a row here, a field in the format text, its target in the
// reach reader's conversion, and the hydraulics or checks that use it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string_view>

#include "common/formats.hpp"
#include "common/types.hpp"
#include "runtime/format.hpp"

namespace reachtab {

// What kind of quantity a field holds.
enum class Quantity {
    COUNT,   // a whole number: the reach number
    LENGTH,  // along the stream, in miles
    HEIGHT,  // elevations, widths and heights, in feet
    RATIO,   // a slope or a multiplier, without a unit
};

struct ReachFieldInfo {
    const char* name;          // in the echo caption and in messages: "LENGTH"
    int first, last;           // the reach line's columns, from 1: 6 and 13
    const char* unit;          // for a reader: "mi"; "" for a plain number
    const char* meaning;       // for a reader: "reach length"
    Quantity quantity;         // which units a table's column may give it in
    float ReachRecord::*real;  // where a record holds it; nullptr for RCH, the one whole number
};

inline constexpr ReachFieldInfo REACH_FIELD_INFO[] = {
    {"RCH", 1, 5, "", "reach number, names the block", Quantity::COUNT, nullptr},
    {"LENGTH", 6, 13, "mi", "reach length", Quantity::LENGTH, &ReachRecord::LENGTH},
    {"ELUP", 14, 21, "ft", "bed elevation at the upstream end", Quantity::HEIGHT, &ReachRecord::ELUP},
    {"ELDN", 22, 29, "ft", "bed elevation at the downstream end", Quantity::HEIGHT, &ReachRecord::ELDN},
    {"W1", 30, 37, "ft", "channel width at the bed", Quantity::HEIGHT, &ReachRecord::W1},
    {"W2", 38, 45, "ft", "channel width at bank-full height", Quantity::HEIGHT, &ReachRecord::W2},
    {"BKFH", 46, 53, "ft", "bank-full height above the bed", Quantity::HEIGHT, &ReachRecord::BKFH},
    {"SFP", 54, 61, "ft/ft", "floodplain side slope, rise over run", Quantity::RATIO, &ReachRecord::SFP},
    {"NCH", 62, 69, "", "channel roughness multiplier", Quantity::RATIO, &ReachRecord::NCH},
    {"NFP", 70, 77, "", "floodplain roughness multiplier", Quantity::RATIO, &ReachRecord::NFP},
};
inline constexpr int REACH_FIELDS = static_cast<int>(std::size(REACH_FIELD_INFO));

// The fields' names in line order, for messages.
inline constexpr auto REACH_FIELD_NAMES = [] {
    std::array<const char*, REACH_FIELDS> names{};
    for (int k = 0; k < REACH_FIELDS; ++k) names[static_cast<std::size_t>(k)] = REACH_FIELD_INFO[k].name;
    return names;
}();

// Columns of a reach line that hold its fields; anything after them is ignored.
inline constexpr std::size_t REACH_COLUMNS = static_cast<std::size_t>(REACH_FIELD_INFO[REACH_FIELDS - 1].last);

// A field's width in columns.
constexpr int field_width(int field) { return REACH_FIELD_INFO[field].last - REACH_FIELD_INFO[field].first + 1; }

// The field of that name; a name no field has fails the build.
constexpr int field_index(std::string_view name) {
    for (int k = 0; k < REACH_FIELDS; ++k)
        if (std::string_view(REACH_FIELD_INFO[k].name) == name) return k;
    throw std::invalid_argument("no reach field of that name");
}

// The field whose columns hold `column` (from 1); a column past the last
// field counts as the last field's, where its number would run on.
constexpr int field_at_column(int column) {
    for (int k = 0; k < REACH_FIELDS; ++k)
        if (column <= REACH_FIELD_INFO[k].last) return k;
    return REACH_FIELDS - 1;
}

// The real field k (1 to REACH_FIELDS - 1, LENGTH to NFP) of a record.
constexpr float& real_field_of(ReachRecord& r, int k) { return r.*REACH_FIELD_INFO[k].real; }
constexpr float real_field_of(const ReachRecord& r, int k) { return r.*REACH_FIELD_INFO[k].real; }

namespace fields_detail {

inline constexpr rt::Format LINE_FORMAT = rt::compile_format(formats::REACH_LINE);

// The line's format reads one field per reach field, side by side from
// column 1: the reach number as Iw, every other one as Fw.d, each of the
// field's width.
constexpr bool format_reads_the_fields() {
    if (LINE_FORMAT.count != REACH_FIELDS || LINE_FORMAT.fields != REACH_FIELDS) return false;
    if (LINE_FORMAT.max_chars != static_cast<int>(REACH_COLUMNS) + 1) return false;
    int next = 1;
    for (int k = 0; k < REACH_FIELDS; ++k) {
        const rt::Edit& e = LINE_FORMAT.edits[k];
        const bool whole = REACH_FIELD_INFO[k].real == nullptr;
        if (e.kind != (whole ? rt::EditKind::INT : rt::EditKind::REAL)) return false;
        if (REACH_FIELD_INFO[k].first != next || e.w != field_width(k)) return false;
        if (whole != (REACH_FIELD_INFO[k].quantity == Quantity::COUNT)) return false;
        next = REACH_FIELD_INFO[k].last + 1;
    }
    return true;
}

// Every real member of ReachRecord is held by one field.
constexpr bool reals_are_distinct() {
    for (int a = 1; a < REACH_FIELDS; ++a)
        for (int b = a + 1; b < REACH_FIELDS; ++b)
            if (REACH_FIELD_INFO[a].real == REACH_FIELD_INFO[b].real) return false;
    return true;
}

}  // namespace fields_detail

static_assert(fields_detail::format_reads_the_fields(),
              "REACH_LINE reads one field of each reach field's columns, RCH as Iw and the rest as Fw.d");
static_assert(REACH_FIELD_INFO[0].real == nullptr && offsetof(ReachRecord, RCH) == 0 &&
                  sizeof(ReachRecord) == sizeof(std::int32_t) + (REACH_FIELDS - 1) * sizeof(float),
              "every member of ReachRecord is a field here: RCH first, then one float per real field");
static_assert(fields_detail::reals_are_distinct(), "each real field has its own member of ReachRecord");

}  // namespace reachtab
