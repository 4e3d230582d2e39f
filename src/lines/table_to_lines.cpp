// A CSV table to a reach file: each row becomes one reach line of 77
// columns, every value the shortest text that reachtab reads back to it.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "check/line_check.hpp"
#include "check/table_check.hpp"
#include "driver/run.hpp"
#include "hydraulics/hydraulics.hpp"
#include "lines/columns.hpp"
#include "lines/convert.hpp"
#include "lines/csv_reader.hpp"
#include "lines/messages.hpp"
#include "lines/output_file.hpp"
#include "lines/reach_line.hpp"
#include "lines/shortest.hpp"

namespace reachtab::lines {

int open_input(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int err = fd < 0 ? errno : 0;
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) err = EISDIR;
    if (err != 0) {
        if (fd >= 0) ::close(fd);
        std::fprintf(stderr, "reachtab-lines: cannot read %s: %s\n", path.c_str(), std::strerror(err));
        return -1;
    }
    return fd;
}

bool output_is_not_input(const Options& o) {
    if (o.output.empty() || !same_file(o.output, o.input)) return true;
    std::fprintf(stderr, "reachtab-lines: %s is the file being read (%s); the output needs another name\n",
                 o.output.c_str(), o.input.c_str());
    return false;
}

bool start_output(const Options& o, OutputFile& out) {
    const int err = open_output(o.output, out);
    if (err == 0) return true;
    std::fprintf(stderr, "reachtab-lines: cannot write %s: %s\n",
                 o.output.empty() ? "a file for standard output" : o.output.c_str(), std::strerror(err));
    return false;
}

