// A block's row fields in AVX2's lanes: one column of four rows at a time,
// one field in each 64-bit lane, every step of the one-by-one layout
// (rt::fixed::try_real) in vector form, the digits by multiply-shift instead
// of tables and the field's characters put in place by a byte shuffle. A
// lane whose value the fast layout does not take (a negative one, -0, one
// too wide, an infinity, a NaN) is laid out afterwards by the general
// renderer over what the lane wrote; rows beyond the last four-row group go
// one by one. Everything this file includes, and its own one-by-one code,
// comes before the target is set, so that no function shared with the rest
// of the program is compiled with AVX2 instructions here; other compilers
// (the page's build) lay the fields one by one. row_lanes_exhaustive
// (tests/table) checks every float pattern in every column and lane against
// the one-by-one layout.
#include <cstddef>
#include <cstdint>

#include "common/bit_cast.hpp"
#include "common/types.hpp"
#include "runtime/record_writer.hpp"
#include "runtime/render.hpp"
#include "runtime/render_fixed.hpp"
#include "table/columns.hpp"
#include "table/row_lanes.hpp"

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#include <immintrin.h>
#define REACHTAB_ROWS_AVX2 1
#endif

namespace reachtab::row_lanes {

namespace {

constexpr const rt::RecordLayout<ROW_FORMAT>& ROW = rt::LAYOUT<ROW_FORMAT>;
constexpr int LINE = ROW_FORMAT.max_chars;

// The lanes lay out this row: five F10.d fields side by side, the values in
// TableRow's order, and the line end.
constexpr bool row_has_the_lanes_shape() {
    if (COLUMN_COUNT != 5 || LINE != 51 || !ROW.fields_fill_line) return false;
    for (int c = 0; c < COLUMN_COUNT; ++c)
        if (ROW.slots[c].pos != 10 * c || ROW.slots[c].w != 10 || !rt::fixed::fast_real(10, ROW.slots[c].d))
            return false;
    return COLUMNS[0].value == &TableRow::DEPTH && COLUMNS[1].value == &TableRow::AREA &&
           COLUMNS[2].value == &TableRow::VOLUME && COLUMNS[3].value == &TableRow::DISCH &&
           COLUMNS[4].value == &TableRow::FLO_THRU;
}
static_assert(row_has_the_lanes_shape(), "the row lanes take five F10.d fields in TableRow's order");
static_assert(sizeof(TableRow) == 5 * sizeof(float) && offsetof(TableRow, DEPTH) == 0,
              "a row's values lie side by side");

constexpr int D0 = ROW.slots[0].d;
constexpr int D1 = ROW.slots[1].d;
constexpr int D2 = ROW.slots[2].d;
constexpr int D3 = ROW.slots[3].d;
constexpr int D4 = ROW.slots[4].d;

#ifdef REACHTAB_ROWS_AVX2
// Whether the lanes lay out a value in a field of D decimals.
template <int D>
bool lanes_take(float v) {
    return bit_cast<std::uint32_t>(v) <= rt::fixed::highest_fitting_pattern<10, D>();
}

constexpr bool (*const LANES_TAKE[COLUMN_COUNT])(float) = {lanes_take<D0>, lanes_take<D1>, lanes_take<D2>,
                                                           lanes_take<D3>, lanes_take<D4>};

// The fields of rows 0 to rows - 1 the lanes leave, by the general
// renderer, over what the lanes wrote there.
void lay_out_left_fields(const ReachTable& table, char* first_row, int rows) {
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < COLUMN_COUNT; ++c) {
            const float v = value_of(table.rows[r], c);
            if (!LANES_TAKE[c](v)) rt::render_real(first_row + r * LINE + 10 * c, v, 10, ROW.slots[c].d);
        }
}
#endif

// A row one field after the other: the row record's own layout.
void lay_out_row(const TableRow& row, char* line) {
    rt::lay_out<ROW_FORMAT>(line, row.DEPTH, row.AREA, row.VOLUME, row.DISCH, row.FLO_THRU);
}

}  // namespace

