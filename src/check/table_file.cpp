#include "check/table_file.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "table/table_writer.hpp"

namespace reachtab::check {

namespace {

// Longest piece of a line kept for the comparison: every line of a block is
// far shorter, so a longer one differs whatever follows.
constexpr std::size_t KEEP = 256;

// The next line of the file without its line feed (a carriage return before
// it is kept: a block compares byte for byte), at most KEEP characters of
// it. False at the end of the file; `whole` tells whether a line end closed it.
bool next_line(TableFile& t, std::string& line, bool& whole) {
    SourceLine l;
    switch (next_line(t.source, l)) {
        case LineRead::LINE: break;
        case LineRead::ERROR: t.error = t.source.error; return false;
        case LineRead::TOO_LONG: t.too_long = l.number; return false;
        case LineRead::END:
        case LineRead::STOPPED: return false;
    }
    line.assign(l.text);
    if (l.cr && !l.cut()) line.push_back('\r');
    whole = l.ended;
    return true;
}

Place at_line(const TableFile& t, long line, int column, std::int32_t RCH) {
    return {.file = t.name,
            .where = {.in_table_file = true, .line = line, .column = column, .has_reach = true, .RCH = RCH}};
}

// A line no table file holds: the comparison ends at it, and says so once.
void note_too_long(TableFile& t, std::int32_t RCH, bool has_reach, Diagnostics& d) {
    t.at_end = true;
    Place at = at_line(t, t.too_long, 1, RCH);
    at.where.has_reach = has_reach;
    note(d, Kind::TABLE_DIFFERS, at, [&] {
        return format(
            "line %ld is longer than %zu characters, which no line of a table file is: the comparison ends "
            "here",
            t.too_long, LONGEST_TABLE_LINE);
    });
}

std::size_t first_difference(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

// Compares the file's next block with the block the program writes for
// reach RCH.
void compare_one(TableFile& t, std::int32_t RCH, std::string_view expected, Diagnostics& d) {
    ++t.blocks;
    if (t.at_end && t.too_long != 0) return;
    if (t.at_end) {
        if (t.missing++ == 0) t.first_missing_RCH = RCH;
        return;
    }
    // The usual case at once: the whole block is in the buffer, unchanged.
    if (take_if_same(t.source, expected, BLOCK_LINES)) return;
    std::string line;
    bool whole = false;
    int in_block = 0;
    for (std::size_t from = 0; from < expected.size(); ++in_block) {
        const std::size_t nl = expected.find('\n', from);
        const std::string_view want = expected.substr(from, nl - from);
        from = nl + 1;
        if (!next_line(t, line, whole)) {
            if (t.too_long != 0) return note_too_long(t, RCH, true, d);
            t.at_end = true;
            t.end_line = t.source.lines;
            if (in_block == 0) {
                t.missing = 1;
                t.first_missing_RCH = RCH;
            } else {
                note(d, Kind::TABLE_CUT_BLOCK, at_line(t, t.source.lines, 1, RCH), [&] {
                    return format("the file ends inside block %ld (reach %d), after %d of its %d lines", t.blocks, RCH,
                                  in_block, BLOCK_LINES);
                });
            }
            return;
        }
        if (!whole) {
            t.at_end = true;
            t.end_line = t.source.lines;
            note(d, Kind::TABLE_CUT_BLOCK, at_line(t, t.source.lines, static_cast<int>(line.size()) + 1, RCH), [&] {
                return format("the file ends inside block %ld (reach %d), in line %d of its %d without a line end",
                              t.blocks, RCH, in_block + 1, BLOCK_LINES);
            });
            return;
        }
        if (!t.differs && line != want) {
            t.differs = true;
            const std::size_t at = first_difference(line, want);
            note(d, Kind::TABLE_DIFFERS, at_line(t, t.source.lines, static_cast<int>(at) + 1, RCH), [&] {
                return format(
                    "block %ld (reach %d) differs from what reachtab writes, in line %d of the block: "
                    "expected %s, found %s",
                    t.blocks, RCH, in_block + 1, quoted(want).c_str(), quoted(line).c_str());
            });
        }
    }
}

}  // namespace

int open_table_file(TableFile& t, const std::string& name) {
    t.name = name;
    if (int err = open_line_source(t.source, name, KEEP + 1)) return err;
    t.source.longest = LONGEST_TABLE_LINE;
    // Blanks behind the last line end are lines of the file too.
    t.source.blank_tail = true;
    return 0;
}

void close_table_file(TableFile& t) { close_line_source(t.source); }

void compare_block(TableFile& t, const ReachTable& table, Diagnostics& d) {
    // The block exactly as reachtab's own writer lays it out.
    char expected[MAX_BLOCK_CHARS];
    const std::size_t n = render_block(table, expected);
    compare_one(t, table.RCH, std::string_view(expected, n), d);
}

void finish_table_file(TableFile& t, Diagnostics& d) {
    if (t.missing > 0) {
        note(d, Kind::TABLE_MISSING_BLOCKS, at_line(t, t.end_line + 1, 1, t.first_missing_RCH), [&] {
            return format(
                "the file ends after block %ld: reachtab writes %ld, so %ld block%s from reach %d on %s "
                "missing",
                t.blocks - t.missing, t.blocks, t.missing, t.missing == 1 ? "" : "s", t.first_missing_RCH,
                t.missing == 1 ? "is" : "are");
        });
    }
    if (t.at_end) return;
    std::string line, first;
    bool whole = false;
    long more = 0;
    const long from = t.source.lines + 1;
    while (next_line(t, line, whole)) {
        if (more++ == 0) first = line;
    }
    if (t.too_long != 0) return note_too_long(t, 0, false, d);
    if (more == 0) return;
    note(d, Kind::TABLE_EXTRA_BLOCKS, {.file = t.name, .where = {.in_table_file = true, .line = from}}, [&] {
        const std::string whose = t.blocks == 0
                                      ? std::string("reachtab writes no block for this reach file")
                                      : format("the last of the %ld blocks reachtab writes ends here", t.blocks);
        return format("%s, but the file goes on for %ld more line%s, starting %s", whose.c_str(), more,
                      more == 1 ? "" : "s", quoted(first).c_str());
    });
}

}  // namespace reachtab::check
