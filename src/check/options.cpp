/*
 * Turns the command line into an Options record and holds the texts that explain it. parse_options
 * separates operands from options, converts values with the two number readers or parse_limit, and
 * stops at the first one that is wrong. The record is filled as the arguments are read, so after a
 * usage error it may be half set. misplaced_files needs a record already filled, since it judges
 * the two file names stored there.
 */
#include "check/options.hpp"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/text_format.hpp"
#include "recognise/file_kind.hpp"

namespace reachtab::check {

namespace {

constexpr const char* USAGE = "Usage: reachtab-check [OPTION]... REACHFILE [TABLEFILE | MODELINPUT]\n";

// Written by hand, so it has to follow the OPTIONS table in parse_options and the start values in
// Options: the 200 given for --charts repeats the one in the struct.
constexpr const char* HELP =
    "Checks a reach file as reachtab reads it: every line reachtab would stop at,\n"
    "values that ran together or make a table unsound, and the tables' fields that\n"
    "print as inf, nan or *. With TABLEFILE, also checks that it is exactly what\n"
    "reachtab writes for REACHFILE; with a model input (a file with an FTABLES\n"
    "section), that each reach's block stands in the section as reachtab writes it.\n"
    "\n"
    "Findings go to standard output as FILE:LINE:COLUMN: error|warning: message [kind],\n"
    "in file order; a summary goes to standard error.\n"
    "\n"
    "  -q, --quiet          print only the summary\n"
    "  -m, --max=N          print at most N lines of each kind\n"
    "  -r, --report=FILE    write an HTML report: summary, findings, rating curves\n"
    "      --reach=N[,N...] chart these reaches too\n"
    "      --charts=K       chart at most K reaches (default 200)\n"
    "      --limit=FIELD=LOW:HIGH\n"
    "                       warn of FIELD outside LOW to HIGH; either may be left\n"
    "                       out (see the defaults below)\n"
    "  -h, --help           show this help and exit\n"
    "  -V, --version        show the version and exit\n"
    "\n"
    "Exit status: 0 no findings, 1 findings, 2 a usage or I/O error.\n";

// Accepts the text only if strtol uses all of it: "12" passes, while "12x" leaves end at the x and
// an empty text leaves end at its start. errno is cleared first because strtol sets it on overflow
// but does not reset it on success. `value` keeps its old content on failure.
bool whole_number(const char* text, long lo, long hi, long& value) {
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < lo || v > hi) return false;
    value = v;
    return true;
}

// Reads "3,7,12" by restarting strtol just after each comma. An empty item, as in "3,,7" or "3,",
// converts nothing and fails. Numbers are appended as they are read, so a failed list leaves its
// first items in `out`, and a second --reach adds to the first.
bool reach_list(const char* text, std::vector<std::int32_t>& out) {
    const char* p = text;
    for (;;) {
        errno = 0;
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        // The range is tested on the long, before the cast narrows it: where long has 64 bits,
        // 3000000000 converts without an error but does not fit a reach number.
        if (errno != 0 || end == p || v < INT32_MIN || v > INT32_MAX) return false;
        out.push_back(static_cast<std::int32_t>(v));
        if (*end == '\0') return true;
        if (*end != ',') return false;
        p = end + 1;
    }
}

}  // namespace

// The std::string in the middle makes the sum possible, as two character pointers cannot be added.
cli::Tool tool() { return {"reachtab-check", USAGE, HELP + std::string("\n") + limits_help()}; }

