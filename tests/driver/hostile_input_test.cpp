// Reach files and console answers no operator means to write: binary bytes,
// NULs, lines of tens of kilobytes, lines of nothing but commas, signs and
// exponent letters, numbers beyond the range of a float, odd line ends, and
// answer streams of random characters. Thousands of them are generated from
// fixed seeds. Whatever comes in, a run either ends normally or takes the
// fatal path with its exact report; it never hangs or dies another way, and
// it leaves only complete blocks and no stray file behind.
//
// The outcome of each reach file is predicted in-process with the
// production code: the file is cut into lines as the program reads them,
// each line is converted by the program's own reach-line reader, and the
// expected echo lines and blocks are written by its own table writer
// through a unit of the runtime. A fault in a conversion or in rendering
// therefore shows on both sides alike and passes here; those have tests of
// their own against hand-worked values. What this test catches is a crash,
// a hang, a wrong way of ending or a wrong report, a line lost or doubled on
// the way out, a table file left uncut, and a stray file.

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/echo.hpp"
#include "hydraulics/hydraulics.hpp"
#include "reach/reach_reader.hpp"
#include "runtime/units.hpp"
#include "support/run_program.hpp"
#include "support/temp_file.hpp"
#include "table/table_writer.hpp"

namespace reachtab::e2e {
namespace {

using namespace std::literals;

const std::string ANSWERS = "reach.txt\ntables.txt\n";
// Longer than the blocks of most files, so that a table file left uncut shows.
const std::string OLD_TABLE = std::string(5000, 'x');
// A run is a fork and an exec and some milliseconds of work; a hang shows
// long before this.
constexpr milliseconds RUN_TIMEOUT{5000};
// A shard stops after this many failing cases: one fault shows in all of them.
constexpr int FAILURES_SHOWN = 3;

const std::string FMT_REPORT = fmt_report("reach.txt");

// ---------------------------------------------------------------------------
// Showing a failing input so that it can be pasted into the table of fixed
// cases: a C++ expression of string literals, long runs of one byte written
// as std::string(count, byte).

std::string escaped_byte(unsigned char c) {
    switch (c) {
        case '\n': return "\\n";
        case '\r': return "\\r";
        case '\t': return "\\t";
        case '"': return "\\\"";
        case '\\': return "\\\\";
        default: break;
    }
    if (c >= 0x20 && c < 0x7f) return std::string(1, static_cast<char>(c));
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02x", c);
    return buf;
}

std::string shown(std::string_view bytes) {
    std::string out = "\"";
    bool after_hex = false;  // a hex escape would swallow a following hex digit
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t run = 1;
        while (i + run < bytes.size() && bytes[i + run] == bytes[i]) ++run;
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (run >= 16) {
            out +=
                "\"s + std::string(" + std::to_string(run) + ", '" + (c == '\'' ? "\\'" : escaped_byte(c)) + "') + \"";
            after_hex = false;
            i += run;
            continue;
        }
        std::string e = escaped_byte(c);
        if (after_hex && std::isxdigit(c)) out += "\" \"";
        after_hex = e.size() == 4 && e[1] == 'x';
        out += e;
        ++i;
    }
    return out + "\"s";
}

// Where two texts part, with a little of each from there on.
std::string first_difference(std::string_view expected, std::string_view actual) {
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    auto around = [at](std::string_view s) { return shown(s.substr(at < s.size() ? at : s.size(), 60)); };
    std::ostringstream s;
    s << "lengths " << expected.size() << " expected, " << actual.size() << " actual; first difference at byte " << at
      << ": expected " << around(expected) << ", actual " << around(actual);
    return s.str();
}

// ---------------------------------------------------------------------------
// The expected run of a reach file.

// The reach file's lines as the program takes them: a line feed ends a line
// and a carriage return right in front of it belongs to the line end; the
// last piece without a line feed is a line when something other than blanks
// remains of it once a carriage return at its end is taken as line end.
std::vector<std::string_view> reach_lines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    auto without_cr = [](std::string_view s) { return !s.empty() && s.back() == '\r' ? s.substr(0, s.size() - 1) : s; };
    std::size_t start = 0;
    for (std::size_t nl; (nl = bytes.find('\n', start)) != std::string_view::npos; start = nl + 1)
        lines.push_back(without_cr(bytes.substr(start, nl - start)));
    std::string_view last = without_cr(bytes.substr(start));
    if (last.find_first_not_of(' ') != std::string_view::npos) lines.push_back(last);
    return lines;
}

