#include "companions.hpp"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "columns.hpp"
#include "hydraulics/hydraulics.hpp"
#include "lines/columns.hpp"
#include "lines/output_file.hpp"
#include "lines/reach_line.hpp"
#include "splice/blocks.hpp"
#include "splice/messages.hpp"
#include "splice/splice.hpp"

namespace reachtab::python {

namespace {

namespace sp = reachtab::splice;
namespace check = reachtab::check;

// A file name or message of the library, decoded as Python decodes file
// names, so that a name shows as the caller gave it.
py::object text(const std::string& s) { return py::module_::import("os").attr("fsdecode")(py::bytes(s)); }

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
// not taken, without the GIL. Interrupt and termination wait while the new
// file is written; one that came meanwhile is the interpreter's to handle
// once the call is over (KeyboardInterrupt), and nothing is changed.
py::dict run_splice(const std::string& model_input, const sp::NewBlocks& blocks, const sp::Taken& taken,
                    const sp::Options& options, bool diff) {
    if (taken.error != 0 || taken.refused)
        return outcome(model_input, sp::outcome_of(taken, blocks), options, py::none());
    sp::Outcome o;
    MemoryStream stream(diff);
    sp::Options with_diff = options;
    with_diff.diff = stream.f;
    {
        py::gil_scoped_release nogil;
        o = sp::splice_blocks(model_input, blocks, with_diff);
    }
    if (o.status == sp::Status::INTERRUPTED && PyErr_CheckSignals() != 0) throw py::error_already_set();
    return outcome(model_input, o, options, stream.take());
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
    sp::NewBlocks blocks;
    sp::Taken taken;
    {
        py::gil_scoped_release nogil;
        taken = sp::compute_blocks(source, blocks);
    }
    return run_splice(name, blocks, taken, options, diff);
}

// The first column of a field in a reach line.
int first_column(int field) { return field == 0 ? 1 : lines::RCH_WIDTH + 1 + (field - 1) * lines::REAL_WIDTH; }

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
        err = name.empty() ? ENOENT : lines::open_output(name, out);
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

}  // namespace

void bind_companions(py::module_& m) {
    m.def("splice_reaches", &splice_reaches, py::arg("model_input"), py::arg("RCH"), py::arg("reals"),
          py::arg("tables"), py::arg("out"), py::arg("backup_suffix"), py::arg("dry_run"), py::arg("replace_only"),
          py::arg("force"), py::arg("diff"));
    m.def("write_reaches", &write_reaches, py::arg("path"), py::arg("RCH"), py::arg("reals"), py::arg("full_width"));
    m.def("splice_reach_file", &splice_reach_file, py::arg("model_input"), py::arg("reach_file"), py::arg("out"),
          py::arg("backup_suffix"), py::arg("dry_run"), py::arg("replace_only"), py::arg("force"), py::arg("diff"));
}

}  // namespace reachtab::python
