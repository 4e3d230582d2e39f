// Every stored fuzz input, seeds and past findings alike, through the check
// of its fuzz target, so that the normal test run keeps them passing.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/checks.hpp"

namespace reachtab::fuzz {
namespace {

namespace fs = std::filesystem;
using Check = std::string (*)(const std::uint8_t*, std::size_t);

// Runs `check` over each file of the target's corpus and regressions folders.
void replay(const std::string& target, Check check) {
    int files = 0;
    for (const char* folder : {"corpus", "regressions"}) {
        const fs::path dir = fs::path(REACHTAB_FUZZ_DIR) / folder / target;
        ASSERT_TRUE(fs::is_directory(dir)) << dir;
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (!entry.is_regular_file() || entry.path().filename() == ".keep") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            EXPECT_EQ(check(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "") << entry.path();
            ++files;
        }
    }
    // An empty corpus would make the test pass without checking anything.
    EXPECT_GT(files, 0);
}

TEST(FuzzReplay, ReachLines) { replay("reach_line_fuzz", check_reach_line); }
TEST(FuzzReplay, PlainReachLines) { replay("plain_line_fuzz", check_plain_line); }
TEST(FuzzReplay, Answers) { replay("answer_fuzz", check_answer); }
TEST(FuzzReplay, Rendering) { replay("render_fuzz", check_render); }
TEST(FuzzReplay, CsvTables) { replay("csv_fuzz", check_csv); }

}  // namespace
}  // namespace reachtab::fuzz
