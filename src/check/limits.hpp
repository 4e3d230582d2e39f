// The ranges of reach values a modeller would recognise as plausible. A
// value outside its range still gives a table, but is most often a slip: a
// length typed in feet, a width in inches, a slope given as run over rise.
// Each range is described once, in LIMITS below; the check, the --limit
// option and the messages all take it from there.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "common/rows.hpp"
#include "common/types.hpp"
#include "reach/reach_reader.hpp"

namespace reachtab::check {

// The values a range is set for: seven fields of a reach line and the fall
// of the bed per mile, |ELUP - ELDN| / LENGTH, told at ELUP.
enum class Limited : std::uint8_t { LENGTH, W1, W2, BKFH, SFP, NCH, NFP, FALL, COUNT };
inline constexpr int LIMITED_COUNT = static_cast<int>(Limited::COUNT);

inline constexpr double NO_LOW = -std::numeric_limits<double>::infinity();
inline constexpr double NO_HIGH = std::numeric_limits<double>::infinity();

struct LimitInfo {
    Limited what;
    const char* name;  // as --limit names it, in upper case
    int field;         // the reach field a finding points at, by its place in the line (RCH 0)
    const char* unit;  // "" for a value without unit
    double low, high;  // the plausible range by default; NO_LOW, NO_HIGH: open
    // Values at or below 0 (else below 0) have a finding of their own and
    // are not told again as out of range.
    bool nonpositive_told;
    const char* below;  // the likely cause of a value below the range
    const char* above;  // ... and above it
    // A value above the range read in this smaller unit instead, for the
    // message ("1584.3 ft is 0.3 mi"); 0 for none.
    double above_as_factor;
    const char* above_as_unit;
};

inline constexpr LimitInfo LIMITS[] = {
    {Limited::LENGTH, "LENGTH", 1, "mi", 0.001, 50, true, "a decimal point out of place?",
     "a length in feet or metres where miles belong?", 5280, "ft"},
    {Limited::W1, "W1", 4, "ft", NO_LOW, 5000, false, "", "a width in inches, or values shifted into W1?", 12, "in"},
    {Limited::W2, "W2", 5, "ft", NO_LOW, 5000, false, "", "a width in inches, or values shifted into W2?", 12, "in"},
    {Limited::BKFH, "BKFH", 6, "ft", NO_LOW, 50, true, "",
     "an elevation where the height belongs, or a height in inches?", 12, "in"},
    {Limited::SFP, "SFP", 7, "", NO_LOW, 1, true, "", "a slope given as run over rise (1 in 20 is 0.05)?", 0, ""},
    {Limited::NCH, "NCH", 8, "", 0.2, 5, true, "a Manning's n where its multiplier belongs?",
     "a multiplier in percent, or values shifted into NCH?", 0, ""},
    {Limited::NFP, "NFP", 9, "", 0.2, 5, true, "a Manning's n where its multiplier belongs?",
     "a multiplier in percent, or values shifted into NFP?", 0, ""},
    {Limited::FALL, "FALL", 2, "ft per mi", NO_LOW, 500, false, "",
     "a length in feet where miles belong, or a slip in ELUP or ELDN?", 0, ""},
};
static_assert(rows_in_order(LIMITS, &LimitInfo::what, LIMITED_COUNT),
              "LIMITS holds one row per limited value, in their order");

constexpr bool same_text(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) ++a, ++b;
    return *a == *b;
}
constexpr bool limits_name_their_fields() {
    for (const LimitInfo& l : LIMITS)
        if (!same_text(REACH_FIELD_NAMES[l.field], l.what == Limited::FALL ? "ELUP" : l.name)) return false;
    return true;
}
static_assert(limits_name_their_fields(), "each range points at the field it is named after, the fall at ELUP");

constexpr const LimitInfo& info(Limited l) { return LIMITS[static_cast<int>(l)]; }

struct Range {
    double low = NO_LOW, high = NO_HIGH;
};

// The ranges in force: LIMITS' own unless --limit changed them.
struct Limits {
    Range range[LIMITED_COUNT];
};

constexpr Limits default_limits() {
    Limits l;
    for (int k = 0; k < LIMITED_COUNT; ++k) l.range[k] = {LIMITS[k].low, LIMITS[k].high};
    return l;
}
inline constexpr Limits DEFAULT_LIMITS = default_limits();

// Reads "FIELD=LOW:HIGH" into `limits`: FIELD one of LIMITS' names in any
// letter case, either bound left out for none ("LENGTH=:100"). Returns an
// empty string, or what is wrong with the text.
std::string parse_limit(std::string_view text, Limits& limits);

// The range as a message tells it: "0.001 to 50 mi", "at most 50 ft", "at
// least 0.2", "any".
std::string describe_range(Limited what, const Range& range);

// The default ranges for a --help text, one line each, under a heading.
std::string limits_help();

// The value of a reach a range is about.
inline double limited_value(Limited what, const ReachRecord& r) {
    switch (what) {
        case Limited::LENGTH: return r.LENGTH;
        case Limited::W1: return r.W1;
        case Limited::W2: return r.W2;
        case Limited::BKFH: return r.BKFH;
        case Limited::SFP: return r.SFP;
        case Limited::NCH: return r.NCH;
        case Limited::NFP: return r.NFP;
        case Limited::FALL: return std::fabs(double(r.ELUP) - double(r.ELDN)) / double(r.LENGTH);
        case Limited::COUNT: break;
    }
    return 0;
}

}  // namespace reachtab::check
