// Every float bit pattern in every Fw.d field the program writes, the fast
// renderer against the "%#.*f" oracle.
//
//   render_exhaustive [FIRST LAST [THREADS]]
//
// checks the bit patterns FIRST..LAST (hexadecimal, inclusive; all of them
// by default) on THREADS threads (2 by default), prints its progress and the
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
#include "runtime/render_reference.hpp"

namespace {

using namespace reachtab::rt;

constexpr int USED_DECIMALS[] = {1, 2, 3};
constexpr int USED_WIDTHS[] = {8, 10};
constexpr std::uint64_t CHUNK = 1u << 20;  // bit patterns a thread takes at a time

struct Run {
    std::uint64_t first = 0;
    std::uint64_t end = 0;  // one past the last
    std::atomic<std::uint64_t> next{0};
    std::atomic<std::uint64_t> done{0};
    std::atomic<std::uint64_t> mismatches{0};
    std::atomic<int> reported{0};  // only the first few mismatches are printed
};

// Checks one bit pattern in every used field; returns the mismatches.
int check(std::uint32_t bits, Run& run) {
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
            if (run.reported++ < 20) {
                std::printf("mismatch: bits 0x%08x F%d.%d (%s): expected \"%.*s\", got \"%.*s\"\n",
                            static_cast<unsigned>(bits), w, d, text, w, expected, w, got);
            }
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
    run.first = 0;
    run.end = std::uint64_t{1} << 32;
    unsigned threads = 2;
    if (argc >= 3) {
        run.first = std::strtoull(argv[1], nullptr, 16);
        run.end = std::strtoull(argv[2], nullptr, 16) + 1;
    }
    if (argc >= 4) threads = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
    if (argc == 2 || run.first >= run.end || run.end > (std::uint64_t{1} << 32) || threads == 0) {
        std::fprintf(stderr, "usage: %s [FIRST LAST [THREADS]]  (bit patterns in hexadecimal)\n", argv[0]);
        return 2;
    }
    run.next = run.first;
    const std::uint64_t total = run.end - run.first;
    std::printf("checking bit patterns 0x%08llx..0x%08llx in F10.3 F10.2 F10.1 F8.3 F8.2 F8.1 on %u threads\n",
                static_cast<unsigned long long>(run.first), static_cast<unsigned long long>(run.end - 1), threads);
    std::fflush(stdout);

    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker, std::ref(run));
    auto last_report = start;
    while (run.done.load() < total) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (std::chrono::steady_clock::now() - last_report < std::chrono::seconds(10)) continue;
        last_report = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::uint64_t done = run.done.load();
        std::printf("%6.2f%%  %llu patterns  %llu mismatches  %.0f s elapsed, about %.0f s to go\n",
                    100.0 * static_cast<double>(done) / static_cast<double>(total),
                    static_cast<unsigned long long>(done), static_cast<unsigned long long>(run.mismatches.load()),
                    seconds, done > 0 ? seconds * static_cast<double>(total - done) / static_cast<double>(done) : 0.0);
        std::fflush(stdout);
    }
    for (std::thread& t : pool) t.join();

    const std::uint64_t fields = total * std::size(USED_DECIMALS) * std::size(USED_WIDTHS);
    std::printf("done: %llu bit patterns, %llu fields, %llu mismatches\n", static_cast<unsigned long long>(total),
                static_cast<unsigned long long>(fields), static_cast<unsigned long long>(run.mismatches.load()));
    return run.mismatches.load() == 0 ? 0 : 1;
}
