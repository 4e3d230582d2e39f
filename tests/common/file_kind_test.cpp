// What a file is by its content, and each tool naming a file that stands
// where another kind belongs, with the command probably meant.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include <string>
#include <vector>

#include "recognise/file_kind.hpp"
#include "support/run_tool.hpp"

namespace reachtab {
namespace {

// Checks how content decides a file's kind, and what the tools do with that answer when files are
// given in the wrong place. The three constants below are the sample inputs: kind_of_text gets
// them directly with variations, and the tool tests write them to a scratch folder and compare
// status and messages. Named pipes get tests of their own, because looking at a pipe's content
// uses it up, and opening one can block.
const std::string REACH = std::string(e2e::WORKED_LINE);
const std::string BLOCK = e2e::worked_block(1);
// MODEL is built from BLOCK, so it must stay below it: these strings are initialised in the order
// they are defined.
const std::string MODEL = "RUN\n\nGLOBAL\nEND GLOBAL\n\nFTABLES\n" + BLOCK + "END FTABLES\n\nEND RUN\n";

TEST(FileKind, ToldByContent) {
    struct Case {
        const char* what;
        std::string text;
        FileKind kind;
    };
    // Several rows differ from a neighbour in one respect. Changing 820 to 8x0 turns comma-ended
    // reach fields into an unknown file, and an FTABLES line after a leading block turns a table
    // file into a model input, so the first block alone cannot settle the kind. In the byte-order
    // mark row the escaped quote also ends the last hex escape; a letter from A to F there would
    // be read as part of it.
    const Case cases[] = {
        {"a reach line", REACH, FileKind::REACH_FILE},
        {"a reach line with CR LF after blank lines", "\r\n  \n" + REACH.substr(0, REACH.size() - 1) + "\r\n",
         FileKind::REACH_FILE},
        {"reach fields ended by commas", "1,1.5,820,790,20,40,3,0.05,1,1\n", FileKind::REACH_FILE},
        {"a bad character in comma-ended fields", "1,1.5,8x0,790,20,40,3,0.05,1,1\n", FileKind::UNKNOWN},
        {"a table file", BLOCK + "\n" + BLOCK, FileKind::TABLE_FILE},
        {"a model input", MODEL, FileKind::MODEL_INPUT},
        {"a model input with no FTABLES section", "RUN\nGLOBAL\nEND GLOBAL\nEND RUN\n", FileKind::MODEL_INPUT},
        {"a model input that opens with a block", BLOCK + "FTABLES\nEND FTABLES\n", FileKind::MODEL_INPUT},
        {"a CSV header", "RCH,LENGTH,ELUP\n1,2,3\n", FileKind::CSV_TABLE},
        {"a quoted CSV header after a byte-order mark", "\xEF\xBB\xBF\"OBJECTID\";\"NAME\"\n1;\"a\"\n",
         FileKind::CSV_TABLE},
        {"a header of words without delimiters", "  REACH  LENGTH\n", FileKind::UNKNOWN},
        {"nothing", "", FileKind::UNKNOWN},
        {"blank lines only", "\n   \n", FileKind::UNKNOWN},
    };
    for (const Case& c : cases) EXPECT_EQ(kind_of_text(c.text), c.kind) << c.what;
}

TEST(FileKind, APipeIsNotReadAhead) {
    e2e::Scratch s;
    // The pipe has no writer, so an ordinary opening for reading would wait forever. The call
    // below must therefore return as well as answer UNKNOWN.
    ASSERT_EQ(::mkfifo(s.path("lines.fifo").c_str(), 0600), 0);
    EXPECT_EQ(kind_of_file(s.path("lines.fifo")), FileKind::UNKNOWN);
}

TEST(MisplacedFiles, EachToolNamesTheFileAndTheCommandMeant) {
    e2e::Scratch s;
    s.write("order.rch", REACH);
    s.write("order.inp", MODEL);
    s.write("tables.txt", BLOCK);
    // This one has no FTABLES section, unlike order.inp, so the advice has to be about adding the
    // section and not about the order of the files.
    s.write("bare.inp", "RUN\nGLOBAL\nEND GLOBAL\nEND RUN\n");
    s.write("reaches.csv", "RCH,LENGTH\n1,1.5\n");
    struct Case {
        const char* tool;
        std::vector<std::string> args;
        std::string err;
    };
    // The whole error text is compared, suggested command included, so a change of wording in a
    // tool must be made here too. The splice rows also expect a second line saying that the file
    // named first is unchanged, even where that file is a table file.
    const Case cases[] = {
        {REACHTAB_CHECK_BIN,
         {"order.inp", "order.rch"},
         "reachtab-check: order.inp is a model input and order.rch a reach file: the reach file comes first: "
         "reachtab-check order.rch order.inp\n"},
        {REACHTAB_CHECK_BIN,
         {"order.rch", "bare.inp"},
         "reachtab-check: bare.inp is a model input without an FTABLES section, so it holds no blocks to compare: "
         "with lines FTABLES and END FTABLES in it, reachtab-splice bare.inp --reaches order.rch puts them in\n"},
        {REACHTAB_CHECK_BIN,
         {"reaches.csv"},
         "reachtab-check: reaches.csv is a CSV table, not a reach file: reachtab-lines -o reaches.txt reaches.csv "
         "makes one, then reachtab-check reaches.txt\n"},
        {REACHTAB_SPLICE_BIN,
         {"order.inp", "order.rch"},
         "reachtab-splice: order.rch is a reach file, not a table file: reachtab-splice order.inp --reaches "
         "order.rch\norder.inp: nothing changed\n"},
        {REACHTAB_SPLICE_BIN,
         {"tables.txt", "order.inp"},
         "reachtab-splice: tables.txt is a table file and order.inp a model input: the model input comes first: "
         "reachtab-splice order.inp tables.txt\ntables.txt: nothing changed\n"},
        {REACHTAB_SPLICE_BIN,
         {"order.inp", "--reaches", "tables.txt"},
         "reachtab-splice: tables.txt is a table file, not a reach file: reachtab-splice order.inp tables.txt\n"
         "order.inp: nothing changed\n"},
        {REACHTAB_LINES_BIN,
         {"order.rch"},
         "reachtab-lines: order.rch is a reach file, not a CSV table: reachtab-lines --to-csv order.rch\n"},
        {REACHTAB_LINES_BIN,
         {"--to-csv", "reaches.csv"},
         "reachtab-lines: reaches.csv is a CSV table, not a reach file: reachtab-lines reaches.csv\n"},
    };
    for (const Case& c : cases) {
        const e2e::ToolResult r = e2e::run_tool(c.tool, s, c.args);
        EXPECT_EQ(r.status, 2) << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    // Two of the splice runs above name order.inp as the file to work on. One look after the loop
    // covers them, since nothing rewrites the file in between.
    EXPECT_EQ(s.read("order.inp"), MODEL);
}

TEST(MisplacedFiles, AModelInputThatOpensWithABlockIsCheckedAsOne) {
    e2e::Scratch s;
    s.write("order.rch", REACH);
    // The leading block is outside the section and the second one inside it, so the tool has to
    // find the FTABLES line and not compare from the top.
    s.write("odd.inp", BLOCK + "FTABLES\n" + BLOCK + "END FTABLES\n");
    const e2e::ToolResult r = e2e::run_tool(REACHTAB_CHECK_BIN, s, {"order.rch", "odd.inp"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.err.find("odd.inp: FTABLES section (lines 27-54) up to date for order.rch"), std::string::npos)
        << r.err;
}

TEST(MisplacedFiles, ATableFileThroughAPipeIsReadOnce) {
    e2e::Scratch s;
    s.write("order.rch", REACH);
    ASSERT_EQ(::mkfifo(s.path("tables.fifo").c_str(), 0600), 0);
    // The writer needs its own thread: opening a pipe for writing waits for a reader, and run_tool
    // returns only when the tool has ended. From here to the join no ASSERT may be used, because
    // returning with the thread still joinable would end the whole test program.
    std::thread writer([&] {
        const int fd = ::open(s.path("tables.fifo").c_str(), O_WRONLY);
        if (fd < 0) return;
        ::signal(SIGPIPE, SIG_IGN);
        // The result is dropped on purpose: a short or failed write shows up as a difference in
        // the tool's report below.
        [[maybe_unused]] const ssize_t n = ::write(fd, BLOCK.data(), BLOCK.size());
        ::close(fd);
    });
    const e2e::ToolResult r = e2e::run_tool(REACHTAB_CHECK_BIN, s, {"order.rch", "tables.fifo"});
    // A writer still waiting for a reader (the tool never opened the pipe) is let go.
    const int unblock = ::open(s.path("tables.fifo").c_str(), O_RDONLY | O_NONBLOCK);
    // The join comes before the close, so that a writer released by the opening above still has a
    // reader while it writes. It also has to come before the scratch folder, which the thread uses
    // by reference, goes out of scope.
    writer.join();
    if (unblock >= 0) ::close(unblock);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // The block was written once, so a tool that had read some of it just to recognise the file
    // could not report an exact match.
    EXPECT_NE(r.err.find("tables.fifo: exactly what reachtab writes for order.rch (1 block)"), std::string::npos)
        << r.err;
}

}  // namespace
}  // namespace reachtab
