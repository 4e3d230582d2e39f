// The splice as a library call, as the Python module makes it: blocks made
// in memory, a status, findings and a summary back, the process going on.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "splice/model_input.hpp"
#include "splice/splice.hpp"

namespace reachtab::splice {
namespace {

using e2e::Scratch;

// Builds the blocks in the order of the numbers given, which need not be sorted, each with the
// lines the worked model input would hold for it.
NewBlocks in_memory(std::initializer_list<int> numbers) {
    NewBlocks b;  // no file: nothing to hold -o against
    for (int n : numbers) b.blocks.push_back({n, 0, e2e::block_lines(n)});
    return b;
}

// Three calls in one process, one for each status: a splice that is done, one refused for what the
// model input holds, and one that cannot open it.
TEST(SpliceCall, ReturnsItsOutcomeAndSummary) {
    Scratch s;
    s.write("model.inp", e2e::model_input());
    Options o;
    o.backup = true;
    // The numbers go in unsorted and the outcome lists them in ascending order. Block 1 differs
    // from the one in the file and is replaced, 2 and 4 are new, 3 already reads the same, and 900
    // is kept because no new block has its number.
    const Outcome done = splice_blocks(s.path("model.inp"), in_memory({4, 2, 1, 3}), o);
    EXPECT_EQ(done.status, Status::DONE);
    EXPECT_EQ(exit_status(done), 0);
    EXPECT_TRUE(done.written);
    EXPECT_EQ(done.replaced, std::vector<std::int32_t>{1});
    EXPECT_EQ(done.added, (std::vector<std::int32_t>{2, 4}));
    EXPECT_EQ(done.unchanged, std::vector<std::int32_t>{3});
    EXPECT_EQ(done.kept, std::vector<std::int32_t>{900});
    EXPECT_EQ(s.read("model.inp"), e2e::spliced_model_input());
    EXPECT_EQ(s.read("model.inp.orig"), e2e::model_input());
    EXPECT_EQ(summary(done, o), s.path("model.inp") +
                                    ": 1 block replaced (1), 2 blocks added (2, 4), 1 block up to date (3), 1 block "
                                    "kept (900)\nthe old model input is kept as " +
                                    s.path("model.inp.orig"));

    s.write("plain.txt", "GLOBAL\nEND GLOBAL\n");
    const Outcome refused = splice_blocks(s.path("plain.txt"), in_memory({1}), {});
    EXPECT_EQ(refused.status, Status::REFUSED);
    EXPECT_EQ(exit_status(refused), 2);
    // This one must stop the test, as indexing an empty vector below would be undefined.
    ASSERT_EQ(refused.findings.size(), 1u);
    EXPECT_EQ(refused.findings[0].kind, NO_SECTION);
    EXPECT_EQ(refused.findings[0].line, 3);

    // A missing file is no finding: the outcome carries the system's message, the errno value and
    // the path.
    const Outcome missing = splice_blocks(s.path("none.inp"), in_memory({1}), {});
    EXPECT_EQ(missing.status, Status::TROUBLE);
    EXPECT_NE(missing.trouble.find("No such file or directory"), std::string::npos) << missing.trouble;
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_EQ(missing.error_file, s.path("none.inp"));
}

}  // namespace
}  // namespace reachtab::splice
