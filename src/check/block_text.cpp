#include "check/block_text.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/units.hpp"
#include "table/table_writer.hpp"

namespace reachtab::check {

int open_block_text(BlockText& b, int unit) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return errno;
    // The unit opens the pipe by name, as it opens any table file; the
    // reading end never waits: a block is all there once it is flushed.
    const int err = rt::open_unknown(unit, "/dev/fd/" + std::to_string(fds[1]));
    ::close(fds[1]);
    if (err != 0) {
        ::close(fds[0]);
        return err;
    }
    // Never waits, should a block ever not be there.
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    b.unit = unit;
    b.read_fd = fds[0];
    return 0;
}

std::string_view block_text(BlockText& b, const ReachTable& table) {
    write_reach_block(b.unit, table);
    // A block is far below a pipe's capacity: the flush puts it into the
    // empty pipe in one write, and one read takes all of it.
    rt::flush_unit(b.unit);
    for (;;) {
        const ssize_t n = ::read(b.read_fd, b.bytes, sizeof b.bytes);
        if (n < 0 && errno == EINTR) continue;
        b.length = n > 0 ? static_cast<std::size_t>(n) : 0;
        return std::string_view(b.bytes, b.length);
    }
}

}  // namespace reachtab::check
