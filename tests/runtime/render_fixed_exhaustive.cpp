// Every 32-bit pattern in every field shape the program writes: the
// renderers made for a shape (render_fixed.hpp) against the general ones,
// byte for byte. A pattern is a float for the Fw.d shapes and an int32 for
// the Iw shapes.
//
//   render_fixed_exhaustive [FIRST LAST [THREADS]]
//
// checks the patterns FIRST..LAST (hexadecimal, inclusive; all of them by
// default) on THREADS threads (4 by default), prints its progress and the
// number of mismatching fields, and exits non-zero if there is any.
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "runtime/render.hpp"
#include "runtime/render_shapes.hpp"

namespace {

using namespace reachtab::rt;

constexpr std::uint64_t CHUNK = 1u << 20;  // patterns a thread takes at a time

struct Run {
    std::uint64_t end = 0;  // one past the last
    std::atomic<std::uint64_t> next{0};
    std::atomic<std::uint64_t> done{0};
    std::atomic<std::uint64_t> mismatches{0};
    std::atomic<int> reported{0};  // only the first few mismatches are printed
};

void report(Run& run, std::uint32_t bits, const char* kind, shapes::Shape s, const char* expected, const char* got) {
    if (run.reported++ >= 20) return;
    std::printf("mismatch: pattern 0x%08x %s%d.%d: expected \"%.*s\", got \"%.*s\"\n", static_cast<unsigned>(bits), kind,
                s.w, s.d, s.w, expected, s.w, got);
}

// Checks one pattern in every shape; returns the mismatches.
int check(std::uint32_t bits, Run& run) {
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
            report(run, bits, "F", s, expected, got);
        }
    }
    const auto i = std::bit_cast<std::int32_t>(bits);
    for (std::size_t k = 0; k < shapes::INT_SHAPES; ++k) {
        const shapes::Shape s = shapes::INT_LIST.shape[k];
        render_int(expected, i, s.w);
        shapes::INT_FIXED[k](got, i);
        if (std::memcmp(expected, got, static_cast<std::size_t>(s.w)) != 0) {
            ++bad;
            report(run, bits, "I", s, expected, got);
        }
    }
    return bad;
}

void worker(Run& run) {
    for (;;) {
        const std::uint64_t begin = run.next.fetch_add(CHUNK);
        if (begin >= run.end) return;
        const std::uint64_t stop = begin + CHUNK < run.end ? begin + CHUNK : run.end;
        std::uint64_t bad = 0;
        for (std::uint64_t b = begin; b < stop; ++b) bad += static_cast<std::uint64_t>(check(static_cast<std::uint32_t>(b), run));
        run.mismatches += bad;
        run.done += stop - begin;
    }
}

}  // namespace

int main(int argc, char** argv) {
    Run run;
    std::uint64_t first = 0;
    run.end = std::uint64_t{1} << 32;
    unsigned threads = 4;
    if (argc >= 3) {
        first = std::strtoull(argv[1], nullptr, 16);
        run.end = std::strtoull(argv[2], nullptr, 16) + 1;
    }
    if (argc >= 4) threads = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
    if (argc == 2 || first >= run.end || run.end > (std::uint64_t{1} << 32) || threads == 0) {
        std::fprintf(stderr, "usage: %s [FIRST LAST [THREADS]]  (patterns in hexadecimal)\n", argv[0]);
        return 2;
    }
    run.next = first;
    const std::uint64_t total = run.end - first;
    std::printf("checking patterns 0x%08llx..0x%08llx on %u threads in", static_cast<unsigned long long>(first),
                static_cast<unsigned long long>(run.end - 1), threads);
    for (std::size_t k = 0; k < shapes::REAL_SHAPES; ++k)
        std::printf(" F%d.%d", shapes::REAL_LIST.shape[k].w, shapes::REAL_LIST.shape[k].d);
    for (std::size_t k = 0; k < shapes::INT_SHAPES; ++k) std::printf(" I%d", shapes::INT_LIST.shape[k].w);
    std::printf("\n");
    std::fflush(stdout);

    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker, std::ref(run));
    auto last_report = start;
    while (run.done.load() < total) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (std::chrono::steady_clock::now() - last_report < std::chrono::seconds(10)) continue;
        last_report = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(last_report - start).count();
        const std::uint64_t done = run.done.load();
        std::printf("%6.2f%%  %llu patterns  %llu mismatches  %.0f s elapsed, about %.0f s to go\n",
                    100.0 * static_cast<double>(done) / static_cast<double>(total),
                    static_cast<unsigned long long>(done), static_cast<unsigned long long>(run.mismatches.load()),
                    seconds, done > 0 ? seconds * static_cast<double>(total - done) / static_cast<double>(done) : 0.0);
        std::fflush(stdout);
    }
    for (std::thread& t : pool) t.join();

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::uint64_t fields = total * (shapes::REAL_SHAPES + shapes::INT_SHAPES);
    std::printf("done: %llu patterns, %llu fields, %llu mismatches, %.0f s\n", static_cast<unsigned long long>(total),
                static_cast<unsigned long long>(fields), static_cast<unsigned long long>(run.mismatches.load()), seconds);
    return run.mismatches.load() == 0 ? 0 : 1;
}
