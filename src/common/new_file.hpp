// A file written as a new file beside its name and renamed into place once
// whole and on disk: a failure, a kill or a full disk leaves the old file
// or the new one, never part of one. Every file the tools write goes this
// way: the check's report, reach files from a table, table files from
// Python.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace reachtab {

struct NewFile {
    std::string path;  // the name it takes
    std::string temp;  // the name it is written under, in the same folder
    int fd = -1;
    std::FILE* stream = nullptr;  // when written through stdio (open_stream)
};

// True when both names lead to one existing file, under whatever names
// (links, another path): the same device and inode.
bool same_file(const std::string& a, const std::string& b);

// Creates the new file beside `path`, with the permissions of the file it
// replaces, or those of a new file. 0, or an error number.
int create_beside(const std::string& path, NewFile& f);

// 0, or the error number of the failed write.
int write_all(NewFile& f, const char* data, std::size_t n);

// A stdio stream on the new file, for writers that print; replace_with and
// discard close it. Null (errno set) when none could be made.
std::FILE* open_stream(NewFile& f);

// Flushes the file (and its stream) to disk and gives it its name; on
// failure removes it. 0, or an error number.
int replace_with(NewFile& f);

// Removes the unfinished file.
void discard(NewFile& f);

}  // namespace reachtab
