/*
 * Tells what kind of input a file is from its content, not its name. kind_of_file reads a head of
 * a regular file and hands it to kind_of_text, which tries its tests in a fixed order and lets the
 * first that fits decide. A file that cannot be opened or read comes out as UNKNOWN, not as an
 * error.
 */
#include "recognise/file_kind.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "common/file_handle.hpp"
#include "reach/reach_reader.hpp"
#include "splice/lines.hpp"

namespace reachtab {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

bool has_letter(std::string_view s) {
    for (char c : s)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    return false;
}

// A header of a CSV table: two names or more between commas, semicolons or
// tabs, each opening with a letter (or a quote), as no number does.
bool csv_header(std::string_view line) {
    const std::size_t at = line.find_first_of(",;\t");
    if (at == std::string_view::npos || !has_letter(line)) return false;
    const char delimiter = line[at];
    int names = 0;
    // A delimiter at the line's end leaves from equal to the size, which substr still takes as an
    // empty cell; the last cell sets it to size + 1, which ends the loop.
    for (std::size_t from = 0; from <= line.size();) {
        std::size_t end = line.find(delimiter, from);
        if (end == std::string_view::npos) end = line.size();
        const std::string_view cell = trimmed(line.substr(from, end - from));
        from = end + 1;
        // Empty cells are passed over: "a,,b" has two names, "a," only one.
        if (cell.empty()) continue;
        const char c = cell.front();
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '"')) return false;
        ++names;
    }
    return names >= 2;
}

}  // namespace

FileKind kind_of_text(std::string_view head) {
    if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);  // a UTF-8 byte-order mark
    std::string_view first;                                          // the first line with content
    bool model = false;
    // The scan goes on past the first line with content, since a section opening further down
    // still makes the text a model input.
    while (!head.empty() && !model) {
        const std::size_t nl = head.find('\n');
        const std::string_view line = splice::without_cr(head.substr(0, nl));
        // Without a line feed the rest is one line and all of it goes; npos + 1 would wrap to 0
        // and the loop would never end.
        head.remove_prefix(nl == std::string_view::npos ? head.size() : nl + 1);
        const splice::LineIs is = splice::classify(line).is;
        if (is == splice::LineIs::SECTION_OPEN) model = true;
        if (first.empty() && !trimmed(line).empty()) {
            // Kept untrimmed, because a reach line is read by fixed columns.
            first = line;
            if (trimmed(line) == "RUN") model = true;
        }
    }
    if (model) return FileKind::MODEL_INPUT;
    if (first.empty()) return FileKind::UNKNOWN;
    if (splice::classify(first).is == splice::LineIs::BLOCK_OPEN) return FileKind::TABLE_FILE;
    if (csv_header(first)) return FileKind::CSV_TABLE;
    ReachRecord reach;
    if (convert_reach_line(first.substr(0, std::min(first.size(), REACH_COLUMNS)), reach) == 0)
        return FileKind::REACH_FILE;
    return FileKind::UNKNOWN;
}

FileKind kind_of_file(const std::string& path) {
    // Only a regular file is opened: opening a pipe, even without waiting,
    // lets a writer waiting on it write into a reader that goes away with
    // what it wrote.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return FileKind::UNKNOWN;
    if (!S_ISREG(st.st_mode)) return FileKind::UNKNOWN;
    const FileHandle fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd) return FileKind::UNKNOWN;
    std::string head;
    // The name may lead to another file since the stat above, so the open descriptor is tested
    // again.
    if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode)) {
        head.resize(HEAD_BYTES);
        std::size_t n = 0;
        // After a failed read the part already read is dropped, and the empty head gives UNKNOWN.
        if (read_full(fd.get(), head.data(), head.size(), n, 0) != 0) n = 0;
        head.resize(n);
    }
    return kind_of_text(head);
}

const char* kind_name(FileKind k) {
    switch (k) {
        case FileKind::REACH_FILE: return "a reach file";
        case FileKind::TABLE_FILE: return "a table file";
        case FileKind::MODEL_INPUT: return "a model input";
        case FileKind::CSV_TABLE: return "a CSV table";
        case FileKind::UNKNOWN: break;
    }
    return "a file of another kind";
}

std::string shell_word(const std::string& name) {
    const bool plain = !name.empty() && name.find_first_not_of(
                                            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                            "0123456789._/-+=:,@%") == std::string::npos;
    if (plain) return name;
    std::string q = "'";
    // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote
    // and reopens them: it's becomes 'it'\''s'. An empty name becomes ''.
    for (char c : name) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace reachtab
