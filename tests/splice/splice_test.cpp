// reachtab-splice end to end: the blocks go into the model input's FTABLES
// section and nothing else of the file changes; reachtab-check then finds
// the section up to date; the options; what is refused.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "splice/model_input.hpp"
#include "splice/run_splice.hpp"

namespace reachtab::e2e {
namespace {

// The line (1-based) on which `piece` starts in `text`.
long line_of(const std::string& text, const std::string& piece, std::size_t from = 0) {
    const std::size_t at = text.find(piece, from);
    EXPECT_NE(at, std::string::npos) << piece;
    return 1 + static_cast<long>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

// One way to hand over the same four reaches. The two flags are independent, and the suite runs
// all four combinations against the same expected result.
struct Way {
    const char* what;
    bool crlf;
    bool reaches;  // --reaches instead of a table file
};

// Cases show their descriptions in test listings, not their bytes.
void PrintTo(const Way& w, std::ostream* os) { *os << w.what; }

class Splice : public ::testing::TestWithParam<Way> {};

// Three runs on one folder, and their order matters: the splice brings the section up to date, the
// check confirms it against the reach file, and a second splice then has nothing left to do.
TEST_P(Splice, ChangesOnlyTheBlocksAndTheCheckFindsTheSectionUpToDate) {
    const Way& way = GetParam();
    Scratch s;
    // Both texts go through the same conversion, so in the CR LF cases the replaced and added
    // blocks are expected with CR LF as well.
    const std::string before = way.crlf ? with_crlf(model_input()) : model_input();
    const std::string after = way.crlf ? with_crlf(spliced_model_input()) : spliced_model_input();
    s.write("model.inp", before);
    // CR LF in the reach file and the table file too: they end lines there.
    s.write("reaches.txt", way.crlf ? with_crlf(four_reaches()) : four_reaches());
    // Both source files are written whichever one the splice reads, because the check below needs
    // reaches.txt in the table file cases too.
    s.write("tables.txt", way.crlf ? with_crlf(four_blocks()) : four_blocks());
    const std::vector<std::string> args = way.reaches
                                              ? std::vector<std::string>{"model.inp", "--reaches", "reaches.txt"}
                                              : std::vector<std::string>{"model.inp", "tables.txt"};
    const ToolResult r = run_splice(s, args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(s.read("model.inp"), after);
    // Block 1 is replaced because the model input holds 250.0 where the new block has 246.4. Block
    // 900 is kept because the source has no such number.
    EXPECT_EQ(r.err,
              "model.inp: 1 block replaced (1), 2 blocks added (2, 4), 1 block up to date (3), 1 block kept "
              "(900)\n");
    // A temporary file left in the folder would show up in this list.
    EXPECT_EQ(s.list(), (std::vector<std::string>{"model.inp", "reaches.txt", "tables.txt"}));

    const ToolResult check = run_check_tool(s, {"reaches.txt", "model.inp"});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_EQ(check.out, "");
    EXPECT_NE(check.err.find("model.inp: FTABLES section (lines 16-" + std::to_string(line_of(after, "END FTABLES")) +
                             ") up to date for reaches.txt: 4 blocks up to date, 0 differ, 0 missing; 1 block no "
                             "reach has: 900"),
              std::string::npos)
        << check.err;

    // Once more: nothing to change, and the file is not even touched.
    struct stat was {};
    // Taken after the first splice, which itself puts a new file under this name; only the second
    // run must leave the inode alone.
    ASSERT_EQ(::stat(s.path("model.inp").c_str(), &was), 0);
    const ToolResult again = run_splice(s, args);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err, "model.inp: 4 blocks up to date (1-4), 1 block kept (900); nothing to change\n");
    struct stat now {};
    ASSERT_EQ(::stat(s.path("model.inp").c_str(), &now), 0);
    // Equal bytes would not be enough here: a rewrite with the same content through a new file
    // would change the inode number.
    EXPECT_EQ(now.st_ino, was.st_ino);
    EXPECT_EQ(s.read("model.inp"), after);
}

// The descriptions double as test names, so they may hold only letters, digits and underscores,
// and no two may be equal.
INSTANTIATE_TEST_SUITE_P(Ways, Splice,
                         ::testing::Values(Way{"TableFile", false, false}, Way{"Reaches", false, true},
                                           Way{"CrlfTableFile", true, false}, Way{"CrlfReaches", true, true}),
                         [](const auto& info) { return std::string(info.param.what); });

// A section out of number order: a block the section lacks goes in before
// the first block, in file order, with a larger number; comments stay with
// the block below them; a block larger than all goes before END FTABLES.
TEST(SpliceOrder, AddsBeforeTheFirstLargerNumberInFileOrder) {
    // The section holds 1, 5, 3 in that order. Blocks 2 and 4 both meet 5 as the first larger
    // number, so both go in above its comment, and 4 does not go after 3. Blocks 6 and 7 find no
    // larger number and go before END FTABLES. The table file gives them as 4, 2, 7, 6, yet blocks
    // that share a place come out in ascending order.
    Scratch s;
    const std::string head = "FTABLES\n";
    const std::string tail = "END FTABLES\n";
    s.write("model.inp", head + block_lines(1) + "\n*** five\n" + block_lines(5) + "\n" + block_lines(3) + "\n" + tail);
    s.write("tables.txt", worked_block(4) + worked_block(2) + worked_block(7) + worked_block(6));
    const ToolResult r = run_splice(s, {"model.inp", "tables.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(s.read("model.inp"), head + block_lines(1) + "\n" + worked_block(2) + worked_block(4) + "*** five\n" +
                                       block_lines(5) + "\n" + block_lines(3) + "\n" + worked_block(6) +
                                       worked_block(7) + tail);
    EXPECT_EQ(r.err, "model.inp: 4 blocks added (2, 4, 6, 7), 3 blocks kept (1, 3, 5)\n");
}

// --replace-only with nothing to add, into an empty section, and blocks
// written in another layout ("FTABLE999"; numbers with blanks to spare).
TEST(SpliceOrder, ReplacesBlocksOfOtherLayouts) {
    Scratch s;
    const std::string other =
        "  FTABLE    2 *** written by hand\n ROWS COLS ***\n    1    4\n  1.0 2.0 3.0 4.0\n  END FTABLE2\n";
    s.write("model.inp", "FTABLES\n" + other + "END FTABLES\n");
    s.write("tables.txt", worked_block(2));
    const ToolResult r = run_splice(s, {"--replace-only", "model.inp", "tables.txt"});
    EXPECT_EQ(r.status, 1) << r.err;  // the warning of another shape
    // A replacement covers just the lines from FTABLE to END FTABLE, so no empty line comes with
    // it. The block added to the empty section below does bring its empty line.
    EXPECT_EQ(s.read("model.inp"), "FTABLES\n" + block_lines(2) + "END FTABLES\n");
    EXPECT_NE(r.err.find("model.inp:2:1: warning: block 2 has 5 lines from FTABLE to END FTABLE, reachtab's have 25: "
                         "a table of another shape is replaced [other-shape]"),
              std::string::npos)
        << r.err;

    // Run without --replace-only, since the empty section has no block 2 to replace.
    s.write("empty.inp", "FTABLES\nEND FTABLES\n");
    EXPECT_EQ(run_splice(s, {"empty.inp", "tables.txt"}).status, 0);
    EXPECT_EQ(s.read("empty.inp"), "FTABLES\n" + worked_block(2) + "END FTABLES\n");
}

// ---------------------------------------------------------------------------
// Options.

struct Fixture {
    // The mode 0640 is there for the backup test, which checks that the new file has it too. Tests
    // that need another model input write over this one.
    Scratch s;
    Fixture() {
        s.write("model.inp", model_input(), 0640);
        s.write("tables.txt", four_blocks());
    }
};

// Pending changes do not alter the exit status: it is 0, as for a real run without warnings. The
// counts match those of the real run, worded as "would be".
TEST(SpliceOptions, DryRunChangesNothingAndSaysWhatWould) {
    Fixture f;
    const ToolResult r = run_splice(f.s, {"--dry-run", "model.inp", "tables.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "model.inp: 1 block would be replaced (1), 2 blocks would be added (2, 4), 1 block up to date "
              "(3), 1 block kept (900)\n");
    EXPECT_EQ(f.s.read("model.inp"), model_input());
    EXPECT_EQ(f.s.list(), (std::vector<std::string>{"model.inp", "tables.txt"}));
}

// --diff prints the change and also makes it: model.inp already holds the new text when the run
// returns. That is why the old text is written out again as old.inp for patch to work on.
TEST(SpliceOptions, DiffIsWhatPatchTurnsTheOldFileIntoTheNewOne) {
    if (::access("/usr/bin/patch", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/patch";
    for (bool crlf : {false, true}) {
        Fixture f;
        const std::string before = crlf ? with_crlf(model_input()) : model_input();
        // Only the model input switches to CR LF here; tables.txt keeps its LF ends. The result is
        // still expected in CR LF throughout, so the blocks take the line ends of the model input.
        f.s.write("model.inp", before);
        const ToolResult r = run_splice(f.s, {"--diff", "model.inp", "tables.txt"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.rfind("--- model.inp\n+++ model.inp\n@@ -21,7 +21,7 @@\n", 0), 0u) << r.out;
        f.s.write("old.inp", before);
        f.s.write("change.diff", r.out);
        const std::string patch = "cd " + f.s.dir() + " && /usr/bin/patch -s -o patched.inp old.inp change.diff";
        ASSERT_EQ(std::system(patch.c_str()), 0) << r.out;
        // The patched copy is compared with what the tool wrote, and that with the expected text,
        // so a diff and a file that are wrong in the same way still fail.
        EXPECT_EQ(f.s.read("patched.inp"), f.s.read("model.inp"));
        EXPECT_EQ(f.s.read("model.inp"), crlf ? with_crlf(spliced_model_input()) : spliced_model_input());
    }
}

TEST(SpliceOptions, OutputLeavesTheModelInputAlone) {
    Fixture f;
    const ToolResult r = run_splice(f.s, {"-o", "new.inp", "model.inp", "tables.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(f.s.read("model.inp"), model_input());
    EXPECT_EQ(f.s.read("new.inp"), spliced_model_input());
    // -o naming a file the run reads is refused.
    for (const char* input : {"model.inp", "tables.txt"}) {
        // Either input named as the output must stop the run before anything is written, so both
        // files are read back each time.
        const ToolResult same = run_splice(f.s, {"-o", input, "model.inp", "tables.txt"});
        EXPECT_EQ(same.status, 2) << input;
        EXPECT_EQ(f.s.read("model.inp"), model_input());
        EXPECT_EQ(f.s.read("tables.txt"), four_blocks());
    }
}

// Each pair holds the option as given and the suffix it must lead to; without a value the suffix
// is .orig.
TEST(SpliceOptions, BackupKeepsTheOldFileAndTheModeStays) {
    for (const std::vector<std::string>& backup :
         {std::vector<std::string>{"--backup", ".orig"}, std::vector<std::string>{"--backup=.before", ".before"},
          std::vector<std::string>{"-b", ".orig"}}) {
        Fixture f;
        // A backup of that name already exists, and the run is expected to replace it without a
        // warning: the status stays 0.
        f.s.write("model.inp" + backup[1], "an older backup\n");
        const ToolResult r = run_splice(f.s, {backup[0], "model.inp", "tables.txt"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(f.s.read("model.inp"), spliced_model_input());
        EXPECT_EQ(f.s.read("model.inp" + backup[1]), model_input());
        EXPECT_NE(r.err.find("the old model input is kept as model.inp" + backup[1]), std::string::npos) << r.err;
        struct stat st {};
        ASSERT_EQ(::stat(f.s.path("model.inp").c_str(), &st), 0);
        // The mode comes from the fixture's 0640. The splice puts a new file in place, so the mode
        // has to be carried over to it.
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(f.s.list(), (std::vector<std::string>{"model.inp", "model.inp" + backup[1], "tables.txt"}));
    }
}

// The file the link leads to is replaced, in its own folder, and not the link. lstat is needed for
// the last check, as stat would follow the link and report a regular file.
TEST(SpliceOptions, ASymbolicLinkKeepsLeadingToTheNewFile) {
    Fixture f;
    f.s.make_dir("models");
    f.s.write("models/basin.inp", model_input());
    f.s.make_symlink("models/basin.inp", "current.inp");
    const ToolResult r = run_splice(f.s, {"current.inp", "tables.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(f.s.read("models/basin.inp"), spliced_model_input());
    struct stat st {};
    ASSERT_EQ(::lstat(f.s.path("current.inp").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// Exit status 1 means the splice was done but with a warning, unlike 2, where nothing changes. The
// new text goes into a new file under model.inp, so same.inp still names the old one.
TEST(SpliceOptions, OtherNamesOfTheFileAreAWarning) {
    Fixture f;
    f.s.make_hard_link("model.inp", "same.inp");
    const ToolResult r = run_splice(f.s, {"model.inp", "tables.txt"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("model.inp:1:1: warning: the model input has 1 other names (hard links); they keep the old "
                         "file [other-names]"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(f.s.read("model.inp"), spliced_model_input());
    EXPECT_EQ(f.s.read("same.inp"), model_input());
}

// Some of these lists name files that the folder does not have, such as reaches.txt and more.txt.
// The answer must still be the usage hint.
TEST(SpliceOptions, UsageErrors) {
    Fixture f;
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{},
                                               {"model.inp"},
                                               {"model.inp", "tables.txt", "more.txt"},
                                               {"model.inp", "tables.txt", "--reaches", "reaches.txt"},
                                               {"--backup", "-o", "x.inp", "model.inp", "tables.txt"},
                                               {"--backup=", "model.inp", "tables.txt"},
                                               {"--frobnicate", "model.inp", "tables.txt"},
                                               {"-o", "", "model.inp", "tables.txt"}}) {
        const ToolResult r = run_splice(f.s, args);
        EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
        EXPECT_NE(r.err.find("Try 'reachtab-splice --help'"), std::string::npos) << r.err;
    }
    EXPECT_EQ(f.s.read("model.inp"), model_input());
    const ToolResult help = run_splice(f.s, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--replace-only"), std::string::npos);
    EXPECT_EQ(run_splice(f.s, {"--version"}).out, "reachtab-splice " REACHTAB_VERSION "\n");
}

// ---------------------------------------------------------------------------
// Refusals: exit 2, the line named, the model input byte for byte as it
// was, and no file left behind.

struct Refusal {
    // Also gives the test its name, cut down to letters and digits, so two descriptions must
    // differ in more than blanks and signs.
    const char* what;
    std::string model;              // the model input
    std::string source;             // the table file, or the reach file
    // A last entry "--reaches" is a marker as well: the source is then written as reaches.txt, and
    // the option moves behind the model input.
    std::vector<std::string> args;  // before MODELINPUT
    std::string expected;           // the start of the refusal's line
};

std::string section(const std::string& blocks) { return "GLOBAL\nEND GLOBAL\nFTABLES\n" + blocks + "END FTABLES\n"; }

// Each case breaks one rule in the model input, the table file or the reach file. The expected
// texts carry exact lines and columns, so a change to the length of a worked block or of section()
// shifts many of them.
std::vector<Refusal> refusals() {
    const std::string two = worked_block(1) + worked_block(2);
    std::string cut = two;
    // Drops the closing line and the empty line behind it, which leaves 24 of block 2's 25 lines.
    cut.resize(cut.find("  END FTABLE   2"));
    std::string bad_close = block_lines(2);
    // Old and new text are both 14 characters long, so the columns stay put: the 12 starts in
    // column 15, where the error points.
    bad_close.replace(bad_close.find("END FTABLE   2"), 14, "END FTABLE  12");
    std::string stars = worked_block(1);
    // The opening line has seven blanks before its 1 and the closing line three, so each search
    // finds its own line. The stars fill the four columns of the number and start in column 13 of
    // the opening line.
    stars.replace(stars.find("FTABLE       1"), 14, "FTABLE    ****");
    stars.replace(stars.find("END FTABLE   1"), 14, "END FTABLE****");
    return {
        {"no section", "GLOBAL\nEND GLOBAL\n  FTABLES\n", two, {}, "model.inp:4:1: error: no FTABLES section"},
        {"two sections",
         section(block_lines(1)) + "FTABLES\nEND FTABLES\n",
         two,
         {},
         "model.inp:30:1: error: a second FTABLES section; the first is at lines 3-29 [second-section]"},
        {"section not closed",
         "FTABLES\n" + block_lines(1),
         two,
         {},
         "model.inp:1:1: error: the FTABLES section has no END FTABLES line"},
        {"block without its END FTABLE",
         section("  FTABLE       1\n ROWS COLS ***\n" + block_lines(2)),
         two,
         {},
         "model.inp:4:1: error: block 1 has no END FTABLE 1 before line 6 [block-not-closed]"},
        {"closing number differs",
         section(bad_close),
         two,
         {},
         "model.inp:28:15: error: block 2, opened at line 4, is closed with another number [closing-number]"},
        {"an indented END FTABLES",
         "FTABLES\n" + block_lines(1) + "  END FTABLES\n",
         two,
         {},
         "model.inp:27:3: error: END FTABLES closes the section only from column 1 [stray-line]"},
        {"number twice in the section",
         section(block_lines(2) + "\n" + block_lines(2)),
         two,
         {},
         "model.inp:30:1: error: block 2 stands twice in the section, first at line 4 [number-twice]"},
        {"a line between blocks",
         section(block_lines(1) + "  19    4\n"),
         two,
         {},
         "model.inp:29:1: error: a line of the FTABLES section that is not in a block"},
        {"number twice in the table file",
         section(""),
         two + worked_block(1),
         {},
         "tables.txt:53:1: error: block 1 comes twice, first from line 1: the model input holds one block per number "
         "[number-twice]"},
        {"a cut last block",
         section(""),
         cut,
         {},
         "tables.txt:27:1: error: block 2 is not whole: the file ends after 24 of its lines, before END FTABLE 2 "
         "[cut-block]"},
        {"an END FTABLE without its line end",
         section(""),
         two.substr(0, two.size() - 2),
         {},
         "tables.txt:51:17: error: block 2 is not whole: the file ends inside its END FTABLE line [cut-block]"},
        {"a number that prints as ****",
         section(""),
         worked_block(1) + stars,
         {},
         "tables.txt:27:13: error: the block's number prints as ****: a reach number that does not fit in four "
         "columns names no block of the model input [number-prints-stars]"},
        {"an empty table file",
         section(""),
         "",
         {},
         "tables.txt:1:1: error: the table file holds no block [no-tables]"},
        {"a model input line past the longest taken",
         section("") + std::string(70000, '*') + "\n",
         two,
         {},
         "model.inp:5:1: error: a line longer than 65536 characters, which no model input holds [stray-line]"},
        {"a table file line past the longest taken",
         section(""),
         worked_block(1) + std::string(70000, '\0'),
         {},
         "tables.txt:27:1: error: a line longer than 65536 characters: not a table file as reachtab writes it "
         "[stray-line]"},
        {"a block to add with --replace-only",
         section(block_lines(1)),
         two,
         {"--replace-only"},
         "tables.txt:27:1: error: the FTABLES section (lines 3-29 of model.inp) has no block 2, and --replace-only "
         "adds none [would-add]"},
        {"a reach line reachtab stops at",
         section(""),
         worked_line(1) + "    2     1.5   82x.0\n",
         {"--reaches"},
         "reaches.txt:2:1: error: reachtab stops at this line, which does not read as a reach, after 1 tables"},
        {"a first reach number of 0",
         section(""),
         worked_line(0) + worked_line(1),
         {"--reaches"},
         "reaches.txt:1:1: error: reachtab writes no tables for this reach file: its first reach number is 0"},
        {"a reach number twice",
         section(""),
         worked_line(1) + worked_line(1),
         {"--reaches"},
         "reaches.txt:2:1: error: block 1 comes twice, first from line 1: the model input holds one block per number "
         "[number-twice]"},
        {"a reach number that prints as ****",
         section(""),
         worked_line(1) + "10000" + worked_line(1).substr(5),
         {"--reaches"},
         "reaches.txt:2:1: error: reach 10000's block number prints as ****: it names no block of the model input "
         "[number-prints-stars]"},
    };
}

// "a block to add with --replace-only" becomes "ablocktoaddwithreplaceonly", as a test name may
// not hold blanks or dashes. The cast is needed because isalnum is undefined for negative char
// values.
std::string test_name(const char* what) {
    std::string name;
    for (const char* p = what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
}

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.what; }

class Refused : public ::testing::TestWithParam<Refusal> {};

// Runs with --backup in each case, so a backup made before the refusal would show in the folder's
// list.
TEST_P(Refused, NamesTheLineAndLeavesTheModelInputAsItWas) {
    const Refusal& c = GetParam();
    Scratch s;
    s.write("model.inp", c.model);
    const bool reaches = !c.args.empty() && c.args.back() == "--reaches";
    s.write(reaches ? "reaches.txt" : "tables.txt", c.source);
    std::vector<std::string> args = c.args;
    // {"--reaches"} turns into --backup model.inp --reaches reaches.txt, and {"--replace-only"}
    // into --replace-only --backup model.inp tables.txt.
    if (reaches) args.pop_back();
    args.push_back("--backup");
    args.push_back("model.inp");
    if (reaches) args.push_back("--reaches");
    args.push_back(reaches ? "reaches.txt" : "tables.txt");
    // Taken after the inputs are written and before the run, so any difference afterwards comes
    // from the tool.
    const std::vector<std::string> files = s.list();
    const ToolResult r = run_splice(s, args);
    EXPECT_EQ(r.status, 2) << r.err;
    // Behind the findings reachtab-check gives a reach file, if any.
    const std::size_t at = r.err.find(c.expected);
    // The expected text must start a line, not just occur somewhere. The test for 0 comes first,
    // so that at - 1 is not taken at the very start.
    EXPECT_TRUE(at != std::string::npos && (at == 0 || r.err[at - 1] == '\n')) << r.err;
    EXPECT_NE(r.err.find("model.inp: nothing changed\n"), std::string::npos) << r.err;
    EXPECT_EQ(s.read("model.inp"), c.model);
    EXPECT_EQ(s.list(), files);
}

INSTANTIATE_TEST_SUITE_P(Cases, Refused, ::testing::ValuesIn(refusals()),
                         [](const auto& info) { return test_name(info.param.what); });

}  // namespace
}  // namespace reachtab::e2e
