// reachtab-splice: puts reachtab's table blocks into the FTABLES section of
// a model input, replacing the blocks of the same numbers and adding the
// others by number order, and changes nothing else of the file.

#include <signal.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/cli.hpp"
#include "common/held_signals.hpp"
#include "splice/blocks.hpp"
#include "splice/messages.hpp"
#include "splice/splice.hpp"

namespace reachtab::splice {

namespace {

// Shown by run through cli::show, together with HELP, when the command line asks for something
// other than a run.
constexpr const char* USAGE =
    "Usage: reachtab-splice [OPTION]... MODELINPUT TABLEFILE\n"
    "  or:  reachtab-splice [OPTION]... MODELINPUT --reaches REACHFILE\n";

// This text is kept in step by hand with the OPTIONS table in parse: an option added there needs
// its line here. -h and -V have no row there, as the shared command-line reader deals with them.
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
    "      --force              put in blocks that reachtab-check finds unsound, and replace\n"
    "                           a read-only model input, all the same\n"
    "  -h, --help               show this help and exit\n"
    "  -V, --version            show the version and exit\n"
    "\n"
    "Before anything is written, the reaches and tables that would go in are checked\n"
    "as reachtab-check checks them; a line reachtab stops at, a shifted field or a\n"
    "table that prints inf, nan or a row of * keeps them out unless --force.\n"
    "\n"
    "Refusals and warnings go to standard error as FILE:LINE:COLUMN: error|warning:\n"
    "message [kind], then a summary of the blocks replaced, added and kept.\n"
    "\n"
    "Exit status: 0 done, 1 done with warnings, 2 nothing changed (a refusal, a usage\n"
    "or I/O error).\n";

// What parse makes of the command line. When it lets the run go on, exactly one of table_file and
// reach_file is filled, and run chooses its reader by whether reach_file is empty.
struct Command {
    std::string model_input, table_file, reach_file;
    Options options;
};

// Fills `c` from the arguments in two steps: the loop only records options and operands, and the
// checks after it judge them together, so options may come in any order. On a usage error `c` may
// be half filled and must not be used.
cli::CommandLine parse(int argc, const char* const* argv, Command& c) {
    // Options with a short form use their letter as id. Those without one start at 256, above
    // every letter, so FORCE is 257 and neither can be mistaken for a short option.
    enum { REACHES = 'r', BACKUP = 'b', OUTPUT = 'o', DRY_RUN = 'n', DIFF = 'd', REPLACE_ONLY = 256, FORCE };
    static constexpr cli::OptionSpec OPTIONS[] = {
        {REACHES, 'r', "reaches", cli::Takes::VALUE}, {BACKUP, 'b', "backup", cli::Takes::MAYBE_VALUE},
        {OUTPUT, 'o', "output", cli::Takes::VALUE},   {DRY_RUN, 'n', "dry-run", cli::Takes::NOTHING},
        {DIFF, 'd', "diff", cli::Takes::NOTHING},     {REPLACE_ONLY, 0, "replace-only", cli::Takes::NOTHING},
        {FORCE, 0, "force", cli::Takes::NOTHING},
    };
    cli::CommandLine line = cli::read_command_line(argc, argv, OPTIONS);
    if (line.ask != cli::Ask::RUN) return line;
    std::vector<std::string> files;
    for (const cli::Arg& a : line.args) {
        switch (a.id) {
            case cli::OPERAND: files.push_back(a.value); break;
            case REACHES: c.reach_file = a.value; break;
            case BACKUP:
                c.options.backup = true;
                // A bare -b leaves the suffix as it stands: the default, or the one an earlier
                // --backup=SUFFIX gave.
                if (a.has_value) c.options.backup_suffix = a.value;
                break;
            case OUTPUT:
                // An empty output name means that -o was not given, as the check against --backup
                // below relies on, so an empty value has to be refused here.
                if (a.value.empty()) return cli::usage_error("-o needs a file name");
                c.options.out = a.value;
                break;
            case DRY_RUN: c.options.dry_run = true; break;
            case DIFF: c.options.diff = stdout; break;
            case REPLACE_ONLY: c.options.replace_only = true; break;
            case FORCE: c.options.force = true; break;
        }
    }
    // The reach file comes as an option's value, so with --reaches only the model input is left as
    // an operand.
    const std::size_t wanted = c.reach_file.empty() ? 2 : 1;
    if (files.empty()) return cli::usage_error("a model input is needed");
    if (files.size() < wanted) return cli::usage_error("a table file is needed, or --reaches REACHFILE");
    // The first operand too many is the one named: files[2] of three names without --reaches,
    // files[1] of two names with it. Both exist, because the count is above `wanted`.
    if (files.size() > wanted)
        return cli::usage_error(c.reach_file.empty()
                                    ? "one model input and one table file, not '" + files[2] + "' as well"
                                    : "--reaches takes the place of the table file, not '" + files[1] + "' as well");
    c.model_input = files[0];
    if (wanted == 2) c.table_file = files[1];
    if (c.model_input.empty() || (wanted == 2 && c.table_file.empty()) || (wanted == 1 && c.reach_file.empty()))
        return cli::usage_error("a file name is empty");
    if (c.options.backup && !c.options.out.empty())
        return cli::usage_error("--backup keeps the old model input, and -o leaves it as it is: use one of them");
    // The suffix is put behind the model input's name: an empty one would give the backup that
    // same name, and a slash would turn it into a path through another directory.
    if (c.options.backup && (c.options.backup_suffix.empty() || c.options.backup_suffix.find('/') != std::string::npos))
        return cli::usage_error("--backup needs a suffix without '/', not '" + c.options.backup_suffix + "'");
    return line;
}

// Carries one splice from the command line to the exit status: parse, compare the file names, take
// the blocks, splice, report. A failure to take the blocks still passes through the common
// reporting at the end.
int run(int argc, char** argv) {
    Command c;
    if (const cli::CommandLine line = parse(argc, argv, c); line.ask != cli::Ask::RUN)
        return cli::show(cli::shown({"reachtab-splice", USAGE, HELP}, line));

    // Comes before the blocks are taken, so file names that do not go together end the run before
    // a table is read or computed.
    if (const std::string wrong = misplaced_files(c.model_input, c.table_file, c.reach_file); !wrong.empty()) {
        std::fprintf(stderr, "reachtab-splice: %s\n%s: nothing changed\n", wrong.c_str(), c.model_input.c_str());
        return cli::TROUBLE;
    }
    NewBlocks blocks;
    // Both conditionals test reach_file, so the path and the function that reads it always match.
    const std::string& source = c.reach_file.empty() ? c.table_file : c.reach_file;
    const Taken taken = c.reach_file.empty() ? read_table_file(source, blocks) : compute_blocks(source, blocks);

    // From here to the end of the process an interrupt, termination,
    // hang-up or quit is held, then said and answered by the exit status: 2
    // with the model input as it was, the splice's own once the new file
    // was in place. A write past a file-size limit fails with the file's
    // name. (Kept where a leak check sees it.)
    static HeldSignals* held = nullptr;
    held = new HeldSignals;
    // splice_blocks runs only with a full set of blocks. An error or refusal from taking them
    // becomes an Outcome as well, so messages and exit_status treat both cases alike.
    const Outcome o =
        taken.error != 0 || taken.refused ? outcome_of(taken, blocks) : splice_blocks(c.model_input, blocks, c.options);
    // A signal the splice itself recorded comes first; otherwise one that has come by now is
    // reported, including one held after the splice ended.
    const int came = o.signal != 0 ? o.signal : held->came();
    const std::string said = messages(o, c.options, c.model_input, came);
    std::fputs(said.c_str(), stderr);
    // The diff goes to standard output, whose buffer may be written out only at this flush. ferror
    // also catches a write that failed earlier, which a flush of an empty buffer would not show.
    // Either failure takes the place of the splice's own exit status.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return cli::TROUBLE;
    return exit_status(o);
}

}  // namespace

}  // namespace reachtab::splice

int main(int argc, char** argv) { return reachtab::splice::run(argc, argv); }
