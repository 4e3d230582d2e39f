// A file written as a new file beside its name and renamed into place once
// whole and on disk: a failure, a signal or a full disk leaves the old file
// or the new one, never part of one, and nothing beside it. Every file the
// tools write goes this way: the splice's model input, reach files and
// table files, the check's report, the Python module's files.
//
// The name is looked at first: a symbolic link is followed and the file it
// leads to replaced; a device, FIFO or socket is written straight through
// as a stream (standard output, a terminal, a pipe); a directory or a
// read-only file is refused. While the new file is written and renamed,
// interrupt, termination, hang-up and quit are held (HeldSignals): one that
// came removes the new file, then takes effect.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/file_handle.hpp"
#include "common/held_signals.hpp"

namespace reachtab {

// True when both names lead to one existing file, under whatever names
// (links, another path): the same device and inode.
bool same_file(const std::string& a, const std::string& b);

// The folder a name is in: "." for a bare name.
std::string directory_of(const std::string& path);

// A file as it was first read, to tell whether it changed since.
struct FileState {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
};
FileState state_of(int fd);  // an open file's; all zero when fstat fails

// Opens `path` to read it and then replace it, holding a lock on it until
// `fd` closes: a second reader-and-replacer of the same name waits here
// until the first has put its new file in place, then reads that one. 0, or
// the error number.
int open_for_update(const std::string& path, FileHandle& fd, bool exclusive);

struct NewFileOptions {
    // Keep the old file under its name and this suffix; empty: no backup.
    std::string backup_suffix;
    // The run's inputs: neither the name nor the backup may be one of them.
    std::vector<std::string> inputs;
    // Refuse a file that is there without write permission.
    bool refuse_read_only = true;
    // Write over a read-only file after all (the splice's --force).
    bool force = false;
    // The permissions of a file that is not there yet; -1: those of any
    // new file (0666 less the umask).
    int new_mode = -1;
    // The file replaced must still be this one, as it was: else nothing is
    // written (changed() tells).
    std::optional<FileState> expect;
    // A held signal that came is returned by signal() and left to the
    // caller instead of taking effect.
    bool signal_to_caller = false;
    // Asked with each write and before the rename; true stops the file as
    // a held signal does (the Python interpreter's pending interrupt).
    std::function<bool()> stop;
};

class NewFile {
public:
    NewFile() = default;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile() { discard(); }

    // Looks at the name and creates the new file beside it (or opens the
    // stream). 0, or an error number, with refusal() saying why when the
    // writer refused on its own.
    int open(const std::string& name, NewFileOptions options = {});

    // 0, or the error number of the failed write; EINTR once a held signal
    // came.
    int write(const char* data, std::size_t n);

    // A stdio stream on the file, for writers that print; commit and
    // discard close it. Null (errno set) when none could be made.
    std::FILE* stream();

    // Flushes the file to disk, keeps the backup and gives the file its
    // name; on failure removes it. 0, or an error number: EINTR when a held
    // signal came first, ESTALE when the file changed meanwhile.
    int commit();

    // Removes the unfinished file.
    void discard();

    bool is_stream() const { return streaming_; }
    bool interrupted() const { return interrupted_; }
    bool changed() const { return changed_; }
    int signal() const { return signal_; }
    const std::string& refusal() const { return refusal_; }
    // The file replaced (a symbolic link followed), its backup's name, and
    // the name an error concerns.
    const std::string& target() const { return target_; }
    const std::string& backup() const { return backup_; }
    const std::string& failed_name() const { return failed_; }

private:
    int refuse(int err, std::string why);
    bool stopping();
    int finish_stream();
    int keep_backup();
    void end_hold();

    NewFileOptions o_;
    std::string name_, target_, temp_, backup_, refusal_, failed_;
    FileHandle fd_;
    std::FILE* stream_ = nullptr;
    std::optional<HeldSignals> held_;
    bool existed_ = false, streaming_ = false, interrupted_ = false, changed_ = false;
    int signal_ = 0;
};

}  // namespace reachtab
