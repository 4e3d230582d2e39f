// The renderers made for one field shape, and the records laid out per
// format text, against the general renderer and the records written by
// interpreting the format at run time, byte for byte: over a few million floats of the kinds that
// trip the fast layout (its limits, ties, values past 2^31 after scaling,
// signs of values that print as zero, infinities and NaNs) and random bit
// patterns, in every shape the format texts use. The check over all 2^32
// patterns is render_fixed_exhaustive.
#include "runtime/render_fixed.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ios>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "runtime/record_writer.hpp"
#include "runtime/render.hpp"
#include "runtime/render_shapes.hpp"
#include "runtime/units.hpp"
#include "support/interpreted_record.hpp"
#include "support/temp_file.hpp"

namespace reachtab::rt {
namespace {

constexpr std::uint64_t SEED = 0x2020'0f10'0003ull;

// Counts the fields compared and reports the first few differences.
class Comparison {
public:
    ~Comparison() { EXPECT_EQ(mismatches_, 0u) << "of " << checked_ << " fields"; }

    void real(float v) {
        for (std::size_t k = 0; k < shapes::REAL_SHAPES; ++k) {
            const shapes::Shape s = shapes::REAL_LIST.shape[k];
            char expected[MAX_FIELD_WIDTH];
            char got[MAX_FIELD_WIDTH];
            render_real(expected, v, s.w, s.d);
            shapes::REAL_FIXED[k](got, v);
            if (differ(expected, got, s, "F")) ADD_FAILURE() << message_.str() << std::hexfloat << v;
        }
    }

