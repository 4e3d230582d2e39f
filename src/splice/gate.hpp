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
#include "check/line_check.hpp"
#include "reach/reach_source.hpp"
#include "splice/blocks.hpp"
#include "splice/checked.hpp"

namespace reachtab::splice {

// The check of one line of a reach file as it is read for its blocks, as
// reachtab-check checks it, with the table of a reach reachtab tabulates;
// lines from where reachtab stops on are not looked at.
void check_reach_line(Checked& c, check::Diagnostics& d, check::ReachNumbers& numbers, const ReachLine& r,
                      const rt::LineScan& scan);
// After the last line: what the check found, into `c`.
void finish_check(Checked& c, check::Diagnostics& d);

// Checks what `blocks` would put in: the reach file's lines up to where
// reachtab stops and the table of each reach on them, when the blocks come
// from a reach file; else the printed fields of each block's text.
Checked check_blocks(const NewBlocks& blocks);

long findings(const Checked& c);

// The finding's line as reachtab-check shows it.
std::string describe(const Checked& c, const check::Finding& f);

}  // namespace reachtab::splice
