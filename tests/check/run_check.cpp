#include "check/run_check.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <sstream>
#include <utility>

#ifndef REACHTAB_CHECK_BIN
#error "REACHTAB_CHECK_BIN must name the program under test"
#endif

namespace reachtab::e2e {

CheckResult run_check(const Scratch& scratch, const std::vector<std::string>& args) {
    const std::string out_path = scratch.path(".check-stdout"), err_path = scratch.path(".check-stderr");
    std::vector<char*> argv;
    std::string program = REACHTAB_CHECK_BIN;
    argv.push_back(program.data());
    std::vector<std::string> copies(args);
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        int in = ::open("/dev/null", O_RDONLY);
        int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || ::chdir(scratch.dir().c_str()) != 0) ::_exit(127);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    CheckResult r;
    int wstatus = 0;
    if (pid < 0 || ::waitpid(pid, &wstatus, 0) != pid) {
        ADD_FAILURE() << "could not run " << program;
        return r;
    }
    if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
    r.out = scratch.read(".check-stdout");
    r.err = scratch.read(".check-stderr");
    ::unlink(out_path.c_str());
    ::unlink(err_path.c_str());
    return r;
}

void write_tables_with_reachtab(const Scratch& scratch, const std::string& reaches, const std::string& tables) {
    const Result r = run_program(scratch, {.stdin_bytes = reaches + "\n" + tables + "\n"});
    // A bad line ends reachtab abnormally; the blocks before it are written.
    ASSERT_FALSE(r.timed_out) << describe(r);
}

std::vector<std::string> with_values(const std::vector<std::pair<std::string, std::string>>& changes) {
    static const char* const NAMES[] = {"LENGTH", "ELUP", "ELDN", "W1", "W2", "BKFH", "SFP", "NCH", "NFP"};
    std::vector<std::string> v = {"1.5", "820.0", "790.0", "20.0", "40.0", "3.0", "0.05", "1.0", "1.0"};
    for (const auto& [name, value] : changes) {
        bool found = false;
        for (std::size_t k = 0; k < v.size(); ++k)
            if (name == NAMES[k]) v[k] = value, found = true;
        if (!found) ADD_FAILURE() << "no field " << name;
    }
    return v;
}

std::vector<Where> findings_in(const std::string& out, const std::string& file) {
    std::vector<Where> got;
    std::istringstream in(out);
    std::string line;
    const std::string head = file + ":";
    while (std::getline(in, line)) {
        if (line.compare(0, head.size(), head) != 0) continue;
        long l = 0;
        int c = 0;
        std::sscanf(line.c_str() + head.size(), "%ld:%d:", &l, &c);
        const std::size_t open = line.rfind(" [");
        got.emplace_back(l, c, line.substr(open + 2, line.size() - open - 3));
    }
    return got;
}

std::string test_name(const char* what) {
    std::string name;
    for (const char* p = what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
}

}  // namespace reachtab::e2e
