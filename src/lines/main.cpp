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
    switch (parse_options(argc, argv, o)) {
        case Parsed::RUN: break;
        case Parsed::DONE: return WRITTEN;
        case Parsed::USAGE_ERROR: return NOTHING_WRITTEN;
    }
    if (o.to_csv) return lines_to_table(o);
    const Sink to_stderr = [](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); };
    return table_to_lines(o, to_stderr);
}
