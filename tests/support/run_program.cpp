/*
 * Starts the program under test in a scratch folder with its standard streams on pipes and moves
 * their bytes from a single thread until it ends. The constructor forks and then waits on a fourth
 * pipe to learn whether exec worked. After that pump carries the stream traffic; wait_for_output,
 * run_for and wait are loops around it that share the descriptors, the input offset and the
 * collected result. A FIFO writer can feed the program while it runs, and the last functions build
 * expected texts by putting another reach number into fixed samples.
 */
#include "support/run_program.hpp"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>

#ifndef REACHTAB_BIN
#error "REACHTAB_BIN must name the program under test"
#endif

namespace reachtab::e2e {

namespace fs = std::filesystem;

namespace {

// Plain numbers, so the forked child needs no lookup in the user database, which is not
// async-signal-safe.
constexpr uid_t NOBODY = 65534;
constexpr gid_t NOGROUP = 65534;

// A write to a pipe whose reader has gone must fail with EPIPE, not end the
// test process; and the pipes made for a child must not land on a closed
// standard descriptor, where dup2 would leave them marked close-on-exec.
void prepare_test_process() {
    static const bool once = [] {
        std::signal(SIGPIPE, SIG_IGN);
        // open returns the lowest free descriptor, so going upward fills each closed slot with
        // itself: with 0 open and 1 closed, the call made for 1 returns 1.
        for (int fd = 0; fd <= 2; ++fd)
            if (::fcntl(fd, F_GETFD) < 0) ::open("/dev/null", O_RDWR);
        return true;
    }();
    (void)once;
}

std::string hex_escaped(std::string_view s) {
    std::string out;
    // Taken as unsigned char, since a negative char would pass the test for control characters and
    // print as more than two hex digits. A newline gives a visible \n and a real line break, so
    // the text keeps its lines.
    for (unsigned char c : s) {
        if (c == '\n') {
            out += "\\n\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The program as an unprivileged user can start it. The build folder may lie
// in a home that only its owner may enter (a clone in root's home, mode
// 0700), so for such runs the binary is copied once into a folder of its own
// that everyone may enter, and removed when the tests end.
const std::string& program_for(bool unprivileged) {
    static const std::string built = REACHTAB_BIN;
    if (!unprivileged || ::geteuid() != 0) return built;
    // The copy is made at the first unprivileged call under root and reused by later ones. The
    // fallback to the built path after a failure is kept in the same way.
    static const std::string staged = [] {
        char tmpl[] = "/tmp/reachtab-bin-XXXXXX";
        // mkdtemp creates the folder with mode 0700, which would shut the unprivileged user out
        // without the chmod.
        if (::mkdtemp(tmpl) == nullptr || ::chmod(tmpl, 0755) != 0) {
            ADD_FAILURE() << "cannot make a folder for the unprivileged program: " << std::strerror(errno);
            return built;
        }
        // Static because the exit handler captures nothing and runs long after this function has
        // returned. It is constructed before the handler is registered, so it is destroyed only
        // after the handler has run.
        static const std::string dir = tmpl;
        const std::string copy = dir + "/reachtab";
        std::error_code ec;
        fs::copy_file(built, copy, ec);
        if (ec || ::chmod(copy.c_str(), 0755) != 0) {
            ADD_FAILURE() << "cannot copy " << built << " to " << copy << ": " << ec.message();
            return built;
        }
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        });
        return copy;
    }();
    return staged;
}

// Tells the parent which step failed, and why, and ends the child.
[[noreturn]] void child_failed(int report, int step) {
    // errno is saved before write can change it. Two ints are far below PIPE_BUF, so the parent
    // gets the message in one piece.
    int msg[2] = {step, errno};
    (void)!::write(report, msg, sizeof msg);
    ::_exit(127);
}

// What the child must do between fork and exec; only async-signal-safe calls.
[[noreturn]] void exec_child(const std::string& program, const std::string& dir, const Options& o, int in, int out,
                             int err, int report) {
    // The step numbers reappear in the parent's failure text: 1 streams, 2 working folder, 3 to 5
    // groups, group and user, 6 exec.
    auto fail = [report](int step) { child_failed(report, step); };
    // dup2 clears close-on-exec on the copy, so the three standard descriptors survive exec while
    // the original pipe ends close.
    if (::dup2(in, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0) fail(1);
    if (::chdir(dir.c_str()) != 0) fail(2);

    // A clean start: no blocked signals, default handlers, no core files in
    // the scratch folder.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Ignored signals stay ignored across exec, so the SIGPIPE setting of the test process would
    // otherwise reach the program. The SIGINT option has to come after this loop, which would undo
    // it.
    for (int s : {SIGINT, SIGTERM, SIGFPE, SIGABRT, SIGPIPE}) std::signal(s, SIG_DFL);
    if (o.ignore_sigint) std::signal(SIGINT, SIG_IGN);
    struct rlimit no_core {
        0, 0
    };
    setrlimit(RLIMIT_CORE, &no_core);

    if (o.unprivileged && ::geteuid() == 0) {
        // The user id goes last: once it is given up, the process may no longer change its groups.
        if (::setgroups(0, nullptr) != 0) fail(3);
        if (::setgid(NOGROUP) != 0) fail(4);
        if (::setuid(NOBODY) != 0) fail(5);
    }
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    child_failed(report, 6);
}

// The flag belongs to the open pipe end, not to the whole pipe, so the program still sees ordinary
// blocking streams on its side.
void set_nonblocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Reads what is there; false at the end of the stream.
bool drain(int fd, std::string& into) {
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            into.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // An empty pipe with a writer left gives EAGAIN and true; a read of 0 bytes or another
        // error gives false. This needs a non-blocking descriptor, or the loop would hang once the
        // pipe is empty.
        if (n < 0 && errno == EAGAIN) return true;
        return false;
    }
}

}  // namespace

// ---------------------------------------------------------------------------

Scratch::Scratch() {
    char tmpl[] = "/tmp/reachtab-e2e-XXXXXX";
    if (::mkdtemp(tmpl) == nullptr) {
        ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
        return;
    }
    dir_ = tmpl;
}

Scratch::~Scratch() {
    // The name stays empty when mkdtemp failed, and then there is nothing to remove.
    if (dir_.empty()) return;
    std::error_code ec;
    // A test may have left a file without permissions; root removes it anyway.
    fs::remove_all(dir_, ec);
}

std::string Scratch::path(std::string_view name) const { return dir_ + "/" + std::string(name); }

// The old entry is unlinked first, so a link under this name is replaced and its target left
// alone. The ASSERT macros return from the function on failure, which is why this and the makers
// below return void.
void Scratch::write(std::string_view name, std::string_view bytes, mode_t mode) const {
    const std::string p = path(name);
    ::unlink(p.c_str());
    // The mode may lack write permission, such as 0444; the descriptor that creates the file can
    // be written all the same.
    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    ASSERT_GE(fd, 0) << p << ": " << std::strerror(errno);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        ASSERT_GT(n, 0) << p << ": " << std::strerror(errno);
        done += static_cast<std::size_t>(n);
    }
    ::fchmod(fd, mode);  // whatever the umask
    ::close(fd);
}

void Scratch::make_dir(std::string_view name) const {
    ASSERT_EQ(::mkdir(path(name).c_str(), 0755), 0) << name << ": " << std::strerror(errno);
}

void Scratch::make_fifo(std::string_view name) const {
    ASSERT_EQ(::mkfifo(path(name).c_str(), 0644), 0) << name << ": " << std::strerror(errno);
}

// The target is stored as given, not passed through path(): a relative one is resolved from the
// folder holding the link, and it need not exist.
void Scratch::make_symlink(std::string_view target, std::string_view name) const {
    ASSERT_EQ(::symlink(std::string(target).c_str(), path(name).c_str()), 0) << name << ": " << std::strerror(errno);
}

void Scratch::make_hard_link(std::string_view existing, std::string_view name) const {
    ASSERT_EQ(::link(path(existing).c_str(), path(name).c_str()), 0) << name << ": " << std::strerror(errno);
}

bool Scratch::exists(std::string_view name) const {
    struct stat st {};
    // lstat does not follow links, so a symbolic link counts as existing even when its target is
    // missing.
    return ::lstat(path(name).c_str(), &st) == 0;
}

std::string Scratch::read(std::string_view name) const {
    std::ifstream in(path(name), std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << name;
        return {};
    }
    std::ostringstream s;
    // For an empty file this sets failbit on s, but str() still returns the empty text.
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Scratch::list() const {
    std::vector<std::string> names;
    std::error_code ec;
    // An error turns the iterator into the end iterator, so the walk stops there without throwing.
    for (auto it = fs::recursive_directory_iterator(dir_, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::string rel = fs::relative(it->path(), dir_, ec).string();
        if (it->is_directory(ec) && !it->is_symlink(ec)) rel += "/";
        names.push_back(rel);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// ---------------------------------------------------------------------------

std::string describe(const Result& r) {
    std::ostringstream s;
    if (r.timed_out) s << "timed out; ";
    if (r.exited)
        s << "exit status " << r.status;
    else
        s << "killed by signal " << r.signal << " (" << strsignal(r.signal) << ")";
    s << "\n--- console output ---\n" << hex_escaped(r.out) << "\n--- error stream ---\n" << hex_escaped(r.err);
    return s.str();
}

// Dropping root cannot be taken back, so a forked child tries it and answers by its exit status. A
// test process that is not root is bound by file permissions already and needs no trial.
bool can_drop_privileges() {
    if (::geteuid() != 0) return true;
    pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        bool ok = ::setgroups(0, nullptr) == 0 && ::setgid(NOGROUP) == 0 && ::setuid(NOBODY) == 0;
        // Root that keeps its powers after setuid would still write anything.
        ok = ok && ::geteuid() == NOBODY && ::access("/", W_OK) != 0;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

Program::Program(const Scratch& scratch, Options options) : options_(std::move(options)) {
    prepare_test_process();
    // The time limit starts before the fork, and only wait() checks it; wait_for_output and
    // run_for keep limits of their own.
    deadline_ = std::chrono::steady_clock::now() + options_.timeout;
    if (options_.unprivileged && ::geteuid() == 0) {
        // The scratch folder has mode 0700 and belongs to root, so without this the program could
        // not open or create files in it.
        EXPECT_EQ(::chown(scratch.dir().c_str(), NOBODY, NOGROUP), 0) << std::strerror(errno);
    }
    int in[2], out[2], err[2], report[2];
    // Without close-on-exec the program would inherit the writing end of its own console input and
    // never see it end.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0 ||
        ::pipe2(report, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return;
    }
    // Settled before the fork, because staging the copy allocates, copies files and may report a
    // test failure, none of which belongs in the child.
    const std::string& program = program_for(options_.unprivileged);
    pid_ = ::fork();
    if (pid_ < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        return;
    }
    if (pid_ == 0) exec_child(program, scratch.dir(), options_, in[0], out[1], err[1], report[1]);

    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    ::close(report[1]);
    // With the child's ends closed above, this process holds no writer for the two output pipes,
    // so drain can see their end when the program closes them.
    stdin_fd_ = in[1];
    stdout_fd_ = out[0];
    stderr_fd_ = err[0];
    set_nonblocking(stdin_fd_);
    set_nonblocking(stdout_fd_);
    set_nonblocking(stderr_fd_);

    // The report pipe closes at exec; anything on it is the child's failure.
    int msg[2] = {0, 0};
    // This read blocks until exec closes the pipe (0 bytes) or the child reports. The constructor
    // thus returns only after exec, and a signal sent right away meets the program, not the forked
    // copy of the test.
    ssize_t n;
    do n = ::read(report[0], msg, sizeof msg);
    while (n < 0 && errno == EINTR);
    ::close(report[0]);
    if (n > 0) ADD_FAILURE() << "could not start " << program << " (step " << msg[0] << "): " << std::strerror(msg[1]);
    // Delivers the first input at once and, unless it is to stay open, closes console input when
    // all of it fitted.
    pump(milliseconds{0});
}

Program::~Program() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    for (int fd : {stdin_fd_, stdout_fd_, stderr_fd_})
        if (fd >= 0) ::close(fd);
}

void Program::send(int sig) const {
    // kill with -1 would signal every process the caller may reach, and pid_ is -1 after a failed
    // fork and once wait() has reaped the child.
    if (pid_ > 0) ::kill(pid_, sig);
}

void Program::write_stdin(std::string_view bytes) {
    EXPECT_GE(stdin_fd_, 0) << "console input is already closed";
    // Appended behind bytes that may still be waiting, so the order is kept. What the pipe does
    // not take now goes out in later rounds of pump.
    options_.stdin_bytes.append(bytes);
    pump(milliseconds{0});
}

void Program::close_stdin() {
    // With bytes still unwritten only the flag changes, and pump calls back here once the last one
    // is out.
    options_.keep_stdin_open = false;
    if (stdin_fd_ >= 0 && stdin_done_ == options_.stdin_bytes.size()) {
        ::close(stdin_fd_);
        stdin_fd_ = -1;
    }
}

void Program::pump(milliseconds slice) {
    // Console input first: what the pipe takes now.
    if (stdin_fd_ >= 0) {
        while (stdin_done_ < options_.stdin_bytes.size()) {
            ssize_t n = ::write(stdin_fd_, options_.stdin_bytes.data() + stdin_done_,
                                options_.stdin_bytes.size() - stdin_done_);
            if (n > 0) {
                stdin_done_ += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && errno == EAGAIN) {
                break;
            } else {
                // The rest is counted as written, so that it is not tried again and the descriptor
                // can be closed.
                stdin_done_ = options_.stdin_bytes.size();  // the program has closed it
            }
        }
        if (stdin_done_ == options_.stdin_bytes.size() && !options_.keep_stdin_open) close_stdin();
    }

    pollfd fds[3];
    nfds_t count = 0;
    if (stdout_fd_ >= 0) fds[count++] = {stdout_fd_, POLLIN, 0};
    if (stderr_fd_ >= 0) fds[count++] = {stderr_fd_, POLLIN, 0};
    // Polled only while bytes are waiting: a pipe with room is ready at once, and poll would
    // return without sleeping in each round.
    if (stdin_fd_ >= 0 && stdin_done_ < options_.stdin_bytes.size()) fds[count++] = {stdin_fd_, POLLOUT, 0};
    if (count == 0) return;
    ::poll(fds, count, static_cast<int>(slice.count()));
    // Read whatever poll reported; on a non-blocking descriptor an idle stream costs one call, and
    // a hangup is noticed the same way.
    if (stdout_fd_ >= 0 && !drain(stdout_fd_, result_.out)) {
        ::close(stdout_fd_);
        stdout_fd_ = -1;
    }
    if (stderr_fd_ >= 0 && !drain(stderr_fd_, result_.err)) {
        ::close(stderr_fd_);
        stderr_fd_ = -1;
    }
}

bool Program::wait_for_output(std::string_view text, milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    // Searches everything collected since the start, so text that came before the call matches at
    // once, and a second call finds it again. Output read in the final round is searched before
    // the loop gives up.
    while (result_.out.find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= until || stdout_fd_ < 0) return false;
        pump(milliseconds{10});
    }
    return true;
}

void Program::run_for(milliseconds duration) {
    const auto until = std::chrono::steady_clock::now() + duration;
    while (stdout_fd_ >= 0 && std::chrono::steady_clock::now() < until) pump(milliseconds{1});
}

Result Program::wait() {
    // A second call returns the stored result; after a failed fork that is the default one, with
    // exited false and status -1.
    if (pid_ <= 0) return result_;
    options_.keep_stdin_open = false;
    for (;;) {
        pump(milliseconds{20});
        // Both output streams must have ended, so nothing the program wrote before closing them is
        // lost.
        if (stdout_fd_ < 0 && stderr_fd_ < 0) break;
        if (std::chrono::steady_clock::now() >= deadline_) {
            // The kill also leaves SIGKILL as the recorded signal; this flag keeps died_of from
            // taking it for the program's own end.
            result_.timed_out = true;
            ::kill(pid_, SIGKILL);
            break;
        }
    }
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    if (WIFEXITED(status)) {
        result_.exited = true;
        result_.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result_.signal = WTERMSIG(status);
    }
    // Still open when the program ended before taking all of its input.
    if (stdin_fd_ >= 0) {
        ::close(stdin_fd_);
        stdin_fd_ = -1;
    }
    return result_;
}

Result run_program(const Scratch& scratch, Options options) {
    Program p(scratch, std::move(options));
    return p.wait();
}

// ---------------------------------------------------------------------------

ReachFifo::ReachFifo(const Scratch& scratch, std::string_view name) : path_(scratch.path(name)) {
    // The FIFO may be made before the first Program, and its writes need SIGPIPE ignored too.
    prepare_test_process();
    scratch.make_fifo(name);
}

ReachFifo::~ReachFifo() { close(); }

bool ReachFifo::connect(milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Without a reader a non-blocking open fails with ENXIO.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ >= 0) break;
        // ENXIO only means that no reader is there yet, so it alone is worth another try.
        if (errno != ENXIO || std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(milliseconds{5});
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    // The descriptor blocks from here on, so a write to a full FIFO waits for the program and
    // write() need not handle EAGAIN.
    return true;
}

void ReachFifo::write(std::string_view bytes) {
    ASSERT_GE(fd_, 0) << "the reach FIFO is not connected";
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ASSERT_GT(n, 0) << "writing the reach FIFO: " << std::strerror(errno);
        done += static_cast<std::size_t>(n);
    }
}

bool ReachFifo::wait_consumed(milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // FIONREAD gives the bytes still unread in the FIFO. Before connect() the ioctl fails on
        // descriptor -1 and the answer is false.
        int pending = 0;
        if (::ioctl(fd_, FIONREAD, &pending) != 0) return false;
        if (pending == 0) break;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(milliseconds{2});
    }
    std::this_thread::sleep_for(milliseconds{200});
    return true;
}

void ReachFifo::close() {
    if (fd_ >= 0) ::close(fd_);
    // Closing the last writer is what the program reads as end of file; -1 makes the second close,
    // from the destructor, do nothing.
    fd_ = -1;
}

// ---------------------------------------------------------------------------

std::string fmt_report(const std::string& name) {
    return "fmt: read unexpected character\n"
           "apparent state: unit 8 named " +
           name +
           "\n"
           "last format: (I5,9F8.0)\n"
           "lately reading sequential formatted external IO\n";
}

std::string console_report(const std::string& operation) {
    return operation +
           ": end of file\n"
           "apparent state: unit 5 (unnamed)\n"
           "last format: list io\n"
           "lately reading direct formatted external IO\n";
}

std::string questions(int inputs, int outputs) {
    std::string s;
    for (int i = 0; i < inputs; ++i) s += INPUT_QUESTION;
    for (int i = 0; i < outputs; ++i) s += OUTPUT_QUESTION;
    return s;
}

namespace {

// Replaces the reach number "1" standing right-justified in `width` columns
// that end at column `end` of the first line of `text` beginning with `head`.
std::string renumbered(std::string text, std::string_view head, std::size_t end, int width, int rch) {
    char field[16];
    // The width is a minimum: 42 in five columns gives three spaces and 42, but a longer number
    // would widen the field and shift the rest of the line.
    std::snprintf(field, sizeof field, "%*d", width, rch);
    std::size_t at = 0;
    for (;;) {
        std::size_t pos = text.find(head, at);
        if (pos == std::string::npos) break;
        // A match counts only at the start of a line, and the search goes on, so each line
        // beginning with head is changed.
        if (pos == 0 || text[pos - 1] == '\n') {
            // With end 16 and width 4 this replaces offsets 12 to 15 from the line's start, the
            // last four columns of the FTABLE line.
            text.replace(pos + end - static_cast<std::size_t>(width), static_cast<std::size_t>(width), field);
        }
        at = pos + 1;
    }
    return text;
}

}  // namespace

std::string worked_line(int rch) { return renumbered(std::string(WORKED_LINE), "    1 ", 5, 5, rch); }
std::string worked_echo(int rch) { return renumbered(std::string(WORKED_ECHO), "     1 ", 6, 5, rch); }

std::string worked_block(int rch) {
    // The first head does not match the END line, which has a single space before FTABLE, so that
    // line takes a second pass. Four columns here set the range of -999 to 9999.
    std::string b = renumbered(std::string(WORKED_BLOCK), "  FTABLE ", 16, 4, rch);
    return renumbered(b, "  END FTABLE", 16, 4, rch);
}

std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A final newline adds no empty line, but inner ones are kept: "a\n\nb\n" gives a, an empty
    // line and b. Empty text gives no lines.
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

}  // namespace reachtab::e2e