struct Expected {
    bool fatal = false;                // the run ends with the fmt report
    std::vector<ReachRecord> reaches;  // echoed and tabled, in order
};

Expected predict(std::string_view reach_file) {
    Expected e;
    const std::vector<std::string_view> lines = reach_lines(reach_file);
    bool first = true;
    for (std::string_view line : lines) {
        if (is_blank_line(line)) continue;  // carries no reach
        ReachRecord reach;
        if (convert_reach_line(line, reach) != 0) {
            e.fatal = true;
            break;
        }
        // Only a positive first reach number starts the run.
        if (first && reach.RCH <= 0) break;
        first = false;
        e.reaches.push_back(reach);
    }
    return e;
}

constexpr int SCRATCH_UNIT = 7;

std::string echoes_of(const std::vector<ReachRecord>& reaches) {
    return support::through_unit(SCRATCH_UNIT, [&](int unit) {
        for (const ReachRecord& r : reaches) echo_reach(r, unit);
    });
}

std::string blocks_of(const std::vector<ReachRecord>& reaches) {
    return support::through_unit(SCRATCH_UNIT, [&](int unit) {
        for (const ReachRecord& r : reaches) write_reach_block(unit, compute_table(r));
    });
}

struct ReachCase {
    std::string reach_file;
    std::optional<std::string> old_table;  // a table file that is there before the run
};

// Runs the program on the case; empty when everything is as predicted, else
// what differs.
std::string misbehaviour(const ReachCase& c) {
    Scratch scratch;
    scratch.write("reach.txt", c.reach_file);
    if (c.old_table) scratch.write("tables.txt", *c.old_table);

    Result r = run_program(scratch, {.stdin_bytes = ANSWERS, .timeout = RUN_TIMEOUT});

    const Expected e = predict(c.reach_file);
    std::string out = questions(1, 1);
    if (!e.reaches.empty()) out += std::string(CAPTION) + echoes_of(e.reaches);
    // A run that writes no block leaves the table file as it found it.
    const std::string table = e.reaches.empty() ? c.old_table.value_or("") : blocks_of(e.reaches);

    std::ostringstream s;
    if (e.fatal ? !r.died_of(SIGABRT) || r.err != FMT_REPORT : !r.ended_normally(0) || !r.err.empty())
        s << "expected " << (e.fatal ? "the fmt report and SIGABRT" : "exit status 0 and no error text") << ", got "
          << describe(r) << "\n";
    if (r.out != out) s << "console: " << first_difference(out, r.out) << "\n";
    if (scratch.list() != std::vector<std::string>{"reach.txt", "tables.txt"}) {
        s << "files left:";
        for (const std::string& f : scratch.list()) s << " " << shown(f);
        s << "\n";
    } else {
        if (const std::string t = scratch.read("tables.txt"); t != table)
            s << "table file: " << first_difference(table, t) << "\n";
        if (scratch.read("reach.txt") != c.reach_file) s << "the reach file was changed\n";
    }
    if (s.str().empty()) return {};
    s << "expected " << e.reaches.size() << " reaches" << (e.fatal ? " then the fmt report" : "");
    return s.str();
}

// ---------------------------------------------------------------------------
// Generated reach files.

