// Every float bit pattern in every Fw.d field the program writes, the fast
// renderer against the "%#.*f" oracle.
//
//   render_exhaustive [FIRST LAST [THREADS]]
//
// checks the bit patterns FIRST..LAST (hexadecimal, inclusive; all of them
// by default) on THREADS threads (one per core by default), prints its progress and the
// number of mismatching fields, and exits non-zero if there is any.
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <thread>

#include "runtime/render.hpp"
#include "runtime/render_reference.hpp"
#include "support/sweep.hpp"

namespace {

using namespace reachtab::rt;

constexpr int USED_DECIMALS[] = {1, 2, 3};
constexpr int USED_WIDTHS[] = {8, 10};

std::atomic<int> reported{0};  // only the first few mismatches are printed

// Checks one bit pattern in every used field; returns the mismatches.
int check(std::uint32_t bits) {
    const float v = std::bit_cast<float>(bits);
    int bad = 0;
    for (int d : USED_DECIMALS) {
        char text[400];
        const int n = reference::fixed_text(text, v, d);
        for (int w : USED_WIDTHS) {
            char expected[MAX_FIELD_WIDTH];
            char got[MAX_FIELD_WIDTH];
            reference::layout_real(expected, text, n, w);
            render_real(got, v, w, d);
            if (std::memcmp(expected, got, static_cast<std::size_t>(w)) == 0) continue;
            ++bad;
            if (reported++ < 20) {
                std::printf("mismatch: bits 0x%08x F%d.%d (%s): expected \"%.*s\", got \"%.*s\"\n",
                            static_cast<unsigned>(bits), w, d, text, w, expected, w, got);
            }
        }
    }
    return bad;
}

}  // namespace

int main(int argc, char** argv) {
    reachtab::support::Sweep sweep;
    if (!reachtab::support::parse_sweep(argc, argv, std::uint64_t{1} << 32, std::thread::hardware_concurrency(), sweep))
        return 2;
    std::printf("checking bit patterns 0x%08llx..0x%08llx in F10.3 F10.2 F10.1 F8.3 F8.2 F8.1 on %u threads\n",
                static_cast<unsigned long long>(sweep.first), static_cast<unsigned long long>(sweep.end - 1),
                sweep.threads);
    std::fflush(stdout);
    const auto result = reachtab::support::run_sweep(sweep, check);
    const std::uint64_t total = sweep.end - sweep.first;
    const std::uint64_t fields = total * std::size(USED_DECIMALS) * std::size(USED_WIDTHS);
    std::printf("done: %llu bit patterns, %llu fields, %llu mismatches, %.0f s\n",
                static_cast<unsigned long long>(total), static_cast<unsigned long long>(fields),
                static_cast<unsigned long long>(result.mismatches), result.seconds);
    return result.mismatches == 0 ? 0 : 1;
}
