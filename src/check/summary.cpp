/*
 * Builds the text from the counts held in `Check`, changing nothing there. The line on the reaches
 * comes first, then one line for each kind found, then the parts for a table file and a model
 * input, which appear only when their pointers are set.
 */
#include "check/summary.hpp"

namespace reachtab::check {

std::string summary(const Check& c) {
    const Diagnostics& d = c.d;
    const long e = errors(d), w = warnings(d);
    std::string out = format("%s: %ld reach%s read, %ld would be tabulated", c.sum.reach_file.c_str(), c.sum.reaches,
                             c.sum.reaches == 1 ? "" : "es", c.sum.tabulated);
    if (c.sum.stop_line > 0) out += format(" (reachtab stops at line %ld)", c.sum.stop_line);
    if (e + w == 0) {
        out += ": no findings\n";
    } else {
        out += format(": %ld error%s, %ld warning%s\n", e, e == 1 ? "" : "s", w, w == 1 ? "" : "s");
        for (int k = 0; k < KIND_COUNT; ++k) {
            if (d.count[k] == 0) continue;
            const bool err = KINDS[k].severity == Severity::ERROR;
            out += format("  %-22s %8ld %s%s", KINDS[k].name, d.count[k], err ? "error" : "warning",
                          d.count[k] == 1 ? "" : "s");
            // Fewer shown than counted, say 20 of 57, adds "(20 shown)"; with `quiet` set the note
            // is left out.
            if (d.shown[k] < d.count[k] && !d.quiet) out += format(" (%ld shown)", d.shown[k]);
            out += '\n';
        }
    }
    if (c.table_file != nullptr) {
        const TableFile& t = *c.table_file;
        // Stays true only while all four table kinds count zero, so a single missing block is
        // enough for "not".
        bool same = true;
        for (Kind k :
             {Kind::TABLE_DIFFERS, Kind::TABLE_MISSING_BLOCKS, Kind::TABLE_EXTRA_BLOCKS, Kind::TABLE_CUT_BLOCK})
            same = same && d.count[index(k)] == 0;
        out += format("%s: %s what reachtab writes for %s (%ld block%s)\n", t.name.c_str(), same ? "exactly" : "not",
                      c.sum.reach_file.c_str(), t.blocks, t.blocks == 1 ? "" : "s");
    }
    if (c.model_input != nullptr) out += model_input_summary(*c.model_input, c.sum.reach_file);
    return out;
}

}  // namespace reachtab::check
