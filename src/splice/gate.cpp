/*
 * Decides whether blocks may go into a model input, by running the line and table checks over them
 * and counting the findings that keep a block out. Lines of a reach file are checked while they
 * are read: start_checking, then check_reach_line for each line with check_reach_table after it
 * where there is a table, then finish_check. Blocks of a table file are checked from their printed
 * text in check_blocks. Both ways end in a Checked, from which admit lets the blocks in, lets them
 * in with a warning, or refuses them all.
 */
#include "splice/gate.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "check/line_check.hpp"
#include "check/table_check.hpp"
#include "hydraulics/hydraulics.hpp"
#include "reach/stop_rule.hpp"
#include "runtime/units.hpp"
#include "splice/lines.hpp"
#include "splice/splice.hpp"

namespace reachtab::splice {

namespace {

long unsound_count(const check::Diagnostics& d) {
    long n = 0;
    for (int k = 0; k < check::KIND_COUNT; ++k)
        if (check::keeps_out(static_cast<check::Kind>(k))) n += d.count[k];
    return n;
}

// Notes what one block's check found that keeps it out.
void mark(Checked& c, const check::Diagnostics& d, long before, std::int32_t number) {
    // The count is compared with the one taken before the block, so a block with several unsound
    // findings is still noted once.
    if (unsound_count(d) > before) c.unsound_blocks.push_back(number);
}

// What the check found, into `c`.
void finish_check(Checked& c, check::Diagnostics& d) {
    // The kept findings are moved out and may be fewer than the counts, so the unsound total is
    // taken from the counts.
    c.findings = std::move(d.kept);
    std::copy(std::begin(d.count), std::end(d.count), std::begin(c.count));
    c.unsound = unsound_count(d);
}

}  // namespace

void start_checking(LineChecking& k, const std::string& file) {
    k.c = {};
    k.c.file = file;
    k.d = {};
    k.d.quiet = true;
    k.d.keep_per_kind = CHECKED_KEEP;
}

check::LineKind check_reach_line(LineChecking& k, const ReachLine& r, const rt::LineScan& scan, ReachRecord& reach) {
    const check::LineContext at{.file = k.c.file,
                                .line = r.line.number,
                                .first_reach = r.first_reach,
                                .read_by_program = r.read_by_program,
                                .scan = &scan};
    // Taken before the line is checked, so that check_reach_table sees a rise from either the line
    // or its table. The table must therefore be checked before the next line, which overwrites
    // this count.
    k.unsound_before = unsound_count(k.d);
    return check::check_line(at, r.line.text, k.numbers, k.d, reach);
}

void check_reach_table(LineChecking& k, const ReachTable& table, long line) {
    const check::Place p{.file = k.c.file, .where = {.line = line, .has_reach = true, .RCH = table.RCH}};
    check::check_table(table, p, k.d);
    mark(k.c, k.d, k.unsound_before, table.RCH);
}

Checked finish_check(LineChecking& k) {
    finish_check(k.c, k.d);
    // The result is moved out, so start_checking has to run again before `k` checks another file.
    return std::move(k.c);
}

Checked check_blocks(const NewBlocks& blocks) {
    // A reach file's lines were checked as they were read for the blocks.
    if (blocks.from_reach_file) return blocks.checked;
    Checked c;
    c.file = blocks.file;
    check::Diagnostics d;
    d.quiet = true;
    d.keep_per_kind = CHECKED_KEEP;
    for (const NewBlock& b : blocks.blocks) {
        // Taken anew for each block, so an unsound block does not mark the ones after it.
        const long before = unsound_count(d);
        const check::Place p{.file = c.file,
                             .where = {.in_table_file = true, .line = b.line, .has_reach = true, .RCH = b.number}};
        check::check_block_text(b.number, b.text, p, d);
        mark(c, d, before, b.number);
    }
    finish_check(c, d);
    return c;
}

long findings(const Checked& c) {
    long n = 0;
    for (long k : c.count) n += k;
    return n;
}

std::string describe(const Checked& c, const check::Finding& f) { return check::line_of(f, c.file); }

bool admit(const NewBlocks& blocks, const Options& o, Outcome& out) {
    out.checked = check_blocks(blocks);
    const Checked& c = out.checked;
    if (c.unsound == 0) return true;
    std::string kinds;
    long line = 0;
    int column = 1;
    // Names each kind once, in the order of the kinds and not of the file.
    for (int k = 0; k < check::KIND_COUNT; ++k)
        if (c.count[k] > 0 && check::keeps_out(static_cast<check::Kind>(k)))
            kinds += (kinds.empty() ? "" : ", ") + std::string(check::KINDS[k].name);
    // The message points at the first kept finding that keeps blocks out; milder findings before
    // it are passed over.
    for (const check::Finding& f : c.findings)
        if (check::keeps_out(f.kind)) {
            line = f.where.line;
            column = f.where.column;
            break;
        }
    const std::size_t n = c.unsound_blocks.size();
    const std::string which = format("block%s %s", n == 1 ? "" : "s", ranges(c.unsound_blocks).c_str());
    // With --force the warning joins those already in the outcome, while a refusal replaces them.
    if (o.force) {
        out.findings.push_back(
            {FORCED, blocks.file, line, column,
             format("--force puts in %s, which reachtab-check finds unsound (%s)", which.c_str(), kinds.c_str())});
        return true;
    }
    out.status = Status::REFUSED;
    // Warnings of a change not made go; the check's findings stay, to show why.
    out.findings.assign(1, {UNSOUND_BLOCKS, blocks.file, line, column,
                            format("reachtab-check finds %s unsound (%s): nothing is put in; --force puts %s in anyway",
                                   which.c_str(), kinds.c_str(), n == 1 ? "it" : "them")});
    return false;
}

}  // namespace reachtab::splice
