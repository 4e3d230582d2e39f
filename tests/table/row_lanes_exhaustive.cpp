// Every 32-bit float pattern through the row lanes in every column (each
// field shape of a row) and every lane, against the rows laid out one field
// at a time (see row_lanes_check.hpp).
//
//   row_lanes_exhaustive [FIRST LAST [THREADS]]
//
// checks the patterns FIRST..LAST (hexadecimal, inclusive; all of them by
// default) on THREADS threads (one per core by default), prints its progress
// and the number of mismatching fields, and exits non-zero if there is any.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <thread>

#include "support/sweep.hpp"
#include "table/row_lanes_check.hpp"

namespace {

std::atomic<int> reported{0};  // only the first few mismatches are printed

void report(const reachtab::ReachTable& t, int row, int column, const char* expected, const char* got, int width) {
    if (reported++ < 20) reachtab::support::print_mismatch(t, row, column, expected, got, width);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace reachtab::support;
    Sweep sweep;
    if (!parse_sweep(argc, argv, std::uint64_t{1} << 32, std::thread::hardware_concurrency(), sweep)) return 2;
    if (!row_lanes_runnable()) {
        std::printf("this processor does not take AVX2: nothing to check\n");
        return 2;
    }
    std::printf("checking patterns 0x%08llx..0x%08llx on %u threads, in every column and lane of the row lanes%s\n",
                static_cast<unsigned long long>(sweep.first), static_cast<unsigned long long>(sweep.end - 1),
                sweep.threads, reachtab::row_lanes::built() ? "" : " (not built here: rows one by one)");
    std::fflush(stdout);
    // The patterns go sixteen at a time, from the first of each sixteen (or
    // the range's first); beyond the range's end a check repeats its last.
    const auto result = run_sweep(sweep, [&](std::uint32_t bits) {
        if (bits % PATTERNS_PER_CHECK != 0 && bits != sweep.first) return 0;
        const std::uint64_t last = std::min<std::uint64_t>(bits | (PATTERNS_PER_CHECK - 1), sweep.end - 1);
        std::uint32_t p[PATTERNS_PER_CHECK];
        for (int i = 0; i < PATTERNS_PER_CHECK; ++i)
            p[i] = static_cast<std::uint32_t>(std::min<std::uint64_t>(bits + static_cast<std::uint64_t>(i), last));
        return check_patterns(p, report);
    });
    const std::uint64_t total = sweep.end - sweep.first;
    std::printf("done: %llu patterns, each in %d columns and 4 lanes, %llu mismatching fields, %.0f s\n",
                static_cast<unsigned long long>(total), reachtab::COLUMN_COUNT,
                static_cast<unsigned long long>(result.mismatches), result.seconds);
    return result.mismatches == 0 ? 0 : 1;
}
