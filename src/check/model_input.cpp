#include "check/model_input.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "recognise/file_kind.hpp"
#include "splice/lines.hpp"
#include "table/table_writer.hpp"

namespace reachtab::check {

namespace {

// The lines compared: from the FTABLE line to the END FTABLE line, without
// the empty line behind a block in a table file.
constexpr int COMPARED_LINES = BLOCK_LINES - 1;

// True when a table file as reachtab writes it starts so: then there is no
// section to look for.
bool starts_like_table_file(int fd) {
    char head[8];
    std::size_t n = 0;
    return read_full(fd, head, sizeof head, n, 0) == 0 && n == sizeof head &&
           std::memcmp(head, "  FTABLE", sizeof head) == 0;
}

Place at(const ModelInput& m, long line, int column, std::int32_t RCH) {
    return {.file = m.name,
            .where = {.in_table_file = true, .line = line, .column = column, .has_reach = true, .RCH = RCH}};
}

std::string_view next_of(std::string_view& text) {
    const std::size_t nl = text.find('\n');
    const std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    return line;
}

}  // namespace

int open_model_input(ModelInput& m, const std::string& name, bool& is_model_input, Diagnostics& d) {
    is_model_input = false;
    m.name = name;
    // A pipe is read once, as a table file: scanning it for a section would
    // take the lines the table file's reading needs (and a FIFO opened a
    // second time waits for a second writer).
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return 0;
    m.fd = FileHandle(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
    if (!m.fd) return errno;
    // A table file opens with a block; a model input may too, but has its
    // FTABLES line or its RUN line.
    if (starts_like_table_file(m.fd.get()) && kind_of_file(name) != FileKind::MODEL_INPUT) return 0;
    splice::Finding why;
    int err = 0;
    if (!splice::scan_section(m.fd.get(), name, m.section, why, err)) {
        if (err != 0) return err;
        if (why.kind == splice::NO_SECTION) return 0;
        // Damaged: found and named, as reachtab-splice refuses it.
        m.damaged = true;
        note(d, Kind::SECTION_DAMAGED,
             {.file = name, .where = {.in_table_file = true, .line = why.line, .column = why.column}}, [&] {
                 return why.message + " (" + splice::info(why.kind).name + "): the section's blocks are not compared";
             });
    } else {
        m.order = splice::by_number(m.section);
        m.has_reach.assign(m.section.blocks.size(), false);
        m.high.resize(m.section.blocks.size());
        for (std::size_t i = 0; i < m.high.size(); ++i)
            m.high[i] = std::max(i == 0 ? m.section.blocks[0].number : m.high[i - 1], m.section.blocks[i].number);
    }
    is_model_input = true;
    return 0;
}

void compare_section_block(ModelInput& m, const ReachTable& table, Diagnostics& d) {
    if (m.damaged || m.error != 0) return;
    const splice::Section& s = m.section;
    const splice::SectionBlock* block = splice::find_block(s, m.order, table.RCH);
    if (block == nullptr) {
        ++m.missing;
        // Named where reachtab-splice would put it in.
        const auto next = std::upper_bound(m.high.begin(), m.high.end(), table.RCH);
        const long line =
            next == m.high.end() ? s.close_line : s.blocks[static_cast<std::size_t>(next - m.high.begin())].lead_line;
        note(d, Kind::SECTION_MISSING_BLOCK, at(m, line, 1, table.RCH), [&] {
            return format(
                "the FTABLES section (lines %ld-%ld) has no block %d for reach %d; reachtab-splice puts it "
                "in here",
                s.open_line, s.close_line, table.RCH, table.RCH);
        });
        return;
    }
    m.has_reach[static_cast<std::size_t>(block - s.blocks.data())] = true;
    char expected[MAX_BLOCK_CHARS];
    std::string_view want(expected, render_block(table, expected) - 1);  // without the empty line
    m.bytes.resize(block->end - block->start);
    std::size_t got = 0;
    // A failed read is no difference in the block: it ends the comparison.
    if ((m.error = read_full(m.fd.get(), m.bytes.data(), m.bytes.size(), got, block->start)) != 0) return;
    m.bytes.resize(got);
    // The usual case at once: the block as reachtab writes it, "\n" line ends.
    if (m.bytes == want) {
        ++m.up_to_date;
        return;
    }
    std::string_view have(m.bytes);
    for (int k = 0; k < COMPARED_LINES; ++k) {
        const long line = block->line + k;
        const bool has_line = !have.empty();
        const std::string_view h = splice::without_cr(next_of(have));
        const std::string_view w = next_of(want);
        if (has_line && h == w) continue;
        ++m.differ;
        if (!has_line) {
            note(d, Kind::SECTION_DIFFERS, at(m, block->end_line, 1, table.RCH), [&] {
                return format(
                    "block %d of the FTABLES section differs from what reachtab writes for reach %d: it "
                    "ends after %d lines, reachtab's has %d",
                    table.RCH, table.RCH, k, COMPARED_LINES);
            });
            return;
        }
        std::size_t col = 0;
        while (col < h.size() && col < w.size() && h[col] == w[col]) ++col;
        note(d, Kind::SECTION_DIFFERS, at(m, line, static_cast<int>(col) + 1, table.RCH), [&] {
            return format(
                "block %d of the FTABLES section differs from what reachtab writes for reach %d, in line "
                "%d of the block: expected %s, found %s",
                table.RCH, table.RCH, k + 1, quoted(w).c_str(), quoted(h).c_str());
        });
        return;
    }
    if (!have.empty()) {
        ++m.differ;
        note(d, Kind::SECTION_DIFFERS, at(m, block->line + COMPARED_LINES, 1, table.RCH), [&] {
            return format(
                "block %d of the FTABLES section differs from what reachtab writes for reach %d: it goes "
                "on after reachtab's %d lines",
                table.RCH, table.RCH, COMPARED_LINES);
        });
        return;
    }
    ++m.up_to_date;  // the same lines, with CR LF line ends
}

std::string model_input_summary(const ModelInput& m, const std::string& reach_file) {
    const splice::Section& s = m.section;
    if (m.damaged)
        return format("%s: the FTABLES section is damaged; its blocks are not compared with %s\n", m.name.c_str(),
                      reach_file.c_str());
    const bool same = m.differ == 0 && m.missing == 0;
    std::string out =
        m.up_to_date + m.differ + m.missing == 0
            ? format("%s: FTABLES section (lines %ld-%ld): reachtab writes no block for %s", m.name.c_str(),
                     s.open_line, s.close_line, reach_file.c_str())
            : format("%s: FTABLES section (lines %ld-%ld) %s for %s: %ld block%s up to date, %ld differ%s, %ld missing",
                     m.name.c_str(), s.open_line, s.close_line, same ? "up to date" : "not up to date",
                     reach_file.c_str(), m.up_to_date, m.up_to_date == 1 ? "" : "s", m.differ, m.differ == 1 ? "s" : "",
                     m.missing);
    std::vector<std::int32_t> others;
    for (std::size_t i = 0; i < s.blocks.size(); ++i)
        if (!m.has_reach[i]) others.push_back(s.blocks[i].number);
    if (!others.empty())
        out += format("; %zu block%s no reach has: %s", others.size(), others.size() == 1 ? "" : "s",
                      splice::ranges(others).c_str());
    return out + "\n";
}

}  // namespace reachtab::check
