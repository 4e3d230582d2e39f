// The eight-columns-at-once test of whether a field's characters stand
// together, against the plain column-by-column reading, over every field
// of eight columns made of blanks and five other bytes: a digit, and the
// bytes whose bits lie nearest a blank's or the masks' edges (0x00, 0x7F,
// 0x80, 0xA0). The test tells each byte blank or not on its own, no carry
// crossing from one byte to the next, so these 6^8 fields stand for all.

#include <gtest/gtest.h>

#include <cstdint>

#include "check/line_check.hpp"

namespace reachtab::check {
namespace {

bool one_run_plainly(const char* c) {
    int runs = 0;
    for (int i = 0; i < 8; ++i)
        if (c[i] != ' ' && (i == 0 || c[i - 1] == ' ')) ++runs;
    return runs <= 1;
}

TEST(EightColumns, AgreesWithThePlainReadingOnEveryField) {
    const char bytes[] = {' ', '1', '\x00', '\x7f', '\x80', '\xa0'};
    constexpr int KINDS = sizeof bytes;
    long fields = 1;
    for (int i = 0; i < 8; ++i) fields *= KINDS;
    long disagree = 0;
    for (long n = 0; n < fields; ++n) {
        char c[8];
        long v = n;
        for (char& ch : c) {
            ch = bytes[v % KINDS];
            v /= KINDS;
        }
        if (one_run_of_eight(c) != one_run_plainly(c) && disagree++ < 5) ADD_FAILURE() << "disagree on field " << n;
    }
    EXPECT_EQ(disagree, 0);
}

}  // namespace
}  // namespace reachtab::check
