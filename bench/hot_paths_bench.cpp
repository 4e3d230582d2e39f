// Time per reach of its table: the shared geometry and depths, and the 18
// rows, powers included.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdlib>

#include "common/types.hpp"
#include "hydraulics/hydraulics.hpp"
#include "reach/reach_reader.hpp"
#include "sample_lines.hpp"

namespace {

using reachtab::ReachRecord;
using reachtab::ReachTable;

using reachtab::bench::LINE_MASK;
using reachtab::bench::LINES;

// The sample lines as the program reads them.
const std::array<ReachRecord, LINES.size()>& reaches() {
    static const std::array<ReachRecord, LINES.size()> all = [] {
        std::array<ReachRecord, LINES.size()> r{};
        for (std::size_t i = 0; i < LINES.size(); ++i)
            if (reachtab::convert_reach_line(LINES[i], r[i]) != 0) std::abort();
        return r;
    }();
    return all;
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

BENCHMARK(BM_Stage_TableRows);

}  // namespace
