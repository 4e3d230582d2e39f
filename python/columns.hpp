// The reach columns and tables the module's functions take, as the
// package's Python side hands them over (contiguous arrays of exactly the
// program's types), and the file names they come with.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "common/types.hpp"
#include "reach/fields.hpp"
#include "table/table_writer.hpp"

namespace reachtab::python {

namespace py = pybind11;

using Rch = py::array_t<std::int32_t, py::array::c_style>;
using Reals = py::array_t<float, py::array::c_style>;
using Rows = py::array_t<TableRow, py::array::c_style>;

// The reach columns handed in, as plain pointers the loops can use without
// the GIL.
struct ReachColumns {
    std::size_t n = 0;
    const std::int32_t* RCH = nullptr;
    const float* real[REACH_FIELDS - 1] = {};

    ReachRecord operator[](std::size_t i) const {
        ReachRecord r;
        r.RCH = RCH[i];
        for (int k = 1; k < REACH_FIELDS; ++k) real_field_of(r, k) = real[k - 1][i];
        return r;
    }
};

inline ReachColumns columns_of(const Rch& rch, const std::vector<Reals>& reals) {
    if (reals.size() != REACH_FIELDS - 1) throw py::value_error("nine real columns are needed, LENGTH to NFP");
    ReachColumns c;
    c.n = static_cast<std::size_t>(rch.size());
    c.RCH = rch.data();
    for (std::size_t k = 0; k < reals.size(); ++k) {
        if (static_cast<std::size_t>(reals[k].size()) != c.n)
            throw py::value_error(std::string(REACH_FIELD_NAMES[k + 1]) + " has another length than RCH");
        c.real[k] = reals[k].data();
    }
    return c;
}

// A reach's table from its 19 rows; the zero row is the block's fixed line.
inline ReachTable table_of(std::int32_t RCH, const TableRow* rows) {
    ReachTable t;
    t.RCH = RCH;
    for (int r = 0; r < COMPUTED_ROWS; ++r) t.rows[static_cast<std::size_t>(r)] = rows[r + 1];
    return t;
}

// Tables given for `reaches` reaches: shape (reaches, 19).
inline const Rows& checked_rows(const Rows& rows, std::size_t reaches) {
    if (rows.ndim() != 2 || static_cast<std::size_t>(rows.shape(0)) != reaches || rows.shape(1) != NROWS)
        throw py::value_error("tables must have the shape (reaches, 19)");
    return rows;
}

// The path as the system takes it, and as messages show it.
inline std::string system_path(const py::object& path) {
    return py::module_::import("os").attr("fsencode")(path).cast<std::string>();
}
inline std::string shown_path(const py::object& path) {
    return py::module_::import("os").attr("fsdecode")(path).cast<std::string>();
}

[[noreturn]] inline void raise_os_error(int err, const py::object& path) {
    errno = err;
    PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError, path.ptr());
    throw py::error_already_set();
}

}  // namespace reachtab::python
