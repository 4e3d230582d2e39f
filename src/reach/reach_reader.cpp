#include "reach/reach_reader.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Every power of ten a plain field divides by: up to one per column.
constexpr double POW10[REAL_COLUMNS + 1] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};

// The value the general conversion gives a plain real field: at most eight
// digits make an integer D and a power 10^k that are both exact doubles, so
// D / 10^k is the double nearest the decimal (round to nearest, which the
// program never changes), then rounded once to a float; a field without a
// digit other than 0 is +0.
inline float plain_value(std::uint32_t digits, std::uint32_t decimals, bool negative) {
    const double magnitude = static_cast<double>(digits) / POW10[decimals];
    return static_cast<float>(negative && digits != 0 ? -magnitude : magnitude);
}

#if defined(__SSE2__)

// Every x86-64 processor has SSE2: the line's columns are tested sixteen at a
// time, two fields side by side in one register, a field in each 64-bit half
// with its first column in the lowest byte. The reach number takes the first
// half behind three blanks that stand in for the columns in front of it (it
// reads as it would in eight columns), the first real the second; the other
// eight reals follow two by two. Every load lies within the reach columns:
// the last one ends at the line's last.
constexpr int RCH_PAD = static_cast<int>(REAL_COLUMNS - RCH_COLUMNS);
constexpr std::size_t PAIRS = (REACH_FIELDS + 1) / 2;
constexpr std::size_t pair_start(std::size_t k) { return RCH_COLUMNS + (2 * k - 1) * REAL_COLUMNS; }
static_assert(REACH_FIELDS == 2 * PAIRS && pair_start(PAIRS - 1) + 2 * REAL_COLUMNS == REACH_COLUMNS,
              "the fields go two to a register, the last register ending at the last column");

inline __m128i columns_at(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i bytes(char c) { return _mm_set1_epi8(c); }

// A pair of fields looked at all at once, with no branch that depends on
// where a value starts (which changes from field to field and would be
// mispredicted).
struct PlainPair {
    // 0xff in each column that is a blank, a minus, a digit or a point (in
    // a real), and in its place: no blank or minus behind anything but a
    // blank, no second point.
    __m128i plain;
    // The field's digits read as one integer, the point's column left out:
    // in each 32-bit lane, two columns' worth (4 digits) of it.
    __m128i quads;
    // In each half, the columns from the point on (0 when there is none), so
    // that the integer above over 10 to that is the field's value, plus 16
    // for a minus.
    __m128i marks;
};

inline PlainPair plain_pair(__m128i v, __m128i points_allowed) {
    const __m128i blank = _mm_cmpeq_epi8(v, bytes(' '));
    const __m128i minus = _mm_cmpeq_epi8(v, bytes('-'));
    const __m128i point = _mm_and_si128(_mm_cmpeq_epi8(v, bytes('.')), points_allowed);
    // Digits as 0 to 9; every other byte falls outside, the bytes with the
    // high bit set too, since the comparison is unsigned.
    const __m128i value = _mm_sub_epi8(v, bytes('0'));
    const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(value, bytes(9)), value);
    // x | -x sets every bit from x's lowest set bit up, in each half: the
    // columns from the first point to the field's end; those behind it.
    const __m128i from_point = _mm_or_si128(point, _mm_sub_epi64(_mm_setzero_si128(), point));
    const __m128i behind_point = _mm_slli_epi64(from_point, 8);
    // A field's first column stands behind a blank, so a minus may open it.
    const __m128i first_columns = _mm_set_epi64x(0xff, 0xff);
    const __m128i behind_blank = _mm_or_si128(_mm_slli_epi64(blank, 8), first_columns);
    const __m128i blank_or_minus = _mm_or_si128(blank, minus);
    const __m128i known = _mm_or_si128(_mm_or_si128(blank_or_minus, point), digit);
    const __m128i misplaced =
        _mm_or_si128(_mm_andnot_si128(behind_blank, blank_or_minus), _mm_and_si128(point, behind_point));
    PlainPair pair;
    pair.plain = _mm_andnot_si128(misplaced, known);
    // The digits behind the point move one column to the left, over it: the
    // columns then hold the digits without the point, and a 0 in the last
    // column where there was a point, which the one more power of ten in
    // the divisor takes back exactly (the quotient is the same number).
    const __m128i digits = _mm_and_si128(value, digit);
    const __m128i joined =
        _mm_or_si128(_mm_andnot_si128(behind_point, digits), _mm_srli_epi64(_mm_and_si128(digits, behind_point), 8));
    // Two columns a and b (a the first, in the low byte) as 10a + b: the
    // high byte of (a + 256b) * (1 + 2560) modulo 2^16.
    const __m128i twos = _mm_srli_epi16(_mm_mullo_epi16(joined, _mm_set1_epi16(0x0a01)), 8);
    pair.quads = _mm_madd_epi16(twos, _mm_setr_epi16(100, 1, 100, 1, 100, 1, 100, 1));
    pair.marks = _mm_sad_epu8(_mm_or_si128(_mm_and_si128(from_point, bytes(1)), _mm_and_si128(minus, bytes(16))),
                              _mm_setzero_si128());
    return pair;
}

