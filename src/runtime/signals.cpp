#include "runtime/signals.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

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

// Where what the unit keeps ends: the last whole group, or every complete
// record.
std::uint64_t kept_end(const UnitFile& f) {
    if (f.whole_groups) return f.group_end.load(std::memory_order_relaxed);
    return f.flushed.load(std::memory_order_relaxed) + f.committed.load(std::memory_order_relaxed);
}

// In the handler: the unit's kept records go to its file, which is cut
// behind them, and the file is closed.
void settle(UnitFile& f) {
    if (!f.open.load(std::memory_order_relaxed)) return;
    std::atomic_signal_fence(std::memory_order_acquire);
    if (f.buffer != nullptr) {
        const std::uint64_t flushed = f.flushed.load(std::memory_order_relaxed);
        std::uint64_t end = kept_end(f);
        std::uint64_t in_file = flushed;
        if (end > flushed) {
            std::size_t done = 0;
            write_all(f.fd, f.buffer, static_cast<std::size_t>(end - flushed), done);
            in_file = end = flushed + done;
        }
        // When end < flushed, an unfinished group went out before the
        // signal; behind `end` lies that group, or an older file's tail.
        if (in_file > 0 && f.regular && !f.console) (void)::ftruncate(f.fd, static_cast<off_t>(end));
    }
    if (!f.console) ::close(f.fd);
}

void write_error_stream(const char* s) {
    std::size_t done = 0;
    write_all(STDERR_FILENO, s, std::strlen(s), done);
}

// Only async-signal-safe calls from here on. The other handled signals are
// held while it runs (see install_signal_handlers), so it runs once.
extern "C" void on_signal(int sig) {
    const char* message = "IOT Trap\n";
    bool abnormal = true;
    switch (sig) {
        case SIGINT: message = "Interrupt\n"; abnormal = false; break;
        case SIGTERM: message = "Killed\n"; abnormal = false; break;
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

void connect_file(UnitFile& f, int fd, char* buffer, bool whole_groups, bool console) {
    f.fd = fd;
    f.buffer = buffer;
    f.whole_groups = whole_groups;
    f.console = console;
    struct stat st {};
    f.regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    f.flushed.store(0, std::memory_order_relaxed);
    f.committed.store(0, std::memory_order_relaxed);
    f.group_end.store(0, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_release);
    f.open.store(true, std::memory_order_relaxed);
}

void disconnect_file(UnitFile& f) {
    f.open.store(false, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (!f.console) ::close(f.fd);
}

std::size_t whole_committed(const UnitFile& f) {
    const std::uint64_t flushed = f.flushed.load(std::memory_order_relaxed);
    const std::uint64_t end = kept_end(f);
    return end > flushed ? static_cast<std::size_t>(end - flushed) : 0;
}

int write_committed(UnitFile& f, std::size_t n) {
    SignalsHeld held;
    std::size_t done = 0;
    const int err = write_all(f.fd, f.buffer, n, done);
    const std::size_t committed = f.committed.load(std::memory_order_relaxed);
    std::memmove(f.buffer, f.buffer + done, committed - done);
    f.flushed.store(f.flushed.load(std::memory_order_relaxed) + done, std::memory_order_relaxed);
    f.committed.store(committed - done, std::memory_order_relaxed);
    return err;
}

int close_file(UnitFile& f) {
    int err = 0;
    if (f.buffer != nullptr) {
        err = write_committed(f, f.committed.load(std::memory_order_relaxed));
        // An older, longer file of the same name leaves no tail behind.
        const std::uint64_t flushed = f.flushed.load(std::memory_order_relaxed);
        if (flushed > 0 && f.regular && !f.console && ::ftruncate(f.fd, static_cast<off_t>(flushed)) != 0 &&
            err == 0)
            err = errno;
    }
    disconnect_file(f);
    return err;
}

int write_all(int fd, const char* p, std::size_t n, std::size_t& done) {
    done = 0;
    while (done < n) {
        ssize_t k = ::write(fd, p + done, n - done);
        if (k < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(k);
    }
    return 0;
}

void end_abnormally() {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGABRT, &dfl, nullptr);
    std::abort();
}

}  // namespace reachtab::rt
