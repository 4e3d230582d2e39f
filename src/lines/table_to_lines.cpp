// A CSV table to a reach file: each row becomes one reach line of 77
// columns, every value the shortest text that reachtab reads back to it.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

// Where the platform has no threads (WebAssembly built without them), the
// table is read and its lines written by one thread in turn.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__) && !defined(REACHTAB_LINES_ONE_THREAD)
#define REACHTAB_LINES_ONE_THREAD 1
#endif
#ifndef REACHTAB_LINES_ONE_THREAD
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#endif

#include "check/line_check.hpp"
#include "check/table_check.hpp"
#include "common/text_format.hpp"
#include "hydraulics/hydraulics.hpp"
#include "lines/columns.hpp"
#include "lines/convert.hpp"
#include "lines/csv_reader.hpp"
#include "lines/messages.hpp"
#include "lines/output_file.hpp"
#include "lines/reach_line.hpp"
#include "lines/shortest.hpp"
#include "reach/stop_rule.hpp"

namespace reachtab::lines {

namespace {

void say_plain(const Sink& sink, const std::string& text) { sink("reachtab-lines: " + text + "\n"); }

}  // namespace

FileHandle open_input(const std::string& path, const Sink& sink) {
    FileHandle fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    int err = fd ? 0 : errno;
    struct stat st {};
    if (fd && ::fstat(fd.get(), &st) == 0 && S_ISDIR(st.st_mode)) err = EISDIR;
    if (err != 0) {
        say_plain(sink, "cannot read " + path + ": " + std::strerror(err));
        return FileHandle();
    }
    return fd;
}

bool output_is_not_input(const Options& o, const Sink& sink) {
    if (o.output.empty() || !same_file(o.output, o.input)) return true;
    say_plain(sink, o.output + " is the file being read (" + o.input + "); the output needs another name");
    return false;
}

bool start_output(const Options& o, OutputFile& out, const Sink& sink) {
    const int err = open_output(o.output, out);
    if (err == 0) return true;
    say_plain(sink, "cannot write " + (o.output.empty() ? std::string("a file for standard output") : o.output) + ": " +
                        std::strerror(err));
    return false;
}

namespace {

// Text from the table for a message: bytes that would break the message's
// line (a NUL, a line end in a quoted cell) escaped.
std::string escaped(std::string_view text) {
    std::string e;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7F) {
            e += c;
            continue;
        }
        switch (c) {
            case '\0': e += "\\0"; break;
            case '\n': e += "\\n"; break;
            case '\r': e += "\\r"; break;
            case '\t': e += "\\t"; break;
            default: e += format("\\x%02X", u);
        }
    }
    return e;
}

// A cell's text for a message, in apostrophes.
std::string quote(std::string_view text) { return "'" + escaped(trimmed(text)) + "'"; }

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

// What became of a cell's or a --set value's number.
enum class Took { VALUE, INFINITE, FAILED };

// A cell's or a --set value's number as the field's value. On failure,
// `why` says what is wrong, and `note` its kind.
Took field_value(int k, std::string_view text, const Unit& unit, bool decimal_comma, bool full_width, ReachRecord& r,
                 std::string& why, Note& note) {
    CellNumber number;
    switch (read_number(text, decimal_comma, number, why)) {
        case NumberFault::NONE: break;
        case NumberFault::EMPTY: note = Note::EMPTY_CELL; return Took::FAILED;
        case NumberFault::NOT_A_NUMBER:
        case NumberFault::NOT_FINITE:
            note = Note::NOT_A_NUMBER;
            why = quote(text) + " " + why;
            return Took::FAILED;
        case NumberFault::OUT_OF_RANGE:
            note = Note::OUT_OF_RANGE;
            why = quote(text) + " " + why;
            return Took::FAILED;
    }
    if (k == 0) {
        // A reach number by its text: 2.0000000000000001 is no whole number,
        // though its nearest double is.
        FieldText t;
        const int fits = room(0, full_width);
        std::int64_t whole = 0;
        if (!whole_number(number, whole) || whole > 1000000000 || whole < -1000000000 ||
            !int_text(static_cast<std::int32_t>(whole), fits, t)) {
            note = Note::REACH_NUMBER;
            why = quote(text) + " is not a reach number: RCH takes a whole number of at most " + std::to_string(fits) +
                  " characters" + (full_width ? "" : ", so that a blank stands in front of it") + " (" +
                  (full_width ? "-9999 to 99999" : "-999 to 9999") + ")";
            return Took::FAILED;
        }
        r.RCH = static_cast<std::int32_t>(whole);
        return Took::VALUE;
    }
    float v = 0;
    const bool finite = to_field_value(number, unit, v);
    real_field(r, k) = v;
    if (finite) return Took::VALUE;
    // Beyond the floats: what reachtab reads such a field as.
    note = Note::INFINITE;
    why = quote(text) + " is beyond the range of a single-precision value: written as " +
          std::string(v < 0 ? "-1E39" : "1E39") + ", which reachtab reads as an infinity";
    return Took::INFINITE;
}

