// The file a run writes: a new file beside its name, flushed to the disk
// and renamed into place once whole (common/new_file.hpp), so that a
// signal, a full disk or an error leaves the old file or the new one, never
// a mix; a device or pipe named is written straight through. Standard
// output gets what was written only at the end, from a file of its own.
#pragma once

#include <cstdio>
#include <string>

#include "common/new_file.hpp"

namespace reachtab::lines {

struct OutputFile {
    std::string path;  // empty: standard output
    NewFile file;      // the new file beside `path`
    std::FILE* f = nullptr;
};

// Opens the new file for `path` (empty: for standard output). 0, or the
// system's error number.
int open_output(const std::string& path, OutputFile& out, NewFileOptions options = {});

// Puts what was written in place: flushed, synced and renamed over `path`,
// or copied to standard output. 0, or the error number of what failed, in
// which case nothing was put in place.
int commit_output(OutputFile& out);

// Drops what was written; an older file at `path` stays as it was.
void discard_output(OutputFile& out);

}  // namespace reachtab::lines
