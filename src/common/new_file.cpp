#include "common/new_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace reachtab {

namespace {

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Closes the file, through its stream when it has one. 0, or the error of
// the flush or close.
int close_file(NewFile& f) {
    int err = 0;
    if (f.stream != nullptr) {
        if (std::fclose(f.stream) != 0) err = errno != 0 ? errno : EIO;
    } else if (f.fd >= 0 && ::close(f.fd) != 0) {
        err = errno;
    }
    f.stream = nullptr;
    f.fd = -1;
    return err;
}

}  // namespace

bool same_file(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

int create_beside(const std::string& path, NewFile& f) {
    if (path.empty() || path.find('\0') != std::string::npos) return ENOENT;
    f.path = path;
    // A name of our own in the same folder, so the rename stays on one file
    // system; O_EXCL never takes over a file that is there. Created with
    // 0666, the process's umask applies as to any file the user creates.
    std::random_device seed;
    std::mt19937 pick(seed());
    constexpr char LETTERS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        f.temp = path + ".";
        for (int i = 0; i < 8; ++i) f.temp += LETTERS[pick() % (sizeof LETTERS - 1)];
        f.fd = ::open(f.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (f.fd >= 0) break;
        if (errno != EEXIST) {
            const int err = errno;
            f.temp.clear();
            return err;
        }
    }
    if (f.fd < 0) {
        f.temp.clear();
        return EEXIST;
    }
    // A file replaced keeps its permissions.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(f.fd, old.st_mode & 07777);
    return 0;
}

int write_all(NewFile& f, const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(f.fd, data, n);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return errno;
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return 0;
}

std::FILE* open_stream(NewFile& f) {
    if (f.stream == nullptr) f.stream = ::fdopen(f.fd, "w");
    return f.stream;
}

int replace_with(NewFile& f) {
    int err = 0;
    // What the stream holds goes to the file before the file goes to disk.
    if (f.stream != nullptr && (std::fflush(f.stream) != 0 || std::ferror(f.stream))) err = errno != 0 ? errno : EIO;
    if (err == 0 && ::fsync(f.fd) != 0) err = errno;
    const int closed = close_file(f);
    if (err == 0) err = closed;
    if (err == 0 && ::rename(f.temp.c_str(), f.path.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(f.temp.c_str());
        return err;
    }
    // The new name on disk too.
    const int dir = ::open(folder_of(f.path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return 0;
}

void discard(NewFile& f) {
    close_file(f);
    if (!f.temp.empty()) ::unlink(f.temp.c_str());
}

}  // namespace reachtab