class Rng {
public:
    explicit Rng(std::uint64_t seed) : engine_(seed) {}
    // 0 to n - 1; the modulo is plain so the same seed gives the same file
    // with any standard library.
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(engine_() % n); }
    bool percent(int p) { return below(100) < static_cast<std::size_t>(p); }
    double uniform(double lo, double hi) { return lo + (hi - lo) * static_cast<double>(engine_() >> 11) * 0x1p-53; }
    template <class T, std::size_t N>
    const T& pick(const T (&items)[N]) {
        return items[below(N)];
    }
    template <class T>
    T pick(std::initializer_list<T> items) {
        return items.begin()[below(items.size())];
    }

private:
    std::mt19937_64 engine_;
};

// The reach number, right-justified in its five columns.
std::string reach_number(int rch) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%5d", rch);
    return buf;
}

// A real in eight columns, in one of the forms an operator might use: as
// many decimals as fit, no decimal point, or an exponent with E, D or d.
std::string real_field(Rng& rng, double v) {
    char buf[64];
    const std::size_t form = rng.below(6);
    if (form == 0) {
        std::snprintf(buf, sizeof buf, "%8.0f", v);
        std::string f = buf;
        if (f.size() == 8) return f;
    } else if (form == 1) {
        std::snprintf(buf, sizeof buf, "%8.2E", v);
        std::string f = buf;
        if (f.size() == 8) {
            f[f.find('E')] = rng.pick({'E', 'e', 'D', 'd'});
            return f;
        }
    }
    for (int decimals = 4; decimals >= 0; --decimals) {
        std::snprintf(buf, sizeof buf, "%8.*f", decimals, v);
        if (std::string_view(buf).size() <= 8) return buf;
    }
    return "       0";
}

// A reach line with values of the ranges reaches have, sometimes separated
// by commas instead of standing in their columns.
std::string random_reach_line(Rng& rng, int rch) {
    const double elup = rng.uniform(0, 5000);
    const double w1 = rng.uniform(0.5, 300);
    const double values[9] = {rng.uniform(0.05, 30),      elup,
                              elup - rng.uniform(0, 100), w1,
                              w1 + rng.uniform(0, 300),   rng.uniform(0.3, 25),
                              rng.uniform(0.001, 1),      rng.uniform(0.3, 3),
                              rng.uniform(0.3, 3)};
    const bool commas = rng.percent(15);
    std::string line = commas ? std::to_string(rch) : reach_number(rch);
    for (double v : values) {
        std::string f = real_field(rng, v);
        if (commas) {
            f.erase(0, f.find_first_not_of(' '));
            line += "," + f;
        } else {
            line += f;
        }
    }
    return line;
}

std::string random_bytes(Rng& rng, std::size_t n, std::string_view alphabet = {}) {
    std::string s(n, '\0');
    for (char& c : s) c = alphabet.empty() ? static_cast<char>(rng.below(256)) : alphabet[rng.below(alphabet.size())];
    return s;
}

// The worked example with its reach number and with fields put in its
// columns: a field index of 0 is the reach number, 1 to 9 the reals.
std::string with_field(std::string line, int field, std::string_view text) {
    const std::size_t start = field == 0 ? 0 : 5 + 8 * static_cast<std::size_t>(field - 1);
    const std::size_t width = field == 0 ? 5 : 8;
    std::string padded(width, ' ');
    const std::size_t n = text.size() < width ? text.size() : width;
    padded.replace(width - n, n, text.substr(0, n));
    line.replace(start, width, padded);
    return line;
}

std::string worked(int rch) {
    std::string line = worked_line(rch);
    line.pop_back();  // the line end is chosen separately
    return line;
}

const char* const EXTREME_REALS[] = {"1E38",      "1E39",     "-1E39",    "1E-45",   "1E-50", "99999999",
                                     "3.4028E38", "3.403E38", "1.4E-45",  "7E-46",   "1D308", "1E309",
                                     "1E-400",    "-0",       "-0.0E-0",  "+.",      ".",     "1.E1",
                                     "1-45",      "1+39",     "0.000001", "-99999E9"};
const char* const EXTREME_NUMBERS[] = {"99999", "-9999", "00001", "+", "-", " 1 2 ", "+0", "-0", "1e1", "9 9 9"};

