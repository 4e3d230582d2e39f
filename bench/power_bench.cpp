// Time of one power as the rows take it, the table-driven one against the
// library's: hydraulic radii to the 0.667 and bed slopes to the 0.5.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <random>

#include "hydraulics/power.hpp"
#include "hydraulics/precision.hpp"

namespace {

using namespace reachtab::hydraulics;

constexpr std::size_t COUNT = 1024;  // a power of two, for the index wrap
// Log-uniform values from 10^low to 10^high.
std::array<float, COUNT> values(double low, double high, unsigned seed) {
    std::array<float, COUNT> v{};
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> decade(low, high);
    for (float& x : v) x = static_cast<float>(std::pow(10.0, decade(rng)));
    return v;
}

const std::array<float, COUNT>& radii() {
    static const std::array<float, COUNT> v = values(-2.0, 2.5, 667);  // feet
    return v;
}

const std::array<float, COUNT>& slopes() {
    static const std::array<float, COUNT> v = values(-6.0, -1.0, 5);  // feet per foot
    return v;
}

template <float (*Power)(float, float)>
void radius_power(benchmark::State& state) {
    const auto& x = radii();
    std::size_t i = 0;
    for (auto _ : state) {
        float r = Power(x[i], RADIUS_EXPONENT);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & (COUNT - 1);
    }
    state.SetItemsProcessed(state.iterations());
}

template <float (*Root)(float)>
void slope_root(benchmark::State& state) {
    const auto& x = slopes();
    std::size_t i = 0;
    for (auto _ : state) {
        float r = Root(x[i]);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & (COUNT - 1);
    }
    state.SetItemsProcessed(state.iterations());
}

float library_root(float x) { return library_power(x, 0.5f); }

BENCHMARK(radius_power<library_power>)->Name("power_0.667/library");
BENCHMARK(radius_power<power>)->Name("power_0.667/table");
BENCHMARK(slope_root<library_root>)->Name("power_0.5/library");
BENCHMARK(slope_root<root>)->Name("power_0.5/root");

}  // namespace