cli::CommandLine parse_options(int argc, const char* const* argv, Options& o) {
    // Options with a short form use that letter as their id; the long-only ones count up from 256,
    // above the letters, so the two sorts cannot meet in the switch.
    enum { QUIET = 'q', MAX = 'm', REPORT = 'r', REACH = 256, CHARTS, LIMIT };
    static constexpr cli::OptionSpec OPTIONS[] = {
        {QUIET, 'q', "quiet", cli::Takes::NOTHING}, {MAX, 'm', "max", cli::Takes::VALUE},
        {REPORT, 'r', "report", cli::Takes::VALUE}, {REACH, 0, "reach", cli::Takes::VALUE},
        {CHARTS, 0, "charts", cli::Takes::VALUE},   {LIMIT, 0, "limit", cli::Takes::VALUE},
    };
    cli::CommandLine c = cli::read_command_line(argc, argv, OPTIONS);
    // A request other than a run goes back before the operands are looked at, so asking for help
    // does not also complain that the reach file is absent.
    if (c.ask != cli::Ask::RUN) return c;
    std::vector<std::string> files;
    for (const cli::Arg& a : c.args) {
        const char* value = a.value.c_str();
        switch (a.id) {
            case cli::OPERAND: files.push_back(a.value); break;
            case QUIET: o.quiet = true; break;
            case MAX:
                // 0 is a real limit here and differs from the -1 that Options starts with, which
                // stands for no limit.
                if (!whole_number(value, 0, LONG_MAX, o.max_per_kind))
                    return cli::usage_error("--max needs a whole number of 0 or more, not '" + a.value + "'");
                break;
            case REPORT: o.report = a.value; break;
            case REACH:
                if (!reach_list(value, o.charted))
                    return cli::usage_error("--reach needs reach numbers separated by commas, not '" + a.value + "'");
                break;
            case CHARTS:
                if (!whole_number(value, 0, 100000, o.charts))
                    return cli::usage_error("--charts needs a whole number from 0 to 100000, not '" + a.value + "'");
                break;
            case LIMIT:
                if (std::string wrong = parse_limit(value, o.limits); !wrong.empty())
                    return cli::usage_error(std::move(wrong));
                break;
        }
    }
    if (files.empty()) return cli::usage_error("a reach file is needed");
    if (files.size() > 2)
        return cli::usage_error("one reach file and at most one table file, not '" + files[2] + "' as well");
    o.reach_file = files[0];
    if (files.size() == 2) o.table_file = files[1];
    if (o.reach_file.empty()) return cli::usage_error("the reach file's name is empty");
    return c;
}

// The tests run from the most specific to the least, and the first that fits gives the message. A
// kind that could not be told matches none of them, so it leads to no complaint.
std::string misplaced_files(const Options& o) {
    const FileKind reach = kind_of_file(o.reach_file);
    const FileKind table = o.table_file.empty() ? FileKind::UNKNOWN : kind_of_file(o.table_file);
    const std::string r = shell_word(o.reach_file), t = shell_word(o.table_file);
    const bool blocks = reach == FileKind::MODEL_INPUT || reach == FileKind::TABLE_FILE;
    // Both files are known and swapped, so the full command can be given with the names exchanged.
    // This must come before the next test, which also holds here but can only put REACHFILE in
    // place of the name.
    if (blocks && table == FileKind::REACH_FILE)
        return format("%s is %s and %s a reach file: the reach file comes first: reachtab-check %s %s",
                      o.reach_file.c_str(), kind_name(reach), o.table_file.c_str(), t.c_str(), r.c_str());
    if (blocks)
        return format("%s is %s, not a reach file: reachtab-check REACHFILE %s", o.reach_file.c_str(), kind_name(reach),
                      r.c_str());
    if (reach == FileKind::CSV_TABLE)
        return format(
            "%s is a CSV table, not a reach file: reachtab-lines -o reaches.txt %s makes one, then "
            "reachtab-check reaches.txt",
            o.reach_file.c_str(), r.c_str());
    // Reached only when nothing was wrong with the first file, so its name can be used in the
    // command suggested.
    if (table == FileKind::REACH_FILE || table == FileKind::CSV_TABLE)
        return format("%s is %s, not a table file or model input: reachtab-check %s checks the reach file alone",
                      o.table_file.c_str(), kind_name(table), r.c_str());
    return {};
}

}  // namespace reachtab::check
