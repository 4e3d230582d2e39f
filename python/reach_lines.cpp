#include "reach_lines.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "check/diagnostics.hpp"
#include "check/line_check.hpp"
#include "runtime/line_split.hpp"

namespace reachtab::python {

int LineReader::refill() {
    for (;;) {
        const ssize_t n = ::read(fd_, buf_, sizeof buf_);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        pos_ = 0;
        len_ = static_cast<std::size_t>(n);
        if (n == 0) eof_ = true;
        return 0;
    }
}

int LineReader::next(char* line, std::size_t keep, std::size_t& length) {
    rt::LineSplit split = rt::start_line(line, keep);
    bool ended = false;
    while (!ended) {
        if (pos_ == len_) {
            if (eof_) break;
            if (int err = refill()) return err;
            if (eof_) break;
        }
        pos_ += rt::take_piece(split, buf_ + pos_, len_ - pos_, ended);
    }
    return rt::end_line(split, ended, length) ? 0 : rt::END_OF_FILE;
}

int open_for_reading(const std::string& path, int& fd) {
    if (path.find('\0') != std::string::npos) return ENOENT;
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st {};
    const int err = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    if (err != 0) {
        ::close(fd);
        fd = -1;
    }
    return err;
}

void close_file(int fd) { ::close(fd); }

BadLine describe_bad_line(std::string_view shown, long number, std::string_view text, bool first_reach) {
    check::Diagnostics d;
    d.quiet = true;
    d.keep_per_kind = 1;
    check::ReachNumbers numbers;
    ReachRecord reach;
    check::check_line({shown, number, first_reach, true}, text, numbers, d, reach);
    rt::RecordSpans spans;
    convert_reach_line(text, reach, &spans);
    BadLine bad;
    bad.line = number;
    bad.column = static_cast<int>(spans.bad_at) + 1;
    bad.field = spans.failed >= 0 ? REACH_FIELD_NAMES[spans.failed] : "";
    for (const check::Finding& f : d.kept)
        if (f.kind == check::Kind::BAD_CHARACTER) {
            bad.column = f.where.column;
            bad.message = check::line_of(f, shown);
        }
    return bad;
}

}  // namespace reachtab::python
