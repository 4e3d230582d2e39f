// A full disk, kills and a second splice while reachtab-splice writes: the
// model input is afterwards exactly the old file or exactly the new one,
// the message and the exit status say which, and a full disk, an interrupt
// and a termination leave no file of their own behind. Two splices of one
// model input at once both get their blocks in.

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "splice/model_input.hpp"
#include "splice/run_splice.hpp"

namespace reachtab::e2e {
namespace {

using std::chrono::microseconds;

TEST(SpliceFullDisk, LeavesTheModelInputAsItWasAndNoFileBehind) {
    const std::size_t size = spliced_model_input().size();
    for (rlim_t limit : {rlim_t{0}, rlim_t{1}, rlim_t{4096}, rlim_t{size / 2}, rlim_t{size - 1}}) {
        Scratch s;
        s.write("model.inp", model_input());
        s.write("tables.txt", four_blocks());
        const ToolResult r = run_tool(REACHTAB_SPLICE_BIN, s,
                                      {.args = {"--backup", "model.inp", "tables.txt"}, .file_size_limit = limit});
        EXPECT_EQ(r.status, 2) << "limit " << limit << ": " << r.err;
        EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
        EXPECT_EQ(s.read("model.inp"), model_input()) << "limit " << limit;
        EXPECT_EQ(s.list(), (std::vector<std::string>{"model.inp", "tables.txt"})) << "limit " << limit;
    }
    // Room for the new file, just: it is written whole.
    Scratch s;
    s.write("model.inp", model_input());
    s.write("tables.txt", four_blocks());
    const ToolResult r =
        run_tool(REACHTAB_SPLICE_BIN, s, {.args = {"model.inp", "tables.txt"}, .file_size_limit = size});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(s.read("model.inp"), spliced_model_input());
}

// A model input of 9,999 reach blocks, every one out of date, and the table
// file that replaces them all: a write long enough to be caught in.
struct Large {
    std::string before, after, tables;
    Large() {
        for (int n = 1; n <= 9999; ++n) {
            std::string old = block_lines(n);
            old.replace(old.find("246.4"), 5, "250.0");
            before += old + "\n";
            after += block_lines(n) + "\n";
            tables += worked_block(n);
        }
        before = "GLOBAL\nEND GLOBAL\nFTABLES\n" + before + "END FTABLES\nEND RUN\n";
        after = "GLOBAL\nEND GLOBAL\nFTABLES\n" + after + "END FTABLES\nEND RUN\n";
    }
};

const Large& large() {
    static const Large l;
    return l;
}

constexpr const char* TEMP_PREFIX = ".model.inp.";

// Files the splice made and a kill left behind: its temporary files.
int remove_leftovers(const Scratch& s) {
    int n = 0;
    for (const std::string& name : s.list())
        if (name.rfind(TEMP_PREFIX, 0) == 0) {
            std::filesystem::remove(s.path(name));
            ++n;
        }
    return n;
}

// How long the new file takes to write here, from its appearance to the
// end of the run, to spread the signals over.
microseconds writing_time(const Scratch& s) {
    s.write("model.inp", large().before);
    const ToolResult r =
        run_tool(REACHTAB_SPLICE_BIN, s, {.args = {"model.inp", "tables.txt"}, .from_file = TEMP_PREFIX});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(s.read("model.inp") == large().after);
    return r.file_to_end;
}

struct Ending {
    const char* what;
    int signal;
    bool leaves_temp;  // a kill cannot clean up; the others do
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.what; }

class SpliceSignalled : public ::testing::TestWithParam<Ending> {};

TEST_P(SpliceSignalled, LeavesTheOldFileOrTheNewOne) {
    const Ending& e = GetParam();
    Scratch s;
    s.write("tables.txt", large().tables);
    const microseconds writing = writing_time(s);
    ASSERT_GT(writing.count(), 0) << "the new file was never seen";
    std::mt19937 random(std::random_device{}());
    // From the new file's appearance to a little past the end of the run.
    std::uniform_int_distribution<long> at(0, writing.count() * 6 / 5);
    int old_files = 0, new_files = 0, leftovers = 0;
    for (int round = 0; round < 12; ++round) {
        s.write("model.inp", large().before);
        const microseconds after{at(random)};
        const ToolResult r = run_tool(
            REACHTAB_SPLICE_BIN, s,
            {.args = {"model.inp", "tables.txt"}, .signal = e.signal, .after = after, .from_file = TEMP_PREFIX});
        const std::string now = s.read("model.inp");
        const bool was_old = now == large().before, was_new = now == large().after;
        EXPECT_TRUE(was_old || was_new) << e.what << " after " << after.count() << " us: a mix of old and new";
        if (e.signal == SIGKILL) {
            EXPECT_TRUE(r.signal == SIGKILL || r.status == 0) << r.err;
        } else {
            // The status and the last line say what happened to the file.
            EXPECT_EQ(r.signal, 0) << e.what << ": " << r.err;
            EXPECT_EQ(r.status, was_old ? 2 : 0) << e.what << ": " << r.err;
            const bool said_unchanged = r.err.find("model.inp: nothing changed\n") != std::string::npos;
            EXPECT_EQ(said_unchanged, was_old) << e.what << ": " << r.err;
        }
        old_files += was_old;
        new_files += was_new;
        const int left = remove_leftovers(s);
        leftovers += left;
        if (!e.leaves_temp) {
            EXPECT_EQ(left, 0) << e.what << " after " << after.count() << " us";
        }
    }
    std::printf("%s within %ld us of writing: %d old files, %d new, %d temporary files left\n", e.what,
                static_cast<long>(writing.count()), old_files, new_files, leftovers);
}

INSTANTIATE_TEST_SUITE_P(Signals, SpliceSignalled,
                         ::testing::Values(Ending{"kill", SIGKILL, true}, Ending{"interrupt", SIGINT, false},
                                           Ending{"termination", SIGTERM, false}, Ending{"hangup", SIGHUP, false},
                                           Ending{"quit", SIGQUIT, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(SpliceSignalled, AnInterruptIgnoredFromTheStartStaysIgnored) {
    Scratch s;
    s.write("tables.txt", large().tables);
    const microseconds writing = writing_time(s);
    for (long tenths : {1, 5, 9}) {
        s.write("model.inp", large().before);
        const ToolResult r = run_tool(REACHTAB_SPLICE_BIN, s,
                                      {.args = {"model.inp", "tables.txt"},
                                       .signal = SIGINT,
                                       .after = writing * tenths / 10,
                                       .from_file = TEMP_PREFIX,
                                       .ignore_interrupt = true});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(s.read("model.inp") == large().after);
        EXPECT_EQ(remove_leftovers(s), 0);
    }
}

// Each of a pair of splices, started together, puts a block of its own
// into one model input; the one that comes second waits for the first's
// file and works on it, so both blocks are in it at the end.
TEST(SpliceConcurrent, TwoSplicesAtOnceBothGetTheirBlocksIn) {
    Scratch s;
    s.write("two.txt", worked_block(2));
    s.write("four.txt", worked_block(4));
    s.write("model.inp", model_input());
    ASSERT_EQ(run_splice(s, {"model.inp", "two.txt"}).status, 0);
    ASSERT_EQ(run_splice(s, {"model.inp", "four.txt"}).status, 0);
    const std::string both = s.read("model.inp");
    for (const bool backup : {false, true}) {
        int lost = 0;
        for (int pair = 0; pair < 100; ++pair) {
            s.write("model.inp", model_input());
            const std::vector<std::string> extra =
                backup ? std::vector<std::string>{"--backup"} : std::vector<std::string>{};
            std::vector<std::string> a = extra, b = extra;
            a.insert(a.end(), {"model.inp", "two.txt"});
            b.insert(b.end(), {"model.inp", "four.txt"});
            ToolResult first, second;
            std::thread other([&] { second = run_splice(s, b); });
            first = run_splice(s, a);
            other.join();
            EXPECT_EQ(first.status, 0) << first.err;
            EXPECT_EQ(second.status, 0) << second.err;
            lost += s.read("model.inp") != both;
        }
        EXPECT_EQ(lost, 0) << (backup ? "with --backup: " : "") << lost << " of 100 pairs lost a block";
    }
}

}  // namespace
}  // namespace reachtab::e2e
