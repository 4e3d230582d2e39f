// A file written as a new file beside its name and renamed into place once
// whole and on disk: a failure, a kill or a full disk leaves the old file
// or the new one, never part of one.
#pragma once

#include <cstddef>
#include <string>

namespace reachtab::python {

struct NewFile {
    std::string path;  // the name it takes
    std::string temp;  // the name it is written under, in the same folder
    int fd = -1;
};

// Creates the new file beside `path`, with the permissions of the file it
// replaces, or those of a new file. 0, or an error number.
int create_beside(const std::string& path, NewFile& f);

// 0, or the error number of the failed write.
int write_all(NewFile& f, const char* data, std::size_t n);

// Flushes the file to disk and gives it its name; on failure removes it.
// 0, or an error number.
int replace_with(NewFile& f);

// Removes the unfinished file.
void discard(NewFile& f);

}  // namespace reachtab::python
