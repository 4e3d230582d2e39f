#include "check/block_text.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "runtime/units.hpp"
#include "table/table_writer.hpp"

namespace reachtab::check {

int open_block_text(BlockText& b, int unit) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return errno;
    // The unit opens the pipe by name, as it opens any table file.
    const int err = rt::open_unknown(unit, "/dev/fd/" + std::to_string(fds[1]), rt::Keep::EVERY_RECORD);
    ::close(fds[1]);
    if (err != 0) {
        ::close(fds[0]);
        return err;
    }
    // Reading stops where the blocks written so far end, without waiting.
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    b.unit = unit;
    b.read_fd = fds[0];
    return 0;
}

void write_block(BlockText& b, const ReachTable& table) { write_reach_block(b.unit, table); }

std::string_view take_blocks(BlockText& b) {
    // The blocks are far below the pipe's capacity: the flush puts them all
    // into the empty pipe without waiting for a reader.
    rt::flush_unit(b.unit);
    std::size_t length = 0;
    while (length < sizeof b.bytes) {
        const ssize_t n = ::read(b.read_fd, b.bytes + length, sizeof b.bytes - length);
        if (n > 0) {
            length += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    return std::string_view(b.bytes, length);
}

}  // namespace reachtab::check
