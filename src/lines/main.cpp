// reachtab-lines: turns a CSV table of reaches (a spreadsheet, a GIS layer's
// attributes) into a reach file whose every value reads back exactly, and a
// reach file back into such a table.
#include <cstdio>

#include "lines/convert.hpp"

int main(int argc, char** argv) {
    using namespace reachtab::lines;
    // A table can have a finding for most of its cells: they go out a
    // buffer at a time, not one write each.
    static char messages[1 << 16];
    std::setvbuf(stderr, messages, _IOFBF, sizeof messages);
    Options o;
    if (const reachtab::cli::CommandLine c = parse_options(argc, argv, o); c.ask != reachtab::cli::Ask::RUN)
        return reachtab::cli::show(reachtab::cli::shown(tool(), c));
    return run_lines(o);
}
