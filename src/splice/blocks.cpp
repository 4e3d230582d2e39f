/*
 * Turns a table file or a reach file into a list of numbered block texts, or into a result that
 * says why it could not. One path copies the lines of finished blocks out of a table file; the
 * other computes a table for each reach, renders it, and runs the checks along the way. Both clear
 * the caller's list first, stop at the first refusal, and look for repeated numbers only once the
 * input has been read to its end. After a refusal or an error the list may still hold the blocks
 * taken so far, so the result has to be looked at before the list.
 */
#include "splice/blocks.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string_view>
#include <utility>

#include "hydraulics/hydraulics.hpp"
#include "reach/reach_source.hpp"
#include "runtime/units.hpp"
#include "splice/gate.hpp"
#include "splice/lines.hpp"
#include "splice/numbers.hpp"
#include "table/table_writer.hpp"

namespace reachtab::splice {

namespace {

// Block numbers that an I4 field shows.
constexpr std::int32_t LOWEST_SHOWN = -999;
// The sign takes one of the four columns, so the range is lopsided: -999 and 9999 fit, -1000 and
// 10000 do not.
constexpr std::int32_t HIGHEST_SHOWN = 9999;

Taken refused(Kind kind, const std::string& file, long line, int column, std::string message) {
    Taken t;
    t.refused = true;
    t.why = {kind, file, line, column, std::move(message)};
    return t;
}

// An error carries only its number, with no line or message; callers test `error` and `refused`
// separately.
Taken failed(int error) {
    Taken t;
    t.error = error;
    return t;
}

// Opens the file the blocks come from and starts reading its lines; -1
// and errno on failure.
int start_file(const std::string& path, NewBlocks& out, LineReader& r) {
    // The list is reset before the open, so a file that cannot be opened leaves no blocks of an
    // earlier call behind.
    out.file = path;
    out.blocks.clear();
    out.from_reach_file = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // Nothing runs between a failed open and the return, so errno is still the open's when the
    // caller reads it.
    if (fd >= 0) start_lines(r, fd);
    return fd;
}

}  // namespace

// `in_block` splits the loop in two: between blocks only blank lines and an opening line pass,
// inside one everything is copied up to the closing line.
Taken read_table_file(const std::string& path, NewBlocks& out) {
    LineReader r;
    const int fd = start_file(path, out, r);
    if (fd < 0) return failed(errno);
    Line line;
    NewBlock block;
    bool in_block = false;
    Taken result;
    while (result.error == 0 && !result.refused && next_line(r, line)) {
        const std::string_view text = without_cr(line.text);
        const LineKind k = classify(text);
        if (!in_block) {
            if (k.is == LineIs::BLANK) continue;
            if (k.is != LineIs::BLOCK_OPEN) {
                result = refused(STRAY_LINE, path, line.number, 1,
                                 "a line between blocks that is not blank: not a table file as reachtab writes it");
            } else if (!k.has_number) {
                result = refused(k.stars ? NUMBER_STARS : NO_NUMBER, path, line.number, k.number_column,
                                 k.stars ? "the block's number prints as ****: a reach number that does not fit in "
                                           "four columns names no block of the model input"
                                         : "FTABLE without a block number after it");
            } else {
                block = NewBlock{k.number, line.number, {}};
                block.text.append(text).push_back('\n');
                in_block = true;
            }
            continue;
        }
        // None of these can stand inside a block, so its closing line is missing; the refusal
        // points at the block's opening line and its message names this one.
        if (k.is == LineIs::BLOCK_OPEN || k.is == LineIs::SECTION_OPEN || k.is == LineIs::SECTION_CLOSE) {
            result = refused(CUT_BLOCK, path, block.line, 1,
                             format("block %d is not whole: it has no END FTABLE %d before line %ld", block.number,
                                    block.number, line.number));
            continue;
        }
        // The closing line is copied before it is checked, so that the text of an accepted block
        // includes it.
        block.text.append(text).push_back('\n');
        if (k.is != LineIs::BLOCK_CLOSE) continue;
        if (!k.has_number || k.number != block.number) {
            result = refused(
                CLOSING_NUMBER, path, line.number, k.number_column,
                format("block %d, opened at line %ld, is closed with another number", block.number, block.line));
        } else if (!line.closed) {
            // The column just behind the last character: a line cut after 8 characters is reported
            // at column 9.
            result = refused(CUT_BLOCK, path, line.number, static_cast<int>(line.text.size()) + 1,
                             format("block %d is not whole: the file ends inside its END FTABLE line", block.number));
        } else {
            out.blocks.push_back(std::move(block));
            in_block = false;
        }
    }
    // The loop also ends when a line is too long or a read fails. Both are looked at before the
    // open block, which would otherwise be reported as cut short by the end of the file.
    if (result.error == 0 && !result.refused && r.too_long_line != 0)
        result =
            refused(STRAY_LINE, path, r.too_long_line, 1,
                    format("a line longer than %zu characters: not a table file as reachtab writes it", LONGEST_LINE));
    if (result.error == 0 && !result.refused && r.error != 0) result = failed(r.error);
    if (result.error == 0 && !result.refused && in_block)
        result = refused(CUT_BLOCK, path, block.line, 1,
                         format("block %d is not whole: the file ends after %ld of its lines, before END FTABLE %d",
                                block.number, r.lines - block.line + 1, block.number));
    ::close(fd);
    if (result.error != 0 || result.refused) return result;
    if (out.blocks.empty()) return refused(NO_TABLES, path, r.lines + 1, 1, "the table file holds no block");
    return refuse_twice(out);
}

Taken compute_blocks(const std::string& path, NewBlocks& out) {
    out.file = path;
    out.blocks.clear();
    out.from_reach_file = true;
    // The lines are checked as reachtab-check checks them while they are
    // read, so that a reach file on a pipe is read once; the check's reading
    // of each line is reachtab's.
    LineChecking check;
    start_checking(check, path);
    ReachSource source;
    if (int err = open_reach_source(source, path, check::CHECK_KEEP)) return failed(err);
    source.convert = false;
    ReachLine r;
    Taken result;
    LineRead got;
    // The refusal is tested first, so nothing more is read after one.
    while (!result.refused && (got = next_reach(source, r)) == LineRead::LINE) {
        ReachRecord reach;
        const check::LineKind kind = check_reach_line(check, r, source.lines.scan, reach);
        if (r.blank) continue;
        check::place_checked_line(source, r, kind, reach);
        // Both cases below refuse, even when earlier reaches already gave tables, so the
        // `continue` ends the loop.
        if (r.stops_here) {
            if (kind == check::LineKind::BAD)
                result = refused(REACH_LINE, path, r.line.number, 1,
                                 r.first_reach ? "reachtab stops at this line, which does not read as a reach: it "
                                                 "writes no tables (reachtab-check tells why)"
                                               : format("reachtab stops at this line, which does not read as a "
                                                        "reach, after %zu tables (reachtab-check tells why)",
                                                        out.blocks.size()));
            else
                result = refused(NO_TABLES, path, r.line.number, 1,
                                 format("reachtab writes no tables for this reach file: its first reach number is "
                                        "%d, not a positive one",
                                        reach.RCH));
            continue;
        }
        const ReachTable table = compute_table(reach);
        check_reach_table(check, table, r.line.number);
        result = add_block(out, table, r.line.number);
    }
    // Finished however the loop ended, so the check's outcome is there after a refusal or a read
    // error too.
    out.checked = finish_check(check);
    const long lines = source.lines.lines;
    close_line_source(source.lines);
    if (!result.refused && got == LineRead::ERROR) return failed(source.lines.error);
    if (result.refused) return result;
    if (out.blocks.empty())
        return refused(NO_TABLES, path, lines + 1, 1, "reachtab writes no tables: the reach file holds no reach");
    return refuse_twice(out);
}

Taken add_block(NewBlocks& out, const ReachTable& table, long line) {
    if (table.RCH < LOWEST_SHOWN || table.RCH > HIGHEST_SHOWN)
        return refused(
            NUMBER_STARS, out.file, line, 1,
            format("reach %d's block number prints as ****: it names no block of the model input", table.RCH));
    char text[MAX_BLOCK_CHARS];
    // Dropping the last character leaves the text ending in the closing line's newline, as the
    // blocks copied from a table file do.
    const std::size_t n = render_block(table, text);
    // The block without the empty line behind its END FTABLE line.
    out.blocks.push_back({table.RCH, line, std::string(text, n - 1)});
    return {};
}

Taken refuse_twice(const NewBlocks& b) {
    const auto [first, twice] = first_repeat(b.blocks);
    if (twice == nullptr) return {};
    return refused(NUMBER_TWICE, b.file, twice->line, 1,
                   format("block %d comes twice, first from line %ld: the model input holds one block per number",
                          twice->number, first->line));
}

}  // namespace reachtab::splice
