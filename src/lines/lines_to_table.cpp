// A reach file to a CSV table: the ten fields of each line as reachtab
// reads them, each as the shortest text that reads back to the very value,
// and the line the reach stands on.

#include <cstring>
#include <string>

#include "common/text_format.hpp"
#include "lines/columns.hpp"
#include "lines/convert.hpp"
#include "lines/messages.hpp"
#include "lines/output_file.hpp"
#include "lines/shortest.hpp"
#include "reach/reach_source.hpp"
#include "runtime/formatted.hpp"

namespace reachtab::lines {

namespace {

// The point becomes a comma before the delimiter is looked for, so a cell made ambiguous by the
// swap still gets its quotes: with ',' as delimiter and a decimal comma, 1.5 turns into 1,5 and is
// then wrapped in double quotes. A quote inside a cell is doubled, the CSV way.
void put_cell(std::string& out, std::string_view text, char delimiter, bool decimal_comma) {
    std::string cell(text);
    if (decimal_comma)
        for (char& c : cell)
            if (c == '.') c = ',';
    if (cell.find(delimiter) != std::string::npos || cell.find('"') != std::string::npos) {
        out += '"';
        for (char c : cell) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    } else {
        out += cell;
    }
}

}  // namespace

// The CSV rows of a reach file: a header, then one row per reach reachtab
// tabulates, written to `out`; the notes said through `m`. `trouble` tells,
// in a line for the error stream, why the rows must not be kept: a failed
// read, or lines reachtab cannot read.
struct CsvRows {
    long reaches = 0;
    std::string trouble;
};

// Rows go to `out.f` while the input is still being read, and a line that cannot be read is only
// noted and counted, with the verdict left to the end. The caller must therefore look at `trouble`
// before it keeps the output, since rows may already be written when it is set.
CsvRows reach_rows(const Options& o, ReachSource& in, OutputFile& out, Messages& m) {
    std::string row;
    for (int k = 0; k < REACH_FIELDS; ++k) {
        row += REACH_FIELD_NAMES[k];
        row += o.delimiter;
    }
    row += "LINE\n";
    std::fputs(row.c_str(), out.f);
    CsvRows rows;
    long bad = 0, unread = 0;
    ReachLine line;
    LineRead got;
    // The rows are the reaches reachtab tabulates; it reads no line after
    // the one it stops at.
    while ((got = next_reach(in, line)) == LineRead::LINE) {
        // Blank lines are passed over before the next test, so those not read by the program do
        // not add to `unread`, which is reported as lines with a reach.
        if (line.blank) continue;
        if (!line.read_by_program) {
            ++unread;
            continue;
        }
        const long number = line.line.number;
        const std::string_view text = line.line.text;
        const rt::RecordSpans& spans = line.spans;
        if (line.status != 0) {
            // Where `bad_at` is not inside the text, indexing the view would be undefined, so a
            // blank is described instead.
            const char c = spans.bad_at < text.size() ? text[spans.bad_at] : ' ';
            say(m, Note::BAD_LINE, o.input, number, static_cast<int>(spans.bad_at) + 1,
                check::describe_char(c) + " cannot stand in " + REACH_FIELD_NAMES[spans.failed] +
                    ": reachtab stops at this line");
            ++bad;
            continue;
        }
        // Unlike a bad line, this one does not raise `bad`, so it leaves `trouble` empty and the
        // rows before it can still be kept.
        if (line.stops_here) {
            say(m, Note::LINES_UNREAD, o.input, number, 1,
                format("RCH is %d: reachtab stops at a first reach number of 0 or less and tabulates nothing, so "
                       "this line is left out",
                       line.reach.RCH));
            continue;
        }
        const ReachRecord& r = line.reach;
        ++rows.reaches;
        row.clear();
        for (int k = 0; k < REACH_FIELDS; ++k) {
            const int column = spans.fields[k].begin + 1;
            bool full = false;
            if (k == 0) {
                FieldText t;
                int_text(r.RCH, MAX_TEXT, t);
                put_cell(row, t.view(), o.delimiter, false);
                // RCH has five columns: 12345 fills them and is noted, 1234 leaves the blank in
                // front.
                full = t.length >= RCH_WIDTH;
            } else {
                // The cell gets the text made for MAX_TEXT characters, not for the field's width.
                // The second call, with one column less than the field's eight, serves only for
                // its `exact`: false means that 7 characters do not hold the value and the blank
                // in front has to go.
                const FieldText t = shortest_text(real_field(r, k), MAX_TEXT);
                put_cell(row, t.view(), o.delimiter, o.decimal_comma);
                full = !shortest_text(real_field(r, k), REAL_WIDTH - 1).exact;
            }
            row += o.delimiter;
            if (full)
                say(m, Note::FULL_WIDTH, o.input, number, column,
                    std::string(REACH_FIELD_NAMES[k]) +
                        " needs every column of its field: the table holds it exactly, and reachtab-lines "
                        "writes it back so with --full-width, else as the nearest value with a blank in front");
        }
        row += std::to_string(number);
        row += '\n';
        std::fwrite(row.data(), 1, row.size(), out.f);
    }
    // Said after the loop because the count is complete only then, and placed at the line reachtab
    // stops at, not at the lines left out.
    if (unread > 0)
        say(m, Note::LINES_UNREAD, o.input, in.stop_line, 1,
            format("reachtab stops at this line and never reads the %ld line%s with a reach after it, so %s left out",
                   unread, unread == 1 ? "" : "s", unread == 1 ? "it is" : "they are"));
    if (got == LineRead::ERROR)
        rows.trouble = format("reachtab-lines: cannot read %s: %s", o.input.c_str(), std::strerror(in.lines.error));
    else if (bad > 0)
        rows.trouble =
            format("%s: %ld line%s reachtab cannot read: nothing written", o.input.c_str(), bad, bad == 1 ? "" : "s");
    return rows;
}

int lines_to_table(const Options& o, const Sink& sink) {
    ReachSource in;
    if (int err = open_reach_source(in, o.input)) {
        sink(format("reachtab-lines: cannot read %s: %s\n", o.input.c_str(), std::strerror(err)));
        return NOTHING_WRITTEN;
    }
    // Must come before start_output: it has to be settled that the rows do not go over the file
    // being read.
    if (!output_is_not_input(o, sink)) return NOTHING_WRITTEN;
    OutputFile out;
    if (!start_output(o, out, sink)) return NOTHING_WRITTEN;
    Messages m;
    m.sink = &sink;
    m.quiet = o.quiet;
    const CsvRows rows = reach_rows(o, in, out, m);
    const char* to = o.output.empty() ? "standard output" : o.output.c_str();
    // The header and the good rows are already in `out` by now. Discarding them keeps a partial
    // table from taking the output's place.
    if (!rows.trouble.empty()) {
        discard_output(out);
        sink(rows.trouble + "\n");
        return NOTHING_WRITTEN;
    }
    if (int err = commit_output(out)) {
        sink(format("reachtab-lines: cannot write %s: %s\n", to, std::strerror(err)));
        return NOTHING_WRITTEN;
    }
    // Notes are counted even with --quiet, so the exit status is the same with or without it.
    const long w = warnings(m);
    const std::string summary = format("%s: %ld reach%s written to %s as CSV rows", o.input.c_str(), rows.reaches,
                                       rows.reaches == 1 ? "" : "es", to);
    if (w == 0) {
        sink(summary + ": no findings\n");
        return WRITTEN;
    }
    sink(summary + format(": %ld warning%s\n", w, w == 1 ? "" : "s"));
    print_counts(m);
    return WRITTEN_WITH_WARNINGS;
}

}  // namespace reachtab::lines
