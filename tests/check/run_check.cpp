/*
 * Helpers for tests that run the checker and read what it prints. Inputs are built from a sound
 * set of reach values with chosen fields changed, and tables come from running the other program
 * on a reach file. The checker's captured output can then be parsed back into places and kinds to
 * compare.
 */
#include "check/run_check.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <sstream>
#include <utility>

#include "support/run_tool.hpp"

#ifndef REACHTAB_CHECK_BIN
#error "REACHTAB_CHECK_BIN must name the program under test"
#endif

namespace reachtab::e2e {

CheckResult run_check(const Scratch& scratch, const std::vector<std::string>& args) {
    ToolResult r = run_tool(REACHTAB_CHECK_BIN, scratch, args);
    return {std::move(r.out), std::move(r.err), r.status};
}

// The two names go in on standard input, reach file first. A failed assertion leaves only this
// function, so the caller carries on.
void write_tables_with_reachtab(const Scratch& scratch, const std::string& reaches, const std::string& tables) {
    const Result r = run_program(scratch, {.stdin_bytes = reaches + "\n" + tables + "\n"});
    // A bad line ends reachtab abnormally; the blocks before it are written.
    ASSERT_FALSE(r.timed_out) << describe(r);
}

std::vector<std::string> with_values(const std::vector<std::pair<std::string, std::string>>& changes) {
    // Names and defaults pair up by index, so both lists must keep the same order and length.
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
        // The colon in head keeps "a.txt" from matching "a.txt.bak:3".
        if (line.compare(0, head.size(), head) != 0) continue;
        long l = 0;
        int c = 0;
        // Without a column, c stays 0.
        std::sscanf(line.c_str() + head.size(), "%ld:%d:", &l, &c);
        const std::size_t open = line.rfind(" [");
        // Drops the " [" and the closing bracket: in "a:3:7: bad [x]", open is 10 and the length
        // 14, which leaves one character, "x".
        got.emplace_back(l, c, line.substr(open + 2, line.size() - open - 3));
    }
    return got;
}

// Texts differing only in punctuation give the same name: "a-1" and "a 1" both become "a1".
std::string test_name(const char* what) {
    std::string name;
    for (const char* p = what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
}

}  // namespace reachtab::e2e
