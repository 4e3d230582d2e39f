/*
 * Forks and execs a tool with its standard streams redirected, waits for it to end, then reads the
 * two capture files back into the result and deletes them.
 */
#include "support/run_tool.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>

namespace reachtab::e2e {

ToolResult run_tool(const std::string& program, const Scratch& scratch, const std::vector<std::string>& args,
                    ToolLimits limits) {
    const std::string out_path = scratch.path(".tool-stdout"), err_path = scratch.path(".tool-stderr");
    // execv takes pointers to writable characters, so argv points into path and these copies;
    // neither may change before the exec.
    std::vector<std::string> copies(args);
    std::string path = program;
    std::vector<char*> argv{path.data()};
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The capture files are opened before chdir so that a relative path still resolves; _exit
        // skips the exit handlers and stdio buffers inherited from the test.
        if (in < 0 || out < 0 || err < 0 || ::chdir(scratch.dir().c_str()) != 0) ::_exit(127);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        // An ignored signal stays ignored across exec; the limit covers the captured output as
        // well.
        if (limits.file_bytes >= 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(limits.file_bytes), static_cast<rlim_t>(limits.file_bytes)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ToolResult r;
    int wstatus = 0;
    if (pid < 0 || ::waitpid(pid, &wstatus, 0) != pid) {
        ADD_FAILURE() << "could not run " << program;
        return r;
    }
    if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
    r.out = scratch.read(".tool-stdout");
    r.err = scratch.read(".tool-stderr");
    ::unlink(out_path.c_str());
    ::unlink(err_path.c_str());
    return r;
}

}  // namespace reachtab::e2e
