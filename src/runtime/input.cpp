// Input through a unit: whole lines for the reach file, single characters
// for the console answers.
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "runtime/unit_file.hpp"
#include "runtime/unit_table.hpp"
#include "runtime/units.hpp"

namespace reachtab::rt {

namespace {

int refill(Unit& u) {
    for (;;) {
        ssize_t n = ::read(u.file.fd, u.in, IN_CAPACITY);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        u.in_pos = 0;
        u.in_len = static_cast<std::size_t>(n);
        if (n == 0) u.eof = true;
        return 0;
    }
}

}  // namespace

int read_line(int unit, char* line, int max_chars, int& length, LineScan* scan) {
    Unit& u = units[unit];
    const std::size_t keep = static_cast<std::size_t>(max_chars);
    std::size_t stored = 0;
    std::size_t total = 0;  // characters of the line so far, kept or not
    int marks = 0;           // characters other than blanks, counted up to two
    char last_char = '\0';   // of the line so far
    bool line_end = false;   // a line end closed the line
    if (scan != nullptr) scan->text_at = LineScan::NO_TEXT;
    for (;;) {
        if (u.in_pos == u.in_len) {
            if (u.eof) break;
            if (int err = refill(u)) return err;
            if (u.eof) break;
            if (scan != nullptr) {
                scan->bytes += u.in_len;
                if (scan->on_bytes != nullptr) scan->on_bytes(scan->context, scan->bytes);
            }
        }
        const char* p = u.in + u.in_pos;
        std::size_t avail = u.in_len - u.in_pos;
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', avail));
        std::size_t take = nl != nullptr ? static_cast<std::size_t>(nl - p) : avail;
        if (stored < keep) {
            std::size_t k = take < keep - stored ? take : keep - stored;
            std::memcpy(line + stored, p, k);
            stored += k;
        }
        for (std::size_t i = 0; i < take && marks < 2; ++i) marks += p[i] != ' ';
        if (scan != nullptr && scan->text_at == LineScan::NO_TEXT && total + take > scan->from) {
            for (std::size_t i = scan->from > total ? scan->from - total : 0; i < take; ++i)
                if (p[i] != ' ') {
                    scan->text_at = total + i;
                    scan->text = p[i];
                    break;
                }
        }
        if (take > 0) last_char = p[take - 1];
        total += take;
        u.in_pos += take;
        if (nl != nullptr) {
            ++u.in_pos;
            line_end = true;
            break;
        }
    }
    // The end of the file: a last piece without a line end is a line when it
    // holds more than blanks, a carriage return at its very end being the
    // remains of a line end.
    if (!line_end && marks <= (last_char == '\r' ? 1 : 0)) return END_OF_FILE;
    // A carriage return that ends the line is part of its line end.
    const bool cr = total > 0 && last_char == '\r';
    if (cr && stored == total) --stored;
    length = static_cast<int>(stored);
    if (scan != nullptr) {
        scan->length = cr ? total - 1 : total;
        if (scan->text_at != LineScan::NO_TEXT && scan->text_at >= scan->length) scan->text_at = LineScan::NO_TEXT;
    }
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
    return static_cast<unsigned char>(u.in[u.in_pos++]);
}

void unget_char(int unit) {
    Unit& u = units[unit];
    if (u.can_unget) --u.in_pos;
    u.can_unget = false;
}

bool at_end(int unit) { return units[unit].eof; }

}  // namespace reachtab::rt
