// Time per reach of the two steps that run once for every reach line besides
// the rendering: the conversion of the line's ten fields, and the 18 rows of
// its table.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/types.hpp"
#include "hydraulics/hydraulics.hpp"
#include "runtime/fields.hpp"

namespace {

using reachtab::ReachRecord;
using reachtab::ReachTable;

// Reach lines as make_reaches writes them, "(I5,9F8.0)", with the example
// reach at the end: short and long reaches, flat and steep beds, narrow and
// wide channels.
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
    "10427    0.10    11.0    10.5     1.0     1.0    0.50   0.010    0.50    2.00",
    "99999   20.00  3000.0  2000.0   200.0   400.0   20.00   0.500    2.00    0.50",
    "  123     3.5   1200.   1150.     45.     45.      6.     .08      1.      1.",
    "    1     1.5   820.0   790.0    20.0    40.0     3.0    0.05     1.0     1.0",
};
constexpr std::size_t LINE_MASK = LINES.size() - 1;  // LINES.size() is a power of two
static_assert((LINES.size() & LINE_MASK) == 0);

constexpr int RCH_WIDTH = 5;
constexpr int REAL_WIDTH = 8;
constexpr int REAL_FIELDS = 9;

// The ten fields of a reach line, taken as the reader takes them: column 1
// on, each as wide as its edit, cut short by a comma or the end of the line.
// Returns the first nonzero status of a field.
int convert_line(std::string_view line, ReachRecord& reach) {
    float* const reals[REAL_FIELDS] = {&reach.LENGTH, &reach.ELUP, &reach.ELDN, &reach.W1, &reach.W2,
                                       &reach.BKFH,   &reach.SFP,  &reach.NCH,  &reach.NFP};
    const int length = static_cast<int>(line.size());
    int pos = 0;
    for (int k = 0; k <= REAL_FIELDS; ++k) {
        const int w = k == 0 ? RCH_WIDTH : REAL_WIDTH;
        const int begin = pos < length ? pos : length;
        int end = pos + w < length ? pos + w : length;
        const void* comma = std::memchr(line.data() + begin, ',', static_cast<std::size_t>(end - begin));
        if (comma != nullptr) {
            end = static_cast<int>(static_cast<const char*>(comma) - line.data());
            pos = end + 1;
        } else {
            pos += w;
        }
        const std::string_view field = line.substr(static_cast<std::size_t>(begin),
                                                   static_cast<std::size_t>(end - begin));
        const int status = k == 0 ? reachtab::rt::convert_int_field(field, reach.RCH)
                                  : reachtab::rt::convert_real_field(field, *reals[k - 1]);
        if (status != 0) return status;
    }
    return 0;
}

const std::array<ReachRecord, LINES.size()>& reaches() {
    static const std::array<ReachRecord, LINES.size()> all = [] {
        std::array<ReachRecord, LINES.size()> r{};
        for (std::size_t i = 0; i < LINES.size(); ++i)
            if (convert_line(LINES[i], r[i]) != 0) std::abort();
        return r;
    }();
    return all;
}

// One reach line's ten field conversions.
void reach_line_fields(benchmark::State& state) {
    ReachRecord reach;
    std::size_t i = 0;
    for (auto _ : state) {
        std::string_view line = LINES[i];
        benchmark::DoNotOptimize(line);
        int status = convert_line(line, reach);
        benchmark::DoNotOptimize(status);
        benchmark::DoNotOptimize(reach);
        i = (i + 1) & LINE_MASK;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(LINES[0].size() + 1));
}

// The nine real fields of a line alone, one per iteration.
void real_field(benchmark::State& state) {
    std::size_t i = 0;
    int k = 0;
    float value = 0;
    for (auto _ : state) {
        std::string_view field = LINES[i].substr(static_cast<std::size_t>(RCH_WIDTH + k * REAL_WIDTH), REAL_WIDTH);
        benchmark::DoNotOptimize(field);
        int status = reachtab::rt::convert_real_field(field, value);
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

// One reach's 18 rows: the shared geometry and depths, rows 1 to 9 within
// the channel, then rows 10 to 18.
void BM_Stage_TableRows(benchmark::State& state) {
    const auto& all = reaches();
    std::size_t i = 0;
    for (auto _ : state) {
        const ReachRecord* reach = &all[i];
        benchmark::DoNotOptimize(reach);
        ReachTable table = reachtab::compute_table(*reach);
        benchmark::DoNotOptimize(table);
        i = (i + 1) & LINE_MASK;
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(reach_line_fields);
BENCHMARK(real_field);
BENCHMARK(int_field);
BENCHMARK(BM_Stage_TableRows);

}  // namespace
