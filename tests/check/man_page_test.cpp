// reachtab-check's man page against the tables the check is built from:
// every kind of finding has its entry, and the ranges of implausible
// values are the ones in force by default.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "check/kinds.hpp"
#include "check/limits.hpp"

namespace reachtab::check {
namespace {

std::string man_page() {
    std::ifstream in(REACHTAB_DOC "/reachtab-check.1");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ManPage, NamesEveryKindOfFinding) {
    const std::string page = man_page();
    ASSERT_FALSE(page.empty());
    for (const KindInfo& k : KINDS) {
        // As the bold name of an entry: ".B name" or among ".BR a ", " b".
        const std::string name = k.name;
        const bool entry = page.find("\n.B " + name + "\n") != std::string::npos ||
                           page.find(".BR " + name + " ") != std::string::npos ||
                           page.find(" \" " + name + " ") != std::string::npos ||
                           page.find(" \" " + name + "\n") != std::string::npos;
        EXPECT_TRUE(entry) << name << " has no entry under FINDINGS";
    }
}

TEST(ManPage, GivesTheDefaultRanges) {
    const std::string page = man_page();
    for (const LimitInfo& l : LIMITS) {
        const std::string row = std::string("\n") + l.name + "\t" + describe_range(l.what, {l.low, l.high}) + "\n";
        EXPECT_NE(page.find(row), std::string::npos) << "no row" << row;
    }
}

}  // namespace
}  // namespace reachtab::check
