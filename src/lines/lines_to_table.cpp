// A reach file to a CSV table: the ten fields of each line as reachtab
// reads them, each as the shortest text that reads back to the very value,
// and the line the reach stands on.

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "lines/columns.hpp"
#include "lines/convert.hpp"
#include "lines/messages.hpp"
#include "lines/output_file.hpp"
#include "lines/shortest.hpp"
#include "reach/reach_reader.hpp"
#include "runtime/formatted.hpp"

namespace reachtab::lines {

namespace {

// The lines of a file, one at a time, each without its line end; a last
// line without one is reported as such.
struct LineReader {
    int fd = -1;
    std::vector<char> buffer = std::vector<char>(std::size_t{1} << 18);
    std::size_t at = 0, end = 0;
    bool eof = false;
    int error = 0;
    std::string line;

    // 1: a line; 0: the end of the file; -1: a last line without its line end.
    int next() {
        line.clear();
        for (;;) {
            if (at == end) {
                if (eof) return line.empty() ? 0 : -1;
                const ssize_t n = ::read(fd, buffer.data(), buffer.size());
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) {
                    if (n < 0) error = errno;
                    eof = true;
                    continue;
                }
                at = 0;
                end = static_cast<std::size_t>(n);
            }
            const void* nl = std::memchr(buffer.data() + at, '\n', end - at);
            const std::size_t stop =
                nl != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nl) - buffer.data()) : end;
            line.append(buffer.data() + at, stop - at);
            at = stop;
            if (nl != nullptr) {
                ++at;
                return 1;
            }
        }
    }
};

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

int lines_to_table(const Options& o) {
    const int fd = open_input(o.input);
    if (fd < 0) return NOTHING_WRITTEN;
    if (!output_is_not_input(o)) return NOTHING_WRITTEN;
    OutputFile out;
    if (!start_output(o, out)) return NOTHING_WRITTEN;
    Messages m;
    m.quiet = o.quiet;
    std::string row;
    for (int k = 0; k < REACH_FIELDS; ++k) {
        row += REACH_FIELD_NAMES[k];
        row += o.delimiter;
    }
    row += "LINE\n";
    std::fputs(row.c_str(), out.f);
    LineReader in;
    in.fd = fd;
    long reaches = 0, bad = 0;
    for (long number = 1;; ++number) {
        const int got = in.next();
        if (got == 0) break;
        if (got < 0) {
            if (!is_blank_line(in.line))
                say(m, Note::LAST_LINE, o.input, number, 1,
                    "the last line has no line end: reachtab never reads it, so it is left out");
            break;
        }
        const std::string_view text = in.line;
        if (is_blank_line(text)) continue;
        ReachRecord r;
        rt::RecordSpans spans;
        if (convert_reach_line(text, r, &spans) != 0) {
            const char c = spans.bad_at < text.size() ? text[spans.bad_at] : ' ';
            say(m, Note::BAD_LINE, o.input, number, static_cast<int>(spans.bad_at) + 1,
                check::describe_char(c) + " cannot stand in " + REACH_FIELD_NAMES[spans.failed] +
                    ": reachtab stops at this line");
            ++bad;
            continue;
        }
        ++reaches;
        row.clear();
        for (int k = 0; k < REACH_FIELDS; ++k) {
            const int column = spans.fields[k].begin + 1;
            bool full = false;
            if (k == 0) {
                FieldText t;
                int_text(r.RCH, MAX_TEXT, t);
                put_cell(row, t.view(), o.delimiter, false);
                full = t.length >= RCH_WIDTH;
            } else {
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
    ::close(fd);
    const char* to = o.output.empty() ? "standard output" : o.output.c_str();
    if (in.error != 0) {
        discard_output(out);
        std::fprintf(stderr, "reachtab-lines: cannot read %s: %s\n", o.input.c_str(), std::strerror(in.error));
        return NOTHING_WRITTEN;
    }
    if (bad > 0) {
        discard_output(out);
        std::fprintf(stderr, "%s: %ld line%s reachtab cannot read: nothing written\n", o.input.c_str(), bad,
                     bad == 1 ? "" : "s");
        return NOTHING_WRITTEN;
    }
    if (int err = commit_output(out)) {
        std::fprintf(stderr, "reachtab-lines: cannot write %s: %s\n", to, std::strerror(err));
        return NOTHING_WRITTEN;
    }
    const long w = warnings(m);
    std::fprintf(stderr, "%s: %ld reach%s written to %s as CSV rows", o.input.c_str(), reaches,
                 reaches == 1 ? "" : "es", to);
    if (w == 0) {
        std::fprintf(stderr, ": no findings\n");
        return WRITTEN;
    }
    std::fprintf(stderr, ": %ld warning%s\n", w, w == 1 ? "" : "s");
    print_counts(m);
    return WRITTEN_WITH_WARNINGS;
}

}  // namespace reachtab::lines
