// reachtab-check on reach files, end to end: each kind of finding with its
// line, column and field, several bad lines in one file, the summary, the
// options that shape the output and the exit statuses.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "check/run_check.hpp"

namespace reachtab::e2e {
namespace {

// The reach line that the cases build on, with no value changed: LENGTH 1.5, ELUP 820, ELDN 790,
// W1 20 and W2 40 among them. It gives no finding on its own, so whatever a case reports comes
// from what the case did to it. It is 77 characters long and has no line end, which the columns of
// the appended texts depend on: three blanks and "note" behind it put the 'n' at column 81. CASES
// uses it while it is being initialized, so it has to stay defined above CASES.
const std::string WORKED = reach_line("1", with_values({}));

// The worked line with the named fields replaced. The values are text and not numbers, so that a
// case can put in what no number would print as, such as "1.5.0" or "--1". A value stands at the
// right end of its field, and the expected columns follow from that: "2x.0" in W1 (columns 30-37)
// takes columns 34 to 37, so its 'x' is found at 35.
std::string changed(std::vector<std::pair<std::string, std::string>> values, const std::string& rch = "1") {
    return reach_line(rch, with_values(values));
}

// What a finding's line says, without the message: line, column, severity
// and kind.
struct Expected {
    // Counted from 1 over all lines of the file, blank ones included.
    long line;
    // Counted from 1 as well. Column 1 also serves findings about the table computed from the
    // line, such as prints-inf or volume-not-growing, which no single field holds.
    int column;
    std::string severity;
    std::string kind;
    // Looked for anywhere in the message, so a case pins only the wording it is about and the rest
    // of the message may change.
    std::string says;  // a piece of the message
};

// One parsed finding line. The fields match those of Expected, apart from the message, which is
// kept whole so that a test can search it for several pieces.
struct Got {
    long line = 0;
    int column = 0;
    std::string severity, kind, message;
};

// Parses "FILE:LINE:COLUMN: SEVERITY: MESSAGE [KIND]" lines; a line of any
// other form fails the test.
std::vector<Got> parse(const std::string& out, const std::string& file) {
    // Stays empty for empty output, which is how a file without findings comes out.
    std::vector<Got> got;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        Got g;
        // The file name is compared as plain text and not by the scan, so a name with a colon or a
        // percent sign in it would do no harm.
        const std::string head = file + ":";
        // One more than the 15 letters the scan may store, for the NUL it puts behind them.
        char severity[16] = {};
        // Set by %n to the number of characters scanned up to the message. %n does not count in
        // sscanf's result, which is why three conversions are asked for below and not four.
        int used = 0;
        // The order of the tests matters. The scan starts head.size() characters into the line,
        // which is inside it only once the prefix has matched, and back() needs a line that is not
        // empty, which the same match ensures.
        if (line.compare(0, head.size(), head) != 0 ||
            std::sscanf(line.c_str() + head.size(), "%ld:%d: %15[a-z]: %n", &g.line, &g.column, severity, &used) != 3 ||
            line.back() != ']' || line.rfind(" [") == std::string::npos) {
            // A failure that does not end the function: ASSERT_ macros return without a value and
            // cannot stand in a function that returns one. The line is left out of the result, so
            // the remaining ones are still parsed.
            ADD_FAILURE() << "not a finding line: " << line;
            continue;
        }
        g.severity = severity;
        // The last " [" opens the kind. Searching from the end keeps a message that has a bracket
        // of its own in one piece.
        const std::size_t open = line.rfind(" [");
        // In "reaches.txt:1:6: warning: LENGTH is 0 [length]" the head takes 12 characters and
        // "1:6: warning: " another 14, so the message starts at offset 26. The bracket's blank is
        // at 37, which leaves 37 - 12 - 14 = 11 characters: "LENGTH is 0".
        g.message = line.substr(head.size() + used, open - head.size() - used);
        // The 3 is the blank and the two brackets around the kind. In the same example the line
        // has 46 characters, and 46 - 37 - 3 = 6 is the length of "length".
        g.kind = line.substr(open + 2, line.size() - open - 3);
        got.push_back(g);
    }
    return got;
}

// One reach file and what the check has to say about it. An empty list of findings is a statement
// too: the check must print nothing and exit with 0.
struct Case {
    // Also the source of the test's name, so it has to differ from the other cases' descriptions.
    const char* what;
    // The test puts "\n" behind each entry, so an entry holds only what comes before that: nothing
    // for an empty line, a final "\r" for a CR LF line end.
    std::vector<std::string> lines;  // the reach file, each with its line end
    std::vector<Expected> findings;  // every one, in order
};

// Findings are listed in the order they are printed: by line, but within a line not by column, as
// where run-together at column 22 comes before implausible-value at column 14. Findings about the
// computed table come last for their line. The entry with a NUL byte gives its length, 21, because
// a string made from the bare literal would end at the NUL; its literal is in two pieces because
// "\0" followed directly by "0" would be read as one octal escape.
const std::vector<Case> CASES = {
    {"a caption line",
     {"  RCH  LENGTH    ELUP    ELDN", WORKED},
     {{1, 3, "error", "bad-character", "'R' cannot stand in RCH (columns 1-5)"}}},
    {"a tab in a field",
     {"    1     1.5 820.0\t790.0    20.0    40.0     3.0    0.05     1.0     1.0"},
     {{1, 20, "error", "bad-character", "a tab cannot stand in ELUP (columns 14-21)"}}},
    {"a letter that is no exponent",
     {changed({{"W1", "2x.0"}})},
     {{1, 35, "error", "bad-character", "'x' cannot stand in W1 (columns 30-37)"}}},
    {"a second decimal point",
     {changed({{"LENGTH", "1.5.0"}})},
     {{1, 12, "error", "bad-character", "'.' cannot stand in LENGTH (columns 6-13)"}}},
    {"an exponent without digits",
     {changed({{"NFP", "1.0E"}})},
     {{1, 77, "error", "bad-character", "'E' cannot stand in NFP (columns 70-77)"}}},
    // Each reads as 0, as in reachtab; the slip is named at the field's
    // first character.
    {"exponents with no digit in front of them",
     {changed({{"ELDN", "--1"}, {"W1", "E5"}, {"W2", "4E1"}})},
     {{1, 27, "warning", "exponent-only", "ELDN (columns 22-29) holds \"--1\", an exponent with no digit in front"},
      {1, 36, "warning", "exponent-only", "W1 (columns 30-37) holds \"E5\""},
      {1, 14, "warning", "implausible-value", "the bed falls 546.7 ft per mi (ELUP 820 ft, ELDN 0 ft"}}},
    {"a decimal point in the reach number",
     {changed({}, "1.")},
     {{1, 5, "error", "bad-character", "'.' cannot stand in RCH (columns 1-5), which holds a whole number"}}},
    {"a NUL byte",
     {std::string("    1     1.5   8\0"
                  "0.0",
                  21)},
     {{1, 18, "error", "bad-character", "byte 0x00 cannot stand in ELUP"}}},
    {"values separated by commas", {"1,1.5,820,790,20,40,3,0.05,1,1"}, {}},
    {"a bad character in a field a comma ends",
     {"1,1.5,8x0,790,20,40,3,0.05,1,1"},
     {{1, 8, "error", "bad-character", "'x' cannot stand in ELUP (columns 7-9, ended by a comma)"}}},
    // The values after the empty field land one field further on.
    {"a comma that leaves a field empty",
     {"    1,1.5,820,790,20,40,3,0.05,1,1"},
     {{1, 6, "warning", "length", "LENGTH (empty: the comma in column 6 ends it) is 0 mi"},
      {1, 11, "warning", "rising-bed", "ELDN (820 ft) is above ELUP (1.5 ft)"},
      {1, 19, "warning", "narrowing-channel", "W2 (20 ft) is below W1 (790 ft)"},
      {1, 25, "warning", "implausible-value",
       "SFP (columns 25-25, ended by a comma) is 3, above the plausible range "
       "(at most 1)"},
      {1, 27, "warning", "implausible-value",
       "NCH (columns 27-30, ended by a comma) is 0.05, below the plausible "
       "range (0.2 to 5): a Manning's n"},
      {1, 1, "warning", "prints-inf", "DISCH"},
      {1, 1, "warning", "volume-not-growing", "VOLUME"}}},
    {"a value one column too wide",
     {"    1     1.51470.5625 1441.0    20.0    40.0     3.0    0.05     1.0     1.0"},
     {{1, 22, "warning", "run-together", "ELUP (columns 14-21) fills all its columns and ELDN (columns 22-29)"},
      // The digit pushed over makes ELDN 51441.
      {1, 22, "warning", "rising-bed", "ELDN (51441 ft) is above ELUP (1470.562 ft)"},
      {1, 14, "warning", "implausible-value", "the bed falls 3.331e+04 ft per mi"}}},
    {"two full fields in a row that are no mistake",
     {changed({{"ELUP", "1470.562"}, {"ELDN", "1441.000"}})},
     {{1, 22, "warning", "run-together", "they read \"1470.562\" and \"1441.000\""}}},
    // One blank too many in front of W1 moves every value after it a column
    // to the right: each field takes the last character of the value before.
    {"a line shifted by a blank in front of W1",
     {WORKED.substr(0, 29) + " " + WORKED.substr(29)},
     {{1, 30, "warning", "shifted-field",
       "from W1 on, the fields hold the tail of one value and the head of the next: a blank too many or a "
       "character missing in or before W1 (columns 30-37)? They read as W1 20 (\"     20.\"), W2 40 (\"0    40.\"), "
       "BKFH 3 (\"0     3.\"), SFP 0 (\"0    0.0\"), NCH 51 (\"5     1.\"), NFP 1 (\"0     1.\"), and \"0\" past "
       "column 77 is ignored"},
      {1, 78, "warning", "past-column-77", "\"0\""},
      {1, 54, "warning", "floodplain-slope", "SFP (columns 54-61) is 0"},
      {1, 62, "warning", "implausible-value", "NCH (columns 62-69) is 51, above the plausible range (0.2 to 5)"},
      {1, 1, "warning", "prints-inf", "AREA at depth 4.000 ft"},
      {1, 1, "warning", "prints-nan", "DISCH at depth 4.000 ft"}}},
    {"a blank in front of the whole line",
     {" " + WORKED},
     {{1, 1, "warning", "shifted-field",
       "from RCH on, the fields hold the tail of one value and the head of the "
       "next: a blank too many or a character missing in or before RCH (columns "
       "1-5)? They read as RCH 0 (\"     \"), LENGTH 11 (\"1     1.\")"},
      {1, 78, "warning", "past-column-77", "\"0\""},
      {1, 1, "error", "first-reach", "the first reach has RCH 0"},
      {1, 54, "warning", "floodplain-slope", "SFP (columns 54-61) is 0"},
      {1, 62, "warning", "implausible-value", "NCH (columns 62-69) is 51"}}},
    {"two numbers apart in one field",
     {changed({{"W2", "59.0 7"}})},
     {{1, 38, "warning", "shifted-field",
       "W2 (columns 38-45) holds two numbers apart, \"  59.0 7\", and reads as 59.07: a value shifted across the "
       "edge of its field?"}}},
    // Read as 1E-1.
    {"two numbers apart, the second with a sign",
     {changed({{"NFP", "1   -1"}})},
     {{1, 70, "warning", "shifted-field",
       "NFP (columns 70-77) holds two numbers apart, \"  1   -1\", and reads as 0.1"},
      {1, 70, "warning", "implausible-value", "NFP (columns 70-77) is 0.1, below the plausible range (0.2 to 5)"}}},
    // Values that fill their fields, as a converter writes them, moved a
    // column to the right by a blank in ELUP: the shift starts at ELUP.
    {"a line of full fields shifted by a blank",
     {"    11.500000 820.0000790.000020.0000040.000003.0000000.0500001.0000001.000000"},
     {{1, 30, "warning", "run-together", "ELDN (columns 22-29) fills all its columns and W1 (columns 30-37)"},
      {1, 14, "warning", "shifted-field",
       "from ELUP on, the fields hold the tail of one value and the head of the next: a blank too many or a "
       "character missing in or before ELUP (columns 14-21)? They read as ELUP 820 (\" 820.000\"), ELDN 790 "
       "(\"0790.000\")"},
      {1, 78, "warning", "past-column-77", "\"0\""}}},
    {"the last value going on past column 77",
     {changed({{"NFP", "1.2"}}) + "5"},
     {{1, 70, "warning", "shifted-field",
       "NFP (columns 70-77) holds \"     1.2\" and its number goes on past column 77 with \"5\", which is ignored: it "
       "reads as 1.2"},
      {1, 78, "warning", "past-column-77", "\"5\""}}},
    {"blanks beside a sign or an exponent letter", {changed({{"LENGTH", "1.5 E1"}, {"ELUP", "+ 820.0"}})}, {}},
    {"a bed that rises downstream",
     {changed({{"ELUP", "790.0"}, {"ELDN", "820.0"}})},
     {{1, 22, "warning", "rising-bed",
       "ELDN (820 ft) is above ELUP (790 ft): the bed rises downstream, but the slope is taken from the "
       "difference's size, so the table is that of the reversed reach"}}},
    {"implausible values",
     {changed({{"LENGTH", "1584.3"}}, "1"), changed({{"LENGTH", "0.0005"}, {"ELDN", "819.99"}}, "2"),
      changed({{"BKFH", "60.0"}}, "3"), changed({{"SFP", "20.0"}}, "4"), changed({{"NCH", "0.035"}}, "5"),
      changed({{"NFP", "10.0"}}, "6"), changed({{"W2", "6000.0"}}, "7"), changed({{"ELDN", "20.0"}}, "8")},
     {{1, 6, "warning", "implausible-value",
       "LENGTH (columns 6-13) is 1584.3 mi, above the plausible range (0.001 to 50 mi): a length in feet or metres "
       "where miles belong? (1584.3 ft is 0.3 mi; --limit LENGTH=LOW:HIGH sets the range)"},
      {2, 6, "warning", "implausible-value",
       "LENGTH (columns 6-13) is 0.0005 mi, below the plausible range (0.001 "
       "to 50 mi)"},
      {3, 46, "warning", "implausible-value",
       "BKFH (columns 46-53) is 60 ft, above the plausible range (at most 50 "
       "ft)"},
      {3, 1, "warning", "prints-stars", "DISCH at depth 240.000 ft"},
      {4, 54, "warning", "implausible-value",
       "SFP (columns 54-61) is 20, above the plausible range (at most 1): a "
       "slope given as run over rise"},
      {5, 62, "warning", "implausible-value",
       "NCH (columns 62-69) is 0.035, below the plausible range (0.2 to 5): "
       "a Manning's n"},
      {6, 70, "warning", "implausible-value", "NFP (columns 70-77) is 10, above the plausible range (0.2 to 5)"},
      {7, 38, "warning", "implausible-value",
       "W2 (columns 38-45) is 6000 ft, above the plausible range (at most "
       "5000 ft)"},
      {8, 14, "warning", "implausible-value",
       "the bed falls 533.3 ft per mi (ELUP 820 ft, ELDN 20 ft, LENGTH 1.5 "
       "mi), above the plausible range (at most 500 ft per mi)"}}},
    {"values at the ends of their plausible ranges",
     {changed({{"LENGTH", "50"}, {"BKFH", "50"}, {"SFP", "1"}, {"NCH", "0.2"}, {"NFP", "5"}}),
      changed({{"LENGTH", "0.001"}, {"ELDN", "819.9"}, {"W2", "5000"}, {"NCH", "5"}, {"NFP", "0.2"}}, "2")},
     {}},
    {"text after column 77",
     {WORKED + "   note"},
     {{1, 81, "warning", "past-column-77", "text after column 77 is ignored: \"note\""}}},
    {"blanks after column 77", {WORKED + "      "}, {}},
    // The whole line is looked at, however long.
    {"text far after column 77",
     {WORKED + std::string(1000, ' ') + "x"},
     {{1, 1078, "warning", "past-column-77", "'x' at column 1078 of a line of 1078 characters"}}},
    {"text after column 1024 of a blank line",
     {std::string(1024, ' ') + "x"},
     {{1, 1, "warning", "blank-line", "reachtab skips it"},
      {1, 1025, "warning", "past-column-77", "'x' at column 1025"}}},
    {"text at the end of a line of three million characters",
     {WORKED + std::string(3000000, ' ') + "x"},
     {{1, 3000078, "warning", "past-column-77", "'x' at column 3000078 of a line of 3000078 characters"}}},
    {"a long line of blanks with a CR LF line end", {WORKED + std::string(2000, ' ') + "\r"}, {}},
    {"blank lines inside and at the end",
     {WORKED, "", changed({}, "2"), "   "},
     {{2, 1, "warning", "blank-line", "reachtab skips it"}, {4, 1, "warning", "blank-line", "reachtab skips it"}}},
    {"reach numbers of 0 or less after the first",
     {WORKED, changed({}, "0"), changed({}, "-3")},
     {{2, 1, "warning", "reach-number", "RCH is 0"}, {3, 1, "warning", "reach-number", "RCH is -3"}}},
    // Once the run has stopped, no line after it is where reachtab writes,
    // skips or stops.
    {"lines after the line reachtab stops at",
     {"x", changed({}, "0"), "", changed({}, "10000"), "y"},
     {{1, 1, "error", "bad-character",
       "'x' cannot stand in RCH (columns 1-5), which holds a whole number; reachtab "
       "stops at this line"},
      {2, 1, "warning", "reach-number",
       "RCH is 0: a reach number of 0 or less names no reach (reachtab stops "
       "before this line)"},
      {3, 1, "warning", "blank-line", "blank line (reachtab stops before it)"},
      {4, 1, "warning", "reach-number-wide",
       "a block for it would open as FTABLE **** (reachtab stops before this "
       "line)"},
      {5, 1, "error", "bad-character", "'y' cannot stand in RCH (columns 1-5), which holds a whole number"}}},
    {"a first reach number of 0",
     {changed({}, "0"), changed({}, "2")},
     {{1, 1, "error", "first-reach", "reachtab ends here without writing any table"}}},
    {"a reach number the block header cannot show",
     {changed({}, "10000")},
     {{1, 1, "warning", "reach-number-wide", "FTABLE ****"}}},
    {"a repeated reach number",
     {WORKED, changed({}, "2"), WORKED},
     {{3, 1, "warning", "reach-number-repeated", "RCH 1 is repeated: line 1 has it already"}}},
    {"a zero length",
     {changed({{"LENGTH", "0"}})},
     {{1, 6, "warning", "length", "LENGTH (columns 6-13) is 0 mi"},
      {1, 1, "warning", "prints-inf", "18 fields printed as inf, the first DISCH at depth 0.250 ft"},
      {1, 1, "warning", "volume-not-growing", "VOLUME of reach 1 does not grow with depth on 18 of 18 rows"}}},
    {"equal bed elevations",
     {changed({{"ELDN", "820.0"}})},
     {{1, 14, "warning", "flat-bed", "ELUP and ELDN are both 820 ft"},
      {1, 1, "warning", "prints-inf", "the first FLO-THRU at depth 0.250 ft"},
      {1, 1, "warning", "discharge-not-growing", "DISCH of reach 1 does not grow with depth on 18 of 18 rows"}}},
    {"a zero bank-full height",
     {changed({{"BKFH", "0"}})},
     {{1, 46, "warning", "bank-full-height", "BKFH (columns 46-53) is 0 ft"},
      {1, 1, "warning", "prints-nan", "printed as nan"},
      {1, 1, "warning", "volume-not-growing", "does not grow"}}},
    {"a zero floodplain slope",
     {changed({{"SFP", "0"}})},
     {{1, 54, "warning", "floodplain-slope", "SFP (columns 54-61) is 0"},
      {1, 1, "warning", "prints-inf", "the first AREA at depth 4.000 ft (row 11)"},
      {1, 1, "warning", "prints-nan", "the first DISCH at depth 4.000 ft (row 11)"}}},
    {"a zero channel multiplier",
     {changed({{"NCH", "0"}})},
     {{1, 62, "warning", "multiplier", "NCH (columns 62-69) is 0"},
      {1, 1, "warning", "prints-inf", "DISCH at depth 0.250 ft"}}},
    {"a negative floodplain multiplier",
     {changed({{"NFP", "-1"}})},
     {{1, 70, "warning", "multiplier", "NFP (columns 70-77) is -1"},
      {1, 1, "warning", "discharge-not-growing", "the first at depth 9.000 ft (row 16)"}}},
    {"a negative bed width",
     {changed({{"W1", "-5"}})},
     {{1, 30, "warning", "negative-width", "W1 (columns 30-37) is -5 ft"},
      {1, 1, "warning", "prints-nan", "DISCH at depth 0.500 ft"},
      {1, 1, "warning", "volume-not-growing", "-0.14 after 0"},
      {1, 1, "warning", "discharge-not-growing", "-0.81 after 0"}}},
    {"a channel that narrows upward",
     {changed({{"W2", "10.0"}})},
     {{1, 38, "warning", "narrowing-channel", "W2 (10 ft) is below W1 (20 ft)"}}},
    {"values too wide for the table's fields",
     {changed({{"W1", "1E7"}, {"W2", "1E7"}})},
     {{1, 30, "warning", "implausible-value",
       "W1 (columns 30-37) is 1e+07 ft, above the plausible range (at most "
       "5000 ft)"},
      {1, 38, "warning", "implausible-value", "W2 (columns 38-45) is 1e+07 ft"},
      {1, 1, "warning", "prints-stars", "41 fields printed as a row of *, the first AREA at depth 0.250 ft"}}},
    {"CR LF line ends", {WORKED + "\r", changed({}, "2") + "\r"}, {}},
};

// Shown by its description in test listings, not as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// Has no state of its own: it only ties the test body below to the list of cases, and each case
// makes its own files.
class ReachFileCases : public ::testing::TestWithParam<Case> {};

// Runs the check on one case's file and compares the findings one by one, in order, then the exit
// status. Position, severity and kind must match exactly, the message only in the piece the case
// names.
TEST_P(ReachFileCases, EachFindingWithItsLineAndColumn) {
    const Case& c = GetParam();
    Scratch scratch;
    std::string text;
    // The line end is added for the last line too, so none of these files ends in the middle of a
    // line.
    for (const std::string& l : c.lines) text += l + "\n";
    scratch.write("reaches.txt", text);
    const CheckResult r = run_check(scratch, {"reaches.txt"});
    const std::vector<Got> got = parse(r.out, "reaches.txt");
    // Ends the test on a mismatch, since the loop below takes an index into one list and uses it
    // in the other. The whole output is shown, because the count alone would not tell which
    // finding is missing or extra.
    ASSERT_EQ(got.size(), c.findings.size()) << r.out;
    for (std::size_t i = 0; i < got.size(); ++i) {
        const Expected& e = c.findings[i];
        // Compared as one tuple, so that a finding that has moved is reported once and not once
        // for each field.
        EXPECT_EQ(std::tie(got[i].line, got[i].column, got[i].severity, got[i].kind),
                  std::tie(e.line, e.column, e.severity, e.kind))
            << r.out;
        EXPECT_NE(got[i].message.find(e.says), std::string::npos) << got[i].message;
    }
    // Warnings count as much as errors here: a line whose only finding is text after column 77
    // gives status 1, and 0 is left for files without any finding.
    EXPECT_EQ(r.status, c.findings.empty() ? 0 : 1) << r.err;
}

// GoogleTest takes only letters, digits and underscores in a case's name and wants each name once,
// so the descriptions go through test_name first.
INSTANTIATE_TEST_SUITE_P(Check, ReachFileCases, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& info) { return test_name(info.param.what); });

