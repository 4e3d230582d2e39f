// One reach line's conversion and one real field's, through the fast path
// for plain decimals and through the general conversion alone; and the
// reading stage of a run, BM_Stage_ReachLine, which the throughput script
// picks out by its prefix.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string_view>

#include "common/types.hpp"
#include "reach/reach_reader.hpp"
#include "runtime/fields.hpp"

namespace {

using reachtab::ReachRecord;

// Reach lines as make_reaches writes them, "(I5,9F8.0)".
constexpr std::array<std::string_view, 16> LINES = {
    "    1    2.87   165.5    22.5   192.6   285.6   13.43   0.213    1.21    1.39",
    "    2    6.68  2081.2  1945.0    80.2   138.3   16.11   0.142    1.85    0.95",
    "    3    6.50  1517.7  1498.6    14.4    88.5    8.09   0.182    1.78    1.24",
    "    4   13.29   910.1   616.3    67.1    88.2   13.70   0.142    0.79    1.57",
    "    5   12.88  2997.5  2934.3   116.6   261.4   12.92   0.396    1.06    1.95",
    "    6    0.33   613.3   612.0    14.5    50.3   12.33   0.348    0.77    1.99",
    "    7   15.48  1598.1  1029.7    99.2   159.3    4.58   0.206    1.92    1.81",
    "    8   18.30  2056.6  1357.4    88.9   149.8    2.54   0.104    0.51    0.77",
    "    9    1.74  1530.6  1446.4   104.3   134.5    4.70   0.375    1.65    0.65",
    "   10    8.68  2587.6  2501.7   121.1   299.9   16.16   0.015    1.40    1.45",
    "   11    8.89  2672.7  2473.4    84.3   233.4   15.10   0.074    0.96    1.40",
    "   12   11.97  1796.9  1725.3   112.4   219.3   10.37   0.239    0.95    1.90",
    "   13    5.11  2511.4  2386.9    88.7   215.8   18.45   0.128    1.18    1.18",
    "   14    5.63  2405.5  2164.3    91.2   192.0    7.30   0.138    1.42    1.18",
    "   15    0.95   625.4   578.5   142.3   302.3   10.27   0.092    1.31    1.38",
    "   16   18.69   723.7   577.1   114.4   235.1   14.86   0.163    1.94    1.12",
};
constexpr std::size_t LINE_MASK = LINES.size() - 1;  // LINES.size() is a power of two
static_assert((LINES.size() & LINE_MASK) == 0);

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
        const int status = k == 0 ? reachtab::rt::convert_int_field(field, reach.RCH)
                                  : convert(field, *reals[k - 1], nullptr);
        if (status != 0) return status;
    }
    return 0;
}

template <RealConversion convert>
void read_line(benchmark::State& state) {
    ReachRecord reach;
    std::size_t i = 0;
    for (auto _ : state) {
        std::string_view line = LINES[i];
        benchmark::DoNotOptimize(line);
        int status = convert_line<convert>(line, reach);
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

void read_line_fast(benchmark::State& state) { read_line<reachtab::rt::convert_real_field>(state); }
void read_line_plain(benchmark::State& state) {
    read_line<reachtab::rt::detail::convert_real_field_plain>(state);
}
void read_field_fast(benchmark::State& state) { read_field<reachtab::rt::convert_real_field>(state); }
void read_field_plain(benchmark::State& state) {
    read_field<reachtab::rt::detail::convert_real_field_plain>(state);
}

// The program's own road: the line through the reading format.
void BM_Stage_ReachLine(benchmark::State& state) {
    ReachRecord reach;
    std::size_t i = 0;
    for (auto _ : state) {
        std::string_view line = LINES[i];
        benchmark::DoNotOptimize(line);
        int status = reachtab::convert_reach_line(line, reach);
        benchmark::DoNotOptimize(status);
        benchmark::DoNotOptimize(reach);
        i = (i + 1) & LINE_MASK;
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(read_line_fast);
BENCHMARK(read_line_plain);
BENCHMARK(read_field_fast);
BENCHMARK(read_field_plain);
BENCHMARK(BM_Stage_ReachLine);
