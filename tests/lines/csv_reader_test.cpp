// The CSV table as spreadsheets and GIS tools write it: a table of inputs
// and the rows, cells and places read from them.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "lines/csv_reader.hpp"
#include "lines/lines_support.hpp"

namespace reachtab::lines {
namespace {

// A row as "line:column=text|line:column=text", a quoted cell's text in
// quotes, and "!LINE:COLUMN message" for a row that breaks the rules.
std::string show(const CsvRow& row) {
    std::string s;
    for (const Cell& c : row.cells) {
        // The separator goes before a cell, not after it. Each cell writes at least its place, so
        // s is empty only ahead of the first, and an empty cell still shows: "a,,b," gives
        // "1:1=a|1:3=|1:4=b|1:6=".
        if (!s.empty()) s += '|';
        s += std::to_string(c.line) + ":" + std::to_string(c.column) + "=";
        // The marks come from the quoted flag and the text goes in unescaped, so a cell reading
        // say "hi" shows as "say "hi"".
        if (c.quoted) s += '"';
        s += c.text;
        if (c.quoted) s += '"';
    }
    // Only the place of the error is shown; RowsPastTheBound looks at the wording.
    if (!row.error.empty()) s += " !" + std::to_string(row.error_line) + ":" + std::to_string(row.error_column);
    return s;
}

// Turns a whole input into show's strings, so that one comparison covers cells, places and errors.
// The stream f owns the descriptor and has to stay open until the last call of next.
std::vector<std::string> read_all(const std::string& bytes, char delimiter) {
    std::FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // The reader gets the bare descriptor, so the bytes must have left stdio's buffer and the
    // shared offset must be back at 0 before the first read.
    std::fflush(f);
    std::rewind(f);
    CsvReader csv(::fileno(f), delimiter);
    std::vector<std::string> rows;
    // One row object serves every call: cells left over from the row before would show up in the
    // next string.
    CsvRow row;
    while (csv.next(row)) rows.push_back(show(row));
    // Stays 0 even for inputs that break the quoting rules, since those faults travel in the row.
    EXPECT_EQ(csv.error(), 0);
    std::fclose(f);
    return rows;
}

struct Case {
    const char* what;
    std::string bytes;
    char delimiter;
    // In show's form; an empty list means that the first call of next already returns false.
    std::vector<std::string> rows;
};

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"plain rows", "a,b\n1,2\n", ',', {"1:1=a|1:3=b", "2:1=1|2:3=2"}},
        {"CRLF line ends", "a,b\r\n1,2\r\n", ',', {"1:1=a|1:3=b", "2:1=1|2:3=2"}},
        {"a lone CR ends a line too", "a,b\r1,2\r", ',', {"1:1=a|1:3=b", "2:1=1|2:3=2"}},
        {"a last row without a line end", "a,b\n1,2", ',', {"1:1=a|1:3=b", "2:1=1|2:3=2"}},
        {"a byte-order mark is skipped, columns count after it", "\xEF\xBB\xBFRCH,W1\n", ',', {"1:1=RCH|1:5=W1"}},
        {"quoted header names", "\"RCH\",\"LENGTH\"\n", ',', {"1:1=\"RCH\"|1:7=\"LENGTH\""}},
        {"a quoted cell holds the delimiter", "\"1,5\",2\n", ',', {"1:1=\"1,5\"|1:7=2"}},
        {"doubled quotes are one quote", "\"say \"\"hi\"\"\",x\n", ',', {"1:1=\"say \"hi\"\"|1:14=x"}},
        {"a quoted cell holds line ends; the next cell is on the next line",
         "\"a\nb\",c\n2,3\n",
         ',',
         {"1:1=\"a\nb\"|2:4=c", "3:1=2|3:3=3"}},
        {"a quoted cell holds a CRLF", "\"a\r\nb\",c\r\n", ',', {"1:1=\"a\r\nb\"|2:4=c"}},
        {"semicolons", "a;b\n1,5;2\n", ';', {"1:1=a|1:3=b", "2:1=1,5|2:5=2"}},
        {"tabs", "a\tb\n", '\t', {"1:1=a|1:3=b"}},
        {"empty cells", "a,,b,\n", ',', {"1:1=a|1:3=|1:4=b|1:6="}},
        {"an empty line is a row of one empty cell", "a\n\nb\n", ',', {"1:1=a", "2:1=", "3:1=b"}},
        {"blanks after a closing quote are dropped", "\"a\"  ,b\n", ',', {"1:1=\"a\"|1:7=b"}},
        {"a quote inside an unquoted cell is text", "a\"b,c\n", ',', {"1:1=a\"b|1:5=c"}},
        {"text after a closing quote breaks the row", "\"a\"b,c\n", ',', {"1:1=\"ab\"|1:6=c !1:4"}},
        {"a quote never closed breaks the row at its opening", "x,\"abc\n", ',', {"1:1=x|1:3=\"abc\n\" !1:3"}},
        {"nothing at all", "", ',', {}},
    };
    return all;
}

// A case shows as its description in test listings.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class CsvCase : public testing::TestWithParam<Case> {};

