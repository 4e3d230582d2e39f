// Work over many reaches shared out to the machine's cores, for the
// module's loops that run without the GIL.
#pragma once

#include <algorithm>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace reachtab::python {

// Runs body(begin, end) over [0, n) in pieces on the machine's cores; the
// work for each reach depends on its record alone, so the pieces are
// independent and the result is the same on any number of threads.
// `piece`: the least work worth a thread of its own.
template <class Body>
void in_parallel(std::size_t n, std::size_t piece, Body body) {
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads = std::min({cores, std::size_t{8}, (n + piece - 1) / piece});
    if (threads <= 1) {
        body(std::size_t{0}, n);
        return;
    }
    std::vector<std::thread> pool;
    pool.reserve(threads);
    const std::size_t share = (n + threads - 1) / threads;
    std::size_t t = 1;
    // A thread the system refuses leaves its piece, and those after it, to
    // this one: no exception may leave a started thread behind.
    try {
        for (; t < threads; ++t) pool.emplace_back(body, std::min(n, t * share), std::min(n, (t + 1) * share));
    } catch (const std::system_error&) {
    }
    body(std::size_t{0}, std::min(n, share));
    for (; t < threads; ++t) body(std::min(n, t * share), std::min(n, (t + 1) * share));
    for (std::thread& th : pool) th.join();
}

}  // namespace reachtab::python
