// The check before blocks go into a model input: the findings reachtab-check
// gives the reaches they come from and their tables. A block that would go
// in unsound (a line reachtab stops at, fields the reader joins into numbers
// nobody typed, a table that prints inf, nan or a row of *) keeps the
// splice from writing unless it is forced; other findings go with it as
// warnings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check/diagnostics.hpp"
#include "splice/blocks.hpp"

namespace reachtab::splice {

// Findings kept per kind; every one is counted.
inline constexpr long CHECKED_KEEP = 1000;

struct Checked {
    std::string file;                          // where the findings stand, as the caller named it
    std::vector<check::Finding> findings;      // in the order of the file, CHECKED_KEEP per kind at most
    long count[check::KIND_COUNT] = {};        // every finding, by kind
    long unsound = 0;                          // of them, those that keep the blocks out
    std::vector<std::int32_t> unsound_blocks;  // the blocks they concern
    int error = 0;                             // a read of the reach file that failed
};

// Checks what `blocks` would put in: the reach file's lines up to where
// reachtab stops and the table of each reach on them, when the blocks come
// from a reach file; else the printed fields of each block's text.
Checked check_blocks(const NewBlocks& blocks);

long findings(const Checked& c);

// The finding's line as reachtab-check shows it.
std::string describe(const Checked& c, const check::Finding& f);

}  // namespace reachtab::splice
