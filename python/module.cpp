// reachtab._core: the program's reader, hydraulics, block writer and check
// over NumPy arrays. Every value is the one the program computes and every
// byte the one it writes, because these are the program's own functions.
//
// Nothing here ends the interpreter: where the program would take its
// fatal-error path, the module raises a Python exception instead. The loops
// over reaches run with the GIL released and make no Python object per
// reach. Column names, dtypes and argument forms are sorted out by the
// package's Python side (reachtab/__init__.py); these functions take
// contiguous arrays of exactly the program's types.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "check/check_files.hpp"
#include "check/diagnostics.hpp"
#include "check/line_check.hpp"
#include "columns.hpp"
#include "common/finding_line.hpp"
#include "common/new_file.hpp"
#include "common/types.hpp"
#include "companions.hpp"
#include "hydraulics/hydraulics.hpp"
#include "in_parallel.hpp"
#include "reach/reach_reader.hpp"
#include "reach/reach_source.hpp"
#include "reach_lines.hpp"
#include "runtime/units.hpp"
#include "table/table_writer.hpp"

namespace py = pybind11;

namespace reachtab::python {

// One reach as read_reaches gives it: the reach record and its line.
struct ReachRow {
    ReachRecord reach;
    std::int64_t LINE;
};

// Its dtype: each reach field by its name where the record holds it, then
// LINE.
py::dtype reach_row_dtype() {
    const ReachRow row{};
    const auto at = [&](const void* member) {
        return static_cast<const char*>(member) - reinterpret_cast<const char*>(&row);
    };
    py::list names, formats, offsets;
    for (const ReachFieldInfo& f : REACH_FIELD_INFO) {
        names.append(f.name);
        formats.append(f.real == nullptr ? py::dtype::of<std::int32_t>() : py::dtype::of<float>());
        offsets.append(at(f.real == nullptr ? static_cast<const void*>(&row.reach.RCH) : &(row.reach.*f.real)));
    }
    names.append("LINE");
    formats.append(py::dtype::of<std::int64_t>());
    offsets.append(at(&row.LINE));
    return py::dtype(names, formats, offsets, sizeof(ReachRow));
}

namespace {

// The exception the package shows for a line that does not convert, with
// the checker's message for the line.
[[noreturn]] void raise_reach_line_error(const py::object& path, const BadLine& bad) {
    py::object type = py::module_::import("reachtab._core").attr("ReachLineError");
    py::object e = type(bad.message);
    e.attr("path") = path;
    e.attr("line") = bad.line;
    e.attr("column") = bad.column;
    e.attr("field") = bad.field;
    PyErr_SetObject(type.ptr(), e.ptr());
    throw py::error_already_set();
}

// Asked by a long read that runs without the interpreter's lock, after every
// piece it reads: every sixteenth time it takes the lock and lets Python run
// its signal handlers, so Ctrl-C ends a read of an endless file. The
// exception a handler raises stays set for the caller to throw.
struct Interrupts {
    unsigned pieces = 0;
    bool raised = false;
};

bool interrupted(void* context) {
    Interrupts& i = *static_cast<Interrupts*>(context);
    if (++i.pieces % 16 != 0) return false;
    py::gil_scoped_acquire gil;
    i.raised = PyErr_CheckSignals() != 0;
    return i.raised;
}

py::array read_reaches(const py::object& path) {
    const std::string name = system_path(path);
    const std::string shown = shown_path(path);
    std::vector<ReachRow> reaches;
    ReadOutcome out;
    Interrupts interrupts;
    {
        py::gil_scoped_release nogil;
        out = read_reach_file(
            name, shown,
            [&](const ReachRecord& r, long line) {
                reaches.push_back({r, line});
            },
            interrupted, &interrupts);
    }
    if (interrupts.raised) throw py::error_already_set();
    if (out.error != 0) raise_os_error(out.error, path);
    if (out.bad) raise_reach_line_error(path, *out.bad);
    const py::dtype dtype = py::module_::import("reachtab._core").attr("reach_dtype");
    py::array result(dtype, std::vector<py::ssize_t>{static_cast<py::ssize_t>(reaches.size())});
    if (!reaches.empty()) std::memcpy(result.mutable_data(), reaches.data(), reaches.size() * sizeof(ReachRow));
    return result;
}

void fill_table(const ReachTable& t, TableRow* out) {
    out[0] = TableRow{};  // the empty channel
    for (int r = 0; r < COMPUTED_ROWS; ++r) out[r + 1] = t.rows[static_cast<std::size_t>(r)];
}

Rows tables(const Rch& rch, const std::vector<Reals>& reals) {
    const ReachColumns c = columns_of(rch, reals);
    Rows result({static_cast<py::ssize_t>(c.n), static_cast<py::ssize_t>(NROWS)});
    TableRow* out = result.mutable_data();
    {
        py::gil_scoped_release nogil;
        in_parallel(c.n, 16384, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) fill_table(compute_table(c[i]), out + i * NROWS);
        });
    }
    return result;
}