namespace {

// A cell's text in apostrophes, for a message.
std::string quote(std::string_view text) {
    std::string q(1, '\'');
    q.append(trimmed(text));
    q += '\'';
    return q;
}

// Where one field's values come from, resolved against the header.
struct Source {
    int cell = -1;  // index in the row; -1 for a value set for every row
    const Unit* unit = nullptr;
    std::string column;  // the header's name of the column
    float value = 0;     // set for every row
    std::int32_t RCH = 0;
};

std::string with_unit(const std::string& number, const Unit& unit) {
    return unit.name[0] == '\0' ? number : number + " " + unit.name;
}

// A cell's or a --set value's number as the field's value. On failure,
// `why` says what is wrong, naming the column, and `note` its kind.
bool field_value(int k, std::string_view text, const Unit& unit, bool decimal_comma, bool full_width, ReachRecord& r,
                 std::string& why, Note& note) {
    double number = 0;
    if (!read_number(text, decimal_comma, number, why)) {
        note = trimmed(text).empty()                    ? Note::EMPTY_CELL
               : why.find("range") != std::string::npos ? Note::OUT_OF_RANGE
                                                        : Note::NOT_A_NUMBER;
        if (note == Note::NOT_A_NUMBER || note == Note::OUT_OF_RANGE) why = quote(text) + " " + why;
        return false;
    }
    if (k == 0) {
        FieldText t;
        const int fits = room(0, full_width);
        if (number != std::floor(number) || std::fabs(number) > 1e9 ||
            !int_text(static_cast<std::int32_t>(number), fits, t)) {
            note = Note::REACH_NUMBER;
            why = quote(text) + " is not a reach number: RCH takes a whole number of at most " + std::to_string(fits) +
                  " characters" + (full_width ? "" : ", so that a blank stands in front of it") + " (" +
                  (full_width ? "-9999 to 99999" : "-999 to 9999") + ")";
            return false;
        }
        r.RCH = static_cast<std::int32_t>(number);
        return true;
    }
    float v = 0;
    if (!to_field_value(number, unit, v)) {
        note = Note::OUT_OF_RANGE;
        why = quote(text) + " is beyond the range of a single-precision value";
        return false;
    }
    real_field(r, k) = v;
    return true;
}

// Finds the column of each field in the header; false after messages.
bool resolve(const Options& o, const CsvRow& header, Source sources[REACH_FIELDS]) {
    bool ok = true;
    auto fail = [&](const std::string& message) {
        std::fprintf(stderr, "reachtab-lines: %s\n", message.c_str());
        ok = false;
    };
    for (int k = 0; k < REACH_FIELDS; ++k) {
        const FieldSource& f = o.fields[k];
        const char* name = REACH_FIELD_NAMES[k];
        Source& s = sources[k];
        s.unit = find_unit(k, f.unit);
        if (s.unit == nullptr) {
            fail(std::string(name) + " takes no unit '" + f.unit + "' (its units: " + unit_names(k) + ")");
            continue;
        }
        if (f.set) {
            ReachRecord r;
            std::string why;
            Note note;
            if (!field_value(k, f.value, *s.unit, o.decimal_comma, o.full_width, r, why, note)) {
                if (note == Note::EMPTY_CELL) why = "is empty";
                fail("--set " + std::string(name) + "=" + f.value + ": the value " + why);
                continue;
            }
            s.RCH = r.RCH;
            s.value = k == 0 ? 0 : real_field(r, k);
            continue;
        }
        // The exact name first, then one that differs in letter case only.
        std::vector<int> exact, loose;
        for (std::size_t i = 0; i < header.cells.size(); ++i) {
            const std::string_view h = trimmed(header.cells[i].text);
            if (h == f.column)
                exact.push_back(static_cast<int>(i));
            else if (same_letters(h, f.column))
                loose.push_back(static_cast<int>(i));
        }
        const std::vector<int>& found = exact.empty() ? loose : exact;
        if (found.size() == 1) {
            s.cell = found[0];
            s.column = std::string(trimmed(header.cells[static_cast<std::size_t>(s.cell)].text));
            continue;
        }
        if (found.size() > 1) {
            fail(o.input + ": " + std::to_string(found.size()) + " columns are named " + f.column + ": name the one " +
                 name + " is in with --map " + name + "=COLUMN");
            continue;
        }
        std::string m = o.input + ": no column " + (f.mapped ? "'" + f.column + "'" : std::string(name)) + " for " +
                        name + ": name one with --map " + name + "=COLUMN" +
                        (quantity(k) == Quantity::LENGTH || quantity(k) == Quantity::HEIGHT ? "[:UNIT]" : "") +
                        " or give every row one value with --set " + name + "=VALUE";
        const std::size_t colon = f.column.rfind(':');
        if (f.mapped && colon != std::string::npos)
            m += " ('" + f.column.substr(colon + 1) + "' is no unit of " + name + ": " + unit_names(k) + ")";
        fail(m);
    }
    return ok;
}

// "ELUP", or "column Elev_up (ELUP)" for a column of another name.
std::string column_name(const Source& s, int k) {
    if (same_letters(s.column, REACH_FIELD_NAMES[k])) return s.column;
    return "column " + s.column + " (" + REACH_FIELD_NAMES[k] + ")";
}

bool blank_row(const CsvRow& row) {
    for (const Cell& c : row.cells)
        if (c.quoted || !trimmed(c.text).empty()) return false;
    return row.error.empty();
}

// The run's state of reachtab, line by line, as reachtab-check follows it.
struct Run {
    check::ReachNumbers numbers;
    check::Diagnostics scratch;  // one line's findings, taken over one by one
    bool any_reach = false;
    bool stopped = false;
};

// One row on its way from the table to the reach file: made by the reading
// thread, written and checked by the writing one, in the table's order.
struct RowOut {
    long line = 0;     // the row's line in the table
    bool bad = false;  // no reach line: an error was said
    struct Place {
        long line;
        int column;
    } places[REACH_FIELDS] = {};  // the cell each field came from
    char text[REACH_COLUMNS + 1] = {};
    ReachRecord expected;  // what the line must read back as
    std::string notes;     // the row's messages, ready to write
};

// The findings reachtab-check gives a written line, each at the cell of the
// field its column lies in. Returns false when the line does not read back
// as `expected`, which the shortest texts rule out.
bool check_written(const Options& o, Run& run, const RowOut& row, Messages& m) {
    check::Diagnostics& d = run.scratch;
    d.kept.clear();
    std::fill(std::begin(d.count), std::end(d.count), 0);
    std::fill(std::begin(d.shown), std::end(d.shown), 0);
    const check::LineContext at{o.input, row.line, !run.any_reach && !run.stopped, !run.stopped};
    ReachRecord reach;
    const check::LineKind kind =
        check::check_line(at, std::string_view(row.text, REACH_COLUMNS), run.numbers, d, reach, o.limits);
    if (kind != check::LineKind::REACH || std::memcmp(&reach, &row.expected, sizeof reach) != 0) return false;
    if (!run.stopped && step_after_read(0, reach, !run.any_reach) != RunStep::TABULATE) run.stopped = true;
    run.any_reach = true;
    if (o.check_tables) check::check_table(compute_table(reach), {o.input, {false, row.line, 1, true, reach.RCH}}, d);
    if (m.quiet) {
        // Only counted: no message is built.
        for (int k = 0; k < check::KIND_COUNT; ++k) m.findings[k] += d.count[k];
        return true;
    }
    for (const check::Finding& f : d.kept) {
        const RowOut::Place& p = row.places[field_at_column(f.where.column)];
        say(m, f, o.input, p.line, p.column);
    }
    return true;
}

// Batches of rows from the reading thread to the writing one, at most a few
// at a time, so that memory stays the same whatever the table's length.
class RowQueue {
public:
    static constexpr std::size_t ROWS = 2048;  // rows a batch holds
    static constexpr std::size_t DEPTH = 4;    // batches waiting, at most

