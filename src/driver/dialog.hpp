// The console dialog that names the reach file and the table file.
#pragma once

namespace reachtab {

// Asks for the reach file until one opens for reading under `input`, then
// for the table file until one opens under `output` that is not the reach
// file itself. Asks again without a message after every failing open.
void open_files(int input, int output);

}  // namespace reachtab
