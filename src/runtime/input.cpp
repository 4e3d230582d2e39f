// Input through a unit: whole lines for the reach file, single characters
// for the console answers.
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "common/file_handle.hpp"
#include "runtime/line_split.hpp"
#include "runtime/unit_file.hpp"
#include "runtime/unit_table.hpp"
#include "runtime/units.hpp"

namespace reachtab::rt {

namespace {

// Call this only with the buffer used up, since the read overwrites it from the start. A read that
// brings nothing sets eof; an error leaves position and length as they were.
int refill(Unit& u) {
    std::size_t n = 0;
    if (int err = read_some(u.file.fd, u.in, IN_CAPACITY, n)) return err;
    u.in_pos = 0;
    u.in_len = n;
    if (n == 0) u.eof = true;
    return 0;
}

}  // namespace

int read_line(int unit, char* line, int max_chars, int& length, LineScan* scan) {
    Unit& u = units[unit];
    LineSplit split = start_line(line, static_cast<std::size_t>(max_chars), scan);
    bool ended = false;
    while (!ended) {
        if (u.in_pos == u.in_len) {
            // Leaving here keeps the ended flag false, so end_line decides whether a last piece
            // without a line feed counts as a line.
            if (u.eof) break;
            if (int err = refill(u)) return err;
            if (u.eof) break;
            if (scan != nullptr) {
                scan->bytes += u.in_len;
                if (scan->on_bytes != nullptr) scan->on_bytes(scan->context, scan->bytes);
            }
        }
        u.in_pos += take_piece(split, u.in + u.in_pos, u.in_len - u.in_pos, ended);
    }
    std::size_t n = 0;
    if (!end_line(split, ended, n)) return END_OF_FILE;
    length = static_cast<int>(n);
    return 0;
}

int read_char(int unit) {
    Unit& u = units[unit];
    u.can_unget = false;
    if (u.in_pos == u.in_len) {
        if (u.eof) return END_OF_FILE;
        if (int err = refill(u)) fatal("read", err);
        if (u.eof) return END_OF_FILE;
    }
    u.can_unget = true;
    // Through unsigned char, byte 0xE9 comes back as 233, never as a negative number.
    return static_cast<unsigned char>(u.in[u.in_pos++]);
}

// Goes back one character at most: a second call in a row does nothing, nor does one after
// read_char met the end.
void unget_char(int unit) {
    Unit& u = units[unit];
    if (u.can_unget) --u.in_pos;
    u.can_unget = false;
}

bool at_end(int unit) { return units[unit].eof; }

}  // namespace reachtab::rt
