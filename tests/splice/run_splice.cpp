/*
 * Starts a program in a scratch folder and returns what it printed and how it ended. The child
 * resets its signals and takes an optional file-size limit before it becomes the tool; the parent
 * waits for the named file, sends the signal, drains both pipes and reaps the child, in that
 * order. The child stays unreaped until the last step, so its process id still holds for the
 * signal and its status for the result. Two text helpers derive variants of the expected files.
 */
#include "splice/run_splice.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace reachtab::e2e {

ToolResult run_tool(const std::string& program, const Scratch& scratch, const ToolRun& run) {
    std::vector<std::string> copies;
    copies.push_back(program);
    copies.insert(copies.end(), run.args.begin(), run.args.end());
    // The pointers lead into copies, which must not grow or change once they are taken.
    std::vector<char*> argv;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Pipes, not files: a file-size limit binds every file the tool writes.
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        // The folder changes before execv, so a relative program path would be looked up from the
        // scratch folder. Exit status 127 stands for a failed start, 126 for a limit that could
        // not be set.
        if (in < 0 || ::chdir(scratch.dir().c_str()) != 0) ::_exit(127);
        ::dup2(in, 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        // The signals as a shell leaves them to a program it starts.
        ::signal(SIGXFSZ, SIG_DFL);
        ::signal(SIGINT, run.ignore_interrupt ? SIG_IGN : SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (run.file_size_limit != RLIM_INFINITY) {
            const rlimit limit{run.file_size_limit, run.file_size_limit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    ToolResult r;
    if (pid < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        return r;
    }
    using clock = std::chrono::steady_clock;
    clock::time_point appeared{};
    bool seen = false;
    if (!run.from_file.empty()) {
        // Polled: the tool makes the file and starts to write it at once.
        while (!seen) {
            for (const std::string& name : scratch.list())
                if (name.rfind(run.from_file, 0) == 0) seen = true;
            if (seen) {
                appeared = clock::now();
                break;
            }
            siginfo_t info{};
            // WNOWAIT leaves the ended child for waitpid below, which needs its status.
            if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
                break;  // ended without it
            const timespec pause{0, 20000};
            ::nanosleep(&pause, nullptr);
        }
    }
    if (run.signal != 0 && (run.from_file.empty() || seen)) {
        // 1500000 microseconds become 1 s and 500000000 ns, as the nanoseconds must stay below one
        // second.
        const timespec delay{static_cast<time_t>(run.after.count() / 1000000),
                             static_cast<long>(run.after.count() % 1000000) * 1000};
        ::nanosleep(&delay, nullptr);
        ::kill(pid, run.signal);
    }
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* into[2] = {&r.out, &r.err};
    int open_fds = 2;
    while (open_fds > 0) {
        // The 20 seconds bound each wait for output, not the whole run. Both pipes are watched at
        // once, as a tool blocked on a full one would not get to close the other.
        if (::poll(fds, 2, 20000) <= 0) {
            ADD_FAILURE() << program << " did not finish";
            ::kill(pid, SIGKILL);
            break;
        }
        for (int k = 0; k < 2; ++k) {
            if (fds[k].fd < 0 || fds[k].revents == 0) continue;
            char buf[65536];
            const ssize_t n = ::read(fds[k].fd, buf, sizeof buf);
            if (n > 0) {
                into[k]->append(buf, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[k].fd);
                // poll skips a negative descriptor and reports no events for it.
                fds[k].fd = -1;
                --open_fds;
            }
        }
    }
    for (const pollfd& p : fds)
        if (p.fd >= 0) ::close(p.fd);
    int wstatus = 0;
    while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    if (seen) r.file_to_end = std::chrono::duration_cast<std::chrono::microseconds>(clock::now() - appeared);
    if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) r.signal = WTERMSIG(wstatus);
    return r;
}

std::string with_crlf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        // Expects bare LF line ends: a CR LF would come out as CR CR LF.
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::string block_lines(int rch) {
    std::string b = worked_block(rch);
    b.pop_back();  // the empty line
    return b;
}

}  // namespace reachtab::e2e
