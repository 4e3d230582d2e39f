// An open file descriptor that closes itself, and the one read loop and
// the one write loop every file of the tools goes through: each carries on
// after an interrupted call and after a short transfer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace reachtab {

class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(FileHandle&& other) noexcept : fd_(other.release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { close(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Gives the descriptor up without closing it.
    int release();
    // 0, or the error number of the close (what a full disk may report last).
    int close();

private:
    int fd_ = -1;
};

// Reads `n` bytes into `buf`, or up to the end of the file, from the file's
// position or, when `at` is not NO_OFFSET, from that byte on. `got` says how
// many came. 0, or the error number.
constexpr std::uint64_t NO_OFFSET = ~std::uint64_t{0};
int read_full(int fd, char* buf, std::size_t n, std::size_t& got, std::uint64_t at = NO_OFFSET);

// One read of up to `n` bytes, what a pipe or a terminal has ready, taken
// again after an interrupted call. `got` says how many came: 0 at the end
// of the file. 0, or the error number.
int read_some(int fd, char* buf, std::size_t n, std::size_t& got);

// Writes all `n` bytes; `done` says how many went out, also when a write
// failed. 0, or the error number.
int write_full(int fd, const char* data, std::size_t n, std::size_t& done);
int write_full(int fd, const char* data, std::size_t n);

}  // namespace reachtab