bool built() {
#ifdef REACHTAB_ROWS_AVX2
    return true;
#else
    return false;
#endif
}

}  // namespace reachtab::row_lanes

// From here on every function is compiled for AVX2.
#ifdef REACHTAB_ROWS_AVX2
#pragma GCC push_options
#pragma GCC target("avx2")

namespace reachtab::row_lanes {

namespace {

// A column's values of four rows, one in each 64-bit lane, as digits of
// N = v × 10^D rounded (nine of them, N being below 10^9): the first eight,
// marked where they are not the integer part's leading zeros, and the last
// eight as they are.
struct Digits {
    __m256i text;   // byte k: digit k; 0x10 over it where it is not a leading zero
    __m256i plain;  // byte k: digit k + 1
    __m128i fits;   // all ones in a lane whose value the lanes lay out
};

// A constant the compiler is to take as it is: one multiplication by it is
// cheaper than the shifts and additions it would make of it.
inline __m256i as_is(__m256i k) {
    asm("" : "+x"(k));
    return k;
}

template <int D>
inline Digits digits_of(__m128 v) {
    // 1. The values the fast layout takes: from +0 up to the highest
    //    pattern that fits ten columns, an unsigned comparison of patterns.
    constexpr std::uint32_t HIGHEST = rt::fixed::highest_fitting_pattern<10, D>();
    const __m128i bits = _mm_castps_si128(v);
    const __m128i fits = _mm_cmpeq_epi32(_mm_min_epu32(bits, _mm_set1_epi32(static_cast<int>(HIGHEST))), bits);
    // 2. N = v × 10^D rounded half to even, exact (see try_real): the low
    //    32 bits of s + 2^52.
    const __m256d s = _mm256_mul_pd(_mm256_cvtps_pd(v), _mm256_set1_pd(rt::fixed::pow10(D)));
    const __m256i n = _mm256_castpd_si256(_mm256_add_pd(s, _mm256_set1_pd(0x1p52)));
    // 3. The first digit, q = N / 10^8, and the other eight, L = N - q × 10^8
    //    (720575941 / 2^56 is 1 / 10^8 closely enough for every N below
    //    1.16 × 10^9; only L's low 32 bits are right, and only they are read).
    const __m256i q = _mm256_srli_epi64(_mm256_mul_epu32(n, _mm256_set1_epi64x(720575941)), 56);
    const __m256i low8 = _mm256_sub_epi32(n, _mm256_mul_epu32(q, _mm256_set1_epi64x(100000000)));
    // 4. L's eight digits as bytes, the first in the lowest: L / 10^4 and
    //    L % 10^4 in the lane's 32-bit halves (109951163 / 2^40 is 1 / 10^4
    //    for every L below 4.9 × 10^8); each of those / 100 and % 100 in
    //    16-bit halves ((x × 5243) >> 19 for x below 43699), as
    //    (x - 100 h) × 2^16 + h = x × 2^16 + h × (1 - 100 × 2^16); and each
    //    of those / 10 and % 10 in bytes ((x × 6554) >> 16 for x below
    //    16384) the same way.
    const __m256i h4 = _mm256_srli_epi64(_mm256_mul_epu32(low8, _mm256_set1_epi64x(109951163)), 40);
    const __m256i l4 = _mm256_sub_epi32(low8, _mm256_mul_epu32(h4, _mm256_set1_epi64x(10000)));
    const __m256i x4 = _mm256_or_si256(h4, _mm256_slli_epi64(l4, 32));
    const __m256i h2 = _mm256_srli_epi16(_mm256_mulhi_epu16(x4, _mm256_set1_epi32(5243)), 3);
    const __m256i x2 =
        _mm256_add_epi32(_mm256_slli_epi32(x4, 16), _mm256_mullo_epi32(h2, _mm256_set1_epi32(1 - 100 * 65536)));
    const __m256i h1 = _mm256_mulhi_epu16(x2, _mm256_set1_epi16(6554));
    const __m256i plain =
        _mm256_add_epi16(_mm256_slli_epi16(x2, 8), _mm256_mullo_epi16(h1, as_is(_mm256_set1_epi16(1 - 10 * 256))));
    // 5. The first eight digits, and which of the integer part's are not
    //    leading zeros: the units digit (digit 8 - D) always stays, so
    //    below the lowest byte that is a nonzero digit or the units every
    //    digit is a leading zero. The units byte is marked with 0x10, which
    //    leaves the lowest set bit of a nonzero digit below it alone.
    const __m256i digits = _mm256_or_si256(_mm256_slli_epi64(plain, 8), q);
    const __m256i marks = _mm256_or_si256(digits, _mm256_set1_epi64x(std::int64_t{0x10} << (8 * (8 - D))));
    const __m256i first_mark = _mm256_and_si256(marks, _mm256_sub_epi64(_mm256_setzero_si256(), marks));
    const __m256i kept =
        _mm256_andnot_si256(_mm256_sub_epi64(first_mark, _mm256_set1_epi64x(1)),
                            _mm256_set1_epi64x(static_cast<std::int64_t>(0x1010101010101010u >> (8 * D))));
    return {_mm256_or_si256(digits, kept), plain, fits};
}

// The byte shuffle and the characters that lay out fields of D decimals
// from a 128-bit lane [text, plain] (see Digits): columns FIRST to LAST of
// the field go to bytes AT on, and with END the line end to the last byte;
// every other byte is zero.
struct Layout {
    alignas(32) std::int8_t shuffle[32];
    alignas(32) std::int8_t characters[32];
};

template <int D, int FIRST, int LAST, int AT, bool END = false>
constexpr Layout layout() {
    Layout l{};
    for (int b = 0; b < 32; ++b) l.shuffle[b] = -128;
    for (int c = FIRST; c <= LAST; ++c) {
        std::int8_t from = -128;
        std::int8_t character = 0;
        if (c < 8 - D) {  // an integer digit: ' ' or, with the 0x10 of a kept digit, '0' to '9'
            from = static_cast<std::int8_t>(c);
            character = ' ';
        } else if (c == 8 - D) {  // the units digit
            from = static_cast<std::int8_t>(c);
            character = '0';
        } else if (c == 9 - D) {
            character = '.';
        } else {  // a decimal: column c shows digit c - 1, byte c - 2 of the plain digits
            from = static_cast<std::int8_t>(8 + c - 2);
            character = '0';
        }
        for (int lane = 0; lane < 2; ++lane) {
            l.shuffle[16 * lane + AT + c - FIRST] = from;
            l.characters[16 * lane + AT + c - FIRST] = character;
        }
    }
    if (END) l.characters[15] = l.characters[31] = '\n';
    return l;
}

template <const Layout& L>
inline __m256i lay_out(__m256i lanes) {
    return _mm256_or_si256(_mm256_shuffle_epi8(lanes, _mm256_load_si256(reinterpret_cast<const __m256i*>(L.shuffle))),
                           _mm256_load_si256(reinterpret_cast<const __m256i*>(L.characters)));
}

template <int D>
constexpr Layout FIELD = layout<D, 0, 9, 0>();
// The last column's store, which ends the line so that nothing goes past
// it: the column before it from its sixth character on, its own ten
// characters and the line end.
template <int D>
constexpr Layout BEFORE_LAST = layout<D, 5, 9, 0>();
template <int D>
constexpr Layout LAST = layout<D, 0, 9, 5, true>();

// Rows 0 and 2 of four, and rows 1 and 3, in the 128-bit lanes of each.
struct RowPairs {
    __m256i rows02;
    __m256i rows13;
};

inline RowPairs row_pairs(const Digits& d) {
    return {_mm256_unpacklo_epi64(d.text, d.plain), _mm256_unpackhi_epi64(d.text, d.plain)};
}

// 16 bytes a row at `at` of each of the four rows' lines.
inline void store_rows(char* at, __m256i rows02, __m256i rows13) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm256_castsi256_si128(rows02));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at + LINE), _mm256_castsi256_si128(rows13));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 2 * LINE), _mm256_extracti128_si256(rows02, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 3 * LINE), _mm256_extracti128_si256(rows13, 1));
}

