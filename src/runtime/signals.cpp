#include "runtime/signals.hpp"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "runtime/unit_file.hpp"
#include "runtime/unit_table.hpp"

namespace reachtab::rt {

namespace {

constexpr int HANDLED_SIGNALS[] = {SIGINT, SIGTERM, SIGFPE, SIGABRT};

sigset_t handled_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : HANDLED_SIGNALS) sigaddset(&set, s);
    return set;
}

// In the handler: the unit's kept records go to its file, which is cut
// behind them, and the file is closed. Safe by the rules stated at
// UnitFile; the invariant flushed <= group_end <= flushed + committed holds
// except where an unfinished group went out early (end < flushed below).
void settle(UnitFile& f) {
    if (!f.open.load(std::memory_order_relaxed)) return;
    std::atomic_signal_fence(std::memory_order_acquire);
    if (f.buffer != nullptr) {
        const std::uint64_t flushed = f.flushed.load(std::memory_order_relaxed);
        std::uint64_t end = kept_end(f);
        std::uint64_t in_file = flushed;
        if (end > flushed) {
            std::size_t done = 0;
            write_full(f.fd, f.buffer, static_cast<std::size_t>(end - flushed), done);
            in_file = end = flushed + done;
        }
        // When end < flushed, an unfinished group went out before the
        // signal; behind `end` lies that group, or an older file's tail.
        (void)cut_file(f, in_file, end);
    }
    if (!f.console) ::close(f.fd);
}

void write_error_stream(const char* s) {
    std::size_t done = 0;
    write_full(STDERR_FILENO, s, std::strlen(s), done);
}

// Only async-signal-safe calls from here on. The other handled signals are
// held while it runs (see install_signal_handlers), so it runs once.
extern "C" void on_signal(int sig) {
    const char* message = "IOT Trap\n";
    bool abnormal = true;
    switch (sig) {
        case SIGINT:
            message = "Interrupt\n";
            abnormal = false;
            break;
        case SIGTERM:
            message = "Killed\n";
            abnormal = false;
            break;
        case SIGFPE: message = "Floating Exception\n"; break;
        default: break;
    }
    write_error_stream(message);
    for (Unit& u : units) settle(u.file);
    if (!abnormal) ::_exit(1);
    end_abnormally();
}

}  // namespace

void install_signal_handlers() {
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sa.sa_mask = handled_set();
    for (int s : HANDLED_SIGNALS) {
        struct sigaction old {};
        sigaction(s, nullptr, &old);
        // An interrupt the caller chose to ignore (a background job) stays ignored.
        if (s == SIGINT && old.sa_handler == SIG_IGN) continue;
        sigaction(s, &sa, nullptr);
    }
}

SignalsHeld::SignalsHeld() {
    const sigset_t set = handled_set();
    sigprocmask(SIG_BLOCK, &set, &saved_);
}

SignalsHeld::~SignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }

void end_abnormally() {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGABRT, &dfl, nullptr);
    std::abort();
}

}  // namespace reachtab::rt
