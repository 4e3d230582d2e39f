// Reach lines through the one-pass path for plain lines and through the
// general conversion: the same status and the same record, bit for bit, on
// millions of lines as a reach file holds them and on the same lines with a
// character or two changed, cut short or run on.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "reach/reach_reader.hpp"

namespace reachtab {
namespace {

// A field of `width` columns as a reach file holds it: right-justified
// digits with a point somewhere or none, a minus now and then, sometimes
// blank or filling every column.
std::string plain_field(std::mt19937_64& rng, int width) {
    std::uniform_int_distribution<int> pick(0, 99);
    const int kind = pick(rng);
    if (kind < 3) return std::string(width, ' ');
    const bool negative = pick(rng) < 15;
    const int room = width - (negative ? 1 : 0);
    const int digits = std::uniform_int_distribution<int>(kind < 10 ? 0 : 1, room - (kind < 60 ? 1 : 0))(rng);
    std::string text;
    for (int i = 0; i < digits; ++i) text += static_cast<char>('0' + pick(rng) % 10);
    if (width > 5 && static_cast<int>(text.size()) < room && pick(rng) < 85)
        text.insert(std::uniform_int_distribution<std::size_t>(0, text.size())(rng), 1, '.');
    if (negative) text.insert(0, 1, '-');
    return std::string(width - text.size(), ' ') + text;
}

std::string plain_line(std::mt19937_64& rng) {
    std::string line = plain_field(rng, 5);
    for (int f = 0; f < 9; ++f) line += plain_field(rng, 8);
    return line;
}

// One to three changes: a character from those the fields know (or not),
// now and then any byte at all, the line cut short, or columns behind
// column 77.
void mutate(std::mt19937_64& rng, std::string& line) {
    static const char CHARACTERS[] = " 0123456789.-+eEdD,x\t";
    std::uniform_int_distribution<int> pick(0, 99);
    const auto character = [&] {
        return pick(rng) < 20 ? static_cast<char>(rng() & 0xff) : CHARACTERS[pick(rng) % (sizeof CHARACTERS - 1)];
    };
    for (int n = 1 + pick(rng) % 3; n > 0; --n) {
        const int kind = pick(rng);
        if (kind < 70 && !line.empty()) {
            line[std::uniform_int_distribution<std::size_t>(0, line.size() - 1)(rng)] = character();
        } else if (kind < 85) {
            line.resize(std::uniform_int_distribution<std::size_t>(0, line.size())(rng));
        } else {
            line += character();
        }
    }
}

::testing::AssertionResult same_reading(const std::string& text) {
    // The line alone in a buffer of its length, so that a sanitizer build
    // sees any read past its end.
    const std::unique_ptr<char[]> held(new char[text.size()]);
    std::memcpy(held.get(), text.data(), text.size());
    const std::string_view line(held.get(), text.size());
    ReachRecord fast{-123456, -7, -7, -7, -7, -7, -7, -7, -7, -7};
    ReachRecord general = fast;
    const int fast_status = convert_reach_line(line, fast);
    const int general_status = detail::convert_reach_line_general(line, general);
    if (fast_status == general_status && std::memcmp(&fast, &general, sizeof fast) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << line << "\": status " << fast_status << ", the general conversion "
                                         << general_status << (fast_status == general_status ? "; records differ" : "");
}

TEST(PlainReachLine, ReadsAsTheGeneralConversionOnPlainAndMutatedLines) {
    std::mt19937_64 rng(20261226);
    int failures = 0;
    for (int i = 0; i < 2'000'000 && failures < 10; ++i) {
        std::string line = plain_line(rng);
        if (i % 2 == 1) mutate(rng, line);
        const auto same = same_reading(line);
        EXPECT_TRUE(same);
        failures += same ? 0 : 1;
    }
}

// Every byte in every column of a few plain lines: the characters next to
// the digits, the blank, the minus and the point in the character set, and
// all the others (those with the high bit set among them), are sent on to
// the general conversion or read alike; behind column 77 they change
// nothing, and on a line one column short they are read as the general
// conversion reads them.
TEST(PlainReachLine, EveryByteInEveryColumn) {
    const char* const lines[] = {
        "    1   1.500   820.0   790.0    20.0    40.0    3.00   0.050   1.000   1.000",
        "99999-1234.56-.000001 1234567     -0.       .12345678       -   0.001   -1000",
        "   -7      -.12345678       -     0.5     12.99999999-7654321       .    -1.0abc",
        "    1   1.500   820.0   790.0    20.0    40.0    3.00   0.050   1.000   1.00",
    };
    for (const std::string_view base : lines) {
        for (std::size_t column = 0; column < base.size(); ++column) {
            for (int byte = 0; byte < 256; ++byte) {
                std::string line(base);
                line[column] = static_cast<char>(byte);
                ASSERT_TRUE(same_reading(line)) << "column " << column + 1 << ", byte " << byte;
            }
        }
    }
}

// Lines at the edges of the plain form, each against the general conversion.
TEST(PlainReachLine, EdgesOfThePlainForm) {
    const char* const lines[] = {
        "    1   1.500   820.0   790.0    20.0    40.0    3.00   0.050   1.000   1.000",
        "99999123456789999999.-.......-0000000-0.00000       .       -        0000000",
        "-9999-1234567.1234567-.000001 1.5e+1    1.5+1  1 .5        -,1.0    3,4     ",
        "    1   1.500   820.0   790.0    20.0    40.0    3.00   0.050   1.000   1.00",  // one column short
        "    1   1.500   820.0   790.0    20.0    40.0    3.00   0.050   1.000   1.000xyz",
        "    1  -0.000   1.5     790.0    20.0    40.0    3.00   0.050   1.000   1.000",  // blank behind a value
        "   +1  +1.500   820.0   790.0    20.0    40.0    3.00   0.050   1.000   1.000",
        "    1--1.500   820.0   790.0    20.0    40.0    3.00   0.050   1.000   1.000 ",
        "",
    };
    for (const char* line : lines) EXPECT_TRUE(same_reading(line));
}

}  // namespace
}  // namespace reachtab
