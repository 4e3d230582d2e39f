// The lines of a file, or of bytes in memory, one at a time in constant
// memory, cut by the runtime's one line rule (runtime/line_split.hpp): a
// reach file, a table file and a model input are all read through it. A
// line keeps a head of a bounded length; the rest of a longer line is
// scanned as it goes by and never held. A failed read is a status with the
// system's error number, never the program's fatal path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/line_split.hpp"

namespace reachtab {

struct LineSource {
    int fd = -1;
    bool owns_fd = false;
    bool from_memory = false;       // bytes in memory, all of them in `data`
    std::unique_ptr<char[]> piece;  // what the last read brought
    const char* data = nullptr;     // the piece, or the bytes in memory
    std::size_t pos = 0, len = 0;   // of data
    bool eof = false;
    int error = 0;  // of the read that failed, or 0
    std::unique_ptr<char[]> head;
    std::size_t keep = 0;        // characters of a line kept
    long lines = 0;              // lines handed out
    std::uint64_t consumed = 0;  // bytes taken, line ends included
    bool blank_tail = false;     // a last piece of blanks without a line end is a line too
    // For a reader that needs whole lines: a line longer than this is not
    // read on (LineRead::TOO_LONG); 0 for lines of any length.
    std::size_t longest = 0;
    rt::LineScan scan;  // of the last line, whole; scan.from set by the caller
    // Asked after every piece read from the file: true stops the reading,
    // so a long read can answer an interrupt.
    bool (*should_stop)(void* context) = nullptr;
    void* stop_context = nullptr;
    // A file the source opened is closed on every way out.
    ~LineSource();
};

// Longest line of a model input or table file taken: the keyword lines and
// a block's rows are far shorter, and a longer line is an error at its line
// (a file without line ends is no model input) rather than memory without
// bound.
inline constexpr std::size_t LONGEST_TABLE_LINE = 65536;

// Characters of a line a source keeps unless told otherwise: the reach
// columns and one more, as reachtab keeps.
inline constexpr std::size_t DEFAULT_KEEP = 78;

// Opens `path` for reading; a folder is refused (EISDIR) and a name with a
// NUL in it names no file (ENOENT). 0, or an error number.
int open_line_source(LineSource& s, const std::string& path, std::size_t keep = DEFAULT_KEEP);

// Reads from an open descriptor, which the source does not close.
void line_source_of_fd(LineSource& s, int fd, std::size_t keep = DEFAULT_KEEP);

// Reads bytes in memory, which must outlive the source.
void line_source_of_bytes(LineSource& s, std::string_view bytes, std::size_t keep = DEFAULT_KEEP);

void close_line_source(LineSource& s);

struct SourceLine {
    long number = 0;
    std::string_view text;     // the kept head of the line, its line end left out
    std::size_t length = 0;    // characters of the whole line, its line end left out
    std::uint64_t offset = 0;  // of its first character in the file
    bool ended = false;        // a line feed ended it, else the input did
    bool cr = false;           // a carriage return stood before its line end
    bool cut() const { return length > text.size(); }
};

enum class LineRead {
    LINE,      // `line` holds the next line
    END,       // no line is left
    ERROR,     // a read failed: s.error tells why
    STOPPED,   // should_stop said so
    TOO_LONG,  // the line numbered line.number is longer than s.longest; nothing more is read
};

LineRead next_line(LineSource& s, SourceLine& line);

// When the input, from the start of the next line, goes on exactly as
// `expected`, which holds `lines` whole lines, and all of that is already
// read, takes it at once and returns true; else takes nothing. A shortcut
// for comparing long runs of lines.
bool take_if_same(LineSource& s, std::string_view expected, long lines);

}  // namespace reachtab
