#include "reach/reach_reader.hpp"

#include <cstdint>

#include "common/formats.hpp"
#include "runtime/format.hpp"
#include "runtime/formatted.hpp"
#include "runtime/units.hpp"

namespace reachtab {

namespace {
constexpr rt::Format REACH_LINE = rt::compile_reading_format(formats::REACH_LINE);
static_assert(REACH_LINE.fields == REACH_FIELDS && REACH_LINE.max_chars == REACH_COLUMNS + 1,
              "the reach line's layout and its field names go together");

constexpr std::size_t RCH_COLUMNS = 5;
constexpr std::size_t REAL_COLUMNS = 8;
static_assert(RCH_COLUMNS + (REACH_FIELDS - 1) * REAL_COLUMNS == REACH_COLUMNS, "the columns the fields take");

constexpr double POW10[REAL_COLUMNS + 1] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};

// A reach number as almost every line has it: blanks, an optional minus,
// then digits to the end of its columns. False for anything else.
inline bool plain_int(const char* p, std::int32_t& value) {
    std::size_t i = 0;
    while (i < RCH_COLUMNS && p[i] == ' ') ++i;
    const bool negative = i < RCH_COLUMNS && p[i] == '-';
    i += negative ? 1 : 0;
    std::int32_t n = 0;
    for (; i < RCH_COLUMNS; ++i) {
        const unsigned d = static_cast<unsigned char>(p[i]) - unsigned{'0'};
        if (d >= 10) return false;
        n = n * 10 + static_cast<std::int32_t>(d);
    }
    value = negative ? -n : n;
    return true;
}

// A real as almost every line has it: blanks, an optional minus, then
// digits with at most one point to the end of its eight columns. False for
// anything else (a plus, an exponent, a blank or comma after the value),
// which the general conversion takes. The value is the general one's: at
// most eight digits make an integer D and a power 10^k that are both exact
// doubles, so D / 10^k is the double nearest the decimal (round to nearest,
// which the program never changes), then rounded once to a float; a field
// without a digit other than 0 is +0.
inline bool plain_real(const char* p, float& value) {
    std::size_t i = 0;
    while (i < REAL_COLUMNS && p[i] == ' ') ++i;
    const bool negative = i < REAL_COLUMNS && p[i] == '-';
    i += negative ? 1 : 0;
    std::uint32_t D = 0;
    int decimals = -1;  // digits behind the point; -1 before a point
    for (; i < REAL_COLUMNS; ++i) {
        const char c = p[i];
        const unsigned d = static_cast<unsigned char>(c) - unsigned{'0'};
        if (d < 10) {
            D = D * 10 + d;
            decimals += decimals >= 0 ? 1 : 0;
        } else if (c == '.' && decimals < 0) {
            decimals = 0;
        } else {
            return false;
        }
    }
    if (D == 0) {
        value = 0.0f;
        return true;
    }
    double v = static_cast<double>(D) / POW10[decimals < 0 ? 0 : decimals];
    if (negative) v = -v;
    value = static_cast<float>(v);
    return true;
}

// The whole line in one pass over its fixed columns when every field is
// plain; false, with `reach` untouched, when any is not.
bool convert_plain_line(std::string_view line, ReachRecord& reach) {
    if (line.size() < REACH_COLUMNS) return false;
    const char* p = line.data();
    ReachRecord r;
    float* const reals[REACH_FIELDS - 1] = {&r.LENGTH, &r.ELUP, &r.ELDN, &r.W1, &r.W2, &r.BKFH, &r.SFP, &r.NCH, &r.NFP};
    if (!plain_int(p, r.RCH)) return false;
    for (std::size_t f = 0; f < REACH_FIELDS - 1; ++f)
        if (!plain_real(p + RCH_COLUMNS + f * REAL_COLUMNS, *reals[f])) return false;
    reach = r;
    return true;
}
}  // namespace

bool is_blank_line(std::string_view line) {
    return line.substr(0, REACH_COLUMNS).find_first_not_of(' ') == std::string_view::npos;
}

int read_reach(int unit, ReachRecord& reach) {
    rt::begin_transfer(unit, true, rt::Access::SEQUENTIAL, REACH_LINE.text);
    // The reach's columns and no more: what lies beyond them is never read.
    char line[REACH_LINE.max_chars];
    int length = 0;
    for (;;) {
        if (int status = rt::read_line(unit, line, REACH_LINE.max_chars, length)) return status;
        const std::string_view text(line, static_cast<std::size_t>(length));
        // A blank line carries no reach: read as one it would be a reach 0
        // whose block is all inf and nan, which no model can use.
        if (!is_blank_line(text)) return convert_reach_line(text, reach);
    }
}

int convert_reach_line(std::string_view line, ReachRecord& reach, rt::RecordSpans* spans) {
    // Almost every line is plain and goes in one pass; every other line, and
    // every caller that asks where the fields stood, takes the general form.
    if (spans == nullptr && convert_plain_line(line, reach)) return 0;
    return detail::convert_reach_line_general(line, reach, spans);
}

int detail::convert_reach_line_general(std::string_view line, ReachRecord& reach, rt::RecordSpans* spans) {
    using rt::real_target;
    return rt::convert_record(
        line, REACH_LINE,
        {rt::int_target(reach.RCH), real_target(reach.LENGTH), real_target(reach.ELUP), real_target(reach.ELDN),
         real_target(reach.W1), real_target(reach.W2), real_target(reach.BKFH), real_target(reach.SFP),
         real_target(reach.NCH), real_target(reach.NFP)},
        spans);
}

}  // namespace reachtab
