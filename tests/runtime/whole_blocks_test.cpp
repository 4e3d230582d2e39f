// What a signal leaves in the file of a unit: the run is stopped at a chosen
// record, in a child process that starts the runtime, writes groups of
// records through a unit and raises the signal itself, so every record of a
// block is a place the test reaches, the very first included. The parent
// then reads the file.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "runtime/units.hpp"
#include "support/temp_file.hpp"

namespace reachtab::rt {
namespace {

constexpr int TABLE = 7;
constexpr int BLOCK_LINES = 26;  // the records of a reach's block
// More than the output buffer holds, so part of the group goes out unfinished.
constexpr int OUTGROWN_LINES = 10000;
const std::string OLD_FILE = "an older table file, longer than one block\n" + std::string(3000, 'x') + "\n";

std::string record(int group, int k) {
    return "  group " + std::to_string(group) + " record " + std::to_string(k) + std::string(20, '.') + "\n";
}

std::string group_text(int group, int lines) {
    std::string s;
    for (int k = 0; k < lines; ++k) s += record(group, k);
    return s;
}

void write_line(int unit, const std::string& text) {
    char* p = begin_record(unit, static_cast<int>(text.size()));
    std::memcpy(p, text.data(), text.size());
    end_record(unit, static_cast<int>(text.size()));
}

enum class Left { THE_FILE_AS_IT_WAS, THE_WHOLE_BLOCKS, EVERY_RECORD };

struct Case {
    std::string what{};
    Keep keep = Keep::WHOLE_GROUPS;
    std::optional<std::string> old_file{};  // the file before the run, if there is one
    int whole_blocks = 0;                   // written and ended
    int open_records = 0;                   // of the next block, before the signal
    bool flush_open_part = false;           // flush_unit in the middle of that block
    int signal = SIGINT;
    Left left = Left::THE_WHOLE_BLOCKS;
};

struct Outcome {
    bool exited = false;
    int status = -1;
    std::string error_stream;
    bool exists = false;
    std::string file;
    std::uint64_t allocated = 0;  // bytes of the file's blocks on disk
};

// In the child: only the runtime and the writes, then the signal.
[[noreturn]] void run_child(const Case& c, const std::string& path, int error_pipe) {
    ::dup2(error_pipe, STDERR_FILENO);
    // The runtime leaves an ignored interrupt ignored, as the test may have
    // been started in the background.
    std::signal(c.signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    start_runtime();
    if (open_unknown(TABLE, path, c.keep) != 0) ::_exit(90);
    for (int g = 0; g < c.whole_blocks; ++g) {
        for (int k = 0; k < BLOCK_LINES; ++k) write_line(TABLE, record(g, k));
        end_group(TABLE);
    }
    for (int k = 0; k < c.open_records; ++k) write_line(TABLE, record(c.whole_blocks, k));
    if (c.flush_open_part) flush_unit(TABLE);
    ::raise(c.signal);
    ::_exit(91);  // the handler never returns
}

Outcome run(const Case& c) {
    support::TempFile file(c.old_file.value_or(""));
    if (!c.old_file) ::unlink(file.path().c_str());  // the run creates it
    int err[2];
    EXPECT_EQ(::pipe(err), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(err[0]);
        run_child(c, file.path(), err[1]);
    }
    ::close(err[1]);
    Outcome o;
    char buf[256];
    for (ssize_t n; (n = ::read(err[0], buf, sizeof buf)) > 0;) o.error_stream.append(buf, static_cast<std::size_t>(n));
    ::close(err[0]);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    o.exited = WIFEXITED(status);
    o.status = o.exited ? WEXITSTATUS(status) : -1;
    o.exists = ::access(file.path().c_str(), F_OK) == 0;
    struct stat st {};
    if (::stat(file.path().c_str(), &st) == 0) o.allocated = static_cast<std::uint64_t>(st.st_blocks) * 512;
    o.file = file.read();
    return o;
}

std::string expected_file(const Case& c) {
    std::string blocks;
    for (int g = 0; g < c.whole_blocks; ++g) blocks += group_text(g, BLOCK_LINES);
    switch (c.left) {
        case Left::THE_FILE_AS_IT_WAS: return c.old_file.value_or("");
        case Left::THE_WHOLE_BLOCKS: return blocks;
        case Left::EVERY_RECORD: return blocks + group_text(c.whole_blocks, c.open_records);
    }
    return {};
}

void check(const Case& c) {
    const Outcome o = run(c);
    EXPECT_TRUE(o.exited && o.status == 1) << c.what << ": the run did not end with status 1";
    EXPECT_EQ(o.error_stream, c.signal == SIGINT ? "Interrupt\n" : "Killed\n") << c.what;
    EXPECT_TRUE(o.exists) << c.what << ": no file";
    const std::string expected = expected_file(c);
    EXPECT_EQ(o.file.size(), expected.size()) << c.what;
    EXPECT_TRUE(o.file == expected) << c.what << ": the file is not what should be left";
    // Blocks the writes reserved ahead are given back when the file is cut.
    EXPECT_LE(o.allocated, expected.size() + 64 * 1024) << c.what << ": blocks beyond the end stay taken";
}

TEST(WholeBlocks, SignalInsideTheFirstBlockLeavesNoLineOfIt) {
    for (int k = 0; k < BLOCK_LINES; ++k) {
        const std::string at = " after " + std::to_string(k) + " records";
        check({.what = "new file" + at, .open_records = k});
        check({.what = "older file" + at, .old_file = OLD_FILE, .open_records = k, .left = Left::THE_FILE_AS_IT_WAS});
    }
    check({.what = "termination request, older file",
           .old_file = OLD_FILE,
           .open_records = 9,
           .signal = SIGTERM,
           .left = Left::THE_FILE_AS_IT_WAS});
}

TEST(WholeBlocks, SignalInsideALaterBlockLeavesTheBlocksBeforeIt) {
    for (int k = 0; k < BLOCK_LINES; ++k) {
        const std::string at = " after " + std::to_string(k) + " records of the third block";
        check({.what = "new file" + at, .whole_blocks = 2, .open_records = k});
        check({.what = "older file" + at, .old_file = OLD_FILE, .whole_blocks = 2, .open_records = k});
    }
    check(
        {.what = "termination request", .old_file = OLD_FILE, .whole_blocks = 1, .open_records = 3, .signal = SIGTERM});
}

TEST(WholeBlocks, PartOfABlockThatWentOutIsCutBack) {
    const Case cases[] = {
        {.what = "a block that outgrew the buffer, after one whole block",
         .old_file = OLD_FILE,
         .whole_blocks = 1,
         .open_records = OUTGROWN_LINES},
        {.what = "a first block that outgrew the buffer: nothing of it stays",
         .old_file = OLD_FILE,
         .open_records = OUTGROWN_LINES},
        {.what = "a flush in the middle of the second block",
         .old_file = OLD_FILE,
         .whole_blocks = 1,
         .open_records = 7,
         .flush_open_part = true},
        {.what = "a flush in the middle of the first block, new file", .open_records = 7, .flush_open_part = true},
    };
    for (const Case& c : cases) check(c);
}

TEST(WholeBlocks, AUnitThatKeepsEveryRecordKeepsThemAll) {
    const Case cases[] = {
        {.what = "records of a first group",
         .keep = Keep::EVERY_RECORD,
         .old_file = OLD_FILE,
         .open_records = 5,
         .left = Left::EVERY_RECORD},
        {.what = "a group ended and part of the next",
         .keep = Keep::EVERY_RECORD,
         .old_file = OLD_FILE,
         .whole_blocks = 1,
         .open_records = 5,
         .left = Left::EVERY_RECORD},
        {.what = "no record", .keep = Keep::EVERY_RECORD, .old_file = OLD_FILE, .left = Left::THE_FILE_AS_IT_WAS},
    };
    for (const Case& c : cases) check(c);
}

}  // namespace
}  // namespace reachtab::rt