py::list block(std::int32_t RCH, const Rows& rows) {
    if (rows.ndim() != 1 || rows.shape(0) != NROWS) throw py::value_error("a table has 19 rows");
    char text[MAX_BLOCK_CHARS];
    const std::size_t n = render_block(table_of(RCH, rows.data()), text);
    py::list lines;
    std::string_view rest(text, n);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        lines.append(py::str(rest.substr(0, end).data(), end));
        rest.remove_prefix(end + 1);
    }
    return lines;
}

// Writes one block per reach, from the reaches' own tables or from the
// tables given, into a new file that takes the name once it is whole.
void write_tables(const py::object& path, const Rch& rch, const std::vector<Reals>& reals,
                  const std::optional<Rows>& given) {
    const ReachColumns c = columns_of(rch, reals);
    if (given) checked_rows(*given, c.n);
    const TableRow* rows = given ? given->data() : nullptr;
    const std::string name = system_path(path);
    int err = 0;
    {
        py::gil_scoped_release nogil;
        // Every block has the same length, so each one's place in a batch
        // is known before it is laid out, and a batch is laid out on all
        // cores at once.
        static_assert(MAX_BLOCK_CHARS == BLOCK_CHARS);
        constexpr std::size_t BATCH = 16384;
        std::vector<char> buf(std::min(BATCH, std::max<std::size_t>(c.n, 1)) * BLOCK_CHARS);
        NewFile file;
        err = file.open(name, python_writing());
        for (std::size_t first = 0; err == 0 && first < c.n; first += BATCH) {
            const std::size_t count = std::min(BATCH, c.n - first);
            in_parallel(count, 2048, [&](std::size_t begin, std::size_t end) {
                for (std::size_t k = begin; k < end; ++k) {
                    const std::size_t i = first + k;
                    const ReachTable t = rows != nullptr ? table_of(c.RCH[i], rows + i * NROWS) : compute_table(c[i]);
                    render_block(t, buf.data() + k * BLOCK_CHARS);
                }
            });
            err = file.write(buf.data(), count * BLOCK_CHARS);
        }
        err = err == 0 ? file.commit() : (file.discard(), err);
    }
    after_writing(err);
    if (err != 0) raise_os_error(err, path);
}