// The integers of two pairs' four fields, in their order, each negative
// behind a minus, and their marks, one to a 32-bit lane.
struct FourFields {
    __m128i integers;
    __m128i marks;
};

inline FourFields four_fields(const PlainPair& a, const PlainPair& b) {
    const __m128i eights =
        _mm_madd_epi16(_mm_packs_epi32(a.quads, b.quads), _mm_setr_epi16(10000, 1, 10000, 1, 10000, 1, 10000, 1));
    const __m128i marks =
        _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a.marks), _mm_castsi128_ps(b.marks), _MM_SHUFFLE(2, 0, 2, 0)));
    // -x is ~x + 1, taken in the fields with a minus (16 in their marks;
    // the columns from the point on are at most 8).
    const __m128i negative = _mm_cmpgt_epi32(marks, _mm_set1_epi32(15));
    return {_mm_sub_epi32(_mm_xor_si128(eights, negative), negative), marks};
}

// The whole line in one pass over its fixed columns when every field is
// plain, that is blanks, then an optional minus, then digits with at most
// one point (none in the reach number), and nothing else behind the value;
// false, with `reach` untouched, when any is not (a plus, an exponent, a
// comma, a blank behind a value, a line shorter than the reach columns),
// for the general conversion to take.
bool convert_plain_line(std::string_view line, ReachRecord& reach) {
    if (line.size() < REACH_COLUMNS) return false;
    const char* p = line.data();
    const __m128i pad = _mm_setr_epi8(' ', ' ', ' ', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    static_assert(RCH_PAD == 3, "the pad's blanks stand in front of the reach number");
    const __m128i all = _mm_set1_epi8(-1);
    PlainPair pairs[PAIRS];
    pairs[0] = plain_pair(_mm_or_si128(_mm_slli_si128(columns_at(p), RCH_PAD), pad), _mm_set_epi64x(-1, 0));
    __m128i plain = pairs[0].plain;
    for (std::size_t k = 1; k < PAIRS; ++k) {
        pairs[k] = plain_pair(columns_at(p + pair_start(k)), all);
        plain = _mm_and_si128(plain, pairs[k].plain);
    }
    // The fields' integers and marks in the fields' order, and one more
    // field's worth behind them, so that the reals go two by two. They are
    // laid out before the test of the line: held in registers across it,
    // their parts would not fit.
    static_assert(PAIRS == 5, "the pairs' fields go four to a register");
    alignas(16) std::int32_t integers[2 * PAIRS + 2];
    alignas(16) std::int32_t marks[2 * PAIRS + 2];
    for (std::size_t k = 0; k < PAIRS; k += 2) {
        const FourFields four = four_fields(pairs[k], pairs[k + 1 < PAIRS ? k + 1 : k]);
        _mm_store_si128(reinterpret_cast<__m128i*>(integers + 2 * k), four.integers);
        _mm_store_si128(reinterpret_cast<__m128i*>(marks + 2 * k), four.marks);
    }
    if (_mm_movemask_epi8(plain) != 0xffff) return false;
    reach.RCH = integers[0];
    // Each real as plain_value makes it, two at a time: the integer with its
    // sign is exact as a double and so is the power of ten, so the quotient
    // is the double nearest the signed decimal, the negation of the one
    // nearest its magnitude; an integer 0 is +0 with or without a minus.
    alignas(16) float reals[2 * PAIRS];
    for (std::size_t f = 1; f < REACH_FIELDS; f += 2) {
        const __m128d whole = _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(integers + f)));
        const __m128d powers = _mm_setr_pd(POW10[marks[f] & 15], POW10[marks[f + 1] & 15]);
        _mm_storel_pi(reinterpret_cast<__m64*>(reals + f - 1), _mm_cvtpd_ps(_mm_div_pd(whole, powers)));
    }
    for (int f = 1; f < REACH_FIELDS; ++f) real_field_of(reach, f) = reals[f - 1];
    return true;
}

#else

// Elsewhere the columns are tested eight at a time in a 64-bit word, the
// first column in the lowest byte, so that a field is looked at all at
// once: every test below is made for every column together, with no branch
// that depends on where a value starts (which changes from field to field
// and would be mispredicted).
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
        real_field_of(reach, static_cast<int>(f) + 1) =
            plain_value(reals[f].digits, reals[f].decimals, reals[f].negative);
    return true;
}

#endif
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
