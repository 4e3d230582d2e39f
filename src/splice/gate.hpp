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

// The check of a reach file's lines as they are read for their blocks, as
// reachtab-check checks them: each line read once, converted once, and the
// table of each reach computed once for its block and its check.
struct LineChecking {
    Checked c;
    check::Diagnostics d;
    check::ReachNumbers numbers;
    long unsound_before = 0;  // unsound findings before the line being checked
};
void start_checking(LineChecking& k, const std::string& file);
// The findings of one line reachtab reads; its kind, with `reach` the
// reachtab reader's reading of it.
check::LineKind check_reach_line(LineChecking& k, const ReachLine& r, const rt::LineScan& scan, ReachRecord& reach);
// The findings of the table of the line just checked, a reach reachtab
// tabulates; its block is noted when the line or the table keeps it out.
void check_reach_table(LineChecking& k, const ReachTable& table, long line);
// After the last line: what the check found.
Checked finish_check(LineChecking& k);

// Checks what `blocks` would put in: the reach file's lines up to where
// reachtab stops and the table of each reach on them, when the blocks come
// from a reach file; else the printed fields of each block's text.
Checked check_blocks(const NewBlocks& blocks);

long findings(const Checked& c);

// The finding's line as reachtab-check shows it.
std::string describe(const Checked& c, const check::Finding& f);

}  // namespace reachtab::splice
