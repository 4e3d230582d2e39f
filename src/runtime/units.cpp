// The unit table, the open rules and output buffering.
#include "runtime/units.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/signals.hpp"
#include "runtime/unit_file.hpp"
#include "runtime/unit_table.hpp"

namespace reachtab::rt {

Unit units[MAX_UNIT + 1];

namespace {

void connect(int unit, int fd, bool readable, bool writable, Keep keep, std::string_view name) {
    Unit& u = units[unit];
    u.readable = readable;
    u.writable = writable;
    u.interactive = ::isatty(fd) == 1;
    u.name.assign(name);
    u.in_len = u.in_pos = 0;
    u.eof = false;
    u.can_unget = false;
    if (readable && u.in == nullptr) u.in = new char[IN_CAPACITY];
    if (writable && u.out == nullptr) u.out = new char[OUT_CAPACITY];
    const bool console = unit == ERROR_UNIT || unit == CONSOLE_IN || unit == CONSOLE_OUT;
    connect_file(u.file, fd, writable ? u.out : nullptr, keep == Keep::WHOLE_GROUPS, console);
}

// The name without its trailing blanks; leading blanks stay part of it. A
// name with a NUL in it could only be opened cut short, so it is refused.
bool file_name(std::string_view answer, std::string& path) {
    std::size_t end = answer.find_last_not_of(' ');
    if (end == std::string_view::npos) return false;
    path.assign(answer.substr(0, end + 1));
    return path.find('\0') == std::string::npos;
}

int refuse_directory(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    return S_ISDIR(st.st_mode) ? EISDIR : 0;
}

// A regular file takes a buffer-full best when it ends on a boundary of
// this many characters: the page cache then fills whole large pages, where
// a write ending anywhere leaves the page cache a part of one to take up
// again, at a cost of about a tenth of the writes' time.
constexpr std::uint64_t WRITE_BOUNDARY = std::uint64_t{1} << 16;
static_assert(OUT_CAPACITY >= 4 * WRITE_BOUNDARY, "what stays behind a boundary leaves most of the buffer free");

// Of the first n committed characters, those up to the last boundary of
// the file they reach, or all n when they reach none; on a pipe, a device
// or the console, all n.
std::size_t up_to_boundary(const UnitFile& f, std::size_t n) {
    if (!own_regular_file(f)) return n;
    const std::uint64_t flushed = f.flushed.load(std::memory_order_relaxed);
    const std::uint64_t end = (flushed + n) / WRITE_BOUNDARY * WRITE_BOUNDARY;
    return end > flushed ? static_cast<std::size_t>(end - flushed) : n;
}

// Writes out enough of the buffer to leave room for `need` characters and
// returns what stays committed. Whole groups go first, so that an
// unfinished one stays in the buffer; only a group that has outgrown the
// buffer goes out in part. Once every buffer-full: kept out of line so that
// begin_record stays a few instructions.
[[gnu::noinline]] std::size_t make_room(UnitFile& f, std::size_t need) {
    // Fewer than the whole groups keeps flushed <= group_end (unit_file.hpp).
    int err = write_committed(f, up_to_boundary(f, whole_committed(f)));
    std::size_t committed = f.committed.load(std::memory_order_relaxed);
    if (err == 0 && OUT_CAPACITY - committed < need) err = write_committed(f, committed);
    if (err != 0) fatal("write sfe", err);
    return f.committed.load(std::memory_order_relaxed);
}

void close_at_exit() {
    int failed = -1;
    int err = close_every_unit(failed);
    if (err != 0) {
        report_on_unit(failed);
        fatal("close", err);
    }
}

}  // namespace

int close_every_unit(int& failed_unit) {
    SignalsHeld held;
    int first = 0;
    for (int i = 0; i <= MAX_UNIT; ++i) {
        if (!units[i].file.open.load(std::memory_order_relaxed)) continue;
        int err = close_file(units[i].file);
        if (err != 0 && first == 0) {
            first = err;
            failed_unit = i;
        }
    }
    return first;
}

void start_runtime() {
    connect(CONSOLE_IN, STDIN_FILENO, true, false, Keep::EVERY_RECORD, {});
    connect(CONSOLE_OUT, STDOUT_FILENO, false, true, Keep::EVERY_RECORD, {});
    install_signal_handlers();
    // A reader that went away is a write error reported like any other, so
    // the table file is still flushed and cut instead of the process dying.
    std::signal(SIGPIPE, SIG_IGN);
    std::atexit(close_at_exit);
}

int open_old(int unit, std::string_view name) {
    std::string path;
    if (!file_name(name, path)) return ENOENT;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    if (int err = refuse_directory(fd)) {
        ::close(fd);
        return err;
    }
    connect(unit, fd, true, false, Keep::EVERY_RECORD, name.substr(0, path.size()));
    return 0;
}

int open_unknown(int unit, std::string_view name, Keep keep) {
    std::string path;
    if (!file_name(name, path)) return ENOENT;
    bool writable = true;
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    } else if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        writable = false;
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) return errno;
    if (int err = refuse_directory(fd)) {
        ::close(fd);
        return err;
    }
    connect(unit, fd, !writable, writable, keep, name.substr(0, path.size()));
    return 0;
}

bool same_file(int unit_a, int unit_b) {
    struct stat a {
    }, b{};
    if (::fstat(units[unit_a].file.fd, &a) != 0 || ::fstat(units[unit_b].file.fd, &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void close_unit(int unit) {
    Unit& u = units[unit];
    if (u.file.open.load(std::memory_order_relaxed)) disconnect_file(u.file);
}

char* begin_record(int unit, int max_chars) {
    Unit& u = units[unit];
    if (!u.writable || !u.file.open.load(std::memory_order_relaxed)) fatal("write start", CANT_WRITE);
    std::size_t committed = u.file.committed.load(std::memory_order_relaxed);
    if (OUT_CAPACITY - committed < static_cast<std::size_t>(max_chars))
        committed = make_room(u.file, static_cast<std::size_t>(max_chars));
    return u.file.buffer + committed;
}

std::string_view buffered_input(int unit) {
    const Unit& u = units[unit];
    return {u.in + u.in_pos, u.in_len - u.in_pos};
}

bool has_room(int unit, std::size_t chars) {
    const Unit& u = units[unit];
    return u.writable && u.file.open.load(std::memory_order_relaxed) &&
           OUT_CAPACITY - u.file.committed.load(std::memory_order_relaxed) >= chars;
}

void end_record(int unit, int used) {
    Unit& u = units[unit];
    commit_record(u.file, static_cast<std::size_t>(used));
    if (u.interactive) flush_unit(unit);
}

void end_group(int unit) { commit_group(units[unit].file); }

void flush_unit(int unit) {
    UnitFile& f = units[unit].file;
    if (!f.open.load(std::memory_order_relaxed) || f.buffer == nullptr) return;
    const std::size_t committed = f.committed.load(std::memory_order_relaxed);
    if (committed == 0) return;
    if (int err = write_committed(f, committed)) fatal("write sfe", err);
}

}  // namespace reachtab::rt
