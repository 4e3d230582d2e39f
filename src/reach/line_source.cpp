#include "reach/line_source.hpp"

#include "common/file_handle.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace reachtab {

namespace {

constexpr std::size_t PIECE = std::size_t{1} << 16;

void start(LineSource& s, std::size_t keep) {
    close_line_source(s);  // a file opened for an earlier reading
    s.keep = keep;
    s.head = std::make_unique<char[]>(keep);
    s.pos = s.len = 0;
    s.eof = false;
    s.error = 0;
    s.lines = 0;
    s.consumed = 0;
}

// 0 with more characters at s.data + s.pos, or at the end of the input
// (s.eof); else the error of the read.
int refill(LineSource& s) {
    if (s.from_memory) {
        s.eof = true;
        return 0;
    }
    std::size_t n = 0;
    if (int err = read_some(s.fd, s.piece.get(), PIECE, n)) return err;
    s.data = s.piece.get();
    s.pos = 0;
    s.len = n;
    if (n == 0) s.eof = true;
    return 0;
}

}  // namespace

int open_line_source(LineSource& s, const std::string& path, std::size_t keep) {
    if (path.find('\0') != std::string::npos) return ENOENT;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    // A folder opens for reading but cannot be read: refused before its
    // first read could pass for an empty file.
    struct stat st {};
    const int err = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    if (err != 0) {
        ::close(fd);
        return err;
    }
    line_source_of_fd(s, fd, keep);
    s.owns_fd = true;
    return 0;
}

void line_source_of_fd(LineSource& s, int fd, std::size_t keep) {
    start(s, keep);
    s.fd = fd;
    s.owns_fd = false;
    s.from_memory = false;
    s.piece = std::make_unique<char[]>(PIECE);
    s.data = s.piece.get();
}

void line_source_of_bytes(LineSource& s, std::string_view bytes, std::size_t keep) {
    start(s, keep);
    s.fd = -1;
    s.owns_fd = false;
    s.from_memory = true;
    s.data = bytes.data();
    s.len = bytes.size();
}

LineSource::~LineSource() { close_line_source(*this); }

void close_line_source(LineSource& s) {
    if (s.owns_fd && s.fd >= 0) ::close(s.fd);
    s.fd = -1;
    s.owns_fd = false;
}

LineRead next_line(LineSource& s, SourceLine& line) {
    if (s.error != 0) return LineRead::ERROR;
    rt::LineSplit split = rt::start_line(s.head.get(), s.keep, &s.scan);
    const std::uint64_t offset = s.consumed;
    bool ended = false;
    while (!ended) {
        if (s.pos == s.len) {
            if (s.eof) break;
            if ((s.error = refill(s)) != 0) return LineRead::ERROR;
            if (s.eof) break;
            s.scan.bytes += s.len;
            if (s.scan.on_bytes != nullptr) s.scan.on_bytes(s.scan.context, s.scan.bytes);
            if (s.should_stop != nullptr && s.should_stop(s.stop_context)) return LineRead::STOPPED;
        }
        const std::size_t took = rt::take_piece(split, s.data + s.pos, s.len - s.pos, ended);
        s.pos += took;
        s.consumed += took;
        if (s.longest != 0 && split.total - (ended && split.last == '\r' ? 1 : 0) > s.longest) {
            line.number = s.lines + 1;
            s.error = EOVERFLOW;  // nothing more is read
            return LineRead::TOO_LONG;
        }
    }
    std::size_t length = 0;
    if (!rt::end_line(split, ended, length)) {
        if (!s.blank_tail || split.total == 0) return LineRead::END;
        // Blanks after the last line end, kept for a reader that compares
        // bytes: the same cut as a line with an end.
        const bool cr = split.last == '\r';
        length = cr && split.stored == split.total ? split.stored - 1 : split.stored;
        s.scan.length = cr ? split.total - 1 : split.total;
    }
    line.number = ++s.lines;
    line.text = std::string_view(s.head.get(), length);
    line.length = s.scan.length;
    line.offset = offset;
    line.ended = ended;
    line.cr = split.total > 0 && split.last == '\r';
    return LineRead::LINE;
}

bool take_if_same(LineSource& s, std::string_view expected, long lines) {
    if (s.len - s.pos < expected.size() || std::memcmp(s.data + s.pos, expected.data(), expected.size()) != 0)
        return false;
    s.pos += expected.size();
    s.consumed += expected.size();
    s.lines += lines;
    return true;
}

}  // namespace reachtab
