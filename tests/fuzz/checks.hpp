// Checks behind the fuzz targets. Each takes one input of arbitrary bytes and
// returns an empty string when every property holds, or a description of the
// first one that fails. The fuzz binaries abort on a description; the replay
// test runs the same checks over the stored inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace reachtab::fuzz {

// The input is one reach line without its line end.
std::string check_reach_line(const std::uint8_t* data, std::size_t size);

// The input is one reach line, read through the one-pass path for plain
// lines and through the general conversion.
std::string check_plain_line(const std::uint8_t* data, std::size_t size);

// The input is the whole of the console input.
std::string check_answer(const std::uint8_t* data, std::size_t size);

// The input picks a float's bits, an integer and the field shapes.
std::string check_render(const std::uint8_t* data, std::size_t size);

// The first byte picks the delimiter, the rest is a CSV table.
std::string check_csv(const std::uint8_t* data, std::size_t size);

// Bytes in a printable form for a fault description: printable ASCII as it
// is, everything else as a \xNN escape, all in double quotes.
inline std::string escaped(const std::string& bytes) {
    static const char HEX[] = "0123456789abcdef";
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7f && c != '\\' && c != '"') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out + "\"";
}

}  // namespace reachtab::fuzz
