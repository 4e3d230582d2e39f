// Time to render one field of a table row, the general renderer and the one
// made for the field's shape against the "%#.*f" one they replace, over a
// fixed set of table-like values; and the rendering stage of a run: one
// reach's block and echo line through units, as the program writes them and
// through the plain writer that interprets the format at run time.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "common/formats.hpp"
#include "common/types.hpp"
#include "driver/echo.hpp"
#include "hydraulics/hydraulics.hpp"
#include "runtime/render.hpp"
#include "runtime/render_fixed.hpp"
#include "runtime/render_reference.hpp"
#include "runtime/units.hpp"
#include "support/interpreted_record.hpp"
#include "table/columns.hpp"
#include "table/table_writer.hpp"

namespace {

using reachtab::rt::MAX_FIELD_WIDTH;

constexpr std::size_t COUNT = 1024;  // a power of two, for the index wrap

// Depths, areas, volumes, discharges and travel times: log-uniform from
// 10^-3 to 10^6, a few zeros and negatives, a few too wide for the field.
const std::array<float, COUNT>& table_values() {
    static const std::array<float, COUNT> values = [] {
        std::array<float, COUNT> v{};
        std::mt19937 rng(2020);
        std::uniform_real_distribution<double> exponent(-3.0, 6.0);
        for (std::size_t i = 0; i < COUNT; ++i) {
            double x = std::pow(10.0, exponent(rng));
            if (i % 64 == 0) x = 0.0;
            if (i % 50 == 7) x = -x;
            if (i % 100 == 3) x *= 1e4;
            v[i] = static_cast<float>(x);
        }
        return v;
    }();
    return values;
}

template <void (*Render)(char*, float, int, int)>
void real_field(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const int d = static_cast<int>(state.range(1));
    const auto& values = table_values();
    char out[MAX_FIELD_WIDTH];
    std::size_t i = 0;
    for (auto _ : state) {
        Render(out, values[i], w, d);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
        i = (i + 1) & (COUNT - 1);
    }
}

template <void (*Render)(char*, std::int32_t, int)>
void int_field(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    char out[MAX_FIELD_WIDTH];
    std::int32_t v = 0;
    for (auto _ : state) {
        Render(out, v, w);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
        v = (v * 7919 + 13) % 120'000;  // reach numbers, some too wide for I5
    }
}

template <int W, int D>
void fixed_real(benchmark::State& state) {
    const auto& values = table_values();
    char out[MAX_FIELD_WIDTH];
    std::size_t i = 0;
    for (auto _ : state) {
        reachtab::rt::render_real_fixed<W, D>(out, values[i]);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
        i = (i + 1) & (COUNT - 1);
    }
}

void fast_real(benchmark::State& s) { real_field<reachtab::rt::render_real>(s); }
void reference_real(benchmark::State& s) { real_field<reachtab::rt::reference::render_real>(s); }
void fast_int(benchmark::State& s) { int_field<reachtab::rt::render_int>(s); }
void reference_int(benchmark::State& s) { int_field<reachtab::rt::reference::render_int>(s); }

BENCHMARK(fast_real)->ArgNames({"w", "d"})->Args({10, 2})->Args({8, 3})->Args({10, 3})->Args({8, 1});
BENCHMARK(reference_real)->ArgNames({"w", "d"})->Args({10, 2})->Args({8, 3})->Args({10, 3})->Args({8, 1});
BENCHMARK(fixed_real<10, 3>)->Name("fixed_real/w:10/d:3");
BENCHMARK(fixed_real<10, 2>)->Name("fixed_real/w:10/d:2");
BENCHMARK(fixed_real<10, 1>)->Name("fixed_real/w:10/d:1");
BENCHMARK(fixed_real<8, 3>)->Name("fixed_real/w:8/d:3");
BENCHMARK(fast_int)->ArgNames({"w"})->Arg(5);
BENCHMARK(reference_int)->ArgNames({"w"})->Arg(5);

// Reaches drawn as make_reaches draws them (lengths of 0.1 to 20 miles,
// falls up to 50 ft a mile, widths up to 400 ft, bank-full heights of 0.5
// to 20 ft), with their tables.
constexpr std::size_t REACHES = 256;  // a power of two, for the index wrap

struct Reach {
    reachtab::ReachRecord record;
    reachtab::ReachTable table;
};

const std::vector<Reach>& reaches() {
    static const std::vector<Reach> all = [] {
        std::vector<Reach> r(REACHES);
        std::mt19937 rng(2090);
        auto draw = [&](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)); };
        for (std::size_t i = 0; i < REACHES; ++i) {
            reachtab::ReachRecord& x = r[i].record;
            x.RCH = static_cast<std::int32_t>(i + 1);
            x.LENGTH = static_cast<float>(draw(10, 2000)) / 100;
            x.ELDN = static_cast<float>(draw(100, 29000)) / 10;
            x.ELUP = x.ELDN + static_cast<float>(draw(1, 50 * 10)) * x.LENGTH / 10;
            x.W1 = static_cast<float>(draw(10, 2000)) / 10;
            x.W2 = x.W1 + static_cast<float>(draw(0, 2000)) / 10;
            x.BKFH = static_cast<float>(draw(50, 2000)) / 100;
            x.SFP = static_cast<float>(draw(10, 500)) / 1000;
            x.NCH = static_cast<float>(draw(50, 200)) / 100;
            x.NFP = static_cast<float>(draw(50, 200)) / 100;
            r[i].table = reachtab::compute_table(x);
        }
        return r;
    }();
    return all;
}