// The letters of a name, upper case, for telling names apart: "Elev_Up"
// and "ELEV UP" are near.
std::string folded(std::string_view s) {
    std::string f;
    for (char c : s) f += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return f;
}

// The edits (a character put in, taken out or changed) from a to b.
std::size_t edits(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t next = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = row[j];
            row[j] = next;
        }
    }
    return row[b.size()];
}

// The header's column nearest to `name`, if one is near enough to be meant.
int nearest_column(const CsvRow& header, std::string_view name) {
    const std::string want = folded(name);
    int best = -1;
    std::size_t best_edits = 0;
    for (std::size_t i = 0; i < header.cells.size(); ++i) {
        const std::string h = folded(trimmed(header.cells[i].text));
        if (h.empty()) continue;
        const std::size_t e = edits(want, h);
        if (best < 0 || e < best_edits) {
            best = static_cast<int>(i);
            best_edits = e;
        }
    }
    const std::size_t longer = std::max(want.size(), std::size_t{1});
    return best >= 0 && 2 * best_edits <= longer ? best : -1;
}

// The unit a column's name ends in ("Bot_Width_FT": ft), or nullptr.
const char* unit_in_name(std::string_view name) {
    static const char* const NAMED[] = {"mi", "km", "m", "cm", "ft"};
    for (const char* u : NAMED) {
        const std::size_t n = std::strlen(u);
        if (name.size() > n + 1 && name[name.size() - n - 1] == '_' && same_letters(name.substr(name.size() - n), u))
            return u;
    }
    return nullptr;
}

// A header read with the wrong delimiter is one cell: the delimiter that
// splits it, if one does.
char delimiter_that_splits(const CsvRow& header, char delimiter) {
    if (header.cells.size() != 1) return 0;
    for (const char d : {';', '\t', ','})
        if (d != delimiter && header.cells[0].text.find(d) != std::string_view::npos) return d;
    return 0;
}

std::string delimiter_name(char d) { return d == '\t' ? "tab" : std::string(1, d); }

