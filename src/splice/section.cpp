/*
 * Finds the FTABLES section and the byte and line range of each block in it. scan_section reads
 * line by line, classifies each line and lets the state `at` decide which kinds are allowed next;
 * the first line out of place ends the scan with a refusal. What only the end of the file can
 * show, such as a missing closing line or a repeated number, is checked after the loop. by_number
 * and find_block then look blocks up in a finished Section by binary search.
 */
#include "splice/section.hpp"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

#include "splice/lines.hpp"
#include "splice/numbers.hpp"

namespace reachtab::splice {

namespace {

// The scan starts in BEFORE, goes back and forth between SECTION and BLOCK, and must end in AFTER
// to succeed.
enum class At { BEFORE, SECTION, BLOCK, AFTER };

// Sets the refusal; false, for the scan to return.
bool refuse(Finding& why, const Section& s, Kind kind, long line, int column, std::string message) {
    // The file name comes from the section, so s.file has to be set before the first refusal.
    why = {kind, s.file, line, column, std::move(message)};
    return false;
}

}  // namespace

// When this returns false, `s` may be partly filled, with the blocks closed before the scan
// stopped, and is not to be used as a result.
bool scan_section(int fd, const std::string& file, Section& s, Finding& why, int& error) {
    // A Section used before would otherwise keep its old blocks, since the scan appends to them.
    s = Section{};
    s.file = file;
    error = 0;
    LineReader r;
    start_lines(r, fd);
    Line line;
    At at = At::BEFORE;
    SectionBlock block;
    bool lead = false;  // comment lines stand right above the next line
    std::uint64_t lead_at = 0;
    long lead_line = 0;
    while (next_line(r, line)) {
        // Lines are classified without their CR, so both kinds of line end are treated alike.
        const std::string_view text = without_cr(line.text);
        const LineKind k = classify(text);
        switch (at) {
            case At::BEFORE:
                if (k.is == LineIs::SECTION_OPEN) {
                    at = At::SECTION;
                    s.open_line = line.number;
                    // The sizes differ only if a CR was taken off. This one line decides for the
                    // whole section; later line ends are not compared with it.
                    s.crlf = text.size() != line.text.size();
                }
                break;
            case At::SECTION:
                switch (k.is) {
                    // A blank line cuts the comments above it off from the next block.
                    case LineIs::BLANK: lead = false; break;
                    case LineIs::COMMENT:
                        if (!lead) {
                            lead = true;
                            lead_at = line.offset;
                            lead_line = line.number;
                        }
                        break;
                    case LineIs::BLOCK_OPEN:
                        if (!k.has_number) {
                            return refuse(why, s, NO_NUMBER, line.number, k.number_column,
                                          k.stars ? "the block's number prints as asterisks"
                                                  : "FTABLE without a block number after it");
                        }
                        block = SectionBlock{};
                        block.number = k.number;
                        block.line = line.number;
                        block.start = line.offset;
                        block.lead = lead ? lead_at : line.offset;
                        block.lead_line = lead ? lead_line : line.number;
                        lead = false;
                        at = At::BLOCK;
                        break;
                    case LineIs::SECTION_CLOSE:
                        s.close_line = line.number;
                        s.close = line.offset;
                        at = At::AFTER;
                        break;
                    case LineIs::SECTION_OPEN:
                        return refuse(why, s, SECOND_SECTION, line.number, 1,
                                      format("a second FTABLES line, before the END FTABLES of the section opened "
                                             "at line %ld",
                                             s.open_line));
                    case LineIs::BLOCK_CLOSE:
                        return refuse(why, s, STRAY_LINE, line.number, 1,
                                      "END FTABLE without its FTABLE line: a block's opening line is missing");
                    case LineIs::OTHER: {
                        // An indented END FTABLES is told apart from other stray lines by
                        // classifying it again from its first character that is no space or tab.
                        // After two spaces, `first` is 2 and the column reported is 3.
                        const std::size_t first = text.find_first_not_of(" \t");
                        if (classify(text.substr(first)).is == LineIs::SECTION_CLOSE)
                            return refuse(why, s, STRAY_LINE, line.number, static_cast<int>(first) + 1,
                                          "END FTABLES closes the section only from column 1");
                        return refuse(why, s, STRAY_LINE, line.number, 1,
                                      "a line of the FTABLES section that is not in a block, nor a comment (***) "
                                      "nor blank");
                    }
                }
                break;
            case At::BLOCK:
                // Inside a block only opening and closing lines matter; any other line is passed
                // over unexamined, as the block is kept or replaced whole.
                if (k.is == LineIs::BLOCK_CLOSE) {
                    if (!k.has_number || k.number != block.number) {
                        return refuse(why, s, CLOSING_NUMBER, line.number, k.number_column,
                                      format("block %d, opened at line %ld, is closed with another number",
                                             block.number, block.line));
                    }
                    block.end_line = line.number;
                    // The reader already stands behind the line just returned, so its offset is
                    // the block's exclusive end.
                    block.end = r.offset;
                    s.blocks.push_back(block);
                    at = At::SECTION;
                } else if (k.is == LineIs::BLOCK_OPEN || k.is == LineIs::SECTION_CLOSE ||
                           k.is == LineIs::SECTION_OPEN) {
                    // The finding points at the block's own opening line, and the message names
                    // the line that showed it was still open.
                    return refuse(why, s, BLOCK_NOT_CLOSED, block.line, 1,
                                  format("block %d has no END FTABLE %d before line %ld", block.number, block.number,
                                         line.number));
                }
                break;
            case At::AFTER:
                // Past END FTABLES the rest of the file is read only to rule out a second section
                // and to get the totals.
                if (k.is == LineIs::SECTION_OPEN) {
                    return refuse(
                        why, s, SECOND_SECTION, line.number, 1,
                        format("a second FTABLES section; the first is at lines %ld-%ld", s.open_line, s.close_line));
                }
                break;
        }
    }
    // The loop also ends at an overlong line or a failed read. Both must be ruled out before `at`
    // is judged, or a file read only in part would be reported as lacking its END FTABLES.
    if (r.too_long_line != 0)
        return refuse(why, s, STRAY_LINE, r.too_long_line, 1,
                      format("a line longer than %zu characters, which no model input holds", LONGEST_LINE));
    if (r.error != 0) {
        error = r.error;
        return false;
    }
    s.lines = r.lines;
    s.size = r.offset;
    const long end = r.lines + 1;
    switch (at) {
        case At::BEFORE:
            return refuse(why, s, NO_SECTION, end, 1, "no FTABLES section: no line starts with FTABLES in column 1");
        case At::SECTION:
            return refuse(why, s, SECTION_NOT_CLOSED, s.open_line, 1,
                          "the FTABLES section has no END FTABLES line before the end of the file");
        case At::BLOCK:
            return refuse(
                why, s, BLOCK_NOT_CLOSED, block.line, 1,
                format("block %d has no END FTABLE %d before the end of the file", block.number, block.number));
        case At::AFTER: break;
    }
    // A number twice: the later block is named, with the first.
    if (const auto [first, twice] = first_repeat(s.blocks); twice != nullptr)
        return refuse(why, s, NUMBER_TWICE, twice->line, 1,
                      format("block %d stands twice in the section, first at line %ld", twice->number, first->line));
    // From here on the block numbers are unique, though not necessarily ascending in the file.
    return true;
}

std::vector<std::uint32_t> by_number(const Section& s) { return order_by_number(s.blocks); }

// `order` must come from by_number on this same section, with its blocks unchanged since. For
// blocks 3, 1, 7 it is {1, 0, 2}: looking for 3 stops at index 0 and returns that block, looking
// for 5 stops at block 7 and gives nullptr, and 8 runs off the end. The pointer leads into
// s.blocks and holds only as long as that vector is not altered.
const SectionBlock* find_block(const Section& s, const std::vector<std::uint32_t>& order, std::int32_t number) {
    auto it = std::lower_bound(order.begin(), order.end(), number,
                               [&](std::uint32_t i, std::int32_t n) { return s.blocks[i].number < n; });
    if (it == order.end() || s.blocks[*it].number != number) return nullptr;
    return &s.blocks[*it];
}

}  // namespace reachtab::splice
