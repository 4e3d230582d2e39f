/*
 * Fills a uniquely named file through raw writes, rereads it from disk on each request, and
 * captures a runtime unit's output through such a file.
 */
#include "support/temp_file.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "runtime/units.hpp"

namespace reachtab::support {

TempFile::TempFile(std::string_view bytes) {
    char path[] = "/tmp/reachtab-test-XXXXXX";
    const int fd = ::mkstemp(path);
    EXPECT_GE(fd, 0) << "no temporary file";
    path_ = path;
    std::size_t done = 0;
    // write may take fewer bytes than asked, so the loop resumes at done; a failure marks the test
    // failed but construction still completes.
    while (fd >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        EXPECT_GT(n, 0) << "writing " << path_;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (fd >= 0) ::close(fd);
}

TempFile::~TempFile() { std::remove(path_.c_str()); }

std::string TempFile::read() const {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string through_unit(int unit, const std::function<void(int unit)>& write) {
    TempFile file;
    EXPECT_EQ(rt::open_unknown(unit, file.path(), rt::Keep::EVERY_RECORD), 0);
    write(unit);
    // Flushing and closing come before the read, which sees only what has reached the file.
    rt::flush_unit(unit);
    rt::close_unit(unit);
    return file.read();
}

}  // namespace reachtab::support
