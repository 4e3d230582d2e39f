#include "check/options.hpp"

#include <getopt.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#ifndef REACHTAB_VERSION
#define REACHTAB_VERSION "1.0"
#endif

namespace reachtab::check {

namespace {

constexpr const char* USAGE = "Usage: reachtab-check [OPTION]... REACHFILE [TABLEFILE | MODELINPUT]\n";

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

bool whole_number(const char* text, long lo, long hi, long& value) {
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < lo || v > hi) return false;
    value = v;
    return true;
}

bool reach_list(const char* text, std::vector<std::int32_t>& out) {
    const char* p = text;
    for (;;) {
        errno = 0;
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        if (errno != 0 || end == p || v < INT32_MIN || v > INT32_MAX) return false;
        out.push_back(static_cast<std::int32_t>(v));
        if (*end == '\0') return true;
        if (*end != ',') return false;
        p = end + 1;
    }
}

Parsed usage_error(const char* fmt, const char* what) {
    std::fprintf(stderr, "reachtab-check: ");
    std::fprintf(stderr, fmt, what);
    std::fprintf(stderr, "\n%sTry 'reachtab-check --help' for more information.\n", USAGE);
    return Parsed::USAGE_ERROR;
}

}  // namespace

Parsed parse_options(int argc, char** argv, Options& o) {
    enum { REACH = 256, CHARTS, LIMIT };
    static const option LONG[] = {
        {"quiet", no_argument, nullptr, 'q'},
        {"max", required_argument, nullptr, 'm'},
        {"report", required_argument, nullptr, 'r'},
        {"reach", required_argument, nullptr, REACH},
        {"charts", required_argument, nullptr, CHARTS},
        {"limit", required_argument, nullptr, LIMIT},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {nullptr, 0, nullptr, 0},
    };
    opterr = 0;
    optind = 1;
    for (;;) {
        const int c = getopt_long(argc, argv, ":qm:r:hV", LONG, nullptr);
        if (c == -1) break;
        switch (c) {
            case 'q': o.quiet = true; break;
            case 'm':
                if (!whole_number(optarg, 0, LONG_MAX, o.max_per_kind))
                    return usage_error("--max needs a whole number of 0 or more, not '%s'", optarg);
                break;
            case 'r': o.report = optarg; break;
            case REACH:
                if (!reach_list(optarg, o.charted))
                    return usage_error("--reach needs reach numbers separated by commas, not '%s'", optarg);
                break;
            case CHARTS:
                if (!whole_number(optarg, 0, 100000, o.charts))
                    return usage_error("--charts needs a whole number from 0 to 100000, not '%s'", optarg);
                break;
            case LIMIT:
                if (const std::string wrong = parse_limit(optarg, o.limits); !wrong.empty())
                    return usage_error("%s", wrong.c_str());
                break;
            case 'h':
                std::fputs(USAGE, stdout);
                std::fputs(HELP, stdout);
                std::fputc('\n', stdout);
                std::fputs(limits_help().c_str(), stdout);
                return Parsed::DONE;
            case 'V': std::puts("reachtab-check " REACHTAB_VERSION); return Parsed::DONE;
            case ':':
            default: {
                // A short option is named by itself, a long one as written.
                const char short_option[3] = {'-', static_cast<char>(optopt), '\0'};
                const char* written = argv[optind - 1];
                const bool is_long = written[0] == '-' && written[1] == '-';
                const char* name = is_long || optopt == 0 ? written : short_option;
                return usage_error(c == ':' ? "option '%s' needs a value" : "unknown option '%s'", name);
            }
        }
    }
    const int left = argc - optind;
    if (left < 1) return usage_error("%s", "a reach file is needed");
    if (left > 2) return usage_error("one reach file and at most one table file, not '%s' as well", argv[optind + 2]);
    o.reach_file = argv[optind];
    if (left == 2) o.table_file = argv[optind + 1];
    if (o.reach_file.empty()) return usage_error("%s", "the reach file's name is empty");
    return Parsed::RUN;
}

}  // namespace reachtab::check
