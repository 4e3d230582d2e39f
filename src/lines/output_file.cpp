#include "lines/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace reachtab::lines {

bool same_file(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

int open_output(const std::string& path, OutputFile& out) {
    out = OutputFile{};
    out.path = path;
    if (path.empty()) {
        // Standard output may be a pipe: what goes there is held in a file
        // until the run knows it can write every line.
        out.f = std::tmpfile();
        return out.f == nullptr ? errno : 0;
    }
    // A name of its own beside `path`, never one that is there (O_EXCL),
    // created 0666 so that the umask applies as to any file the user
    // creates. The umask is left alone: changing it, even for a moment,
    // would change it for every thread of a process that calls this.
    std::random_device seed;
    std::mt19937 pick(seed());
    constexpr char LETTERS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        out.temp = path + ".";
        for (int i = 0; i < 6; ++i) out.temp += LETTERS[pick() % (sizeof LETTERS - 1)];
        fd = ::open(out.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        const int err = errno;
        out.temp.clear();
        return err;
    }
    out.f = ::fdopen(fd, "w");
    if (out.f == nullptr) {
        const int err = errno;
        ::close(fd);
        ::unlink(out.temp.c_str());
        return err;
    }
    return 0;
}

namespace {

int copy_to_stdout(std::FILE* f) {
    if (std::fflush(f) != 0 || std::fseek(f, 0, SEEK_SET) != 0) return errno;
    char buf[1 << 16];
    for (;;) {
        const std::size_t n = std::fread(buf, 1, sizeof buf, f);
        if (n > 0 && std::fwrite(buf, 1, n, stdout) != n) return errno != 0 ? errno : EIO;
        if (n < sizeof buf) break;
    }
    if (std::ferror(f)) return EIO;
    if (std::fflush(stdout) != 0) return errno != 0 ? errno : EIO;
    return 0;
}

}  // namespace

int commit_output(OutputFile& out) {
    if (out.path.empty()) {
        const int err = copy_to_stdout(out.f);
        std::fclose(out.f);
        out.f = nullptr;
        return err;
    }
    int err = 0;
    if (std::fflush(out.f) != 0 || std::ferror(out.f)) err = errno != 0 ? errno : EIO;
    if (err == 0 && ::fsync(::fileno(out.f)) != 0) err = errno;
    if (std::fclose(out.f) != 0 && err == 0) err = errno;
    out.f = nullptr;
    if (err == 0 && ::rename(out.temp.c_str(), out.path.c_str()) != 0) err = errno;
    if (err != 0) ::unlink(out.temp.c_str());
    return err;
}

void discard_output(OutputFile& out) {
    if (out.f != nullptr) std::fclose(out.f);
    out.f = nullptr;
    if (!out.temp.empty()) ::unlink(out.temp.c_str());
}

}  // namespace reachtab::lines
