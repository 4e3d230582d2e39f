// The line a finding is shown with, by every tool and by the Python module:
// "FILE:LINE:COLUMN: error|warning: message [kind]" (the compiler
// convention), without a line end. Lines and columns count from 1.
#pragma once

#include <string>
#include <string_view>

namespace reachtab {

std::string finding_line(std::string_view file, long line, int column, bool error, std::string_view message,
                         std::string_view kind);

}  // namespace reachtab
