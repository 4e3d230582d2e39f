// Every non-negative float against the library's power, for both exponents
// the rows use: the table-driven power of 0.667 and of 0.5, and the root.
//
//   power_exhaustive [FIRST LAST [THREADS]]
//
// checks the bit patterns FIRST..LAST (hexadecimal, inclusive; 0..7fffffff
// by default) on THREADS threads (all cores by default), prints its progress,
// how many inputs lie so near a float rounding midpoint that the library
// settles them, and the mismatches, and exits non-zero if there is any.
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "hydraulics/power.hpp"

namespace {

using namespace reachtab::hydraulics;

constexpr float RADIUS_EXPONENT = 0.667f;
constexpr std::uint64_t CHUNK = 1u << 20;  // bit patterns a thread takes at a time
constexpr std::uint64_t ALL = std::uint64_t{1} << 31;

struct Run {
    std::uint64_t end = ALL;  // one past the last
    std::atomic<std::uint64_t> next{0};
    std::atomic<std::uint64_t> done{0};
    std::atomic<std::uint64_t> mismatches{0};
    std::atomic<std::uint64_t> near_midpoint{0};
    std::atomic<int> reported{0};  // only the first few are printed
};

std::uint32_t bits_of(float v) { return std::bit_cast<std::uint32_t>(v); }

// The library's double lies within the power's guard of a float rounding
// midpoint: the power hands such an input to the library.
bool near_midpoint(double library) {
    const std::uint64_t low = std::bit_cast<std::uint64_t>(library) & ((std::uint64_t{1} << 29) - 1);
    const std::uint64_t half = std::uint64_t{1} << 28;
    return (low > half ? low - half : half - low) < 4096;
}

void report(Run& run, const char* what, float x, float got, float want) {
    if (run.reported++ < 20) {
        std::printf("mismatch: %s of 0x%08x (%a): got %a (0x%08x), library %a (0x%08x)\n", what,
                    static_cast<unsigned>(bits_of(x)), x, got, static_cast<unsigned>(bits_of(got)), want,
                    static_cast<unsigned>(bits_of(want)));
    }
}

// Checks one input with both exponents; returns the mismatches.
int check(std::uint32_t bits, Run& run, std::uint64_t& near) {
    const float x = std::bit_cast<float>(bits);
    int bad = 0;
    const double radius = std::pow(static_cast<double>(x), static_cast<double>(RADIUS_EXPONENT));
    const double half = std::pow(static_cast<double>(x), 0.5);
    if (std::isfinite(x) && x != 0) near += near_midpoint(radius) + near_midpoint(half);
    const float want_radius = static_cast<float>(radius), want_half = static_cast<float>(half);
    const float got_radius = power(x, RADIUS_EXPONENT), got_half = power(x, 0.5f), got_root = root(x);
    if (bits_of(got_radius) != bits_of(want_radius)) ++bad, report(run, "power 0.667", x, got_radius, want_radius);
    if (bits_of(got_half) != bits_of(want_half)) ++bad, report(run, "power 0.5", x, got_half, want_half);
    if (bits_of(got_root) != bits_of(want_half)) ++bad, report(run, "root", x, got_root, want_half);
    return bad;
}

void worker(Run& run) {
    for (;;) {
        const std::uint64_t begin = run.next.fetch_add(CHUNK);
        if (begin >= run.end) return;
        const std::uint64_t stop = begin + CHUNK < run.end ? begin + CHUNK : run.end;
        std::uint64_t bad = 0, near = 0;
        for (std::uint64_t b = begin; b < stop; ++b) bad += static_cast<std::uint64_t>(check(static_cast<std::uint32_t>(b), run, near));
        run.mismatches += bad;
        run.near_midpoint += near;
        run.done += stop - begin;
    }
}

}  // namespace

int main(int argc, char** argv) {
    Run run;
    std::uint64_t first = 0;
    unsigned threads = std::thread::hardware_concurrency();
    if (argc >= 3) {
        first = std::strtoull(argv[1], nullptr, 16);
        run.end = std::strtoull(argv[2], nullptr, 16) + 1;
    }
    if (argc >= 4) threads = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
    if (argc == 2 || first >= run.end || run.end > ALL || threads == 0) {
        std::fprintf(stderr, "usage: %s [FIRST LAST [THREADS]]  (bit patterns in hexadecimal, at most 7fffffff)\n",
                     argv[0]);
        return 2;
    }
    run.next = first;
    const std::uint64_t total = run.end - first;
    std::printf("checking x^0.667, x^0.5 and the root of bit patterns 0x%08llx..0x%08llx on %u threads\n",
                static_cast<unsigned long long>(first), static_cast<unsigned long long>(run.end - 1), threads);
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
        std::printf("%6.2f%%  %llu inputs  %llu mismatches  %.0f s elapsed, about %.0f s to go\n",
                    100.0 * static_cast<double>(done) / static_cast<double>(total),
                    static_cast<unsigned long long>(done), static_cast<unsigned long long>(run.mismatches.load()),
                    seconds, done > 0 ? seconds * static_cast<double>(total - done) / static_cast<double>(done) : 0.0);
        std::fflush(stdout);
    }
    for (std::thread& t : pool) t.join();

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("done in %.0f s: %llu inputs, %llu settled by the library near a midpoint, %llu mismatches\n", seconds,
                static_cast<unsigned long long>(total), static_cast<unsigned long long>(run.near_midpoint.load()),
                static_cast<unsigned long long>(run.mismatches.load()));
    return run.mismatches.load() == 0 ? 0 : 1;
}
