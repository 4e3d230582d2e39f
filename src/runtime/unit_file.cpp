#include "runtime/unit_file.hpp"

#include <fcntl.h>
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
    f.reserved = 0;
    f.reserving = own_regular_file(f);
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

namespace {

// The file's blocks are reserved this far ahead of its writes.
constexpr std::uint64_t RESERVE_AHEAD = std::uint64_t{2} << 20;

// Reserves the blocks of a regular file up to `end` and somewhat beyond,
// before the writes reach them. A file system allocates blocks reserved a
// few megabytes at a time for much less than those it has to find page by
// page as the writes come: a third of the kernel's time in writing a large
// table file. The reservation leaves the file's size and contents as they
// are (FALLOC_FL_KEEP_SIZE, which no file-size limit stops either), and
// cutting the file to length, at its close or after an interrupt, gives
// back what lies beyond the end. Where a file system reserves no blocks, or
// has no room for them, the writes go on without: they find their blocks,
// or fail, as before.
void reserve_ahead(UnitFile& f, std::uint64_t end) {
#if defined(__linux__) && defined(FALLOC_FL_KEEP_SIZE)
    if (!f.reserving || end <= f.reserved) return;
    const std::uint64_t to = end + RESERVE_AHEAD;
    if (::fallocate(f.fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(f.reserved), static_cast<off_t>(to - f.reserved)) !=
        0)
        f.reserving = false;
    else
        f.reserved = to;
#else
    (void)f, (void)end;
#endif
}

}  // namespace

int write_committed(UnitFile& f, std::size_t n) {
    reserve_ahead(f, f.flushed.load(std::memory_order_relaxed) + n);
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
    if (written == 0 || !own_regular_file(f)) return 0;
    return ::ftruncate(f.fd, static_cast<off_t>(length)) == 0 ? 0 : errno;
}

}  // namespace reachtab::rt
