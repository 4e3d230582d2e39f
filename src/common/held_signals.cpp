#include "common/held_signals.hpp"

#include <signal.h>

#include <atomic>
#include <mutex>

namespace reachtab {

namespace {

constexpr int HELD[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int COUNT = sizeof HELD / sizeof HELD[0];

// The actions in force before the first hold; guarded by `holds`, which a
// handler never takes.
std::mutex holds;
int depth = 0;
struct sigaction before[COUNT], before_xfsz;
// Lock-free, so that the handler may set it.
std::atomic<int> first_came{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void note(int sig) {
    int none = 0;
    first_came.compare_exchange_strong(none, sig);
}

}  // namespace

HeldSignals::HeldSignals() {
    const std::lock_guard<std::mutex> lock(holds);
    if (depth++ > 0) return;
    first_came = 0;
    struct sigaction catching {};
    catching.sa_handler = note;
    catching.sa_flags = SA_RESTART;
    sigemptyset(&catching.sa_mask);
    for (int sig : HELD) sigaddset(&catching.sa_mask, sig);
    for (int i = 0; i < COUNT; ++i) {
        sigaction(HELD[i], nullptr, &before[i]);
        if (before[i].sa_handler == SIG_DFL) sigaction(HELD[i], &catching, nullptr);
    }
    // A write past the limit then fails with EFBIG, and the file is named.
    sigaction(SIGXFSZ, nullptr, &before_xfsz);
    if (before_xfsz.sa_handler == SIG_DFL) {
        struct sigaction ignoring {};
        ignoring.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignoring, nullptr);
    }
}

int HeldSignals::came() const { return first_came.load(); }

int HeldSignals::let_go(bool take_effect) {
    if (!holding_) return 0;
    holding_ = false;
    const std::lock_guard<std::mutex> lock(holds);
    if (--depth > 0) return first_came.load();
    for (int i = 0; i < COUNT; ++i) sigaction(HELD[i], &before[i], nullptr);
    sigaction(SIGXFSZ, &before_xfsz, nullptr);
    const int sig = first_came.exchange(0);
    if (sig != 0 && take_effect) ::raise(sig);
    return sig;
}

}  // namespace reachtab
