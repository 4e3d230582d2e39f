#include "common/new_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <random>

namespace reachtab {

namespace {

std::string base_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name a chain of symbolic links leads to, which need not exist yet.
int follow_links(std::string path, std::string& out) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            out = path;
            return 0;
        }
        char to[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), to, sizeof to - 1);
        if (n < 0) return errno;
        const std::string link(to, static_cast<std::size_t>(n));
        const std::string dir = directory_of(path);
        path = link.front() == '/' ? link : (dir == "/" ? "" : dir) + "/" + link;
    }
    return ELOOP;
}

// Whether the write bit of the user's class (owner, group, others) lets
// them write the file; for the superuser, who may write anything, whether
// any write bit is set.
bool writable(const struct stat& st) {
    if (::geteuid() == 0) return (st.st_mode & 0222) != 0;
    if (st.st_uid == ::geteuid()) return (st.st_mode & S_IWUSR) != 0;
    if (st.st_gid == ::getegid()) return (st.st_mode & S_IWGRP) != 0;
    return (st.st_mode & S_IWOTH) != 0;
}

bool same_state(const FileState& a, const struct stat& st) {
    return a.dev == st.st_dev && a.ino == st.st_ino && a.size == st.st_size && a.mtime.tv_sec == st.st_mtim.tv_sec &&
           a.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

// A socket named in the file system takes a stream through connect.
int connect_socket(const std::string& path, FileHandle& fd) {
    sockaddr_un to{};
    if (path.size() >= sizeof to.sun_path) return ENAMETOOLONG;
    to.sun_family = AF_UNIX;
    std::memcpy(to.sun_path, path.c_str(), path.size() + 1);
    fd = FileHandle(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return errno;
    while (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0)
        if (errno != EINTR) return errno;
    return 0;
}

void sync_directory(const std::string& dir) {
    FileHandle fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) ::fsync(fd.get());
}

// A fresh name beside `path`: ".NAME.XXXXXXXX", created with O_EXCL so that
// no file already there is taken over.
int create_temp(const std::string& path, int mode, std::string& temp, FileHandle& fd) {
    const std::string dir = directory_of(path);
    const std::string stem = (dir == "/" ? "" : dir) + "/." + base_of(path) + ".";
    std::random_device seed;
    std::mt19937 pick(seed());
    constexpr char LETTERS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = stem;
        for (int i = 0; i < 8; ++i) temp += LETTERS[pick() % (sizeof LETTERS - 1)];
        fd = FileHandle(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        if (fd) return 0;
        if (errno != EEXIST) break;
    }
    const int err = fd ? 0 : (errno == EEXIST ? EEXIST : errno);
    temp.clear();
    return err;
}

// The old file's bytes into a new file of the same permissions, synced.
int copy_file(const std::string& from, const std::string& to, mode_t mode) {
    FileHandle in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in) return errno;
    FileHandle out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777));
    if (!out) return errno;
    std::string buf(1 << 20, '\0');
    for (;;) {
        std::size_t got = 0;
        if (int err = read_full(in.get(), buf.data(), buf.size(), got)) return err;
        if (got == 0) break;
        if (int err = write_full(out.get(), buf.data(), got)) return err;
    }
    if (::fsync(out.get()) != 0) return errno;
    return out.close();
}

}  // namespace