py::tuple check(const py::object& path, const py::object& table_path, long keep_per_kind) {
    const bool with_table = !table_path.is_none();
    check::CheckInputs in;
    in.options.reach_file = system_path(path);
    in.options.table_file = with_table ? system_path(table_path) : std::string();
    in.reach_shown = shown_path(path);
    in.table_shown = with_table ? shown_path(table_path) : std::string();
    in.keep_per_kind = keep_per_kind;
    Interrupts interrupts;
    in.should_stop = interrupted;
    in.stop_context = &interrupts;
    std::unique_ptr<check::Check> c;
    {
        py::gil_scoped_release nogil;
        c = check::check_files(in);
    }
    if (interrupts.raised) throw py::error_already_set();
    const check::Trouble& t = c->trouble;
    if (t.error != 0) raise_os_error(t.error, t.in_table ? table_path : path);
    if (!t.message.empty()) throw py::value_error(t.message);
    const check::ModelInput* model_input = c->model_input;

    py::list findings;
    for (const check::Finding& f : c->d.kept) {
        const check::KindInfo& k = check::info(f.kind);
        const check::Position& at = f.where;
        findings.append(py::make_tuple(at.in_table_file ? table_path : path, at.line, at.column,
                                       k.severity == check::Severity::ERROR ? "error" : "warning", k.name,
                                       at.has_reach ? py::object(py::int_(at.RCH)) : py::object(py::none()),
                                       f.message));
    }
    py::dict counts;
    for (int k = 0; k < check::KIND_COUNT; ++k)
        if (c->d.count[k] != 0) counts[check::KINDS[k].name] = c->d.count[k];
    py::dict summary;
    summary["reach_file"] = path;
    summary["table_file"] = table_path;
    summary["lines"] = c->sum.lines;
    summary["reaches"] = c->sum.reaches;
    summary["tabulated"] = c->sum.tabulated;
    summary["stop_line"] = c->sum.stop_line > 0 ? py::object(py::int_(c->sum.stop_line)) : py::object(py::none());
    summary["errors"] = check::errors(c->d);
    summary["warnings"] = check::warnings(c->d);
    summary["counts"] = counts;
    summary["table_blocks"] = with_table ? py::object(py::int_(c->sum.table_blocks)) : py::object(py::none());
    bool exact = with_table && (model_input == nullptr || !model_input->damaged);
    for (check::Kind k :
         {check::Kind::TABLE_DIFFERS, check::Kind::TABLE_MISSING_BLOCKS, check::Kind::TABLE_EXTRA_BLOCKS,
          check::Kind::TABLE_CUT_BLOCK, check::Kind::SECTION_DIFFERS, check::Kind::SECTION_MISSING_BLOCK})
        exact = exact && c->d.count[check::index(k)] == 0;
    summary["table_exact"] = with_table ? py::object(py::bool_(exact)) : py::object(py::none());
    summary["model_input"] = with_table ? py::object(py::bool_(c->model_input != nullptr)) : py::object(py::none());
    return py::make_tuple(findings, summary);
}

}  // namespace

}  // namespace reachtab::python

PYBIND11_MODULE(_core, m) {
    using namespace reachtab;
    using namespace reachtab::python;
    namespace python = reachtab::python;
    PYBIND11_NUMPY_DTYPE(TableRow, DEPTH, AREA, VOLUME, DISCH, FLO_THRU);

    m.doc() = "The compiled core of reachtab's Python module; use the functions of the reachtab package.";
    // The project's version, as every tool says it with --version.
    m.attr("__version__") = REACHTAB_VERSION;
    m.attr("ReachLineError") = py::reinterpret_steal<py::object>(PyErr_NewExceptionWithDoc(
        "reachtab.ReachLineError",
        "A reach line that does not convert, where reachtab stops with its error report.\n\n"
        "Attributes: path, line (1 for the first line), column (1 for the first), field (RCH ... NFP).\n"
        "str() of it is the line FILE:LINE:COLUMN: error: message [bad-character].",
        PyExc_ValueError, nullptr));
    m.attr("BLOCK_LINES") = BLOCK_LINES;
    m.attr("NROWS") = NROWS;
    m.attr("reach_dtype") = reach_row_dtype();
    m.attr("table_dtype") = py::dtype::of<TableRow>();

    m.def("read_reaches", &read_reaches, py::arg("path"));
    m.def("tables", &tables, py::arg("RCH"), py::arg("reals"));
    m.def("block", &python::block, py::arg("RCH"), py::arg("rows"));
    m.def("write_tables", &write_tables, py::arg("path"), py::arg("RCH"), py::arg("reals"), py::arg("tables"));
    m.def("check", &python::check, py::arg("path"), py::arg("table_path"), py::arg("keep_per_kind"));
    m.def(
        "finding_line",
        [](const std::string& file, long line, int column, const std::string& severity, const std::string& message,
           const std::string& kind) {
            if (severity != "error" && severity != "warning")
                throw py::value_error("a finding's severity is error or warning, not " + severity);
            return finding_line(file, line, column, severity == "error", message, kind);
        },
        py::arg("file"), py::arg("line"), py::arg("column"), py::arg("severity"), py::arg("message"), py::arg("kind"));
    bind_companions(m);
}
