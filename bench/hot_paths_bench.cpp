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
#include "sample_lines.hpp"

namespace {

using reachtab::ReachRecord;
using reachtab::ReachTable;

using reachtab::bench::LINE_MASK;
using reachtab::bench::LINES;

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
