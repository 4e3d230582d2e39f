/*
 * Prints the position into a stack buffer, then joins the pieces in one string reserved at its
 * full length.
 */
#include "common/finding_line.hpp"

#include <cstdio>

namespace reachtab {

std::string finding_line(std::string_view file, long line, int column, bool error, std::string_view message,
                         std::string_view kind) {
    // At most 34 are used: two colons, 20 characters for a 64-bit long, 11 for the int, the
    // terminator.
    char at[48];
    const int n = std::snprintf(at, sizeof at, ":%ld:%d", line, column);
    const std::string_view severity = error ? ": error: " : ": warning: ";
    std::string s;
    // The 3 counts " [" and "]".
    s.reserve(file.size() + static_cast<std::size_t>(n) + severity.size() + message.size() + kind.size() + 3);
    s.append(file).append(at, static_cast<std::size_t>(n)).append(severity).append(message).append(" [");
    s.append(kind).append("]");
    return s;
}

}  // namespace reachtab
