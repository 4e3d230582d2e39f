// Puts new blocks into the FTABLES section of a model input: a block whose
// number the section has replaces that block, one it lacks goes in by
// number order, and every other byte of the file stays as it was. The new
// file is written beside the old one and renamed into place once whole and
// on disk, so the model input is always either the old file or the new one.
//
// A library call: it prints nothing and never ends the process; the
// command line and the Python module say what it returns. The model input
// is locked from its first read to the rename, so that a second splice of
// it waits and then works on the first one's file. While the new file is
// written (common/new_file.hpp), interrupt, termination, hang-up and quit
// wait; one that came meanwhile removes the new file and the call returns
// INTERRUPTED with the signal, which the caller then lets take its course.
// A write past a file-size limit fails with the file's name.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "splice/blocks.hpp"
#include "splice/findings.hpp"
#include "splice/gate.hpp"

namespace reachtab::splice {

struct Options {
    std::string out;      // empty: the model input itself is replaced
    bool backup = false;  // keep the old model input under its name and the suffix
    std::string backup_suffix = ".orig";
    bool dry_run = false;       // change nothing; say what would change
    bool replace_only = false;  // a block the section lacks is refused
    std::FILE* diff = nullptr;  // a unified diff of the change goes here
    // Put in blocks that reachtab-check finds unsound, and replace a
    // read-only model input, all the same.
    bool force = false;
    // Asked while the new file is written; true stops it as an interrupt
    // does (the Python interpreter's pending KeyboardInterrupt).
    std::function<bool()> stop;
};

enum class Status {
    DONE,         // changed (or already up to date)
    WARNINGS,     // changed, with warnings in `findings`
    REFUSED,      // nothing changed: the refusal is in `findings`
    TROUBLE,      // nothing changed: a file could not be read or written (`trouble`)
    INTERRUPTED,  // nothing changed: an interrupt, termination, hang-up or quit came first
};

struct Outcome {
    Status status = Status::DONE;
    Checked checked;  // reachtab-check's findings of what would go in, shown before `findings`
    std::vector<Finding> findings;
    std::string trouble;
    int error = 0;           // with TROUBLE: the system's error number, 0 for a request that makes no sense
    std::string error_file;  // the file it concerns
    // Block numbers: replaced with new text, replaced by the same text,
    // added, and kept because no new block has their number.
    std::vector<std::int32_t> replaced, unchanged, added, kept;
    long section_first = 0, section_last = 0;  // lines of FTABLES and END FTABLES
    bool written = false;                      // a new file was renamed into place
    std::string name;                          // the file written, or that would be, as named by the caller
    std::string target;                        // the same, a symbolic link followed
    std::string backup;                        // the old file's new name, when kept (beside `target`)
    std::string backup_name;                   // the same as the caller would name it
    // An interrupt, termination, hang-up or quit that came while the new
    // file was written (INTERRUPTED), or once it was in place (`written`):
    // the caller says so and lets it take effect.
    int signal = 0;
};

Outcome splice_blocks(const std::string& model_input, const NewBlocks& blocks, const Options& options);

// The check of what the splice would put in, into `out.checked`: false,
// with the refusal in `out`, when the blocks are kept out.
bool admit(const NewBlocks& blocks, const Options& options, Outcome& out);

// The outcome in a few lines for a person, without a final line end:
// "model.inp: 38 blocks replaced (1-38), 1 added (41), 2 kept (900, 901)".
std::string summary(const Outcome& o, const Options& options);

// The process's exit status for an outcome: 0 done, 1 done with warnings,
// 2 nothing changed.
int exit_status(const Outcome& o);

}  // namespace reachtab::splice