// One line that a reach file should not hold, without its line end.
std::string hostile_line(Rng& rng) {
    switch (rng.below(11)) {
        case 0: return random_bytes(rng, 1 + rng.below(120));
        case 1: {
            if (rng.percent(40)) return std::string(1 + rng.below(90), '\0');
            std::string line = worked(static_cast<int>(1 + rng.below(50)));
            for (std::size_t k = 1 + rng.below(3); k > 0; --k) line[rng.below(line.size())] = '\0';
            return line;
        }
        case 2: {
            // Tens of kilobytes, at times more than one read of the file
            // brings; what stands after column 77 must not matter.
            const std::size_t n = 10000 + rng.below(70000);
            std::string tail = rng.percent(50) ? std::string(n, rng.percent(50) ? ' ' : 'x') : random_bytes(rng, n);
            for (char& c : tail)
                if (c == '\n') c = ' ';
            return (rng.percent(60) ? worked(static_cast<int>(1 + rng.below(9999))) : std::string()) + tail;
        }
        case 3: return random_bytes(rng, 1 + rng.below(100), ",+-eEdD. ");
        case 4: {
            std::string line = worked(static_cast<int>(1 + rng.below(9999)));
            for (std::size_t k = 1 + rng.below(3); k > 0; --k)
                line = with_field(line, static_cast<int>(1 + rng.below(9)), rng.pick(EXTREME_REALS));
            if (rng.percent(20)) line = with_field(line, 0, rng.pick(EXTREME_NUMBERS));
            return line;
        }
        case 5: return "";
        case 6: return std::string(1 + rng.below(300), ' ');
        case 7: {
            // One character of a good line changed to any printable one.
            std::string line = worked(static_cast<int>(1 + rng.below(9999)));
            line[rng.below(line.size())] = static_cast<char>(0x20 + rng.below(0x5f));
            return line;
        }
        case 8: return with_field(worked(1), 0, rng.pick(EXTREME_NUMBERS));
        case 9: return random_reach_line(rng, static_cast<int>(rng.below(20000)) - 10000);
        default: {
            // A control character that looks like white space, or the old
            // end-of-file mark, somewhere in a good line.
            std::string line = worked(static_cast<int>(1 + rng.below(99)));
            const char odd[] = {'\t', '\r', '\f', '\v', '\x1a'};
            line[rng.below(line.size())] = rng.pick(odd);
            return line;
        }
    }
}

std::string good_line(Rng& rng) {
    const int rch = static_cast<int>(1 + rng.below(9999));
    return rng.percent(50) ? worked(rch) : random_reach_line(rng, rch);
}

std::string line_end(Rng& rng) {
    const std::size_t k = rng.below(100);
    if (k < 78) return "\n";
    if (k < 90) return "\r\n";
    if (k < 95) return "\r";  // a bare carriage return: the line goes on
    return "\r\r\n";
}

ReachCase generated_reach_case(std::uint64_t seed) {
    Rng rng(seed);
    ReachCase c;
    if (rng.percent(30)) c.old_table = OLD_TABLE;
    if (rng.percent(3)) return c;  // a file of zero bytes

    const std::size_t lines = 1 + (rng.percent(80) ? rng.below(6) : rng.below(30));
    for (std::size_t k = 0; k < lines; ++k) {
        std::string line;
        if (k == 0) {
            const std::size_t first = rng.below(100);
            line = first < 65   ? good_line(rng)
                   : first < 75 ? worked(-static_cast<int>(rng.below(1000)))
                                : hostile_line(rng);
        } else {
            line = rng.percent(65) ? good_line(rng) : hostile_line(rng);
        }
        c.reach_file += line;
        if (k + 1 < lines || rng.percent(70)) c.reach_file += line_end(rng);
    }
    return c;
}

