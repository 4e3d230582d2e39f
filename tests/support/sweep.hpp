// The driver of the exhaustive checks: every bit pattern of a range, shared
// out in chunks among threads, with a progress line every ten seconds.
//
//   TARGET [FIRST LAST [THREADS]]
//
// FIRST and LAST are hexadecimal and inclusive; the whole range by default.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace reachtab::support {

struct Sweep {
    std::uint64_t first = 0;
    std::uint64_t end = 0;  // one past the last
    unsigned threads = 1;
};

// Reads the range and thread count from the command line; prints the usage
// and returns false when they make no sense. `all` is one past the highest
// pattern the check takes.
inline bool parse_sweep(int argc, char** argv, std::uint64_t all, unsigned default_threads, Sweep& s) {
    s = {0, all, default_threads};
    if (argc >= 3) {
        s.first = std::strtoull(argv[1], nullptr, 16);
        s.end = std::strtoull(argv[2], nullptr, 16) + 1;
    }
    if (argc >= 4) s.threads = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
    if (argc == 2 || argc > 4 || s.first >= s.end || s.end > all || s.threads == 0) {
        std::fprintf(stderr, "usage: %s [FIRST LAST [THREADS]]  (bit patterns in hexadecimal, at most %llx)\n", argv[0],
                     static_cast<unsigned long long>(all - 1));
        return false;
    }
    return true;
}

struct SweepResult {
    std::uint64_t mismatches = 0;
    double seconds = 0;
};

// Runs check(bits), which checks one pattern and returns how many of its
// comparisons mismatched, over the whole range on the sweep's threads.
// `check` is called from several threads at once.
template <class Check>
SweepResult run_sweep(const Sweep& s, Check check) {
    constexpr std::uint64_t CHUNK = 1u << 20;  // patterns a thread takes at a time
    std::atomic<std::uint64_t> next{s.first};
    std::atomic<std::uint64_t> done{0};
    std::atomic<std::uint64_t> mismatches{0};
    auto worker = [&] {
        for (;;) {
            const std::uint64_t begin = next.fetch_add(CHUNK);
            if (begin >= s.end) return;
            const std::uint64_t stop = begin + CHUNK < s.end ? begin + CHUNK : s.end;
            std::uint64_t bad = 0;
            for (std::uint64_t b = begin; b < stop; ++b)
                bad += static_cast<std::uint64_t>(check(static_cast<std::uint32_t>(b)));
            mismatches += bad;
            done += stop - begin;
        }
    };

    const std::uint64_t total = s.end - s.first;
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < s.threads; ++t) pool.emplace_back(worker);
    auto last_report = start;
    while (done.load() < total) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (std::chrono::steady_clock::now() - last_report < std::chrono::seconds(10)) continue;
        last_report = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(last_report - start).count();
        const std::uint64_t so_far = done.load();
        std::printf("%6.2f%%  %llu patterns  %llu mismatches  %.0f s elapsed, about %.0f s to go\n",
                    100.0 * static_cast<double>(so_far) / static_cast<double>(total),
                    static_cast<unsigned long long>(so_far), static_cast<unsigned long long>(mismatches.load()),
                    seconds,
                    so_far > 0 ? seconds * static_cast<double>(total - so_far) / static_cast<double>(so_far) : 0.0);
        std::fflush(stdout);
    }
    for (std::thread& t : pool) t.join();
    return {mismatches.load(), std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
}

}  // namespace reachtab::support
