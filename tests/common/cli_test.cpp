// The command line every tool shares: options read from a table, the same
// --help, --version and usage errors in each tool, and each tool's kinds
// of message in its man page.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/cli.hpp"
#include "lines/kinds.hpp"
#include "splice/findings.hpp"
#include "support/run_tool.hpp"

namespace reachtab::cli {
namespace {

// Checks the shared command line at two levels: in process, by calling read_command_line and shown
// directly, and from outside, by running the built programs in a scratch folder. The in-process
// parsing cases go through read, which flattens a parsed CommandLine to plain strings, so that one
// table row is compared with one EXPECT_EQ. The man page tests load each page's source from
// REACHTAB_DOC and look up the names in the tables splice::KINDS and lines::NOTES. The tests share
// only the option table and these helpers, so they can run in any order.
enum { QUIET = 'q', MAX = 'm', BACKUP = 'b', REPORT = 256, REACH };
// A short letter of 0 marks an option with a long name only; such ids start at 256, above the
// letter values the other ids use, so the two cannot collide. The names report and reach are
// chosen to share "re": --rep has one match and --re has two.
constexpr OptionSpec OPTIONS[] = {
    {QUIET, 'q', "quiet", Takes::NOTHING},       {MAX, 'm', "max", Takes::VALUE},
    {BACKUP, 'b', "backup", Takes::MAYBE_VALUE}, {REPORT, 0, "report", Takes::VALUE},
    {REACH, 0, "reach", Takes::VALUE},
};

// The arguments as read: "id=value" for options, the text for operands, or
// "help", "version", "error: ...".
std::vector<std::string> read(std::vector<const char*> args) {
    // The parser takes an argv, whose first entry is the program's name; without it the first
    // argument of a case would be taken for that name.
    args.insert(args.begin(), "tool");
    const CommandLine c = read_command_line(static_cast<int>(args.size()), args.data(), OPTIONS);
    // These three outcomes replace the whole list: options read earlier are dropped, so "-q
    // --help" gives just "help".
    if (c.ask == Ask::HELP) return {"help"};
    if (c.ask == Ask::VERSION) return {"version"};
    if (c.ask == Ask::USAGE_ERROR) return {"error: " + c.error};
    std::vector<std::string> out;
    // An option shows its full spelling even when abbreviated: --qu comes out as --quiet.
    // has_value keeps an empty value apart from none: "--max=" keeps its equals sign, while a bare
    // "--backup" has none.
    for (const Arg& a : c.args)
        out.push_back(a.id == OPERAND ? a.value : a.written + (a.has_value ? "=" + a.value : ""));
    return out;
}

TEST(CommandLine, ReadsOptionsAndOperandsInAnyOrder) {
    struct Case {
        std::vector<const char*> args;
        std::vector<std::string> read;
    };
    // Arguments are read left to right and the first help request or error decides: "--help
    // --frobnicate" is help, the reverse order is an error. An option that needs a value takes the
    // next argument even when it starts with a dash, so "-m -5" gives -5, and letters can be
    // joined, so "-qm5" is -q and then -m with 5.
    const Case cases[] = {
        {{"a.txt", "-q", "b.txt"}, {"a.txt", "-q", "b.txt"}},
        {{"-qm5", "a"}, {"-q", "-m=5", "a"}},
        {{"-m", "-5", "a"}, {"-m=-5", "a"}},
        {{"--max=7", "--max", "8"}, {"--max=7", "--max=8"}},
        {{"--qu", "--rep=x.html"}, {"--quiet", "--report=x.html"}},
        {{"-b", "--backup", "--backup=.old"}, {"-b", "--backup", "--backup=.old"}},
        {{"--", "-q", "-"}, {"-q", "-"}},
        {{"--max="}, {"--max="}},
        {{"-q", "--help", "--frobnicate"}, {"help"}},
        {{"-V"}, {"version"}},
        {{"--frobnicate", "--help"}, {"error: unknown option '--frobnicate'"}},
        {{"-x"}, {"error: unknown option '-x'"}},
        {{"-qx"}, {"error: unknown option '-x'"}},
        {{"--re=1"}, {"error: option '--re' is ambiguous: --report, --reach"}},
        {{"--quiet=1"}, {"error: option '--quiet' takes no value"}},
        {{"a", "--max"}, {"error: option '--max' needs a value"}},
        {{"-m"}, {"error: option '-m' needs a value"}},
    };
    // The arguments are printed with a failure because the rows share one assertion and would
    // otherwise look alike.
    for (const Case& c : cases) EXPECT_EQ(read(c.args), c.read) << ::testing::PrintToString(c.args);
}

TEST(CommandLine, ShowsTheHelpTheVersionAndAUsageErrorAsEveryToolDoes) {
    const Tool tool{"reachtab-x", "Usage: reachtab-x FILE\n", "Does x.\n"};
    // shown prints nothing itself: it returns the text, the stream it belongs on and the exit
    // status, so they can be checked without starting a process.
    const Shown help = shown(tool, {Ask::HELP, {}, {}});
    EXPECT_EQ(help.text, "Usage: reachtab-x FILE\nDoes x.\n");
    EXPECT_FALSE(help.on_error_stream);
    EXPECT_EQ(help.status, DONE);
    EXPECT_EQ(shown(tool, {Ask::VERSION, {}, {}}).text, "reachtab-x " REACHTAB_VERSION "\n");
    const Shown error = shown(tool, usage_error("a file is needed"));
    EXPECT_EQ(error.text, "reachtab-x: a file is needed\nTry 'reachtab-x --help' for more information.\n");
    EXPECT_TRUE(error.on_error_stream);
    EXPECT_EQ(error.status, TROUBLE);
}

TEST(CommandLine, EveryToolGivesAUsageErrorInOneLineAndItsVersion) {
    e2e::Scratch s;
    for (const char* tool : {REACHTAB_CHECK_BIN, REACHTAB_LINES_BIN, REACHTAB_SPLICE_BIN}) {
        // The messages carry the bare program name, while the macros may hold a path. Without a
        // slash, rfind gives npos, and adding 1 wraps to 0, so the whole string is kept.
        const std::string name = std::string(tool).substr(std::string(tool).rfind('/') + 1);
        const e2e::ToolResult r = e2e::run_tool(tool, s, {"--frobnicate"});
        EXPECT_EQ(r.status, TROUBLE);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, name + ": unknown option '--frobnicate'\nTry '" + name + " --help' for more information.\n");
        const e2e::ToolResult none = e2e::run_tool(tool, s, {});
        // Two line ends are the message and the "Try" line. The wording is not compared here, so
        // each tool can say in its own words what it lacks.
        EXPECT_EQ(std::count(none.err.begin(), none.err.end(), '\n'), 2) << none.err;
        EXPECT_EQ(e2e::run_tool(tool, s, {"--version"}).out, name + " " REACHTAB_VERSION "\n");
        const e2e::ToolResult help = e2e::run_tool(tool, s, {"-h"});
        EXPECT_EQ(help.status, DONE);
        // With a start position of 0, rfind can match at the very beginning only, so this tests a
        // prefix without searching the rest of the help.
        EXPECT_EQ(help.out.rfind("Usage: " + name + " ", 0), 0u) << help.out;
    }
}

TEST(CommandLine, ReachtabAnswersHelpAndVersionAndIgnoresEverythingElse) {
    e2e::Scratch s;
    const e2e::ToolResult help = e2e::run_tool(REACHTAB_BIN, s, {"--help"});
    EXPECT_EQ(help.status, DONE);
    EXPECT_EQ(help.out.rfind("Usage: reachtab\n", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(e2e::run_tool(REACHTAB_BIN, s, {"--version"}).out, "reachtab " REACHTAB_VERSION "\n");
    // Any other argument: the dialog, as without one (here ended by the
    // console input's end).
    const e2e::ToolResult plain = e2e::run_tool(REACHTAB_BIN, s, {});
    // This establishes that the reference run really reached the dialog; otherwise the comparisons
    // below could agree on some unrelated output.
    EXPECT_NE(plain.out.find("ENTER INPUT FILENAME:"), std::string::npos);
    // These are near misses: -h is help in the other tools but not here, --help=1 is not --help,
    // and a file name does not answer the prompt.
    for (const char* arg : {"-h", "--frobnicate", "reaches.txt", "--help=1"}) {
        const e2e::ToolResult r = e2e::run_tool(REACHTAB_BIN, s, {arg});
        EXPECT_EQ(r.out, plain.out) << arg;
        EXPECT_EQ(r.err, plain.err) << arg;
        EXPECT_EQ(r.status, plain.status) << arg;
    }
}

// A page that cannot be opened gives an empty string instead of an error, so callers must assert
// that the result is not empty before searching it.
std::string man_page(const char* tool) {
    std::ifstream in(std::string(REACHTAB_DOC "/") + tool + ".1");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// As the bold name of an entry: ".B name" or among ".BR a ", " b".
bool has_entry(const std::string& page, const std::string& name) {
    // The space or line end after the name keeps a kind from being found merely as the start of a
    // longer one. In a line such as .BR a ", " b the first name follows .BR, and later ones are
    // found by the space, quote and space that end the separator; the last one is closed by the
    // line end.
    return page.find("\n.B " + name + "\n") != std::string::npos ||
           page.find(".BR " + name + " ") != std::string::npos || page.find(" \" " + name + " ") != std::string::npos ||
           page.find(" \" " + name + "\n") != std::string::npos;
}

TEST(ManPages, NameEveryKindOfMessageOfTheSpliceAndTheLines) {
    const std::string splice = man_page("reachtab-splice");
    ASSERT_FALSE(splice.empty());
    // The check goes from the table to the page, so a kind added to the table needs its man page
    // entry in the same change. EXPECT lets one run list several absent names.
    for (const splice::KindInfo& k : splice::KINDS) EXPECT_TRUE(has_entry(splice, k.name)) << k.name;
    const std::string lines = man_page("reachtab-lines");
    ASSERT_FALSE(lines.empty());
    for (const lines::NoteInfo& n : lines::NOTES) EXPECT_TRUE(has_entry(lines, n.name)) << n.name;
}

}  // namespace
}  // namespace reachtab::cli
