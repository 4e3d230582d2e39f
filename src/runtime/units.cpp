#include "runtime/units.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace reachtab::rt {

namespace {

constexpr std::size_t OUT_CAPACITY = std::size_t{1} << 18;
constexpr std::size_t IN_CAPACITY = std::size_t{1} << 16;

struct Unit {
    // Set last when a unit is connected and cleared first when it is
    // disconnected: the signal handlers touch only units that are open.
    volatile std::sig_atomic_t open = 0;
    int fd = -1;
    bool readable = false;
    bool writable = false;
    bool console = false;      // connected at start-up; never cut
    bool regular = false;      // a regular file, which closing cuts to length
    bool interactive = false;  // a terminal: every record goes out at once
    std::string name;          // empty for the console units

    // Output. The first `committed` characters of `out` are complete records
    // not yet in the file; `flushed` characters already are.
    char* out = nullptr;
    std::size_t len = 0;
    std::atomic<std::size_t> committed{0};
    std::atomic<std::uint64_t> flushed{0};
    volatile std::sig_atomic_t written = 0;
    // For a unit whose records come in groups (a reach's block): the file
    // offset at which the last complete group ends.
    volatile std::sig_atomic_t grouped = 0;
    std::atomic<std::uint64_t> settled{0};

    // Input.
    char* in = nullptr;
    std::size_t in_len = 0;
    std::size_t in_pos = 0;
    bool eof = false;
    bool can_unget = false;  // the last read_char returned a character
};

Unit units[MAX_UNIT + 1];

struct Transfer {
    int unit = -1;
    bool reading = false;
    bool sequential = false;  // set by the first sequential transfer, kept after
    std::string_view format;
};
Transfer last;

constexpr int HANDLED_SIGNALS[] = {SIGINT, SIGTERM, SIGFPE, SIGABRT};

// Keeps the signal handlers out while a unit's buffer and its file position
// change together, so that a handler never sees one without the other.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (int s : HANDLED_SIGNALS) sigaddset(&set, s);
        sigprocmask(SIG_BLOCK, &set, &saved_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t saved_;
};

// Async-signal-safe: writes n bytes, counting in `done` what got through.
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

int flush(Unit& u) {
    SignalsHeld held;
    std::size_t n = u.committed.load();
    std::size_t done = 0;
    int err = write_all(u.fd, u.out, n, done);
    u.flushed.store(u.flushed.load() + done);
    std::memmove(u.out, u.out + done, u.len - done);
    u.len -= done;
    u.committed.store(n - done);
    return err;
}

void write_error_stream(const char* s) {
    std::size_t done = 0;
    write_all(STDERR_FILENO, s, std::strlen(s), done);
}

// A file that was written to is cut at the end of what was written, so an
// older, longer file of the same name leaves no tail behind.
int cut_to_length(const Unit& u) {
    if (!u.written || !u.regular || u.console) return 0;
    return ::ftruncate(u.fd, static_cast<off_t>(u.flushed.load())) == 0 ? 0 : errno;
}

int close_one(Unit& u) {
    int err = 0;
    if (u.out != nullptr) err = flush(u);
    int cut = cut_to_length(u);
    if (err == 0) err = cut;
    u.open = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (!u.console) ::close(u.fd);
    return err;
}

// Closes every unit; returns the first error and its unit.
int close_everything(int& failed_unit) {
    SignalsHeld held;
    int first = 0;
    for (int i = 0; i <= MAX_UNIT; ++i) {
        if (!units[i].open) continue;
        int err = close_one(units[i]);
        if (err != 0 && first == 0) {
            first = err;
            failed_unit = i;
        }
    }
    return first;
}

[[noreturn]] void end_abnormally() {
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

void close_at_exit() {
    int failed = -1;
    int err = close_everything(failed);
    if (err != 0) {
        last.unit = failed;
        fatal("close", err);
    }
}

// Only async-signal-safe calls from here on: every complete record (every
// whole group, for a unit that marks groups) goes to its file, the file is
// cut to that length, and the process ends.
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
    for (Unit& u : units) {
        if (!u.open) continue;
        if (u.out != nullptr) {
            const std::uint64_t flushed = u.flushed.load();
            std::uint64_t end = flushed + u.committed.load();
            // A group interrupted half-way is not kept: what of it is still
            // in the buffer stays there, and what already went out is cut.
            if (u.grouped) end = u.settled.load();
            std::size_t done = 0;
            if (end > flushed) {
                write_all(u.fd, u.out, static_cast<std::size_t>(end - flushed), done);
                end = flushed + done;
            }
            if (u.written && u.regular && !u.console) (void)::ftruncate(u.fd, static_cast<off_t>(end));
        }
        if (!u.console) ::close(u.fd);
    }
    if (!abnormal) ::_exit(1);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigaction(SIGABRT, &dfl, nullptr);
    std::abort();
}

void connect(Unit& u, int fd, bool readable, bool writable, std::string_view name) {
    u.fd = fd;
    u.readable = readable;
    u.writable = writable;
    u.name.assign(name);
    u.len = 0;
    u.committed.store(0);
    u.flushed.store(0);
    u.written = 0;
    u.grouped = 0;
    u.settled.store(0);
    u.in_len = u.in_pos = 0;
    u.eof = false;
    u.can_unget = false;
    struct stat st {};
    u.regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    u.interactive = ::isatty(fd) == 1;
    if (writable && u.out == nullptr) u.out = new char[OUT_CAPACITY];
    if (readable && u.in == nullptr) u.in = new char[IN_CAPACITY];
    std::atomic_signal_fence(std::memory_order_seq_cst);
    u.open = 1;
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

int refill(Unit& u) {
    for (;;) {
        ssize_t n = ::read(u.fd, u.in, IN_CAPACITY);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        u.in_pos = 0;
        u.in_len = static_cast<std::size_t>(n);
        if (n == 0) u.eof = true;
        return 0;
    }
}

}  // namespace

void start_runtime() {
    units[ERROR_UNIT].console = true;
    units[CONSOLE_IN].console = true;
    units[CONSOLE_OUT].console = true;
    connect(units[CONSOLE_IN], STDIN_FILENO, true, false, {});
    connect(units[CONSOLE_OUT], STDOUT_FILENO, false, true, {});

    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    for (int s : HANDLED_SIGNALS) sigaddset(&sa.sa_mask, s);
    for (int s : HANDLED_SIGNALS) {
        struct sigaction old {};
        sigaction(s, nullptr, &old);
        // An interrupt the caller chose to ignore (a background job) stays ignored.
        if (s == SIGINT && old.sa_handler == SIG_IGN) continue;
        sigaction(s, &sa, nullptr);
    }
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
    connect(units[unit], fd, true, false, name.substr(0, path.size()));
    return 0;
}

int open_unknown(int unit, std::string_view name) {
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
    connect(units[unit], fd, !writable, writable, name.substr(0, path.size()));
    return 0;
}

bool same_file(int unit_a, int unit_b) {
    struct stat a {}, b {};
    if (::fstat(units[unit_a].fd, &a) != 0 || ::fstat(units[unit_b].fd, &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void close_unit(int unit) {
    Unit& u = units[unit];
    if (!u.open) return;
    u.open = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (!u.console) ::close(u.fd);
}

void begin_transfer(int unit, bool reading, Access access, std::string_view format) {
    last.unit = unit;
    last.reading = reading;
    if (access == Access::SEQUENTIAL) last.sequential = true;
    last.format = format;
}

char* begin_record(int unit, int max_chars) {
    Unit& u = units[unit];
    if (!u.open || !u.writable) fatal("write start", CANT_WRITE);
    if (OUT_CAPACITY - u.len < static_cast<std::size_t>(max_chars)) {
        if (int err = flush(u)) fatal("write sfe", err);
    }
    return u.out + u.len;
}

void end_record(int unit, int used) {
    Unit& u = units[unit];
    u.len += static_cast<std::size_t>(used);
    u.written = 1;
    // The handlers run on this thread: ordering against them needs no
    // fence instruction, only that the compiler keep the order.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    u.committed.store(u.len, std::memory_order_relaxed);
    if (u.interactive) flush_unit(unit);
}

void end_group(int unit) {
    Unit& u = units[unit];
    u.settled.store(u.flushed.load() + u.committed.load(), std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    u.grouped = 1;
}

void flush_unit(int unit) {
    Unit& u = units[unit];
    if (!u.open || u.out == nullptr || u.committed.load() == 0) return;
    if (int err = flush(u)) fatal("write sfe", err);
}

int read_line(int unit, char* line, int max_chars, int& length) {
    Unit& u = units[unit];
    const std::size_t keep = static_cast<std::size_t>(max_chars);
    std::size_t stored = 0;
    std::size_t total = 0;  // characters of the line so far, kept or not
    int marks = 0;           // characters other than blanks, counted up to two
    char last_char = '\0';   // of the line so far
    for (;;) {
        if (u.in_pos == u.in_len) {
            if (u.eof) break;
            if (int err = refill(u)) return err;
            if (u.eof) break;
        }
        const char* p = u.in + u.in_pos;
        std::size_t avail = u.in_len - u.in_pos;
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', avail));
        std::size_t take = nl != nullptr ? static_cast<std::size_t>(nl - p) : avail;
        if (stored < keep) {
            std::size_t k = take < keep - stored ? take : keep - stored;
            std::memcpy(line + stored, p, k);
            stored += k;
        }
        for (std::size_t i = 0; i < take && marks < 2; ++i) marks += p[i] != ' ';
        if (take > 0) last_char = p[take - 1];
        total += take;
        u.in_pos += take;
        if (nl != nullptr) {
            ++u.in_pos;
            if (stored == total && stored > 0 && line[stored - 1] == '\r') --stored;
            length = static_cast<int>(stored);
            return 0;
        }
    }
    // The end of the file: a last piece without a line end is a line when it
    // holds more than blanks, a carriage return at its very end being the
    // remains of a line end.
    if (marks <= (last_char == '\r' ? 1 : 0)) return END_OF_FILE;
    if (stored == total && stored > 0 && line[stored - 1] == '\r') --stored;
    length = static_cast<int>(stored);
    return 0;
}

int read_char(int unit) {
    Unit& u = units[unit];
    u.can_unget = false;
    if (u.in_pos == u.in_len) {
        if (u.eof) return END_OF_FILE;
        if (int err = refill(u)) fatal("read", err);
        if (u.eof) return END_OF_FILE;
    }
    u.can_unget = true;
    return static_cast<unsigned char>(u.in[u.in_pos++]);
}

void unget_char(int unit) {
    Unit& u = units[unit];
    if (u.can_unget) --u.in_pos;
    u.can_unget = false;
}

bool at_end(int unit) { return units[unit].eof; }

void fatal(const char* operation, int error) {
    std::string report = operation;
    report += ": ";
    if (error == END_OF_FILE) {
        report += "end of file";
    } else if (error < FIRST_RUNTIME_ERROR) {
        report += std::strerror(error);
    } else if (error == CANT_WRITE) {
        report += "can't write file";
    } else if (error == UNEXPECTED_CHARACTER) {
        report += "read unexpected character";
    } else {
        report += "error " + std::to_string(error);
    }
    report += "\napparent state: unit " + std::to_string(last.unit) + " ";
    if (last.unit >= 0 && last.unit <= MAX_UNIT && !units[last.unit].name.empty())
        report += "named " + units[last.unit].name + "\n";
    else
        report += "(unnamed)\n";
    report += "last format: ";
    report += last.format;
    report += "\nlately ";
    report += last.reading ? "reading " : "writing ";
    report += last.sequential ? "sequential " : "direct ";
    report += "formatted external IO\n";
    std::size_t done = 0;
    write_all(STDERR_FILENO, report.data(), report.size(), done);
    int failed = -1;
    close_everything(failed);
    end_abnormally();
}

}  // namespace reachtab::rt