    void push(std::vector<RowOut>&& batch) {
        std::unique_lock<std::mutex> lock(mutex_);
        room_.wait(lock, [&] { return full_.size() < DEPTH; });
        full_.push_back(std::move(batch));
        ready_.notify_one();
    }
    // False once the last batch was taken and the reader is done.
    bool pop(std::vector<RowOut>& batch) {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [&] { return !full_.empty() || done_; });
        if (full_.empty()) return false;
        batch = std::move(full_.front());
        full_.pop_front();
        room_.notify_one();
        return true;
    }
    void finish() {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
        ready_.notify_one();
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_, room_;
    std::deque<std::vector<RowOut>> full_;
    bool done_ = false;
};

// The writing thread's part: each row's messages, then its line into the
// output while no row before it failed, then the check's findings.
struct Writer {
    const Options& o;
    RowQueue& queue;
    std::FILE* out;
    Messages m;  // the findings of the check
    Run run;
    bool bad_seen = false;
    bool internal_fault = false;

    void operator()() {
        std::vector<RowOut> batch;
        while (queue.pop(batch)) {
            for (const RowOut& row : batch) {
                if (!m.quiet && !row.notes.empty()) std::fputs(row.notes.c_str(), stderr);
                if (row.bad) {
                    bad_seen = true;
                    continue;
                }
                if (internal_fault) continue;
                if (!bad_seen) std::fwrite(row.text, 1, REACH_COLUMNS + 1, out);
                // What the line reads back as is what was asked for, or what
                // the warnings said would be written instead: reachtab's
                // reader says so.
                if (!check_written(o, run, row, m)) {
                    std::fprintf(stderr,
                                 "%s:%ld:1: error: internal: the line made of this row does not read back "
                                 "as its values: \"%.*s\"; nothing written\n",
                                 o.input.c_str(), row.line, static_cast<int>(REACH_COLUMNS), row.text);
                    internal_fault = true;
                }
            }
        }
    }
};

}  // namespace

