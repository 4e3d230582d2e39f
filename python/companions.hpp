// The companions' functions in the module: reach lines written from reach
// columns (reachtab-lines), as write_reaches; the splice of blocks into a
// model input (reachtab-splice), as splice_reaches (blocks of reaches
// handed in as columns, or of their tables) and splice_reach_file (blocks
// of a reach file, as reachtab-splice --reaches computes them), each
// returning the outcome as a dict that the package's Python side turns
// into a result or an exception. Nothing here prints or ends the process,
// and a refusal or failure leaves every file as it was.
#pragma once

#include <pybind11/pybind11.h>

namespace reachtab::python {

void bind_companions(pybind11::module_& m);

}  // namespace reachtab::python
