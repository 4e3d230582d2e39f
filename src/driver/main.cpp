// reachtab: hydraulic function tables for stream reaches.
//
// Asks for a reach file and a table file, then writes one FTABLE block per
// reach and echoes every reach on the console. Every open file is closed at
// exit, also after an interrupt or a fatal I/O error.

#include <cstring>

#include "common/cli.hpp"
#include "driver/run.hpp"
#include "runtime/units.hpp"

namespace {

constexpr const char* USAGE = "Usage: reachtab\n";

constexpr const char* HELP =
    "Asks for a reach file and a table file (ENTER INPUT FILENAME:, ENTER OUTPUT\n"
    "FILENAME:), then writes one FTABLE block per reach into the table file and\n"
    "echoes each reach on standard output. A reach line holds the reach number in\n"
    "columns 1-5, then LENGTH (mi), ELUP, ELDN, W1, W2, BKFH (ft), SFP, NCH and NFP\n"
    "in eight columns each.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Any other argument is ignored. See reachtab(1), reachtab-check(1).\n";

}  // namespace

int main(int argc, char** argv) {
    // --help and --version answer at once; nothing else on the command line
    // changes the run.
    for (int i = 1; i < argc; ++i) {
        const bool help = std::strcmp(argv[i], "--help") == 0, version = std::strcmp(argv[i], "--version") == 0;
        if (!help && !version) continue;
        namespace cli = reachtab::cli;
        return cli::show(cli::shown({"reachtab", USAGE, HELP}, {help ? cli::Ask::HELP : cli::Ask::VERSION, {}, {}}));
    }
    reachtab::rt::start_runtime();
    reachtab::run();
    return 0;
}