// The example file must pass without even a warning. REACHTAB_EXAMPLES has to be a string literal,
// as it is joined to the file name by the compiler.
TEST(ReachFileCheck, TheExampleIsClean) {
    Scratch scratch;
    const CheckResult r = run_check(scratch, {REACHTAB_EXAMPLES "/reaches.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    // The summary goes to the error stream and is printed without findings too, so the empty
    // output above does not mean that the check had nothing to read.
    EXPECT_NE(r.err.find("4 reaches read, 4 would be tabulated: no findings"), std::string::npos) << r.err;
}

// The usual mistakes together: a caption line, a tab, a value one column too
// wide, a zero slope and a trailing blank line, each named where it stands.
// reachtab stops at the caption, so the reaches after it have no table to
// find fault with.
TEST(ReachFileCheck, NamesEveryMistakeOfAFile) {
    Scratch scratch;
    scratch.write("reaches.txt", "  RCH  LENGTH    ELUP    ELDN      W1      W2    BKFH     SFP     NCH     NFP\n" +
                                     WORKED + "\n" +
                                     "    2     2.3   790.0\t771.5    35.0    60.0     4.5    0.02     1.2     1.5\n" +
                                     "    3    0.851470.5625 1441.0    12.0    18.0     2.0    0.10    0.85     1.0\n" +
                                     changed({{"ELUP", "768.0"}, {"ELDN", "768.0"}}, "4") + "\n" + "\n");
    const CheckResult r = run_check(scratch, {"reaches.txt"});
    EXPECT_EQ(r.status, 1);
    std::vector<std::tuple<long, int, std::string>> where;
    // The messages are left out: this test is about which mistakes are named and where they stand.
    for (const Got& g : parse(r.out, "reaches.txt")) where.emplace_back(g.line, g.column, g.kind);
    const std::vector<std::tuple<long, int, std::string>> expected = {
        {1, 3, "bad-character"},      {3, 22, "bad-character"}, {4, 22, "run-together"}, {4, 22, "rising-bed"},
        {4, 14, "implausible-value"}, {5, 14, "flat-bed"},      {6, 1, "blank-line"},
    };
    EXPECT_EQ(where, expected) << r.out;
}

TEST(ReachFileCheck, ReportsEveryBadLineAndWhereTheProgramStops) {
    Scratch scratch;
    scratch.write("reaches.txt", WORKED + "\n" + changed({{"W1", "2O.0"}}, "2") + "\n" + changed({}, "3") + "\n" +
                                     "    4  one mile\n" + changed({}, "5") + "\n" + "  END\n");
    const CheckResult r = run_check(scratch, {"reaches.txt"});
    EXPECT_EQ(r.status, 1);
    const std::vector<Got> got = parse(r.out, "reaches.txt");
    // The lines below index the first three findings, so the test must not go on with fewer.
    ASSERT_EQ(got.size(), 3u) << r.out;
    EXPECT_EQ(std::tie(got[0].line, got[0].column), std::make_tuple(2L, 35)) << r.out;
    EXPECT_EQ(std::tie(got[1].line, got[1].column), std::make_tuple(4L, 8)) << r.out;
    EXPECT_EQ(std::tie(got[2].line, got[2].column), std::make_tuple(6L, 3)) << r.out;
    // Only the first is where the program stops; it never reads the others.
    EXPECT_NE(got[0].message.find("reachtab stops at this line"), std::string::npos);
    EXPECT_EQ(got[1].message.find("reachtab stops"), std::string::npos);
    for (const Got& g : {got[1], got[2]})
        EXPECT_NE(g.message.find("; reachtab never reads this line"), std::string::npos) << g.message;
    EXPECT_NE(r.err.find("reaches.txt: 3 reaches read, 1 would be tabulated (reachtab stops at line 2): 3 errors, "
                         "0 warnings\n  bad-character"),
              std::string::npos)
        << r.err;
}

// Where the check says reachtab stops and how many blocks it says are
// written, against reachtab's own run of the same file: in the summary, in
// the report, and in no message of a line after the stop, whose reach has
// no table.
TEST(ReachFileCheck, StopLineAndBlocksAreWhatReachtabDoes) {
    const struct {
        const char* what;
        std::string bytes;
        long stop_line;  // 0: the run ends at the end of the file
        // The number of blocks, expected three times over: in the summary, in the report and in
        // the tables reachtab itself writes.
        long tabulated;
    } cases[] = {
        {"a bad first line and a reach 0 after it", "x\n    0\n", 1, 0},
        {"blank lines, a bad line and a reach 0", "\n\nxx\n    0\n", 3, 0},
        {"a bad line after a reach, then a reach 0", WORKED + "\nx\n    0\n", 2, 1},
        {"a first reach 0, then a bad line", changed({}, "0") + "\nx\n" + WORKED + "\n", 1, 0},
        {"a reach 0 after the first", WORKED + "\n" + changed({}, "0") + "\n", 0, 2},
        {"a bad line after blank lines and a reach", WORKED + "\n\n\n y\n" + WORKED + "\n", 4, 1},
    };
    for (const auto& c : cases) {
        // Names the case in each failure of this pass, as the cases share the checks below.
        SCOPED_TRACE(c.what);
        Scratch scratch;
        scratch.write("reaches.txt", c.bytes);
        const CheckResult r = run_check(scratch, {"--report", "report.html", "reaches.txt"});
        // Empty when the run reaches the end of the file. The text searched for ends in a colon or
        // a full stop, so for such a case it is "2 would be tabulated:", and a summary that
        // claimed a stop would not match it.
        const std::string stops =
            c.stop_line > 0 ? " (reachtab stops at line " + std::to_string(c.stop_line) + ")" : std::string();
        const std::string summary = std::to_string(c.tabulated) + " would be tabulated" + stops + ":";
        EXPECT_NE(r.err.find(summary), std::string::npos) << r.err;
        // The report is made in the same run as the summary, so both describe the same reading of
        // the file.
        const std::string page = scratch.read("report.html");
        EXPECT_NE(page.find(std::to_string(c.tabulated) + " would be tabulated" + stops + ".</p>"), std::string::npos);
        for (const Got& g : parse(r.out, "reaches.txt")) {
            // Findings up to and including the stop line may say what reachtab does there. Only
            // later ones are held to the rules below, and without a stop there are none.
            if (c.stop_line == 0 || g.line <= c.stop_line) continue;
            for (const char* claim : {"reachtab stops at", "reachtab writes", "reachtab ends here", "reachtab skips"})
                EXPECT_EQ(g.message.find(claim), std::string::npos) << g.line << ": " << g.message;
            // It says that reachtab never reads the line, and finds no fault
            // with a table reachtab never makes.
            EXPECT_TRUE(g.message.find("reachtab never reads this line") != std::string::npos ||
                        g.message.find("reachtab stops before") != std::string::npos)
                << g.line << ": " << g.message;
            // With a start position of 0, rfind can match only at the beginning, so this asks that
            // the kind does not start with "prints-". Those kinds describe printed table values,
            // and a reach after the stop has none.
            EXPECT_NE(g.kind.rfind("prints-", 0), 0u) << g.line << ": " << g.message;
        }

        // Here the expected numbers are held against the program itself, so the check and this
        // list cannot agree on something reachtab does not do.
        write_tables_with_reachtab(scratch, "reaches.txt", "tables.txt");
        const std::string tables = scratch.read("tables.txt");
        long blocks = 0;
        // Counts the opening lines of the blocks. The two blanks are part of the search: in a
        // closing line such as "  END FTABLE900" only one blank stands before the word, so it is
        // not counted.
        for (std::size_t at = tables.find("  FTABLE"); at != std::string::npos; at = tables.find("  FTABLE", at + 1))
            ++blocks;
        EXPECT_EQ(blocks, c.tabulated) << "reachtab wrote " << blocks << " blocks";
    }
}

TEST(ReachFileCheck, QuietAndMaxShapeTheOutputNotTheCounts) {
    Scratch scratch;
    scratch.write("reaches.txt", WORKED + "\n\n\n\n" + changed({}, "0") + "\n");
    const CheckResult all = run_check(scratch, {"reaches.txt"});
    EXPECT_EQ(parse(all.out, "reaches.txt").size(), 4u) << all.out;

    // The limit holds for each kind by itself: one of the three blank lines is shown and the
    // single reach-number as well, so two findings are left and not one.
    const CheckResult capped = run_check(scratch, {"--max", "1", "reaches.txt"});
    const std::vector<Got> got = parse(capped.out, "reaches.txt");
    ASSERT_EQ(got.size(), 2u) << capped.out;
    EXPECT_EQ(got[0].kind, "blank-line");
    EXPECT_EQ(got[1].kind, "reach-number");
    EXPECT_NE(capped.err.find("blank-line                    3 warnings (1 shown)"), std::string::npos) << capped.err;

    // With no findings printed, the status and the summary are all a caller has to go by, so both
    // must still tell of the four warnings.
    const CheckResult quiet = run_check(scratch, {"-q", "reaches.txt"});
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.status, 1);
    EXPECT_NE(quiet.err.find("0 errors, 4 warnings"), std::string::npos) << quiet.err;
}

TEST(ReachFileCheck, UsageAndFileErrorsExitWithTwo) {
    Scratch scratch;
    scratch.write("reaches.txt", WORKED + "\n");
    scratch.make_dir("folder");
    // Apart from the empty argument list, each entry names a good reach file and spoils one other
    // thing, or names a reach file that cannot be read. In the ranges, "2:1" has its ends the
    // wrong way round, "1:inf" has an end that is not finite and "1" has no colon. A range with an
    // end left empty is not among them: it is allowed and means no limit on that side.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--no-such-option", "reaches.txt"},
        {"--max", "many", "reaches.txt"},
        {"--charts=-1", "reaches.txt"},
        {"--reach", "1,,2", "reaches.txt"},
        {"reaches.txt", "tables.txt", "third.txt"},
        {"missing.txt"},
        {"folder"},
        {"reaches.txt", "missing-tables.txt"},
        {"reaches.txt", "folder"},
        {"--report", "folder/no/such/place.html", "reaches.txt"},
        {"--limit", "LENGTH", "reaches.txt"},
        {"--limit", "DEPTH=1:2", "reaches.txt"},
        {"--limit", "LENGTH=2:1", "reaches.txt"},
        {"--limit", "LENGTH=one:2", "reaches.txt"},
        {"--limit", "LENGTH=1:inf", "reaches.txt"},
        {"--limit", "LENGTH=1", "reaches.txt"},
    };
    for (const auto& args : bad) {
        const CheckResult r = run_check(scratch, args);
        // The arguments joined into one line, to tell in a failure which entry it was.
        std::string line;
        for (const auto& a : args) line += a + " ";
        // Status 2 is kept apart from 1, so that a script can tell a check that could not run from
        // a file with findings.
        EXPECT_EQ(r.status, 2) << line << "\n" << r.err;
        EXPECT_NE(r.err.find("reachtab-check: "), std::string::npos) << line << "\n" << r.err;
        // Refused before any finding, a folder as the table file included.
        EXPECT_EQ(r.out, "") << line;
    }
    // The whole error text is compared, so nothing else may be printed with it. The reason at its
    // end is the system's own text for the error.
    const CheckResult folder = run_check(scratch, {"reaches.txt", "folder"});
    EXPECT_EQ(folder.err, "reachtab-check: cannot open folder: Is a directory\n");
}

