/*
 * Puts text in a temporary file, opens it on a unit and compares the values that successive
 * read_list_value calls leave in one string with a table of expected answers. That string is
 * carried from read to read, so a null value shows up as the content it had before. Input that
 * ends before an answer is found must end the process, which the death test checks by its message.
 */
#include "runtime/list_io.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "runtime/units.hpp"
#include "support/temp_file.hpp"

namespace reachtab::rt {
namespace {

// The end-of-file test expects "unit 3" in its message, so this number and that text must change
// together.
constexpr int ANSWERS = 3;

// Reads `count` answers from a file holding `input`, starting from `initial`.
std::vector<std::string> answers(const std::string& input, int count, const std::string& initial = "previous") {
    const support::TempFile file(input);
    // A gtest ASSERT cannot be used here, as it returns without a value and this function returns
    // a vector.
    EXPECT_EQ(open_old(ANSWERS, file.path()), 0);
    std::vector<std::string> got;
    // Declared outside the loop on purpose: for ",reach.txt\nnext\n" the first read leaves
    // "previous" in place and the second replaces it with "next".
    std::string value = initial;
    for (int i = 0; i < count; ++i) {
        read_list_value(ANSWERS, value);
        got.push_back(value);
    }
    // Every call uses the same unit number, so it is released before the next call opens it, and
    // while the temporary file still exists.
    close_unit(ANSWERS);
    return got;
}

struct Case {
    const char* what;
    std::string input;
    // Its size is also the number of reads made, so input behind the last expected answer is not
    // looked at.
    std::vector<std::string> expected;
};

TEST(ListAnswer, ReadsNamesAsTheDialogNeedsThem) {
    const Case cases[] = {
        {"plain word", "reach.txt\n", {"reach.txt"}},
        {"empty lines and blanks in front", "\n\n  \t reach.txt\n", {"reach.txt"}},
        {"further words ignored", "reach.txt tables.txt\nnext\n", {"reach.txt", "next"}},
        {"comma ends the word", "a,b\nc\n", {"a", "c"}},
        {"tab ends the word", "a\tb\nc\n", {"a", "c"}},
        {"slash is part of the name", "out/tables.txt\n/tmp/x/y.txt z\n", {"out/tables.txt", "/tmp/x/y.txt"}},
        {"apostrophes keep blanks", "'my reach.txt' more\n", {"my reach.txt"}},
        {"quotation marks", "\"a b\"\n", {"a b"}},
        {"doubled delimiter stands for one", "'it''s'\n\"say \"\"hi\"\"\"\n", {"it's", "say \"hi\""}},
        {"quoted string goes on over line ends", "'ab\ncd'\n", {"abcd"}},
        {"trailing blanks of a quoted name stay in the value", "'name  '\n", {"name  "}},
        {"repeat count", "2*reach.txt\n3*'a b'\n", {"reach.txt", "a b"}},
        {"digits without a star are the name", "123.txt\n42\n", {"123.txt", "42"}},
        {"leading comma is a null value", ",reach.txt\nnext\n", {"previous", "next"}},
        {"repeat count then blank is a null value", "3* name\nnext\n", {"previous", "next"}},
        {"repeat count then comma is a null value", "3*,name\nnext\n", {"previous", "next"}},
        {"repeat count then slash reads the path", "2*/tmp/x\n", {"/tmp/x"}},
        {"carriage return belongs to the line end", "reach.txt\r\n'a b'\r\nc\r\n", {"reach.txt", "a b", "c"}},
        {"a name longer than 80 characters is whole", std::string(200, 'n') + "\n", {std::string(200, 'n')}},
        {"last answer without a line end", "x\nreach.txt", {"x", "reach.txt"}},
        // No file opens under such a name; memory must not grow with it.
        {"an answer of megabytes is kept only past the path limit",
         std::string(3'000'000, 'n') + "\n'" + std::string(3'000'000, 'q') + "'\n" + std::string(3'000'000, '7') +
             "\nx\n",
         {std::string(PATH_MAX + 1, 'n'), std::string(PATH_MAX + 1, 'q'), std::string(PATH_MAX + 1, '7'), "x"}},
        {"unclosed quote at the end leaves the value", "'abc", {"previous"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(answers(c.input, static_cast<int>(c.expected.size())), c.expected) << c.what;
    }
}

// EXPECT_DEATH runs its statement in a child process, so the unit left open there does not disturb
// later tests.
TEST(ListAnswer, EndOfInputIsFatal) {
    // Nothing but blank lines before the end of the input.
    EXPECT_DEATH(answers("\n  \n", 1), "list in: end of file\napparent state: unit 3 named ");
    // The previous answer met the end of the input: the next read fails at once.
    EXPECT_DEATH(answers("reach.txt", 2), "read start: end of file\n");
}

}  // namespace
}  // namespace reachtab::rt
