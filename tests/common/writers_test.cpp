// Each tool that writes a file, caught by an interrupt, a termination or a
// file-size limit while it writes: the file is afterwards the old one or
// the new one, and nothing stands beside it. A limit is an error that names
// the file, not an end by a signal.

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "splice/run_splice.hpp"

namespace reachtab::e2e {
namespace {

using std::chrono::microseconds;

struct Writer {
    const char* what;
    const char* program;
    std::vector<std::string> args;  // writing "out"
    int done;                       // the exit status of a whole run
};

// GoogleTest finds this by its name and uses it to print the parameter, in place of a dump of the
// struct's bytes.
void PrintTo(const Writer& w, std::ostream* os) { *os << w.what; }

const std::string OLD = "the old file\n";
// How the name of the unfinished file beside "out" begins. The runs below watch for it to time
// their signals.
const char* const TEMP_PREFIX = ".out.";

// The inputs: 20,000 generated reaches (RCH past 9999 warns, so the check
// has a report of some megabytes to write), and the CSV table of 9,999.
void make_inputs(const Scratch& s) {
    const std::string make = std::string(REACHTAB_MAKE_REACHES) + " 20000 " + s.path("reaches.txt") + " >/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const std::string fewer = std::string(REACHTAB_MAKE_REACHES) + " 9999 " + s.path("fewer.txt") + " >/dev/null";
    ASSERT_EQ(std::system(fewer.c_str()), 0);
    // This run must end with status 0, so its table stops at reach 9999, before the numbers that
    // warn. A failed ASSERT here returns from make_inputs but doesn't stop the test that called
    // it.
    const std::string csv = std::string(REACHTAB_LINES_BIN) + " -q --to-csv " + s.path("fewer.txt") + " -o " +
                            s.path("table.csv") + " 2>/dev/null";
    ASSERT_EQ(std::system(csv.c_str()), 0);
}

class WriterCaught : public ::testing::TestWithParam<Writer> {};

TEST_P(WriterCaught, AFileSizeLimitIsAnErrorAndLeavesTheOldFile) {
    const Writer& w = GetParam();
    Scratch s;
    make_inputs(s);
    s.write("out", OLD);
    const std::vector<std::string> before = s.list();
    // With 0 the first byte already fails; with 4096 the failure comes after part of the file was
    // written.
    for (rlim_t limit : {rlim_t{0}, rlim_t{4096}}) {
        const ToolResult r = run_tool(w.program, s, {.args = w.args, .file_size_limit = limit});
        EXPECT_EQ(r.signal, 0) << w.what;
        EXPECT_EQ(r.status, 2) << w.what << ": " << r.err;
        EXPECT_NE(r.err.find("out: File too large"), std::string::npos) << w.what << ": " << r.err;
        EXPECT_EQ(s.read("out"), OLD) << w.what;
        EXPECT_EQ(s.list(), before) << w.what;
    }
}

TEST_P(WriterCaught, ASignalLeavesTheOldFileOrTheNewOne) {
    const Writer& w = GetParam();
    Scratch s;
    make_inputs(s);
    s.write("out", OLD);
    // An undisturbed run gives three things: the finished content, the list of files, and the time
    // from the new file's appearance to the end of the run.
    const ToolResult whole = run_tool(w.program, s, {.args = w.args, .from_file = TEMP_PREFIX});
    ASSERT_EQ(whole.status, w.done) << whole.err;
    ASSERT_GT(whole.file_to_end.count(), 0) << "the new file was never seen";
    const std::string fresh = s.read("out");
    const std::vector<std::string> files = s.list();
    std::mt19937 random(std::random_device{}());
    // The range is a fifth longer than the measured time, so that some signals come around or
    // after the end: 5000 us measured gives delays from 0 to 6000 us.
    std::uniform_int_distribution<long> at(0, whole.file_to_end.count() * 6 / 5);
    for (int sig : {SIGINT, SIGTERM}) {
        int old_files = 0, new_files = 0;
        for (int round = 0; round < 10; ++round) {
            s.write("out", OLD);
            const microseconds after{at(random)};
            const ToolResult r =
                run_tool(w.program, s, {.args = w.args, .signal = sig, .after = after, .from_file = TEMP_PREFIX});
            const std::string now = s.read("out");
            EXPECT_TRUE(now == OLD || now == fresh) << w.what << ", signal " << sig << " after " << after.count()
                                                    << " us: neither the old file nor the new one";
            // A signal that comes too late finds the run finished, so the normal exit status is
            // accepted too.
            EXPECT_TRUE(r.signal == sig || r.status == w.done) << w.what << ": " << r.err;
            EXPECT_EQ(s.list(), files) << w.what << ", signal " << sig << " after " << after.count() << " us";
            // The counts are printed, not checked: the delays are random, and a series of rounds
            // may happen to give one outcome alone.
            old_files += now == OLD;
            new_files += now == fresh;
            // The list was compared above; a leftover is removed now so that it can't fail the
            // next rounds or be taken for their new file.
            for (const std::string& name : s.list())
                if (name.rfind(TEMP_PREFIX, 0) == 0) std::filesystem::remove(s.path(name));
        }
        std::printf("%s, signal %d within %ld us: %d old files, %d new\n", w.what, sig,
                    static_cast<long>(whole.file_to_end.count()), old_files, new_files);
    }
}

// The two tools that read reaches.txt end with 1 because its reach numbers past 9999 warn;
// table.csv has none of those and ends with 0.
INSTANTIATE_TEST_SUITE_P(
    Tools, WriterCaught,
    ::testing::Values(Writer{"reach lines", REACHTAB_LINES_BIN, {"-q", "table.csv", "-o", "out"}, 0},
                      Writer{"a CSV table", REACHTAB_LINES_BIN, {"-q", "--to-csv", "reaches.txt", "-o", "out"}, 1},
                      Writer{"the check's report", REACHTAB_CHECK_BIN, {"-q", "--report", "out", "reaches.txt"}, 1}),
    [](const auto& info) {
        // Test names may not hold blanks or punctuation, so letters and digits alone are kept:
        // "the check's report" becomes "thechecksreport".
        std::string name;
        for (const char* c = info.param.what; *c != '\0'; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

}  // namespace
}  // namespace reachtab::e2e