// --limit sets one range and leaves the others as they are.
TEST(ReachFileCheck, LimitChangesOneRange) {
    Scratch scratch;
    // One line with two values out of range by default: LENGTH 1584.3 is above 50 and NCH 0.035 is
    // below 0.2. Each case moves one or more ranges and lists what is still found.
    scratch.write("reaches.txt", changed({{"LENGTH", "1584.3"}, {"NCH", "0.035"}}) + "\n");
    // An empty end is open, so "LENGTH=:2000" lets 1584.3 pass and leaves only NCH, while "NCH=:"
    // accepts any value there. Field names are taken in either case. FALL is no field but the drop
    // in the bed over the length: 30 ft over 1584.3 mi is 0.01894 ft per mi, which passes by
    // default, as only an upper limit is set, and fails once 25 is the least allowed.
    const struct {
        std::vector<std::string> limits;
        std::vector<std::string> says;  // a piece of each finding's message, in order
    } cases[] = {
        {{},
         {"LENGTH (columns 6-13) is 1584.3 mi, above the plausible range (0.001 to 50 mi)",
          "NCH (columns 62-69) is 0.035, below the plausible range (0.2 to 5)"}},
        {{"--limit", "LENGTH=:2000"}, {"NCH (columns 62-69) is 0.035"}},
        {{"--limit=length=0.001:", "--limit", "Nch=0.01:5"}, {}},
        {{"--limit", "LENGTH=:1000", "--limit", "NCH=:"},
         {"is 1584.3 mi, above the plausible range (at most 1000 mi)"}},
        {{"--limit", "W1=30:"},
         {"is 1584.3 mi", "W1 (columns 30-37) is 20 ft, below the plausible range (at least 30 ft)", "NCH"}},
        {{"--limit", "FALL=25:"},
         {"is 1584.3 mi", "NCH",
          "the bed falls 0.01894 ft per mi (ELUP 820 ft, ELDN 790 ft, LENGTH 1584.3 mi), below "
          "the plausible range (at least 25 ft per mi) (--limit FALL"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.limits;
        args.push_back("reaches.txt");
        const CheckResult r = run_check(scratch, args);
        const std::vector<Got> got = parse(r.out, "reaches.txt");
        // Guards the indexing of c.says below. An extra finding would mean that a range not named
        // in the options had changed.
        ASSERT_EQ(got.size(), c.says.size()) << r.out;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].kind, "implausible-value");
            EXPECT_NE(got[i].message.find(c.says[i]), std::string::npos) << got[i].message;
        }
        EXPECT_EQ(r.status, c.says.empty() ? 0 : 1) << r.err;
    }
}

// Both options work without a reach file and end with 0, although an empty argument list is an
// error.
TEST(ReachFileCheck, HelpAndVersion) {
    Scratch scratch;
    const CheckResult help = run_check(scratch, {"--help"});
    EXPECT_EQ(help.status, 0);
    // Must be the first line of the output, and on the standard output, not on the error stream
    // where the usage errors go.
    EXPECT_EQ(help.out.rfind("Usage: reachtab-check [OPTION]... REACHFILE [TABLEFILE | MODELINPUT]\n", 0), 0u)
        << help.out;
    EXPECT_NE(help.out.find("--report=FILE"), std::string::npos);
    // The help lists the default ranges, the same ones the findings quote. A change of a default
    // has to be followed here and in the expected messages above.
    EXPECT_NE(help.out.find("  LENGTH   0.001 to 50 mi\n"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("  FALL     at most 500 ft per mi\n"), std::string::npos) << help.out;
    const CheckResult version = run_check(scratch, {"--version"});
    EXPECT_EQ(version.status, 0);
    // Only the program's name is compared, so a new version number needs no change here.
    EXPECT_EQ(version.out.rfind("reachtab-check ", 0), 0u) << version.out;
}

}  // namespace
}  // namespace reachtab::e2e
