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

#include "common/new_file.hpp"

namespace reachtab::python {

// The new-file writer as the module's writers use it: the interpreter's
// pending interrupt stops the file as a held signal does.
NewFileOptions python_writing();

// With the GIL, after a file was written (0) or stopped (EINTR): raises the
// interrupt that stopped it.
void after_writing(int err);

void bind_companions(pybind11::module_& m);

}  // namespace reachtab::python