// Hand-picked files: each edge once, and the reproducers of faults the
// generated files found.
const struct {
    const char* what;
    ReachCase c;
} FIXED_REACH_CASES[] = {
    {"zero bytes, new table file", {""s, std::nullopt}},
    {"zero bytes, older table file", {""s, OLD_TABLE}},
    {"a lone carriage return", {"\r"s, OLD_TABLE}},
    {"an empty first line", {"\n"s + worked(2), OLD_TABLE}},
    {"a carriage return as the end of the last line", {worked(1) + "\r"s, std::nullopt}},
    {"a bare carriage return between two reaches", {worked(1) + "\r"s + worked(2) + "\n"s, std::nullopt}},
    {"a long blank line between reaches", {worked(1) + "\n"s + std::string(70000, ' ') + "\n"s + worked(3), OLD_TABLE}},
    {"long tails of letters and NULs",
     {worked(1) + std::string(70000, 'x') + "\n"s + worked(2) + std::string(70000, '\0'), std::nullopt}},
    {"a NUL line after a reach", {worked(1) + "\n\0\n"s, OLD_TABLE}},
    {"a NUL in front of the first reach", {"\0"s + worked(1), OLD_TABLE}},
    {"commas, signs, exponent letters and points", {worked(1) + "\n,,,,,,,,,,,,,,,,,,,,\n+-eEdD.\n"s, std::nullopt}},
    {"numbers beyond the range of a float",
     {with_field(worked(1), 1, "1E39") + "\n" + with_field(worked(2), 4, "1E-50") + "\n" +
          with_field(worked(3), 6, "99999999") + "\n" + with_field(worked(4), 7, "1E-45"),
      OLD_TABLE}},
    {"reach numbers too wide for the blocks",
     {with_field(worked(1), 0, "99999") + "\r\n" + with_field(worked(2), 0, "-9999") + "\r\n", std::nullopt}},
    // A bare carriage return inside the last piece of the file, which has no
    // line end, is a character like any other: the piece is a line, and it
    // does not convert, as it would not with a line feed behind it.
    {"a bare carriage return amid blanks in an unended last line", {worked(1) + "\n   \r   "s, std::nullopt}},
};

void run_reach_cases(std::uint64_t first_seed, int count) {
    int failures = 0;
    for (int k = 0; k < count && failures < FAILURES_SHOWN; ++k) {
        const std::uint64_t seed = first_seed + static_cast<std::uint64_t>(k);
        const ReachCase c = generated_reach_case(seed);
        if (std::string what = misbehaviour(c); !what.empty()) {
            ++failures;
            ADD_FAILURE() << "reach file of seed " << seed << (c.old_table ? ", over an older table file" : "") << ":\n"
                          << shown(c.reach_file) << "\n"
                          << what;
        }
    }
}

TEST(HostileReachFile, FixedCases) {
    for (const auto& [what, c] : FIXED_REACH_CASES)
        EXPECT_EQ(misbehaviour(c), "") << what << ": " << shown(c.reach_file);
}

// 2,000 generated files in shards, so that ctest can run them side by side.
constexpr int REACH_SHARDS = 8;
constexpr int REACH_FILES_PER_SHARD = 250;

class HostileReachFiles : public testing::TestWithParam<int> {};

TEST_P(HostileReachFiles, EndNormallyOrWithTheFmtReportAndLeaveOnlyWholeBlocks) {
    run_reach_cases(1000000 + static_cast<std::uint64_t>(GetParam()) * REACH_FILES_PER_SHARD, REACH_FILES_PER_SHARD);
}

INSTANTIATE_TEST_SUITE_P(Shard, HostileReachFiles, testing::Range(0, REACH_SHARDS));

// ---------------------------------------------------------------------------
// Generated answer streams. The scratch folder holds the worked reach file;
// no answer can name a file outside it, since no slash is ever typed and no
// two points stand side by side.

constexpr std::string_view ANSWER_ALPHABET =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
    "      \t\t\n\n\n\r\r\0,,,''\"\"**\x80\xa0\xc3\xe9\xff"sv;

