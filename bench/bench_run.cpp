// bench_run: runs one command with its standard input and output redirected
// to files and reports its wall time and peak resident set size.
//
//   bench_run STDIN_FILE STDOUT_FILE COMMAND [ARGS...]
//
// Prints one line on standard error: "wall_seconds max_rss_kib exit_status".
// The time runs from just before the fork to the return of wait4; the peak
// resident set is the kernel's ru_maxrss of that one child, so neither the
// shell nor this wrapper counts towards it. Exits with 0 once the command
// has been waited for, whatever its status (one that cannot be executed
// shows as status 127), and with 127 when a file or the fork fails.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

double now_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s STDIN_FILE STDOUT_FILE COMMAND [ARGS...]\n", argv[0]);
        return 2;
    }
    const int in = open(argv[1], O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], std::strerror(errno));
        return 127;
    }
    const int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[2], std::strerror(errno));
        return 127;
    }

    const double start = now_seconds();
    const pid_t child = fork();
    if (child < 0) {
        std::fprintf(stderr, "%s: fork: %s\n", argv[0], std::strerror(errno));
        return 127;
    }
    if (child == 0) {
        if (dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0) _exit(127);
        execvp(argv[3], argv + 3);
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[3], std::strerror(errno));
        _exit(127);
    }
    close(in);
    close(out);

    int status = 0;
    rusage usage{};
    pid_t waited;
    do {
        waited = wait4(child, &status, 0, &usage);
    } while (waited < 0 && errno == EINTR);
    const double wall = now_seconds() - start;
    if (waited < 0) {
        std::fprintf(stderr, "%s: wait4: %s\n", argv[0], std::strerror(errno));
        return 127;
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::fprintf(stderr, "%.6f %ld %d\n", wall, static_cast<long>(usage.ru_maxrss), code);
    return 0;
}
