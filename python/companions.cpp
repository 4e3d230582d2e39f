#include "companions.hpp"

namespace reachtab::python {

void bind_companions(pybind11::module_& m) {
    // Neither companion library is part of the build yet. Once one is, bind
    // its entry point here, for example
    //   m.def("write_reaches", &write_reaches, py::arg("path"), py::arg("RCH"), py::arg("reals"));
    //   m.def("splice", &splice, py::arg("model_input"), py::arg("RCH"), py::arg("reals"));
    // (the reach columns as tables() takes them), and link its library in
    // python/CMakeLists.txt; reachtab/__init__.py then offers them.
    static_cast<void>(m);
}

}  // namespace reachtab::python
