// The companions' functions in the module: reach lines written from tables
// (reachtab-lines) and the splice of blocks into a model input
// (reachtab-splice). Where their libraries are part of the build, this binds
// them as write_reaches(path, ...) and splice(model_input, ...), with their
// executables' guarantees: a new file renamed into place, an OSError with
// the file's name instead of an exit. The package's Python side offers
// whatever is bound here and nothing else.
#pragma once

#include <pybind11/pybind11.h>

namespace reachtab::python {

void bind_companions(pybind11::module_& m);

}  // namespace reachtab::python
