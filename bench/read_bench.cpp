// One reach line's conversion and one real field's, through the fast path
// for plain decimals and through the general conversion alone; the reach
// number's field; and the reading stage of a run, BM_Stage_ReachLine, which
// the throughput script picks out by its prefix.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/types.hpp"
#include "reach/reach_reader.hpp"
#include "runtime/fields.hpp"
#include "sample_lines.hpp"

namespace {

using reachtab::ReachRecord;

using reachtab::bench::LINE_MASK;
using reachtab::bench::LINES;

constexpr std::size_t RCH_WIDTH = 5;
constexpr std::size_t REAL_WIDTH = 8;
constexpr int REAL_FIELDS = 9;

using RealConversion = int (*)(std::string_view, float&, std::size_t*);

// The ten fields of a line cut as the reader cuts them (each as wide as its
// edit, shortened by a comma or the line end), the reals through `convert`.
template <RealConversion convert>
int convert_line(std::string_view line, ReachRecord& reach) {
    float* const reals[REAL_FIELDS] = {&reach.LENGTH, &reach.ELUP, &reach.ELDN, &reach.W1, &reach.W2,
                                       &reach.BKFH,   &reach.SFP,  &reach.NCH,  &reach.NFP};
    std::size_t pos = 0;
    for (int k = 0; k <= REAL_FIELDS; ++k) {
        const std::size_t width = k == 0 ? RCH_WIDTH : REAL_WIDTH;
        std::string_view field = line.substr(pos < line.size() ? pos : line.size(), width);
        const std::size_t comma = field.find(',');
        pos += comma == std::string_view::npos ? width : comma + 1;
        field = field.substr(0, comma);
        const int status =
            k == 0 ? reachtab::rt::convert_int_field(field, reach.RCH) : convert(field, *reals[k - 1], nullptr);
        if (status != 0) return status;
    }
    return 0;
}

// One sample line per iteration through `convert`, a line to ReachRecord.
template <class Convert>
void read_lines(benchmark::State& state, Convert convert) {
    ReachRecord reach;
    std::size_t i = 0;
    for (auto _ : state) {
        std::string_view line = LINES[i];
        benchmark::DoNotOptimize(line);
        int status = convert(line, reach);
        benchmark::DoNotOptimize(status);
        benchmark::DoNotOptimize(reach);
        i = (i + 1) & LINE_MASK;
    }
    state.SetItemsProcessed(state.iterations());
}

// One real field per iteration, the nine of each line in turn.
template <RealConversion convert>
void read_field(benchmark::State& state) {
    std::size_t i = 0;
    std::size_t k = 0;
    float value = 0;
    for (auto _ : state) {
        std::string_view field = LINES[i].substr(RCH_WIDTH + k * REAL_WIDTH, REAL_WIDTH);
        benchmark::DoNotOptimize(field);
        int status = convert(field, value, nullptr);
        benchmark::DoNotOptimize(status);
        benchmark::DoNotOptimize(value);
        if (++k == REAL_FIELDS) {
            k = 0;
            i = (i + 1) & LINE_MASK;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// The reach number field alone.
void int_field(benchmark::State& state) {
    std::size_t i = 0;
    std::int32_t value = 0;
    for (auto _ : state) {
        std::string_view field = LINES[i].substr(0, RCH_WIDTH);
        benchmark::DoNotOptimize(field);
        int status = reachtab::rt::convert_int_field(field, value);
        benchmark::DoNotOptimize(status);
        benchmark::DoNotOptimize(value);
        i = (i + 1) & LINE_MASK;
    }
    state.SetItemsProcessed(state.iterations());
}

void read_line_fast(benchmark::State& state) { read_lines(state, convert_line<reachtab::rt::convert_real_field>); }
void read_line_plain(benchmark::State& state) {
    read_lines(state, convert_line<reachtab::rt::detail::convert_real_field_plain>);
}
void read_field_fast(benchmark::State& state) { read_field<reachtab::rt::convert_real_field>(state); }
void read_field_plain(benchmark::State& state) { read_field<reachtab::rt::detail::convert_real_field_plain>(state); }

// The program's own road: the line through the reading format.
void BM_Stage_ReachLine(benchmark::State& state) {
    read_lines(state,
               [](std::string_view line, ReachRecord& reach) { return reachtab::convert_reach_line(line, reach); });
}

}  // namespace

BENCHMARK(read_line_fast);
BENCHMARK(read_line_plain);
BENCHMARK(read_field_fast);
BENCHMARK(read_field_plain);
BENCHMARK(int_field);
BENCHMARK(BM_Stage_ReachLine);
