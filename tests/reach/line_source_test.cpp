// The line source: the same lines from bytes in memory as from a file, a
// head of bounded length for any line, a bound for readers of whole lines,
// read failures and a caller's stop as statuses.

#include "reach/line_source.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

using namespace std::string_literals;

#include "support/temp_file.hpp"

namespace reachtab {
namespace {

struct Got {
    long number;
    std::string text;
    std::size_t length;
    bool ended, cr;
    bool operator==(const Got&) const = default;
};

std::vector<Got> all_lines(LineSource& s) {
    std::vector<Got> got;
    SourceLine l;
    while (next_line(s, l) == LineRead::LINE) got.push_back({l.number, std::string(l.text), l.length, l.ended, l.cr});
    return got;
}

TEST(LineSource, FileAndMemoryGiveTheSameLines) {
    // CR LF, a blank CR LF line, a line longer than the head, a NUL, and
    // a last line without its line end.
    const std::string bytes = "ab\r\n\r\n" + std::string(100, 'x') + "\nn\0l\n  last\r"s;
    LineSource memory;
    line_source_of_bytes(memory, bytes, 10);
    const std::vector<Got> expected = {{1, "ab", 2, true, true},
                                       {2, "", 0, true, true},
                                       {3, std::string(10, 'x'), 100, true, false},
                                       {4, "n\0l"s, 3, true, false},
                                       {5, "  last", 6, false, true}};
    EXPECT_EQ(all_lines(memory), expected);

    const support::TempFile file(bytes);
    LineSource disk;
    ASSERT_EQ(open_line_source(disk, file.path(), 10), 0);
    EXPECT_EQ(all_lines(disk), expected);
    close_line_source(disk);
}

TEST(LineSource, BlanksAfterTheLastLineEndAreALineOnlyWhenAsked) {
    for (const bool tail : {false, true}) {
        LineSource s;
        line_source_of_bytes(s, "a\n   ");
        s.blank_tail = tail;
        EXPECT_EQ(all_lines(s).size(), tail ? 2u : 1u);
    }
}

TEST(LineSource, AnEndlessLineIsReadInConstantMemoryOrRefusedPastTheBound) {
    const int fd = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    LineSource s;
    line_source_of_fd(s, fd);
    s.longest = 1 << 20;
    SourceLine l;
    EXPECT_EQ(next_line(s, l), LineRead::TOO_LONG);
    EXPECT_EQ(l.number, 1);
    EXPECT_EQ(next_line(s, l), LineRead::ERROR);  // nothing more is read

    // Without a bound, a caller's stop ends the line: here after 64 pieces,
    // far more than the head kept.
    LineSource endless;
    line_source_of_fd(endless, fd);
    int pieces = 0;
    endless.stop_context = &pieces;
    endless.should_stop = [](void* c) { return ++*static_cast<int*>(c) == 64; };
    EXPECT_EQ(next_line(endless, l), LineRead::STOPPED);
    EXPECT_GT(endless.scan.bytes, 64u * 1000);
    ::close(fd);
}

TEST(LineSource, OpenAndReadFailuresAreStatuses) {
    LineSource s;
    EXPECT_EQ(open_line_source(s, "/nonexistent/reaches.txt"), ENOENT);
    EXPECT_EQ(open_line_source(s, "/tmp"), EISDIR);
    EXPECT_EQ(open_line_source(s, std::string("/tmp/a\0b", 8)), ENOENT);
    // A descriptor open for writing only cannot be read.
    const support::TempFile file("x\n");
    const int fd = ::open(file.path().c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    line_source_of_fd(s, fd);
    SourceLine l;
    EXPECT_EQ(next_line(s, l), LineRead::ERROR);
    EXPECT_EQ(s.error, EBADF);
    ::close(fd);
}

TEST(LineSource, TakesARunOfLinesAtOnceOnlyWhenItIsTheSame) {
    LineSource s;
    line_source_of_bytes(s, "one\ntwo\nthree\n");
    EXPECT_FALSE(take_if_same(s, "one\ntwx\n", 2));
    EXPECT_TRUE(take_if_same(s, "one\ntwo\n", 2));
    SourceLine l;
    ASSERT_EQ(next_line(s, l), LineRead::LINE);
    EXPECT_EQ(l.number, 3);
    EXPECT_EQ(l.text, "three");
    EXPECT_EQ(l.offset, 8u);
}

}  // namespace
}  // namespace reachtab
