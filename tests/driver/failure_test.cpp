// How a run ends when it cannot go on: the runtime's four-line report after a
// reach line that does not convert or the end of console input, and the
// signals an operator or the system may send. In every case the files are
// closed with what was written before.

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/run_program.hpp"

namespace reachtab::e2e {
namespace {

// Longer than two blocks, so that a table file left uncut shows.
const std::string OLD_TABLE = std::string(4000, 'x') + "\n";

std::string echoes_of(int first, int count) {
    std::string s;
    for (int k = first; k < first + count; ++k) s += worked_echo(k);
    return s;
}
std::string blocks_of(int first, int count) {
    std::string s;
    for (int k = first; k < first + count; ++k) s += worked_block(k);
    return s;
}

TEST(Failure, LineThatDoesNotConvertEndsTheRunWithTheFmtReport) {
    const struct {
        const char* what;
        std::string bad_line;
        int good_before;  // reaches read before the bad line
    } cases[] = {
        {"a caption as the first line", "  RCH  LENGTH    ELUP    ELDN      W1      W2\n", 0},
        {"a letter in the first reach number", "    A     1.5   820.0   790.0\n", 0},
        {"a letter in a later reach number", "   2x     1.5   820.0   790.0\n", 1},
        {"a decimal point in the reach number", "  2.0     1.5   820.0   790.0\n", 1},
        {"a tab in a field", "    2     1.5\t820.0   790.0\n", 1},
        {"a letter other than E or D in a real", "    2     1.5   820.0   7F0.0\n", 1},
        {"an exponent without digits", "    2     1.5   820.0   790E \n", 1},
        {"a sign and an exponent letter without digits", "    2     1.5   820.0      -E\n", 1},
        {"a second exponent", "    2     1.5   820.0   1e5e5\n", 1},
        {"a sign after the exponent's sign", "    2     1.5   820.0  2e-+1 \n", 1},
        {"two decimal points", "    2     1.5  82.0.0   790.0\n", 1},
        {"a bad third line after two good ones", "    3     1.5   820.0   790.0       x\n", 2},
        {"a bad last line without a line end", "    3     1.5   820.0   790.0       x", 2},
        {"a carriage return inside a last piece of blanks", "   \r   ", 2},
        // Enough blocks to pass through the table file's buffer many times.
        {"a bad line after 5000 good ones", "    3     1.5   820.0   790.0       x\n", 5000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch scratch;
        std::string reaches;
        for (int k = 1; k <= c.good_before; ++k) reaches += worked_line(k);
        // A good line after the bad one, unless the bad one is the last piece.
        const bool last = c.bad_line.back() != '\n';
        scratch.write("reach.txt", reaches + c.bad_line + (last ? "" : worked_line(9)));
        scratch.write("tables.txt", OLD_TABLE);

        Result r = run_program(scratch, {.stdin_bytes = "reach.txt\ntables.txt\n"});

        ASSERT_TRUE(r.died_of(SIGABRT)) << describe(r);
        EXPECT_EQ(r.err, fmt_report("reach.txt"));
        if (c.good_before == 0) {
            // Nothing was written: the old table file is as it was.
            EXPECT_EQ(r.out, questions(1, 1));
            EXPECT_EQ(scratch.read("tables.txt"), OLD_TABLE);
        } else {
            EXPECT_EQ(r.out, questions(1, 1) + std::string(CAPTION) + echoes_of(1, c.good_before));
            EXPECT_EQ(scratch.read("tables.txt"), blocks_of(1, c.good_before));
        }
    }
}

TEST(Failure, FmtReportNamesTheReachFileAsTyped) {
    const std::string folder = std::string(60, 'f');
    const std::string name = "./" + folder + "/" + std::string(50, 'r') + ".txt";
    Scratch scratch;
    scratch.make_dir(folder);
    scratch.write(name, worked_line(1) + "    2 oops\n");

    Result r = run_program(scratch, {.stdin_bytes = "  " + name + "  \ntables.txt\n"});

    ASSERT_TRUE(r.died_of(SIGABRT)) << describe(r);
    EXPECT_EQ(r.err, fmt_report(name));
    EXPECT_EQ(scratch.read("tables.txt"), worked_block(1));
}

// A read of the reach file that the system fails ends the run through the
// same report as a bad line, with the system's message after "fmt:". The
// process's own memory read from its start fails with an I/O error.
TEST(Failure, ReachFileTheSystemCannotReadEndsTheRunWithTheFmtReport) {
    if (::access("/proc/self/mem", R_OK) != 0) GTEST_SKIP() << "no /proc/self/mem to fail a read with";
    Scratch scratch;
    scratch.write("tables.txt", OLD_TABLE);

    Result r = run_program(scratch, {.stdin_bytes = "/proc/self/mem\ntables.txt\n"});

    ASSERT_TRUE(r.died_of(SIGABRT)) << describe(r);
    EXPECT_EQ(r.err,
              "fmt: Input/output error\n"
              "apparent state: unit 8 named /proc/self/mem\n"
              "last format: (I5,9F8.0)\n"
              "lately reading sequential formatted external IO\n");
    EXPECT_EQ(scratch.read("tables.txt"), OLD_TABLE);
}

// Console input ends while an answer is awaited ("list in"), or had already
// ended while the previous answer was read ("read start").
TEST(Failure, EndOfConsoleInputEndsTheRunWithAReport) {
    const struct {
        const char* what;
        std::string answers;
        int inputs, outputs;
        std::string operation;
    } cases[] = {
        {"no input at all", "", 1, 0, "list in"},
        {"only blanks and empty lines", "\n   \n\t\n\r\n", 1, 0, "list in"},
        {"no answer to the table question", "reach.txt\n", 1, 1, "list in"},
        {"a failed reach name without a line end", "missing.txt", 2, 0, "read start"},
        {"a reach name without a line end", "reach.txt", 1, 1, "read start"},
        {"an unclosed quoted reach name", "'reach.txt", 2, 0, "read start"},
        // No value, so the reach file's name stays and is refused.
        {"an unclosed quoted table name", "reach.txt\n'tables.txt", 1, 2, "read start"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch scratch;
        scratch.write("reach.txt", WORKED_LINE);

        Result r = run_program(scratch, {.stdin_bytes = c.answers});

        ASSERT_TRUE(r.died_of(SIGABRT)) << describe(r);
        EXPECT_EQ(r.out, questions(c.inputs, c.outputs));
        EXPECT_EQ(r.err, console_report(c.operation));
        EXPECT_EQ(scratch.list(), std::vector<std::string>{"reach.txt"});
        EXPECT_EQ(scratch.read("reach.txt"), WORKED_LINE);
    }
}

// The signal comes while the program waits for the next reach line, the
// reaches before it being done and a piece of the next already there. A
// long run has sent most of its blocks to the file before the signal, the
// rest are still in the buffer; an older, longer table file must be cut
// behind the last complete block.
TEST(Failure, SignalDuringTheReachLoopEndsTheRunWithCompleteBlocks) {
    const struct {
        int sig;
        const char* message;
        bool abnormal;  // ends by SIGABRT, else with status 1
        int reaches;    // read before the signal
    } cases[] = {
        {SIGINT, "Interrupt\n", false, 2},         {SIGTERM, "Killed\n", false, 2},
        {SIGFPE, "Floating Exception\n", true, 2}, {SIGABRT, "IOT Trap\n", true, 2},
        {SIGINT, "Interrupt\n", false, 2000},      {SIGTERM, "Killed\n", false, 2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.message) + std::to_string(c.reaches) + " reaches");
        const std::string blocks = blocks_of(1, c.reaches);
        Scratch scratch;
        scratch.write("tables.txt", std::string(blocks.size() + 100000, 'x') + "\n");
        ReachFifo fifo(scratch, "reach.fifo");
        Program program(scratch, {.stdin_bytes = "reach.fifo\ntables.txt\n"});
        ASSERT_TRUE(fifo.connect());
        std::string reaches;
        for (int k = 1; k <= c.reaches; ++k) reaches += worked_line(k);
        fifo.write(reaches + "    3     1.5");
        ASSERT_TRUE(fifo.wait_consumed());

        program.send(c.sig);
        Result r = program.wait();

        if (c.abnormal) {
            ASSERT_TRUE(r.died_of(SIGABRT)) << describe(r);
        } else {
            ASSERT_TRUE(r.ended_normally(1)) << describe(r);
        }
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.out, questions(1, 1) + std::string(CAPTION) + echoes_of(1, c.reaches));
        EXPECT_TRUE(scratch.read("tables.txt") == blocks) << "the table file is not the " << c.reaches << " blocks";
    }
}

// Reaches the program has taken from a reach file fed by another program are
// done before it waits for more, even when blank lines stand between them
// and the line still being written, or a batch's worth of them came at once.
TEST(Failure, SignalWhileTheNextReachIsAwaitedKeepsTheBlocksOfEveryReachTaken) {
    const struct {
        const char* what;
        int reaches;
        std::string after;  // what follows the reach lines before the signal
    } cases[] = {
        {"blank lines, then a piece of a line", 1, "\n      \n   \r\n    3     1.5"},
        {"blank lines only", 3, "     \n\n"},
        {"a line end only", 40, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch scratch;
        ReachFifo fifo(scratch, "reach.fifo");
        Program program(scratch, {.stdin_bytes = "reach.fifo\ntables.txt\n"});
        ASSERT_TRUE(fifo.connect());
        fifo.write([&] {
            std::string lines;
            for (int k = 1; k <= c.reaches; ++k) lines += worked_line(k);
            return lines;
        }() + c.after);
        ASSERT_TRUE(fifo.wait_consumed());

        program.send(SIGINT);
        Result r = program.wait();

        ASSERT_TRUE(r.ended_normally(1)) << describe(r);
        EXPECT_EQ(r.err, "Interrupt\n");
        EXPECT_EQ(r.out, questions(1, 1) + std::string(CAPTION) + echoes_of(1, c.reaches));
        EXPECT_TRUE(scratch.read("tables.txt") == blocks_of(1, c.reaches)) << "not the " << c.reaches << " blocks";
    }
}

// An interrupt may come at any moment of a long run: while a block is being
// laid out, while the table file's buffer goes out, while a line is read.
// Whatever the moment, the table file ends behind the last whole block,
// that of the last reach echoed or of the one before it.
TEST(Failure, InterruptAtAnyMomentLeavesOnlyWholeBlocks) {
    std::string reaches;
    for (int k = 0; k < 30000; ++k) reaches += worked_line(1 + k % 9999);
    const std::size_t block_size = WORKED_BLOCK.size();
    std::mt19937 random(20261222);
    for (int trial = 0; trial < 20; ++trial) {
        const milliseconds delay{std::uniform_int_distribution<int>(5, 60)(random)};
        SCOPED_TRACE("interrupt after " + std::to_string(delay.count()) + " ms");
        Scratch scratch;
        scratch.write("reach.txt", reaches);
        Program program(scratch, {.stdin_bytes = "reach.txt\ntables.txt\n"});
        // The questions show that the handlers are in place.
        ASSERT_TRUE(program.wait_for_output(questions(1, 1)));
        program.run_for(delay);

        program.send(SIGINT);
        Result r = program.wait();

        if (r.ended_normally(0)) continue;  // finished before the interrupt
        ASSERT_TRUE(r.ended_normally(1)) << describe(r);
        EXPECT_EQ(r.err, "Interrupt\n");
        const std::size_t echoed = lines_of(r.out).size() < 4 ? 0 : lines_of(r.out).size() - 4;
        const std::string table = scratch.read("tables.txt");
        ASSERT_EQ(table.size() % block_size, 0u) << "the table file ends inside a block";
        const std::size_t blocks = table.size() / block_size;
        EXPECT_TRUE(blocks == echoed || blocks + 1 == echoed) << blocks << " blocks, " << echoed << " reaches echoed";
        std::string expected;
        for (std::size_t k = 0; k < blocks; ++k) expected += worked_block(1 + static_cast<int>(k % 9999));
        EXPECT_TRUE(table == expected) << "the table file is not the first " << blocks << " blocks";
    }
}

TEST(Failure, InterruptWhileAnAnswerIsAwaitedEndsTheRun) {
    Scratch scratch;
    scratch.write("reach.txt", WORKED_LINE);
    Program program(scratch, {.stdin_bytes = "reach.txt\n", .keep_stdin_open = true});
    ASSERT_TRUE(program.wait_for_output(questions(1, 1)));

    program.send(SIGINT);
    Result r = program.wait();

    ASSERT_TRUE(r.ended_normally(1)) << describe(r);
    EXPECT_EQ(r.err, "Interrupt\n");
    EXPECT_EQ(r.out, questions(1, 1));
    EXPECT_EQ(scratch.list(), std::vector<std::string>{"reach.txt"});
}

// A program started with interrupts ignored (a background job) keeps
// ignoring them and finishes its work.
TEST(Failure, InterruptIgnoredAtStartStaysIgnored) {
    Scratch scratch;
    ReachFifo fifo(scratch, "reach.fifo");
    Program program(scratch, {.stdin_bytes = "reach.fifo\ntables.txt\n", .ignore_sigint = true});
    ASSERT_TRUE(fifo.connect());
    fifo.write(worked_line(1));
    ASSERT_TRUE(fifo.wait_consumed());

    program.send(SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds{200});
    fifo.write(worked_line(2));
    fifo.close();
    Result r = program.wait();

    ASSERT_TRUE(r.ended_normally(0)) << describe(r);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, questions(1, 1) + std::string(CAPTION) + echoes_of(1, 2));
    EXPECT_EQ(scratch.read("tables.txt"), blocks_of(1, 2));
}

}  // namespace
}  // namespace reachtab::e2e
