#include "companions.hpp"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <signal.h>

#include "check/chart.hpp"
#include "check/table_check.hpp"
#include "columns.hpp"
#include "hydraulics/hydraulics.hpp"
#include "in_parallel.hpp"
#include "lines/columns.hpp"
#include "lines/kinds.hpp"
#include "lines/output_file.hpp"
#include "lines/reach_line.hpp"
#include "splice/blocks.hpp"
#include "splice/messages.hpp"
#include "splice/splice.hpp"
#include "table/columns.hpp"

namespace reachtab::python {

namespace {

namespace sp = reachtab::splice;
namespace check = reachtab::check;

// A file name or message of the library, decoded as Python decodes file
// names, so that a name shows as the caller gave it.
// As os.fsdecode decodes it, without running Python code: an interrupt
// pending once a file has its new name must not be raised from in here.
py::object text(const std::string& s) {
    PyObject* o = PyUnicode_DecodeFSDefaultAndSize(s.data(), static_cast<Py_ssize_t>(s.size()));
    if (o == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(o);
}

py::list numbers(const std::vector<std::int32_t>& v) {
    py::list l;
    for (std::int32_t n : v) l.append(n);
    return l;
}

// Where findings about reaches handed in as arrays say they stand: the
// reach's position among them, from 1.
constexpr const char* GIVEN_REACHES = "<reaches>";

py::tuple finding(const sp::Finding& f) {
    return py::make_tuple(text(f.file.empty() ? GIVEN_REACHES : f.file), f.line, f.column,
                          sp::is_error(f) ? "error" : "warning", sp::info(f.kind).name, py::none(), text(f.message));
}

// A finding of the check the splice makes of what it would put in.
py::tuple finding(const sp::Checked& c, const check::Finding& f) {
    const check::KindInfo& k = check::info(f.kind);
    return py::make_tuple(text(c.file.empty() ? GIVEN_REACHES : c.file), f.where.line, f.where.column,
                          k.severity == check::Severity::ERROR ? "error" : "warning", k.name,
                          f.where.has_reach ? py::object(py::int_(f.where.RCH)) : py::object(py::none()),
                          text(f.message));
}

// A unified diff written into memory through a stream of its own.
struct MemoryStream {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* f = nullptr;

    explicit MemoryStream(bool wanted) {
        if (wanted && (f = ::open_memstream(&data, &size)) == nullptr) throw std::bad_alloc();
    }
    ~MemoryStream() {
        if (f != nullptr) std::fclose(f);
        std::free(data);
    }
    py::object take() {
        if (f == nullptr) return py::none();
        std::fclose(f);
        f = nullptr;
        return py::bytes(data, size);
    }
};

sp::Options options_of(const py::object& out, const py::object& backup_suffix, bool dry_run, bool replace_only,
                       bool force) {
    sp::Options o;
    if (!out.is_none()) o.out = system_path(out);
    if (!backup_suffix.is_none()) {
        o.backup = true;
        o.backup_suffix = system_path(backup_suffix);
    }
    o.dry_run = dry_run;
    o.replace_only = replace_only;
    o.force = force;
    return o;
}

// The outcome as the package's Python side reads it: "status" is done,
// warnings, refused, trouble or interrupted.
py::dict outcome(const std::string& model_input, const sp::Outcome& o, const sp::Options& options, py::object diff) {
    static constexpr const char* STATUS[] = {"done", "warnings", "refused", "trouble", "interrupted"};
    py::dict d;
    d["status"] = STATUS[static_cast<int>(o.status)];
    py::list findings;
    for (const check::Finding& f : o.checked.findings) findings.append(finding(o.checked, f));
    for (const sp::Finding& f : o.findings) findings.append(finding(f));
    d["findings"] = findings;
    d["replaced"] = numbers(o.replaced);
    d["added"] = numbers(o.added);
    d["unchanged"] = numbers(o.unchanged);
    d["kept"] = numbers(o.kept);
    d["section"] = py::make_tuple(o.section_first, o.section_last);
    d["written"] = o.written;
    d["name"] = text(o.name.empty() ? model_input : o.name);
    d["backup"] = o.written && !o.backup_name.empty() ? text(o.backup_name) : py::object(py::none());
    const bool done = o.status == sp::Status::DONE || o.status == sp::Status::WARNINGS;
    d["summary"] = text(done ? sp::summary(o, options) : model_input + ": nothing changed");
    d["trouble"] = text(o.trouble);
    d["error"] = o.error;
    d["error_file"] = text(o.error_file);
    d["diff"] = diff;
    return d;
}

// Splices the blocks into the model input, or says why the blocks were
// not taken, without the GIL. An interrupt while the new file is written
// stops it: KeyboardInterrupt, and nothing is changed.
py::dict run_splice(const std::string& model_input, const sp::NewBlocks& blocks, const sp::Taken& taken,
                    const sp::Options& options, bool diff) {
    if (taken.error != 0 || taken.refused)
        return outcome(model_input, sp::outcome_of(taken, blocks), options, py::none());
    sp::Outcome o;
    MemoryStream stream(diff);
    sp::Options with_diff = options;
    with_diff.diff = stream.f;
    with_diff.stop = python_writing().stop;
    {
        py::gil_scoped_release nogil;
        o = sp::splice_blocks(model_input, blocks, with_diff);
    }
    // A signal noted while the file was written takes effect now; the
    // interpreter's interrupt is raised only when nothing was changed.
    if (o.signal != 0) ::raise(o.signal);
    after_writing(o.status == sp::Status::INTERRUPTED ? EINTR : 0);
    return outcome(model_input, o, options, stream.take());
}

// A file that stands where another kind belongs, named as reachtab-splice
// names it before anything is read: nothing changes.
py::dict misplaced(const std::string& model_input, const std::string& wrong, const sp::Options& options) {
    sp::Outcome o;
    o.status = sp::Status::TROUBLE;
    o.trouble = wrong;
    return outcome(model_input, o, options, py::none());
}

// The blocks of reaches handed in as columns: each reach's own table, or
// the table given for it.
py::dict splice_reaches(const py::object& model_input, const Rch& rch, const std::vector<Reals>& reals,
                        const std::optional<Rows>& given, const py::object& out, const py::object& backup_suffix,
                        bool dry_run, bool replace_only, bool force, bool diff) {
    const ReachColumns c = columns_of(rch, reals);
    if (given) checked_rows(*given, c.n);
    const TableRow* rows = given ? given->data() : nullptr;
    const sp::Options options = options_of(out, backup_suffix, dry_run, replace_only, force);
    const std::string name = system_path(model_input);
    if (const std::string wrong = sp::misplaced_files(name, {}, {}); !wrong.empty())
        return misplaced(name, wrong, options);
    sp::NewBlocks blocks;  // no file: findings name GIVEN_REACHES
    sp::Taken taken;
    {
        py::gil_scoped_release nogil;
        blocks.blocks.reserve(c.n);
        for (std::size_t i = 0; i < c.n && !taken.refused; ++i) {
            const ReachTable t = rows != nullptr ? table_of(c.RCH[i], rows + i * NROWS) : compute_table(c[i]);
            taken = sp::add_block(blocks, t, static_cast<long>(i) + 1);
        }
        if (!taken.refused && blocks.blocks.empty()) {
            taken.refused = true;
            taken.why = {sp::NO_TABLES, {}, 1, 1, "no reaches are given: there is no block to put in"};
        }
        if (!taken.refused) taken = sp::refuse_twice(blocks);
    }
    return run_splice(name, blocks, taken, options, diff);
}

// The blocks reachtab writes for a reach file, as reachtab-splice --reaches
// computes them.
py::dict splice_reach_file(const py::object& model_input, const py::object& reach_file, const py::object& out,
                           const py::object& backup_suffix, bool dry_run, bool replace_only, bool force, bool diff) {
    const sp::Options options = options_of(out, backup_suffix, dry_run, replace_only, force);
    const std::string name = system_path(model_input);
    const std::string source = system_path(reach_file);
    if (source.find('\0') != std::string::npos) raise_os_error(ENOENT, reach_file);
    if (const std::string wrong = sp::misplaced_files(name, {}, source); !wrong.empty())
        return misplaced(name, wrong, options);
    sp::NewBlocks blocks;
    sp::Taken taken;
    {
        py::gil_scoped_release nogil;
        taken = sp::compute_blocks(source, blocks);
    }
    return run_splice(name, blocks, taken, options, diff);
}

// The first column of a field in a reach line.
int first_column(int field) { return REACH_FIELD_INFO[field].first; }

// Writes one reach line per reach, as reachtab-lines writes them, into a new
// file renamed into place once whole. Returns the warnings of reals written
// as the nearest value that fits; refuses, writing nothing, a reach whose
// RCH or a real has no text at all.
py::list write_reaches(const py::object& path, const Rch& rch, const std::vector<Reals>& reals, bool full_width) {
    const ReachColumns c = columns_of(rch, reals);
    const std::string name = system_path(path);
    struct Inexact {
        std::size_t reach;
        int field;
        lines::FieldText text;
    };
    std::vector<Inexact> inexact;
    std::size_t failed_reach = c.n;
    int failed_field = 0;
    int err = 0;
    {
        py::gil_scoped_release nogil;
        lines::OutputFile out;
        // An empty name would be standard output to the library.
        err = name.empty() ? ENOENT : lines::open_output(name, out, python_writing());
        char line[REACH_COLUMNS + 1];
        lines::FieldText texts[REACH_FIELDS];
        for (std::size_t i = 0; err == 0 && i < c.n; ++i) {
            if (!lines::field_texts(c[i], full_width, texts, failed_field)) {
                failed_reach = i;
                break;
            }
            for (int k = 1; k < REACH_FIELDS; ++k)
                if (!texts[k].exact) inexact.push_back({i, k, texts[k]});
            lay_out_line(texts, line);
            std::fwrite(line, 1, sizeof line, out.f);
        }
        if (err == 0) {
            if (failed_reach < c.n)
                lines::discard_output(out);
            else
                err = lines::commit_output(out);
        }
    }
    after_writing(err);
    if (failed_reach < c.n) {
        const ReachRecord r = c[failed_reach];
        const std::string which = "reach " + std::to_string(failed_reach) + " (RCH " + std::to_string(r.RCH) + ")";
        if (failed_field == 0)
            throw py::value_error("RCH " + std::to_string(r.RCH) + " of reach " + std::to_string(failed_reach) +
                                  " takes more than the " + std::to_string(lines::room(0, full_width)) +
                                  " characters its field has" + (full_width ? "" : " with a blank in front") +
                                  "; nothing is written");
        throw py::value_error(std::string(REACH_FIELD_NAMES[failed_field]) + " of " + which +
                              " is nan, which a reach line cannot hold; nothing is written");
    }
    if (err != 0) raise_os_error(err, path);
    py::list warnings;
    const py::object shown = py::str(shown_path(path));
    for (const Inexact& x : inexact) {
        const std::string value = lines::exact_text(lines::real_field(c[x.reach], x.field));
        warnings.append(py::make_tuple(shown, static_cast<long>(x.reach) + 1, first_column(x.field), "warning",
                                       "inexact", c.RCH[x.reach],
                                       text(lines::inexact_message(x.field, value, value, x.text, full_width))));
    }
    return warnings;
}

// A value of reaches handed in as columns that a reach line cannot hold as
// it is: a real written as the nearest value that fits its columns, a nan,
// or an RCH wider than its columns.
struct Unheld {
    std::size_t reach;
    int field;
    lines::Note note;
    lines::FieldText text;  // the real's, as the line takes it
};

// The cells of reaches [begin, end) that a reach line cannot hold as they
// are, in reach and field order, each found with the shortest-text calls
// the reach lines are written with; with `written` (one column per real),
// every real as a line carries it (a nan stays nan, having no text at all).
void unheld_values(const ReachColumns& c, std::size_t begin, std::size_t end, bool full_width, float* const* written,
                   std::vector<Unheld>& unheld) {
    for (std::size_t i = begin; i < end; ++i) {
        const ReachRecord r = c[i];
        lines::FieldText t;
        if (!lines::int_text(r.RCH, lines::room(0, full_width), t))
            unheld.push_back({i, 0, lines::Note::REACH_NUMBER, t});
        for (int k = 1; k < REACH_FIELDS; ++k) {
            const float v = real_field_of(r, k);
            t = lines::shortest_text(v, lines::room(k, full_width));
            if (!t.found)
                unheld.push_back({i, k, lines::Note::NOT_A_NUMBER, t});
            else if (!t.exact)
                unheld.push_back({i, k, lines::Note::INEXACT, t});
            if (written != nullptr) written[k - 1][i] = t.found ? t.written : v;
        }
    }
}

// The same over all the reaches, on the machine's cores.
std::vector<Unheld> unheld_values(const ReachColumns& c, bool full_width, float* const* written) {
    std::mutex lock;
    std::vector<std::pair<std::size_t, std::vector<Unheld>>> pieces;
    in_parallel(c.n, 16384, [&](std::size_t begin, std::size_t end) {
        std::vector<Unheld> found;
        unheld_values(c, begin, end, full_width, written, found);
        const std::lock_guard<std::mutex> hold(lock);
        pieces.emplace_back(begin, std::move(found));
    });
    std::sort(pieces.begin(), pieces.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Unheld> unheld;
    for (auto& [begin, found] : pieces) unheld.insert(unheld.end(), found.begin(), found.end());
    return unheld;
}

py::tuple unheld_finding(const ReachColumns& c, const Unheld& u, bool full_width) {
    const std::int32_t RCH = c.RCH[u.reach];
    std::string message;
    switch (u.note) {
        case lines::Note::REACH_NUMBER:
            message = "RCH " + std::to_string(RCH) + " takes more than the " +
                      std::to_string(lines::room(0, full_width)) + " characters its field has" +
                      (full_width ? "" : " with a blank in front");
            break;
        case lines::Note::NOT_A_NUMBER:
            message = std::string(REACH_FIELD_NAMES[u.field]) + " is nan, which a reach line cannot hold";
            break;
        default: {
            const std::string value = lines::exact_text(real_field_of(c[u.reach], u.field));
            message = lines::inexact_message(u.field, value, value, u.text, full_width);
        }
    }
    const lines::NoteInfo& n = lines::info(u.note);
    return py::make_tuple(GIVEN_REACHES, static_cast<long>(u.reach) + 1, first_column(u.field),
                          n.severity == check::Severity::ERROR ? "error" : "warning", n.name, RCH, text(message));
}

// The reals as a reach line carries them, and the findings of the cells
// that changed or that no line can hold.
py::tuple as_written(const Rch& rch, const std::vector<Reals>& reals, bool full_width, bool with_values) {
    const ReachColumns c = columns_of(rch, reals);
    py::list values;
    float* written[REACH_FIELDS - 1] = {};
    for (int k = 0; with_values && k < REACH_FIELDS - 1; ++k) {
        Reals column(static_cast<py::ssize_t>(c.n));
        written[k] = column.mutable_data();
        values.append(column);
    }
    std::vector<Unheld> unheld;
    {
        py::gil_scoped_release nogil;
        unheld = unheld_values(c, full_width, with_values ? written : nullptr);
    }
    py::list findings;
    for (const Unheld& u : unheld) findings.append(unheld_finding(c, u, full_width));
    return py::make_tuple(with_values ? py::object(values) : py::object(py::none()), findings);
}

// The description of the reach fields, the table columns and the chart's
// panels, for the package's Python side: it keeps no list of its own.
py::tuple reach_fields() {
    py::list l;
    for (const ReachFieldInfo& f : REACH_FIELD_INFO)
        l.append(py::make_tuple(f.name, f.first, f.last, f.unit, f.meaning));
    return py::tuple(l);
}

// A table column's name in the table dtype: the one whose field lies where
// a row holds the column.
py::str dtype_name(const py::dtype& dt, int column) {
    TableRow row;
    const auto offset =
        reinterpret_cast<const char*>(&(row.*COLUMNS[column].value)) - reinterpret_cast<const char*>(&row);
    for (const auto item : dt.attr("fields").cast<py::dict>())
        if (item.second.cast<py::tuple>()[1].cast<long>() == offset) return item.first.cast<py::str>();
    throw std::logic_error("the table dtype has no field for a column");
}

py::tuple table_columns() {
    const py::dtype dt = py::dtype::of<TableRow>();
    py::list l;
    for (int c = 0; c < COLUMN_COUNT; ++c)
        l.append(py::make_tuple(dtype_name(dt, c), COLUMNS[c].name, COLUMNS[c].title, COLUMNS[c].unit));
    return py::tuple(l);
}

// One reach's panels as reachtab-check's report draws them: for each, the
// column, its colour, its value axis (log scale or not, and its ends), and
// which of the 19 points are unsound (never the zero row).
py::list chart_panels(const Rows& rows) {
    if (rows.ndim() != 1 || rows.shape(0) != NROWS) throw py::value_error("a table has 19 rows");
    const ReachTable table = table_of(0, rows.data());
    check::Diagnostics quiet;
    quiet.quiet = true;
    const check::TableFlaws flaws = check::check_table(table, {}, quiet);
    py::list panels;
    for (const check::Curve& curve : check::CURVES) {
        const check::Axis axis = check::panel_axis(table, curve.column);
        py::array_t<bool> unsound(NROWS);
        bool* u = unsound.mutable_data();
        u[0] = false;  // the empty channel
        for (int r = 0; r < COMPUTED_ROWS; ++r) u[r + 1] = check::unsound_point(flaws, r, curve.column);
        panels.append(py::make_tuple(curve.column, curve.colour, axis.log, axis.lo, axis.hi, unsound));
    }
    return panels;
}

}  // namespace

NewFileOptions python_writing() {
    NewFileOptions o;
    // Only the main thread sees the interpreter's signals; elsewhere this
    // asks nothing.
    o.stop = [] {
        py::gil_scoped_acquire gil;
        return PyErr_CheckSignals() != 0;  // the exception stays set for after_writing
    };
    return o;
}

void after_writing(int err) {
    if (err == EINTR && PyErr_Occurred() != nullptr) throw py::error_already_set();
    // An interrupt that came once the file had its name is too late to undo
    // it: it goes, so that KeyboardInterrupt always means nothing changed.
    if (err == 0 && PyErr_CheckSignals() != 0) {
        if (!PyErr_ExceptionMatches(PyExc_KeyboardInterrupt)) throw py::error_already_set();
        PyErr_Clear();
    }
}

void bind_companions(py::module_& m) {
    m.attr("reach_fields") = reach_fields();
    m.attr("table_columns") = table_columns();
    m.def("as_written", &as_written, py::arg("RCH"), py::arg("reals"), py::arg("full_width"), py::arg("with_values"));
    m.def("chart_panels", &chart_panels, py::arg("rows"));
    // `done`: a list the outcome is put in before the call returns, so that
    // the package still has it when an interrupt comes between the return
    // and its next step (the file may already have its new content).
    m.def(
        "splice_reaches",
        [](const py::object& model_input, const Rch& rch, const std::vector<Reals>& reals,
           const std::optional<Rows>& given, const py::object& out, const py::object& backup_suffix, bool dry_run,
           bool replace_only, bool force, bool diff, const py::object& done) {
            py::dict d =
                splice_reaches(model_input, rch, reals, given, out, backup_suffix, dry_run, replace_only, force, diff);
            if (!done.is_none()) done.attr("append")(d);
            return d;
        },
        py::arg("model_input"), py::arg("RCH"), py::arg("reals"), py::arg("tables"), py::arg("out"),
        py::arg("backup_suffix"), py::arg("dry_run"), py::arg("replace_only"), py::arg("force"), py::arg("diff"),
        py::arg("done") = py::none());
    m.def("write_reaches", &write_reaches, py::arg("path"), py::arg("RCH"), py::arg("reals"), py::arg("full_width"));
    m.def(
        "splice_reach_file",
        [](const py::object& model_input, const py::object& reach_file, const py::object& out,
           const py::object& backup_suffix, bool dry_run, bool replace_only, bool force, bool diff,
           const py::object& done) {
            py::dict d =
                splice_reach_file(model_input, reach_file, out, backup_suffix, dry_run, replace_only, force, diff);
            if (!done.is_none()) done.attr("append")(d);
            return d;
        },
        py::arg("model_input"), py::arg("reach_file"), py::arg("out"), py::arg("backup_suffix"), py::arg("dry_run"),
        py::arg("replace_only"), py::arg("force"), py::arg("diff"), py::arg("done") = py::none());
}

}  // namespace reachtab::python
