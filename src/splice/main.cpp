// reachtab-splice: puts reachtab's table blocks into the FTABLES section of
// a model input, replacing the blocks of the same numbers and adding the
// others by number order, and changes nothing else of the file.

#include <getopt.h>
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/held_signals.hpp"
#include "splice/blocks.hpp"
#include "splice/splice.hpp"

#ifndef REACHTAB_VERSION
#define REACHTAB_VERSION "1.0"
#endif

namespace reachtab::splice {

namespace {

constexpr int TROUBLE = 2;

constexpr const char* USAGE =
    "Usage: reachtab-splice [OPTION]... MODELINPUT TABLEFILE\n"
    "  or:  reachtab-splice [OPTION]... MODELINPUT --reaches REACHFILE\n";

constexpr const char* HELP =
    "Puts the table blocks of TABLEFILE, as reachtab writes it, into the FTABLES\n"
    "section of MODELINPUT: a block replaces the section's block of the same number,\n"
    "a block the section lacks goes in by number order. Every other line of\n"
    "MODELINPUT stays as it was, byte for byte. The new file is written beside the\n"
    "old one and takes its place only once whole and on disk.\n"
    "\n"
    "  -r, --reaches=REACHFILE  compute the blocks from a reach file, as reachtab does\n"
    "  -b, --backup[=SUFFIX]    keep the old model input as MODELINPUT.orig (or SUFFIX)\n"
    "  -o, --output=OUT         write the new model input to OUT, leave MODELINPUT alone\n"
    "  -n, --dry-run            change nothing; say what would change\n"
    "  -d, --diff               print a unified diff of the change on standard output\n"
    "      --replace-only       refuse a block the section lacks instead of adding it\n"
    "      --force              replace a read-only model input all the same\n"
    "  -h, --help               show this help and exit\n"
    "  -V, --version            show the version and exit\n"
    "\n"
    "Refusals and warnings go to standard error as FILE:LINE:COLUMN: error|warning:\n"
    "message [kind], then a summary of the blocks replaced, added and kept.\n"
    "\n"
    "Exit status: 0 done, 1 done with warnings, 2 nothing changed (a refusal, a usage\n"
    "or I/O error).\n";

struct Command {
    std::string model_input, table_file, reach_file;
    Options options;
};

// What stopped the splice, for its last line.
const char* interruption(int sig) {
    switch (sig) {
        case SIGTERM: return "terminated";
        case SIGHUP: return "hung up";
        case SIGQUIT: return "quit";
        default: return "interrupted";
    }
}

int usage_error(const std::string& message) {
    std::fprintf(stderr, "reachtab-splice: %s\n%sTry 'reachtab-splice --help' for more information.\n", message.c_str(),
                 USAGE);
    return TROUBLE;
}

// -1 to go on, else the exit status.
int parse(int argc, char** argv, Command& c) {
    enum { REPLACE_ONLY = 256, FORCE };
    static const option LONG[] = {
        {"reaches", required_argument, nullptr, 'r'}, {"backup", optional_argument, nullptr, 'b'},
        {"output", required_argument, nullptr, 'o'},  {"dry-run", no_argument, nullptr, 'n'},
        {"diff", no_argument, nullptr, 'd'},          {"replace-only", no_argument, nullptr, REPLACE_ONLY},
        {"force", no_argument, nullptr, FORCE},       {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},       {nullptr, 0, nullptr, 0},
    };
    opterr = 0;
    optind = 1;
    for (;;) {
        const int k = getopt_long(argc, argv, ":r:bo:ndhV", LONG, nullptr);
        if (k == -1) break;
        switch (k) {
            case 'r': c.reach_file = optarg; break;
            case 'b':
                c.options.backup = true;
                if (optarg != nullptr) c.options.backup_suffix = optarg;
                break;
            case 'o':
                if (*optarg == '\0') return usage_error("-o needs a file name");
                c.options.out = optarg;
                break;
            case 'n': c.options.dry_run = true; break;
            case 'd': c.options.diff = stdout; break;
            case REPLACE_ONLY: c.options.replace_only = true; break;
            case FORCE: c.options.force = true; break;
            case 'h':
                std::fputs(USAGE, stdout);
                std::fputs(HELP, stdout);
                return 0;
            case 'V': std::puts("reachtab-splice " REACHTAB_VERSION); return 0;
            default: {
                const char short_option[3] = {'-', static_cast<char>(optopt), '\0'};
                const char* written = argv[optind - 1];
                const bool is_long = written[0] == '-' && written[1] == '-';
                const std::string name = is_long || optopt == 0 ? written : short_option;
                return usage_error(k == ':' ? "option '" + name + "' needs a value" : "unknown option '" + name + "'");
            }
        }
    }
    const int left = argc - optind;
    const int wanted = c.reach_file.empty() ? 2 : 1;
    if (left < 1) return usage_error("a model input is needed");
    if (left < wanted) return usage_error("a table file is needed, or --reaches REACHFILE");
    if (left > wanted)
        return usage_error(
            c.reach_file.empty()
                ? "one model input and one table file, not '" + std::string(argv[optind + 2]) + "' as well"
                : "--reaches takes the place of the table file, not '" + std::string(argv[optind + 1]) + "' as well");
    c.model_input = argv[optind];
    if (wanted == 2) c.table_file = argv[optind + 1];
    if (c.model_input.empty() || (wanted == 2 && c.table_file.empty()) || (wanted == 1 && c.reach_file.empty()))
        return usage_error("a file name is empty");
    if (c.options.backup && !c.options.out.empty())
        return usage_error("--backup keeps the old model input, and -o leaves it as it is: use one of them");
    if (c.options.backup && (c.options.backup_suffix.empty() || c.options.backup_suffix.find('/') != std::string::npos))
        return usage_error("--backup needs a suffix without '/', not '" + c.options.backup_suffix + "'");
    return -1;
}

int run(int argc, char** argv) {
    Command c;
    if (int done = parse(argc, argv, c); done >= 0) return done;

    NewBlocks blocks;
    const std::string& source = c.reach_file.empty() ? c.table_file : c.reach_file;
    const Taken taken = c.reach_file.empty() ? read_table_file(source, blocks) : compute_blocks(source, blocks);
    if (taken.error != 0) {
        std::fprintf(stderr, "reachtab-splice: cannot read %s: %s\n", source.c_str(), std::strerror(taken.error));
        return TROUBLE;
    }
    if (taken.refused) {
        std::fprintf(stderr, "%s\n%s: nothing changed\n", describe(taken.why).c_str(), c.model_input.c_str());
        return TROUBLE;
    }

    // From here to the end of the process an interrupt, termination,
    // hang-up or quit is held, then said and answered by the exit status: 2
    // with the model input as it was, the splice's own once the new file
    // was in place. A write past a file-size limit fails with the file's
    // name. (Kept where a leak check sees it.)
    static HeldSignals* held = nullptr;
    held = new HeldSignals;
    const Outcome o = splice_blocks(c.model_input, blocks, c.options);
    const int sig = o.signal != 0 ? o.signal : held->came();
    for (const Finding& f : o.findings) std::fprintf(stderr, "%s\n", describe(f).c_str());
    switch (o.status) {
        case Status::TROUBLE:
            std::fprintf(stderr, "reachtab-splice: %s\n%s: nothing changed\n", o.trouble.c_str(),
                         c.model_input.c_str());
            break;
        case Status::REFUSED: std::fprintf(stderr, "%s: nothing changed\n", c.model_input.c_str()); break;
        case Status::INTERRUPTED:
            std::fprintf(stderr, "reachtab-splice: %s; %s: nothing changed\n", interruption(o.signal),
                         c.model_input.c_str());
            break;
        case Status::DONE:
        case Status::WARNINGS:
            std::fprintf(stderr, "%s\n", summary(o, c.options).c_str());
            // Too late to stop: the new file was already in place.
            if (sig != 0)
                std::fprintf(stderr, "reachtab-splice: %s once the new file was in place; %s: changed\n",
                             interruption(sig), o.name.c_str());
            break;
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return TROUBLE;
    return exit_status(o);
}

}  // namespace

}  // namespace reachtab::splice

int main(int argc, char** argv) { return reachtab::splice::run(argc, argv); }
