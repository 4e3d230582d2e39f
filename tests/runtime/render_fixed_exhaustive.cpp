// Every 32-bit pattern in every field shape the program writes: the
// renderers made for a shape (render_fixed.hpp) against the general ones,
// byte for byte. A pattern is a float for the Fw.d shapes and an int32 for
// the Iw shapes.
//
//   render_fixed_exhaustive [FIRST LAST [THREADS]]
//
// checks the patterns FIRST..LAST (hexadecimal, inclusive; all of them by
// default) on THREADS threads (one per core by default), prints its progress
// and the number of mismatching fields, and exits non-zero if there is any.
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>

#include "runtime/render.hpp"
#include "runtime/render_shapes.hpp"
#include "support/sweep.hpp"

namespace {

using namespace reachtab::rt;

std::atomic<int> reported{0};  // only the first few mismatches are printed

void report(std::uint32_t bits, const char* kind, shapes::Shape s, const char* expected, const char* got) {
    if (reported++ >= 20) return;
    std::printf("mismatch: pattern 0x%08x %s%d.%d: expected \"%.*s\", got \"%.*s\"\n", static_cast<unsigned>(bits),
                kind, s.w, s.d, s.w, expected, s.w, got);
}

// Checks one pattern in every shape; returns the mismatches.
int check(std::uint32_t bits) {
    int bad = 0;
    char expected[MAX_FIELD_WIDTH];
    char got[MAX_FIELD_WIDTH];
    const float v = std::bit_cast<float>(bits);
    for (std::size_t k = 0; k < shapes::REAL_SHAPES; ++k) {
        const shapes::Shape s = shapes::REAL_LIST.shape[k];
        render_real(expected, v, s.w, s.d);
        shapes::REAL_FIXED[k](got, v);
        if (std::memcmp(expected, got, static_cast<std::size_t>(s.w)) != 0) {
            ++bad;
            report(bits, "F", s, expected, got);
        }
    }
    const auto i = std::bit_cast<std::int32_t>(bits);
    for (std::size_t k = 0; k < shapes::INT_SHAPES; ++k) {
        const shapes::Shape s = shapes::INT_LIST.shape[k];
        render_int(expected, i, s.w);
        shapes::INT_FIXED[k](got, i);
        if (std::memcmp(expected, got, static_cast<std::size_t>(s.w)) != 0) {
            ++bad;
            report(bits, "I", s, expected, got);
        }
    }
    return bad;
}

}  // namespace

int main(int argc, char** argv) {
    reachtab::support::Sweep sweep;
    if (!reachtab::support::parse_sweep(argc, argv, std::uint64_t{1} << 32, std::thread::hardware_concurrency(), sweep))
        return 2;
    std::printf("checking patterns 0x%08llx..0x%08llx on %u threads in", static_cast<unsigned long long>(sweep.first),
                static_cast<unsigned long long>(sweep.end - 1), sweep.threads);
    for (std::size_t k = 0; k < shapes::REAL_SHAPES; ++k)
        std::printf(" F%d.%d", shapes::REAL_LIST.shape[k].w, shapes::REAL_LIST.shape[k].d);
    for (std::size_t k = 0; k < shapes::INT_SHAPES; ++k) std::printf(" I%d", shapes::INT_LIST.shape[k].w);
    std::printf("\n");
    std::fflush(stdout);
    const auto result = reachtab::support::run_sweep(sweep, check);
    const std::uint64_t total = sweep.end - sweep.first;
    const std::uint64_t fields = total * (shapes::REAL_SHAPES + shapes::INT_SHAPES);
    std::printf("done: %llu patterns, %llu fields, %llu mismatches, %.0f s\n", static_cast<unsigned long long>(total),
                static_cast<unsigned long long>(fields), static_cast<unsigned long long>(result.mismatches),
                result.seconds);
    return result.mismatches == 0 ? 0 : 1;
}
