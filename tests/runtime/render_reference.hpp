// The field renderer written the obvious way, on top of "%#.*f" and "%d".
// Slow, but its rounding is the C library's; the tests hold the fast
// renderer to it byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace reachtab::rt::reference {

// "%#.*f" of v widened to double: sign, digits, point, d decimals, or the
// spelling of an infinity or a NaN. Returns the length written into buf.
inline int fixed_text(char (&buf)[400], float v, int d) {
    // FLT_MAX has 39 integer digits and d is below MAX_FIELD_WIDTH.
    return std::snprintf(buf, sizeof buf, "%#.*f", d, static_cast<double>(v));
}

// Lays out the text of fixed_text as an Fw.d field in out[0, w).
inline void layout_real(char* out, const char* text, int n, int w) {
    const char* s = text;
    auto right_justify = [&](const char* t, int len) {
        std::memset(out, ' ', static_cast<std::size_t>(w - len));
        std::memcpy(out + (w - len), t, static_cast<std::size_t>(len));
    };
    bool finite = (s[n - 1] == '.' || (s[n - 1] >= '0' && s[n - 1] <= '9'));
    if (finite && s[0] == '-' && std::strspn(s + 1, "0.") == static_cast<std::size_t>(n - 1)) {
        ++s;  // a minus sign in front of nothing but zeros
        --n;
    }
    if (n <= w) {
        right_justify(s, n);
        return;
    }
    bool negative = s[0] == '-';
    const char* digits = s + (negative ? 1 : 0);
    if (finite && n - 1 <= w && digits[0] == '0' && digits[1] == '.') {
        // The leading zero of a value below one gives way only here.
        char tmp[400];
        int m = 0;
        if (negative) tmp[m++] = '-';
        std::memcpy(tmp + m, digits + 1, static_cast<std::size_t>(n - 1 - m));
        right_justify(tmp, n - 1);
        return;
    }
    std::memset(out, '*', static_cast<std::size_t>(w));
}

inline void render_real(char* out, float v, int w, int d) {
    char buf[400];
    int n = fixed_text(buf, v, d);
    layout_real(out, buf, n, w);
}

inline void render_int(char* out, std::int32_t v, int w) {
    char buf[16];
    int n = std::snprintf(buf, sizeof buf, "%d", static_cast<int>(v));
    if (n > w) {
        std::memset(out, '*', static_cast<std::size_t>(w));
        return;
    }
    std::memset(out, ' ', static_cast<std::size_t>(w - n));
    std::memcpy(out + (w - n), buf, static_cast<std::size_t>(n));
}

inline std::string real_field(float v, int w, int d) {
    std::string s(static_cast<std::size_t>(w), '?');
    render_real(s.data(), v, w, d);
    return s;
}

inline std::string int_field(std::int32_t v, int w) {
    std::string s(static_cast<std::size_t>(w), '?');
    render_int(s.data(), v, w);
    return s;
}

}  // namespace reachtab::rt::reference
