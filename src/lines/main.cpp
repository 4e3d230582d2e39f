// reachtab-lines: turns a CSV table of reaches (a spreadsheet, a GIS layer's
// attributes) into a reach file whose every value reads back exactly, and a
// reach file back into such a table.
#include <cstdio>

#include <string>

#include "lines/convert.hpp"
#include "recognise/file_kind.hpp"

namespace {

// A reach file where a CSV table belongs, or the other way round, or a
// table file or model input given to either: what it is and the command
// probably meant, in one line; empty when the input is in its place.
std::string misplaced_file(const reachtab::lines::Options& o) {
    using reachtab::FileKind;
    const FileKind k = reachtab::kind_of_file(o.input);
    const std::string name = reachtab::shell_word(o.input);
    if (!o.to_csv && k == FileKind::REACH_FILE)
        return o.input + " is a reach file, not a CSV table: reachtab-lines --to-csv " + name;
    if (o.to_csv && k == FileKind::CSV_TABLE)
        return o.input + " is a CSV table, not a reach file: reachtab-lines " + name;
    if (k == FileKind::TABLE_FILE || k == FileKind::MODEL_INPUT)
        return o.input + " is " + reachtab::kind_name(k) + ", not " + (o.to_csv ? "a reach file" : "a CSV table") +
               ": reachtab-check REACHFILE " + name + " compares its blocks with a reach file";
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    using namespace reachtab::lines;
    // A table can have a finding for most of its cells: they go out a
    // buffer at a time, not one write each.
    static char messages[1 << 16];
    std::setvbuf(stderr, messages, _IOFBF, sizeof messages);
    Options o;
    if (const reachtab::cli::CommandLine c = parse_options(argc, argv, o); c.ask != reachtab::cli::Ask::RUN)
        return reachtab::cli::show(reachtab::cli::shown(tool(), c));
    if (const std::string wrong = misplaced_file(o); !wrong.empty()) {
        std::fprintf(stderr, "reachtab-lines: %s\n", wrong.c_str());
        return NOTHING_WRITTEN;
    }
    const Sink to_stderr = [](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); };
    return o.to_csv ? lines_to_table(o, to_stderr) : table_to_lines(o, to_stderr);
}
