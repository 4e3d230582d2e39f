#include "common/text_format.hpp"

#include <cstdarg>
#include <cstddef>
#include <cstdio>

namespace reachtab {

std::string format(const char* fmt, ...) {
    va_list a;
    va_start(a, fmt);
    va_list b;
    va_copy(b, a);
    // 1. The length, 2. the text in a string of that length.
    const int n = std::vsnprintf(nullptr, 0, fmt, a);
    va_end(a);
    std::string s(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    std::vsnprintf(s.data(), s.size() + 1, fmt, b);
    va_end(b);
    return s;
}

}  // namespace reachtab
