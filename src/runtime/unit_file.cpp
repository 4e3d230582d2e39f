#include "runtime/unit_file.hpp"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/signals.hpp"

namespace reachtab::rt {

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
    const int err = write_full(f.fd, f.buffer, n, done);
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
        const int cut = cut_file(f, flushed, flushed);
        if (err == 0) err = cut;
    }
    disconnect_file(f);
    return err;
}

int cut_file(const UnitFile& f, std::uint64_t written, std::uint64_t length) {
    if (written == 0 || !f.regular || f.console) return 0;
    return ::ftruncate(f.fd, static_cast<off_t>(length)) == 0 ? 0 : errno;
}

}  // namespace reachtab::rt
