// The shortest text of a reach field's value, fast and plain: values as a
// table converted from metres gives them (most need the nearest value of
// seven characters) and values typed in feet (most have a text of their own).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "lines/columns.hpp"
#include "lines/shortest.hpp"

namespace {

using namespace reachtab::lines;

std::vector<float> converted_values() {
    std::vector<float> v;
    for (int i = 0; i < 1024; ++i) v.push_back(static_cast<float>((240.0 + i * 0.0173) / 0.3048));
    return v;
}

std::vector<float> typed_values() {
    std::vector<float> v;
    for (int i = 0; i < 1024; ++i) v.push_back(static_cast<float>(i % 400 * 0.25 + i % 7 * 0.01));
    return v;
}

template <FieldText (*Text)(float, int)>
void run(benchmark::State& state, const std::vector<float>& values) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Text(values[i], REAL_WIDTH - 1));
        i = (i + 1) % values.size();
    }
}

void shortest_converted_fast(benchmark::State& s) { run<shortest_text>(s, converted_values()); }
void shortest_converted_plain(benchmark::State& s) { run<detail::shortest_text_plain>(s, converted_values()); }
void shortest_typed_fast(benchmark::State& s) { run<shortest_text>(s, typed_values()); }
void shortest_typed_plain(benchmark::State& s) { run<detail::shortest_text_plain>(s, typed_values()); }

// A cell in metres to its value in feet: read, then the exact quotient
// rounded once (the double quotient where it cannot be on the wrong side).
void cell_in_metres(benchmark::State& state) {
    std::vector<std::string> cells;
    for (int i = 0; i < 1024; ++i) cells.push_back(std::to_string(240 + i) + "." + std::to_string(1000 + i * 7));
    const Unit& metres = *find_unit(2, "m");
    std::size_t i = 0;
    CellNumber n;
    std::string why;
    for (auto _ : state) {
        float v = 0;
        read_number(cells[i], false, n, why);
        to_field_value(n, metres, v);
        benchmark::DoNotOptimize(v);
        i = (i + 1) % cells.size();
    }
}

}  // namespace

BENCHMARK(cell_in_metres);
BENCHMARK(shortest_converted_fast);
BENCHMARK(shortest_converted_plain);
BENCHMARK(shortest_typed_fast);
BENCHMARK(shortest_typed_plain);
