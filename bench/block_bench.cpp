// A block laid out in memory (render_block), its row fields in AVX2's lanes
// where the processor takes them and one by one, over tables of distinct
// random reaches.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <vector>

#include "common/types.hpp"
#include "hydraulics/hydraulics.hpp"
#include "table/row_lanes.hpp"
#include "table/table_writer.hpp"

namespace {

constexpr std::size_t TABLES = 256;  // a power of two, for the index wrap

const std::vector<reachtab::ReachTable>& tables() {
    static const std::vector<reachtab::ReachTable> all = [] {
        std::mt19937 rng(26);
        auto u = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        std::vector<reachtab::ReachTable> t;
        for (std::size_t i = 0; i < TABLES; ++i) {
            const float elup = u(100, 3000);
            const reachtab::ReachRecord r{
                static_cast<int>(i + 1), u(0.1f, 20), elup,      elup - u(0, 600), u(1, 200), u(1, 400), u(0.5f, 20),
                u(0.01f, 0.5f),          u(0.5f, 2),  u(0.5f, 2)};
            t.push_back(reachtab::compute_table(r));
        }
        return t;
    }();
    return all;
}

template <std::size_t (*Render)(const reachtab::ReachTable&, char*)>
void block(benchmark::State& state) {
    const auto& all = tables();
    std::vector<char> out(reachtab::MAX_BLOCK_CHARS);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Render(all[i], out.data()));
        benchmark::ClobberMemory();
        i = (i + 1) & (TABLES - 1);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(block<reachtab::render_block>)->Name("block/render_block");
BENCHMARK(block<reachtab::render_block_one_by_one>)->Name("block/one_by_one");

}  // namespace