    void integer(std::int32_t v) {
        for (std::size_t k = 0; k < shapes::INT_SHAPES; ++k) {
            const shapes::Shape s = shapes::INT_LIST.shape[k];
            char expected[MAX_FIELD_WIDTH];
            char got[MAX_FIELD_WIDTH];
            render_int(expected, v, s.w);
            shapes::INT_FIXED[k](got, v);
            if (differ(expected, got, s, "I")) ADD_FAILURE() << message_.str() << v;
        }
    }

private:
    bool differ(const char* expected, const char* got, shapes::Shape s, const char* kind) {
        ++checked_;
        if (std::memcmp(expected, got, static_cast<std::size_t>(s.w)) == 0 || ++mismatches_ > 10) return false;
        message_.str("");
        message_ << kind << s.w << "." << s.d << ": expected \"" << std::string(expected, s.w) << "\", got \""
                 << std::string(got, s.w) << "\" for ";
        return true;
    }
    std::uint64_t checked_ = 0;
    std::uint64_t mismatches_ = 0;
    std::ostringstream message_;
};

// The float nearest x and its neighbours up to `reach` apart, both signs.
void around(Comparison& c, double x, int reach) {
    float f = static_cast<float>(x);
    for (int i = 0; i < reach; ++i) f = std::nextafter(f, -std::numeric_limits<float>::infinity());
    for (int i = -reach; i <= reach; ++i, f = std::nextafter(f, std::numeric_limits<float>::infinity())) {
        c.real(f);
        c.real(-f);
    }
}

TEST(FixedRender, EdgesOfTheFastLayout) {
    Comparison c;
    // Where a field fills up, and where the fast layout hands over to the
    // general one: 10^k - 1/2 in units of the last decimal for every digit
    // count, with and without a sign; 2^31 and 2^32 after scaling.
    for (int d = 0; d <= 3; ++d) {
        const double unit = std::pow(10.0, -d);
        for (int k = 0; k <= 10; ++k) around(c, (std::pow(10.0, k) - 0.5) * unit, 64);
        around(c, 2147483648.0 * unit, 64);
        around(c, 4294967296.0 * unit, 64);
    }
    // Ties of every decimal count: odd multiples of 2^-j, small and large.
    for (int j = 1; j <= 12; ++j)
        for (std::uint32_t i = 1; i < 4096; i += 2) {
            c.real(std::ldexp(static_cast<float>(i), -j));
            c.real(-std::ldexp(static_cast<float>(i + 0x200000), -j));
        }
    // Values that print as zero with a sign bit; the smallest and largest.
    for (float v :
         {0.0f, 0.0004f, 0.0005f, 0.004f, 0.005f, 0.04f, 0.05f, 0.4f, 0.5f, std::numeric_limits<float>::denorm_min(),
          std::numeric_limits<float>::min(), std::numeric_limits<float>::max()}) {
        c.real(v);
        c.real(-v);
    }
    // Infinities and NaNs, quiet and signalling, with payloads.
    for (std::uint32_t bits : {0x7f800000u, 0xff800000u, 0x7fc00000u, 0xffc00000u, 0x7f800001u, 0xffbfffffu})
        c.real(std::bit_cast<float>(bits));
}

TEST(FixedRender, RandomPatternsAndTableValues) {
    Comparison c;
    std::mt19937_64 rng(SEED);
    for (int i = 0; i < 1'000'000; ++i) c.real(std::bit_cast<float>(static_cast<std::uint32_t>(rng())));
    // Depths to discharges: log-uniform over ten decades, both signs.
    std::uniform_real_distribution<double> exponent(-4.0, 10.0);
    for (int i = 0; i < 1'000'000; ++i) {
        const auto v = static_cast<float>(std::pow(10.0, exponent(rng)));
        c.real((i & 7) == 0 ? -v : v);
    }
}

TEST(FixedRender, IntegersAroundEveryWidth) {
    Comparison c;
    for (std::int32_t v = -1'100'000; v <= 1'100'000; ++v) c.integer(v);
    for (std::int32_t v : {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min() + 1,
                           std::numeric_limits<std::int32_t>::max(), -99'999'999, -10'000'000, 99'999'999, 100'000'000})
        c.integer(v);
    std::mt19937 rng(static_cast<std::uint32_t>(SEED));
    for (int i = 0; i < 1'000'000; ++i) c.integer(static_cast<std::int32_t>(rng()));
}

// Records: the layout made from a format text against the interpretation
// of the same text, through two units on scratch files.

constexpr Format BLOCK_OPENING = compile_format(formats::BLOCK_OPENING);
constexpr Format COUNTS_CAPTION = compile_format(formats::COUNTS_CAPTION);
constexpr Format COUNTS = compile_format(formats::COUNTS);
constexpr Format COLUMN_CAPTIONS = compile_format(formats::COLUMN_CAPTIONS);
constexpr Format COLUMN_UNITS = compile_format(formats::COLUMN_UNITS);
constexpr Format ZERO_ROW = compile_format(formats::ZERO_ROW);
constexpr Format TABLE_ROW = compile_format(formats::TABLE_ROW);
constexpr Format BLOCK_CLOSING = compile_format(formats::BLOCK_CLOSING);
constexpr Format ECHO_CAPTION = compile_format(formats::ECHO_CAPTION);
constexpr Format ECHO_LINE = compile_format(formats::ECHO_LINE);
// What no program text has yet: a doubled apostrophe, a line end inside the
// record, fields the fast layouts leave to the general renderer (F12.4,
// I10), a one-column field.
constexpr Format ODD = compile_format("(2X,'it''s',I3,/,F6.2,'|',F12.4,I10,F5.1,I1,3X)");

constexpr int FIXED_UNIT = 3;
constexpr int INTERPRETED_UNIT = 4;

support::Value value_of(std::int32_t v) { return support::int_value(v); }
support::Value value_of(float v) { return support::real_value(v); }

template <const Format& F, class... V>
void write_both(V... values) {
    write_record<F>(FIXED_UNIT, values...);
    support::write_interpreted(INTERPRETED_UNIT, F, {value_of(values)...});
}

// A record of F through both, each field's value drawn by the field's kind:
// `integer()` for an Iw, `real()` for an Fw.d.
template <const Format& F, class Real, class Integer, std::size_t... K>
void write_both_drawn(Real& real, Integer& integer, std::index_sequence<K...>) {
    // A braced list is evaluated in order: the same draws on every compiler.
    const std::tuple values{[&] {
        if constexpr (LAYOUT<F>.slots[K].kind == EditKind::INT)
            return integer();
        else
            return real();
    }()...};
    std::apply([](auto... v) { write_both<F>(v...); }, values);
}
template <const Format& F, class Real, class Integer>
void write_both_drawn(Real& real, Integer& integer) {
    write_both_drawn<F>(real, integer, std::make_index_sequence<F.fields>{});
}

// A unit opened on a temporary file of its own; its contents once closed.
struct Scratch {
    support::TempFile file;
    explicit Scratch(int unit) { EXPECT_EQ(open_unknown(unit, file.path(), Keep::EVERY_RECORD), 0); }
    std::string contents(int unit) const {
        flush_unit(unit);
        close_unit(unit);
        return file.read();
    }
};

TEST(FixedRecord, EveryFormatTextAsItsInterpretationLaysItOut) {
    Scratch fixed(FIXED_UNIT);
    Scratch interpreted(INTERPRETED_UNIT);
    std::mt19937 rng(static_cast<std::uint32_t>(SEED));
    std::uniform_real_distribution<double> exponent(-4.0, 9.0);
    // Mostly table-like values, a few random bit patterns (infinities, NaNs,
    // stars), some negative.
    auto real = [&] {
        const std::uint32_t pick = rng();
        if (pick % 16 == 0) return std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        const auto v = static_cast<float>(std::pow(10.0, exponent(rng)));
        return pick % 16 == 1 ? -v : v;
    };
    auto integer = [&] {
        const std::uint32_t pick = rng();
        if (pick % 4 == 0) return static_cast<std::int32_t>(rng());
        return static_cast<std::int32_t>(rng() % 200'000) - 20'000;
    };
    for (int i = 0; i < 2000; ++i) {
        write_both_drawn<BLOCK_OPENING>(real, integer);
        write_both_drawn<COUNTS_CAPTION>(real, integer);
        write_both_drawn<COUNTS>(real, integer);
        write_both_drawn<COLUMN_CAPTIONS>(real, integer);
        write_both_drawn<COLUMN_UNITS>(real, integer);
        write_both_drawn<ZERO_ROW>(real, integer);
        write_both_drawn<TABLE_ROW>(real, integer);
        write_both_drawn<BLOCK_CLOSING>(real, integer);
        write_both_drawn<ECHO_CAPTION>(real, integer);
        write_both_drawn<ECHO_LINE>(real, integer);
        write_both_drawn<ODD>(real, integer);
    }
    const std::string got = fixed.contents(FIXED_UNIT);
    const std::string expected = interpreted.contents(INTERPRETED_UNIT);
    ASSERT_EQ(got.size(), expected.size());
    const auto at =
        static_cast<std::size_t>(std::mismatch(got.begin(), got.end(), expected.begin()).first - got.begin());
    if (at < got.size()) {
        // The line of the first difference, not two megabytes of text.
        const std::size_t line = expected.rfind('\n', at) + 1;  // npos + 1 is 0
        ADD_FAILURE() << "first difference at byte " << at << ": expected\n"
                      << expected.substr(line, expected.find('\n', at) - line) << "\ngot\n"
                      << got.substr(line, got.find('\n', at) - line);
    }
}

// A table row is laid out without its blanks first, as its fields take every
// column: over a line of '#' it must come out as over a line of blanks, for
// every kind of value (the general renderer's too: NaNs, infinities, stars,
// negative values).
TEST(FixedRecord, TableRowFieldsWriteEveryColumn) {
    static_assert(LAYOUT<TABLE_ROW>.fields_fill_line, "a table row's fields take every column");
    std::mt19937 rng(static_cast<std::uint32_t>(SEED));
    std::uniform_real_distribution<double> exponent(-4.0, 10.0);
    auto real = [&] {
        const std::uint32_t pick = rng();
        if (pick % 4 == 0) return std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        const auto v = static_cast<float>(std::pow(10.0, exponent(rng)));
        return pick % 8 == 1 ? -v : v;
    };
    for (int i = 0; i < 200'000; ++i) {
        const float v[5] = {real(), real(), real(), real(), real()};
        std::string over_blanks(TABLE_ROW.max_chars, ' ');
        std::string over_hashes(TABLE_ROW.max_chars, '#');
        lay_out<TABLE_ROW>(over_blanks.data(), v[0], v[1], v[2], v[3], v[4]);
        lay_out<TABLE_ROW>(over_hashes.data(), v[0], v[1], v[2], v[3], v[4]);
        ASSERT_EQ(over_hashes, over_blanks);
    }
}

}  // namespace
}  // namespace reachtab::rt
