// The table file: the worked example byte for byte, blocks following one
// another, an older file of the same name overwritten and cut to what was
// written, and a file the program may only read.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "support/run_program.hpp"

namespace reachtab::e2e {
namespace {

TEST(TableFile, WorkedExampleByteForByte) {
    Scratch scratch;
    scratch.write("reach.txt", WORKED_LINE);

    Result r = run_program(scratch, {.stdin_bytes = "reach.txt\ntables.txt\n"});

    ASSERT_TRUE(r.ended_normally(0)) << describe(r);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, std::string(INPUT_QUESTION) + std::string(OUTPUT_QUESTION) + std::string(CAPTION) +
                         std::string(WORKED_ECHO));
    EXPECT_EQ(scratch.read("tables.txt"), WORKED_BLOCK);
}

TEST(TableFile, SecondBlockFollowsTheFirstBlocksEmptyLine) {
    Scratch scratch;
    scratch.write("reach.txt", worked_line(1) + worked_line(2));

    Result r = run_program(scratch, {.stdin_bytes = "reach.txt\ntables.txt\n"});

    ASSERT_TRUE(r.ended_normally(0)) << describe(r);
    const std::string table = scratch.read("tables.txt");
    const std::vector<std::string> lines = lines_of(table);
    ASSERT_EQ(lines.size(), 52u);
    EXPECT_EQ(lines[24], "  END FTABLE   1");
    EXPECT_EQ(lines[25], "");
    EXPECT_EQ(lines[26], "  FTABLE       2");
    EXPECT_EQ(lines[50], "  END FTABLE   2");
    EXPECT_EQ(table, worked_block(1) + worked_block(2));
}

// The table file is opened for update: what the run writes replaces the old
// content from the start, and the file ends where the run's writing ended.
TEST(TableFile, OlderFileIsOverwrittenAndCutToTheLengthWritten) {
    const struct {
        const char* what;
        std::string old_content;
    } cases[] = {
        {"a much longer file", std::string(100000, 'x')},
        {"a shorter file", "old\n"},
        {"a file one byte longer", worked_block(7) + worked_block(8) + "!"},
        {"bytes without line ends", std::string("\0\1\2\3\r\r", 6) + std::string(3000, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch scratch;
        scratch.write("reach.txt", worked_line(1) + worked_line(2));
        scratch.write("tables.txt", c.old_content);

        Result r = run_program(scratch, {.stdin_bytes = "reach.txt\ntables.txt\n"});

        ASSERT_TRUE(r.ended_normally(0)) << describe(r);
        EXPECT_EQ(scratch.read("tables.txt"), worked_block(1) + worked_block(2));
    }
}

// More reaches than the program keeps in memory before it writes them out,
// over an older file that is longer still.
TEST(TableFile, ManyReachesOverALongerFileLeaveExactlyTheirBlocks) {
    constexpr int REACHES = 3000;
    std::string reaches, echoes, blocks;
    for (int k = 1; k <= REACHES; ++k) {
        reaches += worked_line(k);
        echoes += worked_echo(k);
        blocks += worked_block(k);
    }
    Scratch scratch;
    scratch.write("reach.txt", reaches);
    scratch.write("tables.txt", std::string(2 * blocks.size(), 'x'));

    Result r = run_program(scratch, {.stdin_bytes = "reach.txt\ntables.txt\n", .timeout = milliseconds{60000}});

    ASSERT_TRUE(r.ended_normally(0)) << describe(r);
    EXPECT_EQ(r.out, questions(1, 1) + std::string(CAPTION) + echoes);
    const std::string table = scratch.read("tables.txt");
    EXPECT_EQ(table.size(), blocks.size());
    EXPECT_TRUE(table == blocks) << "the table file differs from the " << REACHES << " blocks";
}

// The blocks a table file's writes reserve ahead of them are given back at
// its end: a new file of a few megabytes, and an older one twice as long,
// take no more room on disk than their length, give or take the file
// system's own bookkeeping.
TEST(TableFile, FileTakesNoMoreRoomThanItsLength) {
    constexpr int REACHES = 3000;  // several writes of the unit's buffer
    std::string reaches, blocks;
    for (int k = 1; k <= REACHES; ++k) {
        reaches += worked_line(k);
        blocks += worked_block(k);
    }
    for (const bool older : {false, true}) {
        Scratch scratch;
        scratch.write("reach.txt", reaches);
        if (older) scratch.write("tables.txt", std::string(2 * blocks.size(), 'x'));

        Result r = run_program(scratch, {.stdin_bytes = "reach.txt\ntables.txt\n", .timeout = milliseconds{60000}});

        ASSERT_TRUE(r.ended_normally(0)) << describe(r);
        struct stat st {};
        ASSERT_EQ(::stat(scratch.path("tables.txt").c_str(), &st), 0);
        EXPECT_EQ(static_cast<std::size_t>(st.st_size), blocks.size());
        EXPECT_LE(static_cast<std::uint64_t>(st.st_blocks) * 512, blocks.size() + 64 * 1024)
            << (older ? "over an older file" : "a new file") << ": blocks beyond the end stay taken";
    }
}

// A device is written like a file but has no length to cut at the end.
TEST(TableFile, DeviceAsTableFileTakesTheBlocks) {
    Scratch scratch;
    scratch.write("reach.txt", worked_line(1) + worked_line(2));

    Result r = run_program(scratch, {.stdin_bytes = "reach.txt\n/dev/null\n"});

    ASSERT_TRUE(r.ended_normally(0)) << describe(r);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, questions(1, 1) + std::string(CAPTION) + worked_echo(1) + worked_echo(2));
}

// A table file that exists but may only be read is opened for reading; the
// first block cannot be written, after the caption and the first echo are
// on the console. The file keeps its content.
TEST(TableFile, ReadOnlyTableFileEndsTheRunAtTheFirstBlock) {
    if (!can_drop_privileges()) GTEST_SKIP() << "cannot run the program as an unprivileged user here";
    const std::string old_table = "an older table file\n";
    Scratch scratch;
    scratch.write("reach.txt", worked_line(1) + worked_line(2));
    scratch.write("tables.txt", old_table, 0444);

    Result r = run_program(scratch, {.stdin_bytes = "reach.txt\ntables.txt\n", .unprivileged = true});

    ASSERT_TRUE(r.died_of(SIGABRT)) << describe(r);
    EXPECT_EQ(r.err,
              "write start: can't write file\n"
              "apparent state: unit 7 named tables.txt\n"
              "last format: ('  FTABLE    ',I4)\n"
              "lately writing sequential formatted external IO\n");
    EXPECT_EQ(r.out, questions(1, 1) + std::string(CAPTION) + worked_echo(1));
    EXPECT_EQ(scratch.read("tables.txt"), old_table);
    struct stat st {};
    ASSERT_EQ(::stat(scratch.path("tables.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
}

// A table file that refuses the data (a full disk) is a failure, not a
// quiet success: the run reports the system's error and ends abnormally.
TEST(TableFile, FullDiskIsReportedNotPassedOver) {
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
    Scratch scratch;
    scratch.write("reach.txt", worked_line(1));

    Result r = run_program(scratch, {.stdin_bytes = "reach.txt\n/dev/full\n"});

    ASSERT_TRUE(r.died_of(SIGABRT)) << describe(r);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "close: No space left on device");
    EXPECT_NE(r.err.find("apparent state: unit 7 named /dev/full\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, questions(1, 1) + std::string(CAPTION) + worked_echo(1));
}

}  // namespace
}  // namespace reachtab::e2e
