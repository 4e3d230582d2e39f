#include "reach/reach_reader.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

#include "common/formats.hpp"
#include "runtime/format.hpp"
#include "runtime/formatted.hpp"
#include "runtime/units.hpp"

namespace reachtab {

namespace {
constexpr rt::Format REACH_LINE = rt::compile_reading_format(formats::REACH_LINE);
static_assert(REACH_LINE.fields == REACH_FIELDS && REACH_LINE.max_chars == REACH_COLUMNS + 1,
              "the reach line's layout and its field names go together");

constexpr std::size_t RCH_COLUMNS = field_width(0);
constexpr std::size_t REAL_COLUMNS = field_width(1);
static_assert(RCH_COLUMNS + (REACH_FIELDS - 1) * REAL_COLUMNS == REACH_COLUMNS,
              "the plain path reads the reals as fields of one width, one after another");
static_assert(REAL_COLUMNS == 8, "a real field is one 8-byte word");

constexpr double POW10[REAL_COLUMNS] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};

// Eight columns of a line as one word, the first column in the lowest byte,
// so that a field is looked at all at once: every test below is made for
// every column together, with no branch that depends on where a value
// starts (which changes from field to field and would be mispredicted).
static_assert(std::endian::native == std::endian::little, "the columns' words assume a little-endian machine");
constexpr std::uint64_t BYTES(std::uint8_t b) { return 0x0101010101010101u * b; }

// The high bit of each byte of x that is zero, exactly (no borrow runs
// between the bytes).
constexpr std::uint64_t zero_bytes(std::uint64_t x) { return ~(((x & BYTES(0x7f)) + BYTES(0x7f)) | x) & BYTES(0x80); }

// The high bits of the bytes as eight bits, the first column's lowest.
constexpr std::uint32_t column_bits(std::uint64_t high_bits) {
    return static_cast<std::uint32_t>((high_bits * 0x0002040810204081u) >> 56);
}

// Eight digits, the first column's the most significant, of a word whose
// bytes hold 0 to 9.
constexpr std::uint32_t eight_digits(std::uint64_t v) {
    v = v * 10 + (v >> 8);
    v = (((v & 0x000000ff000000ffu) * (100 + (1000000ull << 32))) +
         (((v >> 16) & 0x000000ff000000ffu) * (1 + (10000ull << 32)))) >>
        32;
    return static_cast<std::uint32_t>(v);
}

// A field of eight columns, or of fewer at the high end of a word whose
// other bytes are 0 (`columns` marks the field's bytes): its value when it
// is plain, that is blanks, then an optional minus, then digits with at most
// one point (`point` false: none), and nothing else behind the value.
struct PlainField {
    bool plain;
    bool negative;
    std::uint32_t digits;    // the digits as one integer
    std::uint32_t decimals;  // how many of them stand behind the point
};

inline PlainField plain_field(std::uint64_t w, std::uint32_t columns, bool point) {
    const std::uint64_t digit =
        zero_bytes((w & BYTES(0xf0)) ^ BYTES(0x30)) & ~(((w & BYTES(0x0f)) + BYTES(0x06)) << 3) & BYTES(0x80);
    const std::uint32_t blanks = column_bits(zero_bytes(w ^ BYTES(' '))) & columns;
    const std::uint32_t minus = column_bits(zero_bytes(w ^ BYTES('-'))) & columns;
    const std::uint32_t points = point ? column_bits(zero_bytes(w ^ BYTES('.'))) & columns : 0;
    const std::uint32_t digits = column_bits(digit) & columns;
    // The field's first columns are blanks, a minus can only stand right
    // behind them, at most one point, and every column is one of these.
    // Blanks from the first column on, added to that column, carry into the
    // one behind them; blanks anywhere else leave a bit in common.
    const std::uint32_t lead = blanks + (columns & (~columns + 1));
    const bool plain = (blanks & lead) == 0 && (minus == 0 || minus == lead) && (points & (points - 1)) == 0 &&
                       (blanks | minus | points | digits) == columns;
    // The digit values, 0 in every other column; the point's column splits
    // them: those in front of it stand one place too far left.
    const std::uint64_t values = w & BYTES(0x0f) & ((digit >> 7) * 0xff);
    const std::uint32_t all = eight_digits(values);
    const std::uint64_t behind_point =
        points == 0 ? ~std::uint64_t{0} : ~((std::uint64_t{2} << (8 * std::countr_zero(points))) - 1);
    const std::uint32_t behind = eight_digits(values & behind_point);
    const std::uint32_t D = points == 0 ? all : (all - behind) / 10 + behind;
    const std::uint32_t decimals = points == 0 ? 0 : 7 - static_cast<std::uint32_t>(std::countr_zero(points));
    return {plain, minus != 0, D, decimals};
}

// The value the general conversion gives a plain real field: at most eight
// digits make an integer D and a power 10^k that are both exact doubles, so
// D / 10^k is the double nearest the decimal (round to nearest, which the
// program never changes), then rounded once to a float; a field without a
// digit other than 0 is +0.
inline float plain_value(const PlainField& f) {
    const double magnitude = static_cast<double>(f.digits) / POW10[f.decimals];
    return static_cast<float>(f.negative && f.digits != 0 ? -magnitude : magnitude);
}

std::uint64_t columns_at(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// The whole line in one pass over its fixed columns when every field is
// plain; false, with `reach` untouched, when any is not (a plus, an
// exponent, a comma, a blank behind a value, a line shorter than the reach
// columns), for the general conversion to take.
bool convert_plain_line(std::string_view line, ReachRecord& reach) {
    if (line.size() < REACH_COLUMNS) return false;
    const char* p = line.data();
    // The reach number's five columns in the high end of a word.
    const PlainField rch = plain_field(columns_at(p) << 24, 0xf8, false);
    bool plain = rch.plain;
    PlainField reals[REACH_FIELDS - 1];
    for (std::size_t f = 0; f < REACH_FIELDS - 1; ++f) {
        reals[f] = plain_field(columns_at(p + RCH_COLUMNS + f * REAL_COLUMNS), 0xff, true);
        plain &= reals[f].plain;
    }
    if (!plain) return false;
    reach.RCH = rch.negative ? -static_cast<std::int32_t>(rch.digits) : static_cast<std::int32_t>(rch.digits);
    for (std::size_t f = 0; f < REACH_FIELDS - 1; ++f)
        real_field_of(reach, static_cast<int>(f) + 1) = plain_value(reals[f]);
    return true;
}
}  // namespace

bool is_blank_line(std::string_view line) {
    return line.substr(0, REACH_COLUMNS).find_first_not_of(' ') == std::string_view::npos;
}

void begin_reach_transfer(int unit) { rt::begin_transfer(unit, true, rt::Access::SEQUENTIAL, REACH_LINE.text); }

int read_reach(int unit, ReachRecord& reach) {
    begin_reach_transfer(unit);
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