// Units on /dev/null: the records go through the buffers as in a run, and
// the writes that empty them cost next to nothing.
constexpr int TABLE_UNIT = 7;
constexpr int ECHO_UNIT = 4;

void open_sinks() {
    if (reachtab::rt::open_unknown(TABLE_UNIT, "/dev/null", reachtab::rt::Keep::WHOLE_GROUPS) != 0) std::abort();
    if (reachtab::rt::open_unknown(ECHO_UNIT, "/dev/null", reachtab::rt::Keep::EVERY_RECORD) != 0) std::abort();
}

void close_sinks() {
    reachtab::rt::flush_unit(TABLE_UNIT);
    reachtab::rt::flush_unit(ECHO_UNIT);
    reachtab::rt::close_unit(TABLE_UNIT);
    reachtab::rt::close_unit(ECHO_UNIT);
}

// The rendering stage of one reach in a run: its 26-line block and its echo
// line, as the program writes them.
void BM_Stage_BlockEcho(benchmark::State& state) {
    const auto& all = reaches();
    open_sinks();
    std::size_t i = 0;
    for (auto _ : state) {
        const Reach& r = all[i];
        reachtab::echo_reach(r.record, ECHO_UNIT);
        reachtab::write_reach_block(TABLE_UNIT, r.table);
        i = (i + 1) & (REACHES - 1);
    }
    close_sinks();
    state.SetItemsProcessed(state.iterations());
}

// The same lines through the plain writer, which interprets the
// compiled format at run time and renders every field with render_real: the
// way they were written before the layouts were made per format.
void interpreted_block_echo(benchmark::State& state) {
    using namespace reachtab;
    using support::int_value;
    using support::real_value;
    using namespace block;  // the block's records, as the writer compiles them
    static constexpr rt::Format ECHO = rt::compile_format(formats::ECHO_LINE);
    const auto& all = reaches();
    open_sinks();
    std::size_t i = 0;
    for (auto _ : state) {
        const ReachRecord& x = all[i].record;
        const ReachTable& t = all[i].table;
        support::write_interpreted(
            ECHO_UNIT, ECHO,
            {int_value(x.RCH), real_value(x.LENGTH), real_value(x.ELUP), real_value(x.ELDN), real_value(x.W1),
             real_value(x.W2), real_value(x.BKFH), real_value(x.SFP), real_value(x.NCH), real_value(x.NFP)});
        support::write_interpreted(TABLE_UNIT, OPENING, {int_value(t.RCH)});
        support::write_interpreted(TABLE_UNIT, COUNTS_CAPTION, {});
        support::write_interpreted(TABLE_UNIT, COUNTS, {int_value(NROWS)});
        support::write_interpreted(TABLE_UNIT, COLUMN_CAPTIONS, {});
        support::write_interpreted(TABLE_UNIT, COLUMN_UNITS, {});
        support::write_interpreted(TABLE_UNIT, ZERO_ROW, {});
        for (const TableRow& row : t.rows) {
            support::Value values[COLUMN_COUNT];
            for (int c = 0; c < COLUMN_COUNT; ++c) values[c] = real_value(value_of(row, c));
            support::write_interpreted(TABLE_UNIT, ROW, values);
        }
        support::write_interpreted(TABLE_UNIT, CLOSING, {int_value(t.RCH)});
        rt::end_group(TABLE_UNIT);
        i = (i + 1) & (REACHES - 1);
    }
    close_sinks();
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_Stage_BlockEcho);
BENCHMARK(interpreted_block_echo);

}  // namespace