TEST_P(CsvCase, ReadsTheRows) {
    const Case& c = GetParam();
    EXPECT_EQ(read_all(c.bytes, c.delimiter), c.rows);
}

// The test names are made from the descriptions, and gtest wants them unique, so two cases must
// not come out with the same name.
INSTANTIATE_TEST_SUITE_P(Tables, CsvCase, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) { return test::case_name(info.param.what); });

// Cells longer than the read buffer, and many rows, come through whole.
TEST(CsvReader, CellsAcrossBufferEnds) {
    std::string bytes = "a,b\n";
    const std::string long_cell(300000, 'x');
    bytes += long_cell + ",\"" + long_cell + "\"\n";
    for (int i = 0; i < 100000; ++i) bytes += std::to_string(i) + ",y\n";
    std::FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    CsvReader csv(::fileno(f), ',');
    CsvRow row;
    ASSERT_TRUE(csv.next(row));
    ASSERT_TRUE(csv.next(row));
    ASSERT_EQ(row.cells.size(), 2u);
    EXPECT_EQ(row.cells[0].text, long_cell);
    EXPECT_EQ(row.cells[1].text, long_cell);
    // The first cell fills columns 1 to 300000 and the comma is 300001. A quoted cell's column is
    // that of its opening quote, not of its first character.
    EXPECT_EQ(row.cells[1].column, 300002);
    long rows = 0;
    while (csv.next(row)) {
        ASSERT_EQ(row.cells.size(), 2u);
        EXPECT_EQ(row.line, rows + 3);
        ++rows;
    }
    EXPECT_EQ(rows, 100000);
    std::fclose(f);
}

// A row may hold MAX_ROW_CHARS characters; past them the row is an error at
// the first character over, and nothing after it is read.
TEST(CsvReader, RowsPastTheBound) {
    const std::size_t max = MAX_ROW_CHARS;
    // Shows whether reading goes on: a row within the bound is followed by this one, while after
    // an error it must not appear.
    const std::string next_row = "\nx,y\n";
    struct Bound {
        const char* what;
        std::string bytes;
        std::size_t rows;  // the rows read, the last with the error if there is one
        long line;         // of the error; 0 for none
        int column;
        // Looked for only when an error is expected.
        const char* says = "a file without line ends?";
    };
    const std::vector<Bound> bounds = {
        {"a cell of the most characters reads", std::string(max, '7') + next_row, 2, 0, 0},
        {"a row of the most characters in many cells reads", std::string(max - 1, ',') + "7" + next_row, 2, 0, 0},
        {"one character more", "a\n" + std::string(max + 1, '7') + next_row, 2, 2, int(max) + 1},
        {"a delimiter past the bound", std::string(max, '7') + ",8" + next_row, 1, 1, int(max) + 1},
        {"empty cells without end", std::string(3 * max, ','), 1, 1, int(max) + 1},
        {"a quote never closed over many lines", "a,\"" + std::string(max, '\n'), 1, long(max) - 2, 1,
         "the quote opened at line 1, column 3 is never closed?"},
        {"text after a closing quote runs past the bound", "\"q\"" + std::string(max, 'x'), 1, 1, int(max) + 1},
    };
    for (const Bound& b : bounds) {
        SCOPED_TRACE(b.what);
        std::FILE* f = std::tmpfile();
        std::fwrite(b.bytes.data(), 1, b.bytes.size(), f);
        std::rewind(f);
        CsvReader csv(::fileno(f), ',');
        CsvRow row;
        std::size_t rows = 0;
        std::string error;
        // Goes on after an error on purpose: the count of rows then proves that nothing follows
        // the broken one.
        while (csv.next(row)) {
            ++rows;
            if (!row.error.empty()) {
                error = row.error;
                EXPECT_EQ(row.error_line, b.line);
                EXPECT_EQ(row.error_column, b.column);
            }
        }
        EXPECT_EQ(rows, b.rows);
        // The places are compared only when a row has an error, so this catches an expected error
        // that never came.
        EXPECT_EQ(error.empty(), b.line == 0) << error;
        if (b.line != 0) {
            EXPECT_NE(error.find("longer than 1,048,576 characters"), std::string::npos) << error;
            EXPECT_NE(error.find(b.says), std::string::npos) << error;
        }
        std::fclose(f);
    }
}

// A file without an end, read to the bound and no further.
TEST(CsvReader, EndlessInputStopsAtTheBound) {
    // Gives zero bytes for ever and no line end, so a reader without a bound would never return
    // from next.
    std::FILE* f = std::fopen("/dev/zero", "rb");
    ASSERT_NE(f, nullptr);
    CsvReader csv(::fileno(f), ',');
    CsvRow row;
    ASSERT_TRUE(csv.next(row));
    EXPECT_EQ(row.error_line, 1);
    EXPECT_EQ(row.error_column, int(MAX_ROW_CHARS) + 1);
    // The rest of the input must not be taken up as a new row.
    EXPECT_FALSE(csv.next(row));
    EXPECT_EQ(csv.error(), 0);
    std::fclose(f);
}

}  // namespace
}  // namespace reachtab::lines
