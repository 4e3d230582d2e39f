/*
 * Keeps a descriptor with one owner, and wraps the system's read and write calls in loops that
 * start an interrupted call again. Failures come back as error numbers, with 0 for success.
 */
#include "common/file_handle.hpp"

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

namespace reachtab {

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    // Without this test a handle moved onto itself would close its own descriptor.
    if (this != &other) {
        close();
        fd_ = other.release();
    }
    return *this;
}

int FileHandle::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

int FileHandle::close() {
    if (fd_ < 0) return 0;
    // Linux frees the descriptor even when close reports EINTR: never again.
    const int err = ::close(fd_) == 0 || errno == EINTR ? 0 : errno;
    fd_ = -1;
    return err;
}

int read_full(int fd, char* buf, std::size_t n, std::size_t& got, std::uint64_t at) {
    got = 0;
    while (got < n) {
        // `read` moves the file's position but `pread` does not, so the offset has to grow with
        // `got`: from 100, after 40 bytes, the next call starts at 140.
        const ssize_t r = at == NO_OFFSET ? ::read(fd, buf + got, n - got)
                                          : ::pread(fd, buf + got, n - got, static_cast<off_t>(at + got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return errno;
        // The end of the file is no error: 0 is returned with `got` below `n`, which the caller
        // has to compare.
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    return 0;
}

int read_some(int fd, char* buf, std::size_t n, std::size_t& got) {
    got = 0;
    for (;;) {
        const ssize_t r = ::read(fd, buf, n);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return errno;
        got = static_cast<std::size_t>(r);
        return 0;
    }
}

int write_full(int fd, const char* data, std::size_t n, std::size_t& done) {
    done = 0;
    while (done < n) {
        const ssize_t w = ::write(fd, data + done, n - done);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return errno;
        done += static_cast<std::size_t>(w);
    }
    return 0;
}

int write_full(int fd, const char* data, std::size_t n) {
    std::size_t done = 0;
    return write_full(fd, data, n, done);
}

}  // namespace reachtab