// Finds the column of each field in the header; false after messages. A
// column whose name says another unit than it is taken in gets a warning.
bool resolve(const Options& o, const CsvRow& header, Source sources[REACH_FIELDS], Messages& m) {
    bool ok = true, missing = false;
    auto fail = [&](const std::string& message) {
        say_plain(*m.sink, message);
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
            if (field_value(k, f.value, *s.unit, o.decimal_comma, o.full_width, r, why, note) != Took::VALUE) {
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
            const Cell& c = header.cells[static_cast<std::size_t>(s.cell)];
            s.column = escaped(trimmed(c.text));
            const char* named = unit_in_name(s.column);
            const char* taken = s.unit->name[0] != '\0' ? s.unit->name : nullptr;
            if (named != nullptr && taken != nullptr && !same_letters(named, taken))
                say(m, Note::UNIT_IN_NAME, o.input, c.line, c.column,
                    "column " + s.column + "'s name says " + named + ", but " + name + " is taken from it in " + taken +
                        (f.unit.empty() ? " (its own unit); " : "; ") + "--map " + name + "=" + s.column +
                        ":UNIT names the unit");
            continue;
        }
        if (found.size() > 1) {
            fail(o.input + ": " + std::to_string(found.size()) + " columns are named " + f.column + ": name the one " +
                 name + " is in with --map " + name + "=COLUMN");
            continue;
        }
        missing = true;
        // A unit the field does not take stays part of the column's name;
        // then the unit is the slip.
        const std::size_t colon = f.column.rfind(':');
        if (f.mapped && colon != std::string::npos) {
            std::string units = unit_names(k);
            if (const std::size_t o_r = units.rfind(" or "); o_r != std::string::npos) units.replace(o_r, 4, ", ");
            fail("'" + f.column.substr(colon + 1) + "' is no unit of " + name + ": " + units + " (in " + f.given + ")");
            continue;
        }
        std::string message = o.input + ": no column " + (f.mapped ? quote(f.column) : std::string(name)) + " for " +
                              name + ": name one with --map " + name + "=COLUMN" +
                              (quantity(k) == Quantity::LENGTH || quantity(k) == Quantity::HEIGHT ? "[:UNIT]" : "") +
                              " or give every row one value with --set " + name + "=VALUE";
        const int near = nearest_column(header, f.column);
        if (near >= 0) message += "; the nearest is " + quote(header.cells[static_cast<std::size_t>(near)].text);
        fail(message);
    }
    if (missing) {
        std::string columns;
        for (const Cell& c : header.cells) columns += (columns.empty() ? "" : ", ") + quote(c.text);
        say_plain(*m.sink, o.input + ": the header row (line " + std::to_string(header.line) + ") has " +
                               std::to_string(header.cells.size()) + " column" + (header.cells.size() == 1 ? "" : "s") +
                               ": " + columns);
        if (const char d = delimiter_that_splits(header, o.delimiter))
            say_plain(*m.sink, o.input + ": the header splits on '" + delimiter_name(d) + "' but not on '" +
                                   delimiter_name(o.delimiter) + "': --delimiter '" + delimiter_name(d) + "'?");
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
// step, written and checked by the writing one, in the table's order.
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

// The values of each field written as the nearest that fits, summed up:
// how many, and the one that changed most.
struct Inexact {
    long count[REACH_FIELDS] = {};
    double largest[REACH_FIELDS] = {};
    long line[REACH_FIELDS] = {};
    std::string asked[REACH_FIELDS], written[REACH_FIELDS];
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

// The writing step: each row's messages, then its line into the output
// while no row before it failed, then the check's findings.
struct Writer {
    const Options& o;
    std::FILE* out;
    Messages m;  // the findings of the check
    Run run;
    bool bad_seen = false;
    bool internal_fault = false;

    void write(const std::vector<RowOut>& batch) {
        for (const RowOut& row : batch) {
            if (!m.quiet && !row.notes.empty()) put(m, row.notes);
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
                put(m, format("%s:%ld:1: error: internal: the line made of this row does not read back "
                              "as its values: \"%.*s\"; nothing written\n",
                              o.input.c_str(), row.line, static_cast<int>(REACH_COLUMNS), row.text));
                internal_fault = true;
            }
        }
    }
};

// The reading step: the table's rows after the header, each made a line.
struct Reader {
    const Options& o;
    const Source* sources;
    std::size_t header_cells;
    long header_line;
    Messages m;
    Inexact inexact;
    long rows = 0, bad_rows = 0;

    // The row's line, or the messages that say why it has none.
    void make(const CsvRow& row, RowOut& out) {
        out.line = row.line;
        auto row_error = [&](Note note, long line, int column, const std::string& message) {
            say_into(out.notes, m, note, o.input, line, column, message);
            out.bad = true;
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
        for (int k = 0; k < REACH_FIELDS && !out.bad; ++k) {
            const Source& s = sources[k];
            if (s.cell < 0) {
                out.places[k] = {row.line, 1};
                if (k == 0)
                    r.RCH = s.RCH;
                else
                    real_field(r, k) = s.value;
            } else {
                const Cell& c = row.cells[static_cast<std::size_t>(s.cell)];
                out.places[k] = {c.line, c.column};
                std::string why;
                Note note;
                const Took took = field_value(k, c.text, *s.unit, o.decimal_comma, o.full_width, r, why, note);
                if (took == Took::FAILED) {
                    row_error(note, c.line, c.column,
                              column_name(s, k) + " " + (note == Note::EMPTY_CELL ? "is empty" : why));
                    break;
                }
                if (took == Took::INFINITE)
                    say_into(out.notes, m, note, o.input, c.line, c.column, column_name(s, k) + " " + why);
            }
            if (k == 0) {
                int_text(r.RCH, room(0, o.full_width), texts[0]);
                continue;
            }
            texts[k] = shortest_text(real_field(r, k), room(k, o.full_width));
            if (!texts[k].exact) nearest(k, row, real_field(r, k), texts[k], out);
        }
        if (out.bad) {
            ++bad_rows;
        } else {
            lay_out_line(texts, out.text);
            out.expected = r;
            for (int k = 1; k < REACH_FIELDS; ++k) real_field(out.expected, k) = texts[k].written;
        }
    }

    // A value without a text of its room, written as the nearest value that
    // has one: summed up, and with --verbose said.
    void nearest(int k, const CsvRow& row, float v, const FieldText& text, RowOut& out) {
        const double change = std::fabs(static_cast<double>(text.written) - static_cast<double>(v));
        const bool most = inexact.count[k] == 0 || change > inexact.largest[k];
        ++inexact.count[k];
        if (!most && !o.verbose) {
            ++m.notes[static_cast<int>(Note::INEXACT)];
            return;
        }
        const Source& s = sources[k];
        const std::string asked =
            s.cell >= 0 ? with_unit(std::string(trimmed(row.cells[static_cast<std::size_t>(s.cell)].text)), *s.unit)
                        : with_unit(o.fields[k].value, *s.unit);
        if (most) {
            inexact.largest[k] = change;
            inexact.line[k] = out.places[k].line;
            inexact.asked[k] = asked;
            inexact.written[k] = std::string(text.view());
        }
        if (!o.verbose || m.quiet) {
            ++m.notes[static_cast<int>(Note::INEXACT)];
            return;
        }
        const Unit* own = nullptr;
        units(quantity(k), own);
        say_into(out.notes, m, Note::INEXACT, o.input, out.places[k].line, out.places[k].column,
                 inexact_message(k, asked, with_unit(exact_text(v), *own), text, o.full_width));
    }
};

// Reads the rows and writes their lines, in the table's order. With
// threads, this one reads and makes the lines while another writes and
// checks them; batches of rows go between the two, at most a few at a
// time, so that memory stays the same whatever the table's length.
constexpr std::size_t BATCH_ROWS = 2048;

#ifndef REACHTAB_LINES_ONE_THREAD
class RowQueue {
public:
    static constexpr std::size_t DEPTH = 4;  // batches waiting, at most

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
#endif

void convert_rows(bool threads, CsvReader& csv, Reader& reader, Writer& writer) {
    CsvRow row;
    std::vector<RowOut> batch;
    batch.reserve(BATCH_ROWS);
    auto read_batch = [&] {
        while (batch.size() < BATCH_ROWS && csv.next(row)) {
            if (blank_row(row)) continue;
            ++reader.rows;
            batch.emplace_back();
            reader.make(row, batch.back());
        }
        return !batch.empty();
    };
#ifndef REACHTAB_LINES_ONE_THREAD
    if (threads) {
        RowQueue queue;
        std::thread writing([&] {
            std::vector<RowOut> got;
            while (queue.pop(got)) writer.write(got);
        });
        while (read_batch()) {
            queue.push(std::move(batch));
            batch = {};
            batch.reserve(BATCH_ROWS);
        }
        queue.finish();
        writing.join();
        return;
    }
#endif
    (void)threads;
    while (read_batch()) {
        writer.write(batch);
        batch.clear();
    }
}

// The values written as the nearest that fits, per field, after the summary.
void print_inexact(const Options& o, const Inexact& x, const Messages& m) {
    long total = 0;
    for (long c : x.count) total += c;
    if (total == 0) return;
    put(m, format("%s: %ld value%s written as the nearest value that fits its columns%s:\n", o.input.c_str(), total,
                  total == 1 ? "" : "s", o.verbose ? "" : " (--verbose names each)"));
    for (int k = 1; k < REACH_FIELDS; ++k) {
        if (x.count[k] == 0) continue;
        const Unit* own = nullptr;
        units(quantity(k), own);
        const std::string unit = own->name[0] != '\0' ? std::string(" ") + own->name : "";
        put(m, format("  %-22s %8ld value%s, the largest change %.3g%s at line %ld (%s written as %s)\n",
                      REACH_FIELD_NAMES[k], x.count[k], x.count[k] == 1 ? "" : "s", x.largest[k], unit.c_str(),
                      x.line[k], x.asked[k].c_str(), x.written[k].c_str()));
    }
}

// The run's end: the file put in place, or nothing written, and the summary.
int finish(const Options& o, const CsvReader& csv, Reader& reader, Writer& writer, OutputFile& out) {
    Messages& m = reader.m;
    for (int k = 0; k < check::KIND_COUNT; ++k) m.findings[k] += writer.m.findings[k];
    if (writer.internal_fault) {
        discard_output(out);
        return NOTHING_WRITTEN;
    }
    const std::string to = o.output.empty() ? "standard output" : o.output;
    if (csv.error() != 0) {
        discard_output(out);
        say_plain(*m.sink, "cannot read " + o.input + ": " + std::strerror(csv.error()));
        return NOTHING_WRITTEN;
    }
    const long rows = reader.rows;
    if (reader.bad_rows > 0) {
        discard_output(out);
        put(m, format("%s: %ld row%s, %ld of them cannot be reach lines: nothing written\n", o.input.c_str(), rows,
                      rows == 1 ? "" : "s", reader.bad_rows));
        print_counts(m);
        print_inexact(o, reader.inexact, m);
        return NOTHING_WRITTEN;
    }
    if (int err = commit_output(out)) {
        say_plain(*m.sink, "cannot write " + to + ": " + std::strerror(err));
        return NOTHING_WRITTEN;
    }
    const long e = errors(m), w = warnings(m);
    std::string summary =
        format("%s: %ld reach line%s written to %s", o.input.c_str(), rows, rows == 1 ? "" : "s", to.c_str());
    if (e + w == 0) {
        put(m, summary + ": no findings\n");
        print_inexact(o, reader.inexact, m);
        return WRITTEN;
    }
    put(m, summary + format(": %ld error%s, %ld warning%s\n", e, e == 1 ? "" : "s", w, w == 1 ? "" : "s"));
    print_counts(m);
    print_inexact(o, reader.inexact, m);
    return WRITTEN_WITH_WARNINGS;
}

}  // namespace

int table_to_lines(const Options& o, const Sink& sink) {
    Messages m;
    m.sink = &sink;
    m.quiet = o.quiet;
    // 1. The table, and the output that is not it.
    const FileHandle in = open_input(o.input, sink);
    if (!in || !output_is_not_input(o, sink)) return NOTHING_WRITTEN;
    // 2. The header, and the column of each field in it.
    CsvReader csv(in.get(), o.delimiter);
    CsvRow header;
    if (!csv.next(header)) {
        if (csv.error() != 0)
            say_plain(sink, "cannot read " + o.input + ": " + std::strerror(csv.error()));
        else
            sink(o.input + " is empty: a header row names the columns\n");
        return NOTHING_WRITTEN;
    }
    if (!header.error.empty()) {
        say(m, Note::CSV_SYNTAX, o.input, header.error_line, header.error_column,
            header.error + " (in the header row)");
        return NOTHING_WRITTEN;
    }
    Source sources[REACH_FIELDS];
    if (!resolve(o, header, sources, m)) return NOTHING_WRITTEN;
    // 3. Each row its line, written and checked.
    OutputFile out;
    if (!start_output(o, out, sink)) return NOTHING_WRITTEN;
    Reader reader{o, sources, header.cells.size(), header.line, m, {}, 0, 0};
    Writer writer{o, out.f, {}, {}, false, false};
    writer.m.sink = &sink;
    writer.m.quiet = o.quiet;
    writer.run.scratch.quiet = true;
    writer.run.scratch.keep_per_kind = o.quiet ? 0 : LONG_MAX;
    convert_rows(o.threads, csv, reader, writer);
    // 4. The file in place, or nothing, and the summary.
    return finish(o, csv, reader, writer, out);
}

}  // namespace reachtab::lines
