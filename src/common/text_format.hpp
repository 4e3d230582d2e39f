// printf into a std::string, for the messages of every tool.
#pragma once

#include <string>

namespace reachtab {

// The whole text, however long.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace reachtab