// A column's fields of four rows: the field's ten characters and six bytes
// the next column's store lays over.
template <int D>
inline void store_column(char* at, const RowPairs& p) {
    store_rows(at, lay_out<FIELD<D>>(p.rows02), lay_out<FIELD<D>>(p.rows13));
}

template <int D_BEFORE, int D>
inline void store_last_column(char* at, const RowPairs& before, const RowPairs& last) {
    auto both = [](__m256i b, __m256i l) {
        return _mm256_or_si256(lay_out<BEFORE_LAST<D_BEFORE>>(b), lay_out<LAST<D>>(l));
    };
    store_rows(at, both(before.rows02, last.rows02), both(before.rows13, last.rows13));
}

// Four rows from `rows` over the four lines from `line`; `fits` keeps the
// lanes whose values were all laid out.
__attribute__((always_inline)) inline void lay_out_four_rows(const TableRow* rows, char* line, __m128i& fits) {
    __m128 c0 = _mm_loadu_ps(&rows[0].DEPTH);
    __m128 c1 = _mm_loadu_ps(&rows[1].DEPTH);
    __m128 c2 = _mm_loadu_ps(&rows[2].DEPTH);
    __m128 c3 = _mm_loadu_ps(&rows[3].DEPTH);
    _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
    const __m128 c4 = _mm_setr_ps(rows[0].FLO_THRU, rows[1].FLO_THRU, rows[2].FLO_THRU, rows[3].FLO_THRU);
    const Digits d0 = digits_of<D0>(c0);
    const Digits d1 = digits_of<D1>(c1);
    const Digits d2 = digits_of<D2>(c2);
    const Digits d3 = digits_of<D3>(c3);
    const Digits d4 = digits_of<D4>(c4);
    fits = _mm_and_si128(_mm_and_si128(_mm_and_si128(fits, d0.fits), _mm_and_si128(d1.fits, d2.fits)),
                         _mm_and_si128(d3.fits, d4.fits));
    // Left to right: each store's last six bytes are the next one's first.
    const RowPairs p3 = row_pairs(d3);
    store_column<D0>(line, row_pairs(d0));
    store_column<D1>(line + 10, row_pairs(d1));
    store_column<D2>(line + 20, row_pairs(d2));
    store_column<D3>(line + 30, p3);
    store_last_column<D3, D4>(line + 35, p3, row_pairs(d4));
}

}  // namespace

void lay_out_rows(const ReachTable& table, char* first_row) {
    constexpr int IN_LANES = COMPUTED_ROWS / 4 * 4;
    __m128i fits = _mm_set1_epi32(-1);
    for (int r = 0; r < IN_LANES; r += 4) lay_out_four_rows(&table.rows[r], first_row + r * LINE, fits);
    // A value the lanes do not lay out is rare: all the fields are looked
    // over again then, one by one.
    if (_mm_movemask_ps(_mm_castsi128_ps(fits)) != 0xf) lay_out_left_fields(table, first_row, IN_LANES);
    // The last rows (fewer than four) one by one.
    for (int r = IN_LANES; r < COMPUTED_ROWS; ++r) lay_out_row(table.rows[r], first_row + r * LINE);
}

}  // namespace reachtab::row_lanes

#pragma GCC pop_options
#else

namespace reachtab::row_lanes {

void lay_out_rows(const ReachTable& table, char* first_row) {
    for (int r = 0; r < COMPUTED_ROWS; ++r) lay_out_row(table.rows[r], first_row + r * LINE);
}

}  // namespace reachtab::row_lanes

#endif