int table_to_lines(const Options& o) {
    const int fd = open_input(o.input);
    if (fd < 0) return NOTHING_WRITTEN;
    if (!output_is_not_input(o)) return NOTHING_WRITTEN;
    CsvReader csv(fd, o.delimiter);
    Messages m;
    m.quiet = o.quiet;
    CsvRow row;
    if (!csv.next(row)) {
        if (csv.error() != 0)
            std::fprintf(stderr, "reachtab-lines: cannot read %s: %s\n", o.input.c_str(), std::strerror(csv.error()));
        else
            std::fprintf(stderr, "reachtab-lines: %s is empty: a header row names the columns\n", o.input.c_str());
        return NOTHING_WRITTEN;
    }
    if (!row.error.empty()) {
        say(m, Note::CSV_SYNTAX, o.input, row.error_line, row.error_column, row.error + " (in the header row)");
        return NOTHING_WRITTEN;
    }
    Source sources[REACH_FIELDS];
    if (!resolve(o, row, sources)) return NOTHING_WRITTEN;
    const std::size_t header_cells = row.cells.size();
    const long header_line = row.line;

    OutputFile out;
    if (!start_output(o, out)) return NOTHING_WRITTEN;
    // Two threads: this one reads the table and makes the lines, the other
    // writes them and checks them, in the table's order.
    RowQueue queue;
    Writer writer{o, queue, out.f, {}, {}, false, false};
    writer.m.quiet = o.quiet;
    writer.run.scratch.quiet = true;
    writer.run.scratch.keep_per_kind = o.quiet ? 0 : LONG_MAX;
    std::thread writing(std::ref(writer));
    long rows = 0, bad_rows = 0;
    std::vector<RowOut> batch;
    batch.reserve(RowQueue::ROWS);
    while (csv.next(row)) {
        if (blank_row(row)) continue;
        ++rows;
        batch.emplace_back();
        RowOut& out_row = batch.back();
        out_row.line = row.line;
        auto row_error = [&](Note note, long line, int column, const std::string& message) {
            say_into(out_row.notes, m, note, o.input, line, column, message);
            out_row.bad = true;
        };
        if (!row.error.empty()) {
            row_error(Note::CSV_SYNTAX, row.error_line, row.error_column, row.error);
        } else if (row.cells.size() != header_cells) {
            const Cell& c = row.cells.size() > header_cells ? row.cells[header_cells] : row.cells.back();
            row_error(
                Note::CELL_COUNT, c.line, c.column,
                "the row has " + std::to_string(row.cells.size()) + " cells, the header row (line " +
                    std::to_string(header_line) + ") " + std::to_string(header_cells) +
                    (row.cells.size() > header_cells ? ": a delimiter inside a value? (a decimal comma needs "
                                                       "--decimal-comma and the cell quoted, or ';' as the delimiter)"
                                                     : ""));
        }
        ReachRecord r;
        FieldText texts[REACH_FIELDS];
        for (int k = 0; k < REACH_FIELDS && !out_row.bad; ++k) {
            const Source& s = sources[k];
            if (s.cell < 0) {
                out_row.places[k] = {row.line, 1};
                if (k == 0)
                    r.RCH = s.RCH;
                else
                    real_field(r, k) = s.value;
            } else {
                const Cell& c = row.cells[static_cast<std::size_t>(s.cell)];
                out_row.places[k] = {c.line, c.column};
                std::string why;
                Note note;
                if (!field_value(k, c.text, *s.unit, o.decimal_comma, o.full_width, r, why, note)) {
                    row_error(note, c.line, c.column,
                              column_name(s, k) + " " + (note == Note::EMPTY_CELL ? "is empty" : why));
                    break;
                }
            }
            if (k == 0) {
                int_text(r.RCH, room(0, o.full_width), texts[0]);
                continue;
            }
            const float v = real_field(r, k);
            texts[k] = shortest_text(v, room(k, o.full_width));
            if (texts[k].exact) continue;
            if (o.quiet) {
                ++m.notes[static_cast<int>(Note::INEXACT)];
                continue;
            }
            // No text of the room reads back as the value: the nearest value
            // that has one is written, and said.
            const Unit* own = nullptr;
            units(quantity(k), own);
            std::string asked;
            if (s.cell >= 0)
                asked = with_unit(std::string(trimmed(row.cells[static_cast<std::size_t>(s.cell)].text)), *s.unit);
            else
                asked = with_unit(o.fields[k].value, *s.unit);
            const std::string message =
                inexact_message(k, asked, with_unit(exact_text(v), *own), texts[k], o.full_width);
            say_into(out_row.notes, m, Note::INEXACT, o.input, out_row.places[k].line, out_row.places[k].column,
                     message);
        }
        if (out_row.bad) {
            ++bad_rows;
        } else {
            lay_out_line(texts, out_row.text);
            out_row.expected = r;
            for (int k = 1; k < REACH_FIELDS; ++k) real_field(out_row.expected, k) = texts[k].written;
        }
        if (batch.size() == RowQueue::ROWS) {
            queue.push(std::move(batch));
            batch = {};
            batch.reserve(RowQueue::ROWS);
        }
    }
    if (!batch.empty()) queue.push(std::move(batch));
    queue.finish();
    writing.join();
    for (int k = 0; k < check::KIND_COUNT; ++k) m.findings[k] += writer.m.findings[k];
    if (writer.internal_fault) {
        ::close(fd);
        discard_output(out);
        return NOTHING_WRITTEN;
    }
    ::close(fd);
    const char* to = o.output.empty() ? "standard output" : o.output.c_str();
    if (csv.error() != 0) {
        discard_output(out);
        std::fprintf(stderr, "reachtab-lines: cannot read %s: %s\n", o.input.c_str(), std::strerror(csv.error()));
        return NOTHING_WRITTEN;
    }
    if (bad_rows > 0) {
        discard_output(out);
        std::fprintf(stderr, "%s: %ld row%s, %ld of them cannot be reach lines: nothing written\n", o.input.c_str(),
                     rows, rows == 1 ? "" : "s", bad_rows);
        print_counts(m);
        return NOTHING_WRITTEN;
    }
    if (int err = commit_output(out)) {
        std::fprintf(stderr, "reachtab-lines: cannot write %s: %s\n", to, std::strerror(err));
        return NOTHING_WRITTEN;
    }
    const long e = errors(m), w = warnings(m);
    std::fprintf(stderr, "%s: %ld reach line%s written to %s", o.input.c_str(), rows, rows == 1 ? "" : "s", to);
    if (e + w == 0) {
        std::fprintf(stderr, ": no findings\n");
        return WRITTEN;
    }
    std::fprintf(stderr, ": %ld error%s, %ld warning%s\n", e, e == 1 ? "" : "s", w, w == 1 ? "" : "s");
    print_counts(m);
    return WRITTEN_WITH_WARNINGS;
}

}  // namespace reachtab::lines
