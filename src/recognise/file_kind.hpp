// What a file is by its content, whatever its name: a reach file, a table
// file, a model input or a CSV table. Every tool asks, so that a file
// standing where another belongs is named with the command that was
// probably meant, instead of giving pages of findings about it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace reachtab {

enum class FileKind : std::uint8_t {
    UNKNOWN,      // none of these, empty, or not a regular file (a pipe is not read ahead)
    REACH_FILE,   // its first line with content reads as a reach
    TABLE_FILE,   // it opens with an FTABLE block, and has no FTABLES section
    MODEL_INPUT,  // an FTABLES line, or a first line RUN
    CSV_TABLE,    // a header of names between commas, semicolons or tabs
};

// Bytes of a file looked at.
inline constexpr std::size_t HEAD_BYTES = 64 * 1024;

// From the first bytes of a file (at most HEAD_BYTES).
FileKind kind_of_text(std::string_view head);

// From the first bytes of the file at `path`, read without moving any
// offset; UNKNOWN for a file that is not regular or cannot be read.
FileKind kind_of_file(const std::string& path);

// "a reach file", "a table file", "a model input", "a CSV table".
const char* kind_name(FileKind k);

// A file name as a word of a shell command: as it is, or in single quotes.
std::string shell_word(const std::string& name);

}  // namespace reachtab
