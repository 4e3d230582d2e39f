/*
 * Turns the argument list into an Options, or into a request for help, the version or a usage
 * error. `parse_options` gives the fields their default columns, lets getopt_long walk the
 * options, and takes the one remaining argument as the input. `split_field` takes apart what --map
 * and --set are given, and the result lands in that field's FieldSource, whose `mapped` and `set`
 * flags catch a second source. The first mistake found ends the parsing, so `o` may be half filled
 * when something other than a run is returned.
 */
#include "lines/options.hpp"

#include <getopt.h>

#include <cstdio>
#include <cstring>
#include <string_view>

#include "lines/columns.hpp"

namespace reachtab::lines {

namespace {

constexpr const char* USAGE =
    "Usage: reachtab-lines [OPTION]... TABLE.csv\n"
    "  or:  reachtab-lines --to-csv [OPTION]... REACHFILE\n";

// The option list here is kept by hand beside the LONG table and the switch in `parse_options`, so
// a new option has to be added in each of them. The "defaults below" of --limit are the text
// `tool` appends.
constexpr const char* HELP =
    "Writes a reach file from a CSV table (a spreadsheet or a GIS layer exported as\n"
    "CSV): one reach line per row, every value right-justified in its columns with a\n"
    "blank in front, as the shortest text reachtab reads back to the very value.\n"
    "A value that has no such text is written as the nearest one that has, with a\n"
    "warning. Each line written gets the findings reachtab-check gives it, at the\n"
    "table's line and column. With --to-csv, writes the reach file's values as a\n"
    "CSV table instead, which this program turns back into the same values.\n"
    "\n"
    "Columns are found by their header: the field names RCH LENGTH ELUP ELDN W1 W2\n"
    "BKFH SFP NCH NFP, in any letter case. LENGTH is in miles, ELUP ELDN W1 W2 BKFH\n"
    "in feet, unless a unit is given.\n"
    "\n"
    "  -o, --output=FILE        write to FILE (replaced once whole) instead of\n"
    "                           standard output\n"
    "      --map=FIELD=COLUMN[:UNIT]\n"
    "                           take FIELD from COLUMN, in UNIT: mi km m ft for\n"
    "                           LENGTH; ft m cm for ELUP ELDN W1 W2 BKFH\n"
    "      --set=FIELD=VALUE[:UNIT]\n"
    "                           give FIELD this value in every row\n"
    "  -d, --delimiter=CHAR     cells are separated by CHAR: ',' (default), ';'\n"
    "                           or 'tab'\n"
    "      --decimal-comma      numbers have a decimal comma: 1,5\n"
    "      --full-width         let a value fill its field to the first column\n"
    "                           rather than write the nearest one with a blank\n"
    "                           in front\n"
    "      --check-tables       also give the findings of each reach's table (fields\n"
    "                           that print as inf, nan or *, volume or discharge\n"
    "                           that does not grow), as reachtab-check does\n"
    "      --to-csv             read a reach file and write its values as CSV\n"
    "      --limit=FIELD=LOW:HIGH\n"
    "                           warn of FIELD outside LOW to HIGH in the lines\n"
    "                           written, as reachtab-check does (defaults below)\n"
    "  -q, --quiet              print only the summary\n"
    "      --verbose            name each value written as the nearest that fits\n"
    "                           (else they are summed up per field)\n"
    "  -h, --help               show this help and exit\n"
    "  -V, --version            show the version and exit\n"
    "\n"
    "Messages go to standard error as FILE:LINE:COLUMN: error|warning: message [kind].\n"
    "Values written as the nearest that fits are summed up per field (each with\n"
    "--verbose) and do not count for the exit status.\n"
    "Exit status: 0 written, 1 written with warnings or findings, 2 nothing written\n"
    "(a usage or I/O error, or a row that cannot be made a reach line).\n";

cli::CommandLine usage_error(const std::string& message) { return cli::usage_error(message); }

// "FIELD=REST[:UNIT]" into its parts; the unit only where the field takes
// one by that name, so a column named "a:b" stays whole.
bool split_field(const char* arg, int& field, std::string& rest, std::string& unit, std::string& error) {
    // The first '=' divides the argument, so a column name may hold one itself: W1=a=b asks for
    // the column "a=b".
    const char* eq = std::strchr(arg, '=');
    if (eq == nullptr) {
        error = std::string("'") + arg + "' is not FIELD=...";
        return false;
    }
    field = find_field(std::string_view(arg, static_cast<std::size_t>(eq - arg)));
    if (field < 0) {
        error.assign(1, '\'');
        // Appended by length, since the field name ends at the '=' and not at a NUL.
        error.append(arg, static_cast<std::size_t>(eq - arg));
        error += "' is not a field of a reach line (";
        for (int k = 0; k < REACH_FIELDS; ++k) error += std::string(k > 0 ? " " : "") + REACH_FIELD_NAMES[k];
        error += ")";
        return false;
    }
    rest = eq + 1;
    unit.clear();
    // Only the last colon can start a unit, and only if `find_unit` knows what follows it for this
    // field. W1=Bot_m:m gives the column "Bot_m" and the unit "m"; a colon at the very end stays
    // part of the name.
    const std::size_t colon = rest.rfind(':');
    if (colon != std::string::npos && colon + 1 < rest.size() && find_unit(field, rest.substr(colon + 1)) != nullptr) {
        // The unit has to be copied out before the resize cuts it off `rest`.
        unit = rest.substr(colon + 1);
        rest.resize(colon);
    }
    // Tested after the unit is gone, so that W1=:m is refused as well as W1= with nothing behind
    // it.
    if (rest.empty()) {
        error = std::string("no column or value after ") + REACH_FIELD_NAMES[field] + "=";
        return false;
    }
    return true;
}

}  // namespace

cli::Tool tool() { return {"reachtab-lines", USAGE, "\n" + std::string(HELP) + "\n" + check::limits_help()}; }

cli::CommandLine parse_options(int argc, char** argv, Options& o) {
    // The long-only options start at 256, above the character codes, so they cannot be mistaken
    // for the letters of the short ones in the switch.
    enum { MAP = 256, SET, DECIMAL_COMMA, FULL_WIDTH, TO_CSV, CHECK_TABLES, LIMIT, VERBOSE };
    static const option LONG[] = {
        {"output", required_argument, nullptr, 'o'},
        {"map", required_argument, nullptr, MAP},
        {"set", required_argument, nullptr, SET},
        {"delimiter", required_argument, nullptr, 'd'},
        {"decimal-comma", no_argument, nullptr, DECIMAL_COMMA},
        {"full-width", no_argument, nullptr, FULL_WIDTH},
        {"to-csv", no_argument, nullptr, TO_CSV},
        {"check-tables", no_argument, nullptr, CHECK_TABLES},
        {"limit", required_argument, nullptr, LIMIT},
        {"quiet", no_argument, nullptr, 'q'},
        {"verbose", no_argument, nullptr, VERBOSE},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {nullptr, 0, nullptr, 0},
    };
    // Set before the options are read, so that --map replaces the default name and fields not
    // mentioned keep it.
    for (int k = 0; k < REACH_FIELDS; ++k) o.fields[k].column = REACH_FIELD_NAMES[k];
    // With `opterr` at 0 getopt prints nothing itself, which leaves the wording to `usage_error`.
    // `optind` is global, and setting it to 1 starts the scan at the first argument even if getopt
    // ran earlier in the process.
    opterr = 0;
    optind = 1;
    for (;;) {
        // The leading ':' makes getopt return ':' for a missing value and '?' for an unknown
        // option; the default case tells the two apart by it.
        const int c = getopt_long(argc, argv, ":o:d:qhV", LONG, nullptr);
        if (c == -1) break;
        switch (c) {
            case 'o':
                // An empty name must be refused here, because an empty `o.output` means standard
                // output.
                if (*optarg == '\0') return usage_error("-o needs a file name");
                o.output = optarg;
                break;
            case MAP:
            case SET: {
                int field = -1;
                std::string rest, unit, error;
                if (!split_field(optarg, field, rest, unit, error))
                    return usage_error(std::string(c == MAP ? "--map " : "--set ") + error);
                FieldSource& f = o.fields[field];
                const std::string given = std::string(c == MAP ? "--map " : "--set ") + optarg;
                // The mixed case is tested first to get its own message: --set W1=3 followed by
                // --map W1=Bot ends here, while two --map options for W1 pass on to the next test.
                if ((c == MAP && f.set) || (c == SET && f.mapped))
                    return usage_error(std::string(REACH_FIELD_NAMES[field]) + " is given by both --map and --set");
                // A second source for a field is a slip, not a change of mind.
                if (f.mapped || f.set)
                    return usage_error(std::string(REACH_FIELD_NAMES[field]) + " is given twice: " + f.given + " and " +
                                       given);
                // Kept as typed, so that a later duplicate can be reported with both options side
                // by side.
                f.given = given;
                f.unit = unit;
                if (c == MAP) {
                    f.mapped = true;
                    f.column = rest;
                } else {
                    f.set = true;
                    f.value = rest;
                }
                break;
            }
            case 'd':
                // Takes the word tab or the two characters backslash and t, which a shell may pass
                // on unchanged.
                if (std::strcmp(optarg, "tab") == 0 || std::strcmp(optarg, "\\t") == 0)
                    o.delimiter = '\t';
                else if (std::strlen(optarg) == 1 && std::strchr("\"\r\n0123456789.+-eE", *optarg) == nullptr)
                    o.delimiter = *optarg;
                else
                    return usage_error(
                        std::string("the delimiter must be one character that no number holds (or 'tab'), not '") +
                        optarg + "'");
                break;
            case DECIMAL_COMMA: o.decimal_comma = true; break;
            case FULL_WIDTH: o.full_width = true; break;
            case TO_CSV: o.to_csv = true; break;
            case CHECK_TABLES: o.check_tables = true; break;
            case LIMIT:
                // `parse_limit` changes `o.limits` in place and returns the complaint, so an empty
                // string means success.
                if (const std::string wrong = check::parse_limit(optarg, o.limits); !wrong.empty())
                    return usage_error(wrong);
                break;
            case 'q': o.quiet = true; break;
            case VERBOSE: o.verbose = true; break;
            // Help and version return at once: later options are not looked at and no input file
            // is needed, but a mistake before them is reported first.
            case 'h': return {cli::Ask::HELP, {}, {}};
            case 'V': return {cli::Ask::VERSION, {}, {}};
            default: {
                // A short option is named by itself, a long one as written.
                const char short_option[3] = {'-', static_cast<char>(optopt), '\0'};
                const char* written = optind > 0 && optind <= argc ? argv[optind - 1] : "?";
                const bool is_long = written[0] == '-' && written[1] == '-';
                const std::string name = is_long || optopt == 0 ? written : short_option;
                return usage_error(c == ':' ? "option '" + name + "' needs a value" : "unknown option '" + name + "'");
            }
        }
    }
    if (optind >= argc) return usage_error(o.to_csv ? "no reach file named" : "no CSV table named");
    // `optind` now stands at the first argument that is no option. For "-q a.csv b.csv" it is 2
    // with `argc` 4, so 3 < 4 and b.csv is named as one too many.
    if (optind + 1 < argc)
        return usage_error(std::string("one file at a time: '") + argv[optind + 1] + "' is one too many");
    o.input = argv[optind];
    return {};
}

}  // namespace reachtab::lines
