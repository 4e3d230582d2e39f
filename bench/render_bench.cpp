// Time to render one field of a table row, the fast renderer against the
// "%#.*f" one it replaces, over a fixed set of table-like values.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>

#include "runtime/render_reference.hpp"
#include "runtime/render.hpp"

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

void fast_real(benchmark::State& s) { real_field<reachtab::rt::render_real>(s); }
void reference_real(benchmark::State& s) { real_field<reachtab::rt::reference::render_real>(s); }
void fast_int(benchmark::State& s) { int_field<reachtab::rt::render_int>(s); }
void reference_int(benchmark::State& s) { int_field<reachtab::rt::reference::render_int>(s); }

BENCHMARK(fast_real)->ArgNames({"w", "d"})->Args({10, 2})->Args({8, 3})->Args({10, 3})->Args({8, 1});
BENCHMARK(reference_real)->ArgNames({"w", "d"})->Args({10, 2})->Args({8, 3})->Args({10, 3})->Args({8, 1});
BENCHMARK(fast_int)->ArgNames({"w"})->Arg(5);
BENCHMARK(reference_int)->ArgNames({"w"})->Arg(5);

}  // namespace
