// What reachtab-splice says of an outcome, as text for its main to print.
#pragma once

#include <string>

#include "splice/blocks.hpp"
#include "splice/splice.hpp"

namespace reachtab::splice {

// The outcome of blocks that could not be taken from `blocks.file`: a file
// that could not be read (TROUBLE) or a refusal (REFUSED), nothing changed;
// from a reach file, with reachtab-check's findings of its lines.
Outcome outcome_of(const Taken& taken, const NewBlocks& blocks);

// When a file named stands where another kind belongs (a reach file as the
// table file, the model input and the table file swapped, a CSV table):
// what it is and the command probably meant, in one line. Empty when each
// is in its place, or cannot be told. `reach_file` empty: the blocks come
// from `table_file`.
std::string misplaced_files(const std::string& model_input, const std::string& table_file,
                            const std::string& reach_file);

// Everything the command line says of the outcome, each line ended by
// "\n": the check's findings of what would go in, the refusals and
// warnings, then the summary, or what happened to the model input.
std::string messages(const Outcome& o, const Options& options, const std::string& model_input, int came = 0);

}  // namespace reachtab::splice