std::string generated_answers(std::uint64_t seed) {
    Rng rng(seed);
    std::string s;
    // Often a good first answer, so that the table question gets its share.
    if (rng.percent(40)) s += rng.percent(50) ? "reach.txt\n" : "'reach.txt'\r\n";
    for (std::size_t pieces = rng.below(12); pieces > 0; --pieces) {
        const std::size_t k = rng.below(100);
        if (k < 20)
            s += "reach.txt";
        else if (k < 35)
            s += "tables.txt";
        else
            s += random_bytes(rng, 1 + rng.below(15), ANSWER_ALPHABET);
    }
    return s;
}

// A run of the answers is right when it is one of the two ways a dialog can
// end; empty then, else what is wrong.
std::string answer_misbehaviour(const std::string& answers) {
    Scratch scratch;
    scratch.write("reach.txt", WORKED_LINE);

    Result r = run_program(scratch, {.stdin_bytes = answers, .timeout = RUN_TIMEOUT});

    // The questions: at least one for the reach file, then those for the
    // table file, and the echo once both are open.
    std::string_view rest = r.out;
    int inputs = 0, outputs = 0;
    for (; rest.starts_with(INPUT_QUESTION); ++inputs) rest.remove_prefix(INPUT_QUESTION.size());
    for (; rest.starts_with(OUTPUT_QUESTION); ++outputs) rest.remove_prefix(OUTPUT_QUESTION.size());
    const std::vector<std::string> files = scratch.list();

    std::ostringstream s;
    if (r.ended_normally(0)) {
        if (!r.err.empty()) s << "error text after a normal end\n";
        if (inputs < 1 || outputs < 1 || rest != std::string(CAPTION) + std::string(WORKED_ECHO))
            s << "the console is not the questions and the worked echo\n";
        const bool two = files.size() == 2 && (files[0] == "reach.txt" || files[1] == "reach.txt");
        const std::string table = two ? files[files[0] == "reach.txt" ? 1 : 0] : std::string();
        if (!two || table.ends_with("/"))
            s << "not exactly one table file besides the reach file\n";
        else if (scratch.read(table) != WORKED_BLOCK)
            s << "the table file " << shown(table) << " does not hold the worked block\n";
    } else if (r.died_of(SIGABRT)) {
        if (r.err != console_report("list in") && r.err != console_report("read start"))
            s << "not a report of the end of console input\n";
        if (inputs < 1 || !rest.empty()) s << "the console holds more than questions\n";
        // The table file is opened only after the last answer it needs.
        if (files != std::vector<std::string>{"reach.txt"}) s << "a file was left besides the reach file\n";
    } else {
        s << "neither a normal end nor the abort of the fatal path\n";
    }
    if (scratch.read("reach.txt") != WORKED_LINE) s << "the reach file was changed\n";
    if (s.str().empty()) return {};
    s << describe(r) << "\nfiles:";
    for (const std::string& f : files) s << " " << shown(f);
    return s.str();
}

constexpr int ANSWER_SHARDS = 4;
constexpr int ANSWER_STREAMS_PER_SHARD = 250;

class HostileAnswers : public testing::TestWithParam<int> {};

TEST_P(HostileAnswers, EndWithBothFilesOpenOrWithTheConsoleReport) {
    const std::uint64_t first = 2000000 + static_cast<std::uint64_t>(GetParam()) * ANSWER_STREAMS_PER_SHARD;
    int failures = 0;
    for (int k = 0; k < ANSWER_STREAMS_PER_SHARD && failures < FAILURES_SHOWN; ++k) {
        const std::uint64_t seed = first + static_cast<std::uint64_t>(k);
        const std::string answers = generated_answers(seed);
        if (std::string what = answer_misbehaviour(answers); !what.empty()) {
            ++failures;
            ADD_FAILURE() << "answers of seed " << seed << ": " << shown(answers) << "\n" << what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shard, HostileAnswers, testing::Range(0, ANSWER_SHARDS));

}  // namespace
}  // namespace reachtab::e2e
