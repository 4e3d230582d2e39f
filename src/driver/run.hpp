#pragma once

namespace reachtab {

// The whole run: the dialog, then one table block and one echo line per
// reach, until the end of the reach file.
void run();

}  // namespace reachtab