bool same_file(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

FileState state_of(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return {};
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

int open_for_update(const std::string& path, FileHandle& fd, bool exclusive) {
    for (;;) {
        fd = FileHandle(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (!fd) return errno;
        while (::flock(fd.get(), exclusive ? LOCK_EX : LOCK_SH) != 0)
            if (errno != EINTR) return errno == ENOLCK || errno == EOPNOTSUPP ? 0 : errno;
        // The lock was waited for: the one before may have put a new file
        // under the name, which is the one to read.
        struct stat held {
        }, named{};
        if (::fstat(fd.get(), &held) != 0) return errno;
        if (::stat(path.c_str(), &named) != 0 || (held.st_dev == named.st_dev && held.st_ino == named.st_ino)) return 0;
    }
}

int NewFile::refuse(int err, std::string why) {
    refusal_ = std::move(why);
    return err;
}

int NewFile::open(const std::string& name, NewFileOptions options) {
    o_ = std::move(options);
    name_ = failed_ = name;
    if (name.empty()) return ENOENT;
    if (name.find('\0') != std::string::npos) return ENOENT;  // a name cut there would be another file
    // A stream is opened by the name given (the links of /proc/self/fd
    // lead to no name); a file to be replaced or made, at the end of the
    // name's symbolic links.
    struct stat st {};
    const bool there = ::stat(name.c_str(), &st) == 0;
    if (!there && errno != ENOENT) return errno;
    if (there && !S_ISREG(st.st_mode)) {
        target_ = name;
    } else if (int err = follow_links(name, target_)) {
        return err;
    }
    if (!there) {
        // A new file.
    } else if (S_ISDIR(st.st_mode)) {
        return refuse(EISDIR, name + " is a directory");
    } else if (!S_ISREG(st.st_mode)) {
        // A device, FIFO or socket: written as it comes, nothing to replace.
        streaming_ = true;
        if (S_ISSOCK(st.st_mode)) return connect_socket(target_, fd_);
        fd_ = FileHandle(::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
        return fd_ ? 0 : errno;
    } else {
        existed_ = true;
        if (o_.refuse_read_only && !o_.force && !writable(st))
            return refuse(EACCES, name + " is read-only; it is not written over");
    }
    for (const std::string& input : o_.inputs)
        if (same_file(input, target_)) return refuse(EINVAL, name + " is an input of the run; it is not written over");
    if (!o_.backup_suffix.empty()) {
        backup_ = target_ + o_.backup_suffix;
        for (const std::string& input : o_.inputs)
            if (same_file(input, backup_))
                return refuse(EINVAL, "the backup " + backup_ + " would be written over " + input +
                                          ", an input of the run; choose another suffix");
    }
    held_.emplace();
    const int mode = existed_ ? 0600 : (o_.new_mode >= 0 ? o_.new_mode : 0666);
    if (int err = create_temp(target_, mode, temp_, fd_)) {
        failed_ = target_;
        end_hold();
        return err;
    }
    if (existed_) {
        // A file replaced keeps its owner where the user may give it, its
        // group at least, and its permissions (a change of owner clears the
        // set-user bits, so they come after).
        if (::fchown(fd_.get(), st.st_uid, st.st_gid) != 0) {
            if (::fchown(fd_.get(), static_cast<uid_t>(-1), st.st_gid) != 0) {
                // The new file is the user's own, as any file they write.
            }
        }
        ::fchmod(fd_.get(), st.st_mode & 07777);
    } else if (o_.new_mode >= 0) {
        ::fchmod(fd_.get(), static_cast<mode_t>(o_.new_mode) & 07777);
    }
    return 0;
}

bool NewFile::stopping() {
    if (!interrupted_ && held_ && (held_->came() != 0 || (o_.stop && o_.stop()))) interrupted_ = true;
    return interrupted_;
}

int NewFile::write(const char* data, std::size_t n) {
    if (stopping()) return EINTR;
    return write_full(fd_.get(), data, n);
}

std::FILE* NewFile::stream() {
    if (stream_ == nullptr && fd_) {
        stream_ = ::fdopen(fd_.get(), "w");
        if (stream_ != nullptr) fd_.release();  // the stream closes it
    }
    return stream_;
}

int NewFile::finish_stream() {
    if (stream_ == nullptr) return 0;
    int err = 0;
    if (std::fflush(stream_) != 0 || std::ferror(stream_)) err = errno != 0 ? errno : EIO;
    if (err == 0 && !streaming_ && ::fsync(::fileno(stream_)) != 0) err = errno;
    if (std::fclose(stream_) != 0 && err == 0) err = errno != 0 ? errno : EIO;
    stream_ = nullptr;
    return err;
}

void NewFile::end_hold() {
    if (!held_) return;
    signal_ = held_->let_go(!o_.signal_to_caller);
    held_.reset();
}

int NewFile::keep_backup() {
    // A backup that already is the old file (a second name of it) holds
    // it as it is.
    if (same_file(target_, backup_)) return 0;
    std::string temp;
    FileHandle made;
    if (int err = create_temp(backup_, 0600, temp, made)) return err;
    made.close();
    ::unlink(temp.c_str());
    // A second name for the old file, put in place with a rename so that
    // an older backup is replaced whole; a copy where there are no links.
    int err = ::link(target_.c_str(), temp.c_str()) == 0 ? 0 : errno;
    if (err != 0) {
        struct stat st {};
        err = ::stat(target_.c_str(), &st) != 0 ? errno : copy_file(target_, temp, st.st_mode);
    }
    if (err == 0 && ::rename(temp.c_str(), backup_.c_str()) != 0) err = errno;
    ::unlink(temp.c_str());  // gone after a rename, unless both already were one file
    return err;
}

int NewFile::commit() {
    if (streaming_) {
        int err = finish_stream();
        const int closed = fd_.close();
        return err != 0 ? err : closed;
    }
    if (!fd_ && stream_ == nullptr) return EBADF;
    int err = finish_stream();
    if (err == 0 && fd_ && ::fsync(fd_.get()) != 0) err = errno;
    const int closed = fd_.close();
    if (err == 0) err = closed;
    if (err == 0 && stopping()) err = EINTR;
    if (err == 0 && o_.expect) {
        struct stat now {};
        if (::stat(target_.c_str(), &now) != 0 || !same_state(*o_.expect, now)) {
            changed_ = true;
            err = ESTALE;
        }
    }
    if (err == 0 && !backup_.empty() && existed_ && (err = keep_backup()) != 0) failed_ = backup_;
    if (err == 0 && ::rename(temp_.c_str(), target_.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(temp_.c_str());
        temp_.clear();
        end_hold();
        return err;
    }
    temp_.clear();
    sync_directory(directory_of(target_));
    end_hold();
    return 0;
}

void NewFile::discard() {
    if (stream_ != nullptr) std::fclose(stream_);
    stream_ = nullptr;
    fd_.close();
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    end_hold();
}

}  // namespace reachtab
