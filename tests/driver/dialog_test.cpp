// The two questions and how their answers name the files: every answer form
// the operator may type, the questions that come again after a failed open,
// and the table file names that would write over the reach file.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "support/run_program.hpp"

namespace reachtab::e2e {
namespace {

const std::string LONG_REACH = std::string(116, 'r') + ".txt";  // 120 characters
const std::string LONG_TABLE = std::string(150, 't') + ".txt";  // 154 characters
const std::string LONG_FOLDER = std::string(70, 'd');
const std::string BEYOND_PATH_LIMIT = std::string(5000, 'x');

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

struct DialogCase {
    const char* what;
    std::string answers;             // console input; "@DIR@" stands for the scratch folder
    std::vector<std::string> dirs;   // folders made first
    std::vector<std::string> files;  // files holding the worked reach line, besides reach.txt
    int inputs;                      // times the reach file question is asked
    int outputs;                     // times the table file question is asked
    std::string table;               // where the block lands, inside the folder
};

TEST(Dialog, AnswersNameTheFilesAndFailedOpensAskAgain) {
    const DialogCase cases[] = {
        {"plain names", "reach.txt\ntables.txt\n", {}, {}, 1, 1, "tables.txt"},
        {"blanks, tabs and empty lines in front are skipped",
         "\n  \n\t reach.txt\n\n \t\ttables.txt\n",
         {},
         {},
         1,
         1,
         "tables.txt"},
        {"further words on the line are ignored",
         "reach.txt tables.txt\nout.txt more words\n",
         {},
         {},
         1,
         1,
         "out.txt"},
        {"a comma ends the word", "reach.txt,tables.txt\nout.txt,x\n", {}, {}, 1, 1, "out.txt"},
        {"a tab ends the word", "reach.txt\ttables.txt\nout.txt\tx\n", {}, {}, 1, 1, "out.txt"},
        {"a last answer without a line end is used", "reach.txt\ntables.txt", {}, {}, 1, 1, "tables.txt"},
        {"CRLF line ends", "reach.txt\r\ntables.txt\r\n", {}, {}, 1, 1, "tables.txt"},
        {"CRLF after quoted names", "'reach.txt'\r\n'tables.txt'\r\n", {}, {}, 1, 1, "tables.txt"},
        {"apostrophes and quotation marks keep blanks",
         "'my reach.txt' x\n\"my tables.txt\"\n",
         {},
         {"my reach.txt"},
         1,
         1,
         "my tables.txt"},
        {"a doubled delimiter stands for one",
         "'it''s.txt'\n\"say \"\"so\"\".txt\"\n",
         {},
         {"it's.txt"},
         1,
         1,
         "say \"so\".txt"},
        {"a quoted name goes on over line ends, which are not part of it",
         "'rea\nch.txt'\n\"tab\r\nles.txt\"\n",
         {},
         {},
         1,
         1,
         "tables.txt"},
        {"trailing blanks of a quoted name are dropped, leading ones kept",
         "'reach.txt   '\n'  tables.txt  '\n",
         {},
         {},
         1,
         1,
         "  tables.txt"},
        {"a leading blank is part of the name",
         "' reach.txt'\n' lead.txt'\ntables.txt\n",
         {},
         {" lead.txt"},
         2,
         1,
         "tables.txt"},
        {"a repeat count is not part of the name", "2*reach.txt\n12*'tables.txt'\n", {}, {}, 1, 1, "tables.txt"},
        {"digits without a star are the name", "42\n7\n", {}, {"42"}, 1, 1, "7"},
        {"a null value before any name leaves no name",
         ",reach.txt\n2* reach.txt\nreach.txt\ntables.txt\n",
         {},
         {},
         3,
         1,
         "tables.txt"},
        {"an empty quoted name fails to open", "''\nreach.txt\ntables.txt\n", {}, {}, 2, 1, "tables.txt"},
        {"a missing reach file is asked for again",
         "missing.txt\nnot-there.txt\nreach.txt\ntables.txt\n",
         {},
         {},
         3,
         1,
         "tables.txt"},
        {"a folder is no reach file", "sub\nreach.txt\ntables.txt\n", {"sub"}, {}, 2, 1, "tables.txt"},
        {"a folder is no table file", "reach.txt\nsub\nsub/\ntables.txt\n", {"sub"}, {}, 1, 3, "tables.txt"},
        {"a table file in a missing folder fails to open",
         "reach.txt\nnone/tables.txt\ntables.txt\n",
         {},
         {},
         1,
         2,
         "tables.txt"},
        {"a slash is part of the name",
         "in/reach.txt\nout/tables.txt\n",
         {"in", "out"},
         {"in/reach.txt"},
         1,
         1,
         "out/tables.txt"},
        {"absolute names", "@DIR@/reach.txt\n'@DIR@/abs.txt'\n", {}, {}, 1, 1, "abs.txt"},
        {"names longer than 80 characters are used whole",
         LONG_REACH + "\n" + LONG_TABLE + "\n",
         {},
         {LONG_REACH},
         1,
         1,
         LONG_TABLE},
        {"a long path through a folder",
         LONG_FOLDER + "/" + LONG_REACH + "\n" + LONG_FOLDER + "/t.txt\n",
         {LONG_FOLDER},
         {LONG_FOLDER + "/" + LONG_REACH},
         1,
         1,
         LONG_FOLDER + "/t.txt"},
        {"a name beyond the path limit fails to open",
         BEYOND_PATH_LIMIT + "\nreach.txt\n'" + BEYOND_PATH_LIMIT + "'\ntables.txt\n",
         {},
         {},
         2,
         2,
         "tables.txt"},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch scratch;
        for (const std::string& d : c.dirs) scratch.make_dir(d);
        std::vector<std::string> reach_files = c.files;
        reach_files.push_back("reach.txt");
        for (const std::string& f : reach_files) scratch.write(f, WORKED_LINE);

        Result r = run_program(scratch, {.stdin_bytes = replaced(c.answers, "@DIR@", scratch.dir())});

        ASSERT_TRUE(r.ended_normally(0)) << describe(r);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, questions(c.inputs, c.outputs) + std::string(CAPTION) + std::string(WORKED_ECHO));
        EXPECT_EQ(scratch.read(c.table), WORKED_BLOCK);
        for (const std::string& f : reach_files) EXPECT_EQ(scratch.read(f), WORKED_LINE) << f;

        // Nothing else was created: no file under a cut, padded or CR-ended name.
        std::vector<std::string> expected = reach_files;
        for (const std::string& d : c.dirs) expected.push_back(d + "/");
        expected.push_back(c.table);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(scratch.list(), expected);
    }
}

// Every answer here leads to the open reach file, under another name or as
// the name left over from the reach file question: the table question comes
// again and the reach file is not written to.
TEST(Dialog, TableFileThatIsTheReachFileIsRefused) {
    const struct {
        const char* what;
        std::string answer;
    } cases[] = {
        {"same name", "reach.txt"},
        {"dot slash", "./reach.txt"},
        {"doubled slash", ".//reach.txt"},
        {"absolute name", "@DIR@/reach.txt"},
        {"through the parent folder", "../@BASE@/reach.txt"},
        {"symbolic link", "link.txt"},
        {"hard link", "hard.txt"},
        {"quoted with trailing blanks", "'reach.txt   '"},
        {"a leading comma leaves the reach file's name", ",tables.txt"},
        {"a repeat count and a blank leave the reach file's name", "2* tables.txt"},
        {"a repeat count and a tab", "3*\ttables.txt"},
        {"a repeat count and a comma", "4*,tables.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch scratch;
        scratch.write("reach.txt", WORKED_LINE);
        scratch.make_symlink("reach.txt", "link.txt");
        scratch.make_hard_link("reach.txt", "hard.txt");
        const std::string base = scratch.dir().substr(scratch.dir().rfind('/') + 1);
        std::string answer = replaced(replaced(c.answer, "@DIR@", scratch.dir()), "@BASE@", base);

        Result r = run_program(scratch, {.stdin_bytes = "reach.txt\n" + answer + "\ntables.txt\n"});

        ASSERT_TRUE(r.ended_normally(0)) << describe(r);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, questions(1, 2) + std::string(CAPTION) + std::string(WORKED_ECHO));
        EXPECT_EQ(scratch.read("reach.txt"), WORKED_LINE);
        EXPECT_EQ(scratch.read("tables.txt"), WORKED_BLOCK);
    }
}

// An answer with no value leaves the name given before in place and the open
// is tried with it again, so a file that has appeared in between is found.
TEST(Dialog, AnswerWithoutValueTriesThePreviousNameAgain) {
    Scratch scratch;
    Program program(scratch, {.stdin_bytes = "reach.txt\n", .keep_stdin_open = true});
    ASSERT_TRUE(program.wait_for_output(questions(2, 0)));
    scratch.write("reach.txt", WORKED_LINE);
    program.write_stdin(",ignored.txt\n");
    ASSERT_TRUE(program.wait_for_output(questions(2, 1)));
    program.write_stdin("out/tables.txt\n");
    ASSERT_TRUE(program.wait_for_output(questions(2, 2)));
    scratch.make_dir("out");
    program.write_stdin("2* ignored.txt\n");

    Result r = program.wait();

    ASSERT_TRUE(r.ended_normally(0)) << describe(r);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, questions(2, 2) + std::string(CAPTION) + std::string(WORKED_ECHO));
    EXPECT_EQ(scratch.read("out/tables.txt"), WORKED_BLOCK);
    EXPECT_EQ(scratch.list(), (std::vector<std::string>{"out/", "out/tables.txt", "reach.txt"}));
}

// Permissions bind only an unprivileged operator: a reach file that may not
// be read and a table file that may not be created are asked for again.
TEST(Dialog, FilesThatMayNotBeOpenedAreAskedForAgain) {
    if (!can_drop_privileges()) GTEST_SKIP() << "cannot run the program as an unprivileged user here";
    Scratch scratch;
    scratch.write("reach.txt", WORKED_LINE);
    scratch.write("secret.txt", WORKED_LINE, 0000);
    scratch.make_dir("locked");
    ASSERT_EQ(::chmod(scratch.path("locked").c_str(), 0555), 0);

    Result r = run_program(
        scratch, {.stdin_bytes = "secret.txt\nreach.txt\nlocked/tables.txt\ntables.txt\n", .unprivileged = true});

    ASSERT_TRUE(r.ended_normally(0)) << describe(r);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, questions(2, 2) + std::string(CAPTION) + std::string(WORKED_ECHO));
    EXPECT_EQ(scratch.read("tables.txt"), WORKED_BLOCK);
    EXPECT_FALSE(scratch.exists("locked/tables.txt"));
}

}  // namespace
}  // namespace reachtab::e2e
