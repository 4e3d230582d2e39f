// reachtab-lines' run once its options are read, for its main and the page.
#include <string>

#include "lines/convert.hpp"
#include "recognise/file_kind.hpp"

namespace reachtab::lines {

namespace {

// A reach file where a CSV table belongs, or the other way round, or a
// table file or model input given to either: what it is and the command
// probably meant, in one line; empty when the input is in its place.
std::string misplaced_file(const Options& o) {
    const FileKind k = kind_of_file(o.input);
    const std::string name = shell_word(o.input);
    if (!o.to_csv && k == FileKind::REACH_FILE)
        return o.input + " is a reach file, not a CSV table: reachtab-lines --to-csv " + name;
    if (o.to_csv && k == FileKind::CSV_TABLE)
        return o.input + " is a CSV table, not a reach file: reachtab-lines " + name;
    if (k == FileKind::TABLE_FILE || k == FileKind::MODEL_INPUT)
        return o.input + " is " + kind_name(k) + ", not " + (o.to_csv ? "a reach file" : "a CSV table") +
               ": reachtab-check REACHFILE " + name + " compares its blocks with a reach file";
    return {};
}

}  // namespace

int run_lines(const Options& o, const Sink& sink) {
    if (const std::string wrong = misplaced_file(o); !wrong.empty()) {
        sink("reachtab-lines: " + wrong + "\n");
        return NOTHING_WRITTEN;
    }
    return o.to_csv ? lines_to_table(o, sink) : table_to_lines(o, sink);
}

}  // namespace reachtab::lines
