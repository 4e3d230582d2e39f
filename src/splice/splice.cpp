#include "splice/splice.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "common/file_handle.hpp"
#include "common/new_file.hpp"
#include "splice/lines.hpp"
#include "splice/section.hpp"
#include "table/table_writer.hpp"

namespace reachtab::splice {

namespace {

// Lines of reachtab's block from its FTABLE line to its END FTABLE line.
constexpr long REACHTAB_BLOCK_LINES = BLOCK_LINES - 1;
// Lines of context around each change in the diff.
constexpr long CONTEXT = 3;
// Bytes moved at a time while the new file is written.
constexpr std::size_t PIECE = 1 << 20;

// One change of the file: the bytes [from, to) give way to a new block
// (from == to: the block goes in there, with an empty line behind it).
struct Edit {
    std::uint64_t from = 0, to = 0;
    long line = 0;   // first line replaced, or the line the block goes in front of
    long count = 0;  // lines replaced
    const NewBlock* block = nullptr;
};

bool inserts(const Edit& e) { return e.from == e.to; }

std::string failure(const char* what, const std::string& name, int err) {
    return format("%s %s: %s", what, name.c_str(), std::strerror(err));
}

// The block's text with the model input's line ends, and the empty line
// behind it when it goes in as a new block.
void append_block(std::string& out, const NewBlock& b, bool crlf, bool with_empty_line) {
    const std::string_view eol = crlf ? "\r\n" : "\n";
    std::size_t from = 0;
    for (std::size_t nl; (nl = b.text.find('\n', from)) != std::string::npos; from = nl + 1) {
        out.append(b.text, from, nl - from);
        out.append(eol);
    }
    if (with_empty_line) out.append(eol);
}

long lines_of(const std::string& text) { return static_cast<long>(std::count(text.begin(), text.end(), '\n')); }

bool read_exactly(int fd, char* buf, std::size_t n, std::uint64_t at, int& err) {
    std::size_t got = 0;
    err = read_full(fd, buf, n, got, at);
    if (err == 0 && got < n) err = EIO;  // a file cut short since it was scanned
    return err == 0;
}

// True when the section's block already holds exactly the new text.
bool holds(int fd, const SectionBlock& old, const std::string& text, std::string& scratch, int& err) {
    if (old.end - old.start != text.size()) return false;
    scratch.resize(text.size());
    if (!read_exactly(fd, scratch.data(), text.size(), old.start, err)) return false;
    return scratch == text;
}

// ---------------------------------------------------------------------------
// The unified diff, straight from the edits: hunks of the changed blocks
// with their context, the old lines streamed from the file.

// A change of lines: `count` old lines from `line` on give way to `text`
// (count 0: the text goes in before `line`).
struct LineChange {
    long line = 0;
    long count = 0;
    std::string text;
};

// The text's lines, line ends included.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        const std::size_t n = nl == std::string_view::npos ? text.size() : nl + 1;
        lines.push_back(text.substr(0, n));
        text.remove_prefix(n);
    }
    return lines;
}

// The edits as changes of lines. A replaced block of as many lines as the
// new one changes only in the lines that differ, so the diff shows the
// rows that moved rather than the whole block.
bool line_changes(int fd, const Section& s, const std::vector<Edit>& edits, std::vector<LineChange>& out, int& err) {
    std::string text, old;
    for (const Edit& e : edits) {
        text.clear();
        append_block(text, *e.block, s.crlf, inserts(e));
        if (inserts(e)) {
            out.push_back({e.line, 0, text});
            continue;
        }
        old.resize(e.to - e.from);
        if (!read_exactly(fd, old.data(), old.size(), e.from, err)) return false;
        const std::vector<std::string_view> was = split_lines(old), now = split_lines(text);
        if (was.size() != now.size()) {
            out.push_back({e.line, e.count, text});
            continue;
        }
        for (std::size_t i = 0; i < was.size();) {
            if (was[i] == now[i]) {
                ++i;
                continue;
            }
            LineChange c{e.line + static_cast<long>(i), 0, {}};
            for (; i < was.size() && was[i] != now[i]; ++i, ++c.count) c.text.append(now[i]);
            out.push_back(std::move(c));
        }
    }
    return true;
}

struct Hunk {
    std::size_t first = 0, last = 0;  // changes [first, last]
    long from = 0, to = 0;            // old lines shown, context included
};

bool write_diff(std::FILE* f, int fd, const Section& s, const std::vector<Edit>& edits, const std::string& old_name,
                const std::string& new_name, int& err) {
    std::vector<LineChange> changes;
    if (!line_changes(fd, s, edits, changes, err)) return false;
    std::vector<Hunk> hunks;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const LineChange& c = changes[i];
        const long from = std::max(1L, c.line - CONTEXT);
        const long to = std::min(s.lines, c.line + c.count - 1 + CONTEXT);
        if (!hunks.empty() && from <= hunks.back().to + 1) {
            hunks.back().last = i;
            hunks.back().to = std::max(hunks.back().to, to);
        } else {
            hunks.push_back({i, i, from, to});
        }
    }
    if (hunks.empty()) return true;
    std::fputs(format("--- %s\n+++ %s\n", old_name.c_str(), new_name.c_str()).c_str(), f);
    if (::lseek(fd, 0, SEEK_SET) < 0) {
        err = errno;
        return false;
    }
    LineReader r;
    start_lines(r, fd);
    Line line;
    long shift = 0;  // new lines minus old lines before the hunk
    auto put_old = [&](char mark) {
        std::fputc(mark, f);
        std::fwrite(line.text.data(), 1, line.text.size(), f);
        std::fputs(line.closed ? "\n" : "\n\\ No newline at end of file\n", f);
    };
    auto put_new = [&](const LineChange& c) {
        for (std::string_view l : split_lines(c.text)) {
            std::fputc('+', f);
            std::fwrite(l.data(), 1, l.size(), f);
        }
    };
    bool have = next_line(r, line);
    for (const Hunk& h : hunks) {
        long added = 0, removed = 0;
        for (std::size_t i = h.first; i <= h.last; ++i) {
            added += lines_of(changes[i].text);
            removed += changes[i].count;
        }
        const long old_count = h.to - h.from + 1;
        std::fputs(
            format("@@ -%ld,%ld +%ld,%ld @@\n", h.from, old_count, h.from + shift, old_count - removed + added).c_str(),
            f);
        shift += added - removed;
        while (have && line.number < h.from) have = next_line(r, line);
        std::size_t next = h.first;
        while (have && line.number <= h.to) {
            bool replaced = false;
            while (!replaced && next <= h.last && changes[next].line == line.number) {
                const LineChange& c = changes[next++];
                for (long k = 0; k < c.count && have; ++k) {
                    put_old('-');
                    have = next_line(r, line);
                }
                replaced = c.count > 0;
                put_new(c);
            }
            if (replaced) continue;  // the line after the change may start the next one
            put_old(' ');
            have = next_line(r, line);
        }
    }
    if (r.error != 0) {
        err = r.error;
        return false;
    }
    return std::fflush(f) == 0 || (err = errno, false);
}

// ---------------------------------------------------------------------------
// The new file.

// Bytes gathered and written a piece at a time into the new file, which
// stops taking them once a held signal came.
struct Writer {
    NewFile& file;
    std::string buf;
    int err = 0;
};

bool flush(Writer& w) {
    w.err = w.file.write(w.buf.data(), w.buf.size());
    w.buf.clear();
    return w.err == 0;
}

bool put(Writer& w, std::string_view bytes) {
    w.buf.append(bytes);
    return w.buf.size() < PIECE || flush(w);
}

// The model input's bytes [from, to) into the new file.
bool copy(Writer& w, int in, std::uint64_t from, std::uint64_t to) {
    while (from < to) {
        if (w.buf.size() >= PIECE && !flush(w)) return false;
        const std::size_t room = PIECE - std::min(PIECE, w.buf.size());
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(to - from, room == 0 ? PIECE : room));
        const std::size_t at = w.buf.size();
        w.buf.resize(at + n);
        if (!read_exactly(in, w.buf.data() + at, n, from, w.err)) return false;
        from += n;
    }
    return true;
}

bool write_all(Writer& w, int in, const Section& s, const std::vector<Edit>& edits) {
    std::uint64_t at = 0;
    std::string text;
    for (const Edit& e : edits) {
        if (!copy(w, in, at, e.from)) return false;
        text.clear();
        append_block(text, *e.block, s.crlf, inserts(e));
        if (!put(w, text)) return false;
        at = e.to;
    }
    return copy(w, in, at, s.size) && flush(w);
}

// ---------------------------------------------------------------------------
// The steps of a splice. Each returns false with the outcome filled in
// when the splice ends there.

// A splice that ends with nothing changed: a file that could not be read or
// written, with the system's error number and the file's name.
bool trouble(Outcome& out, std::string what, int err = 0, std::string file = {}) {
    out.status = Status::TROUBLE;
    out.trouble = std::move(what);
    out.error = err;
    out.error_file = std::move(file);
    return false;
}

bool fail(Outcome& out, const char* what, const std::string& name, int err) {
    return trouble(out, failure(what, name, err), err, name);
}

bool refuse(Outcome& out, Finding why) {
    out.status = Status::REFUSED;
    out.findings.assign(1, std::move(why));  // warnings of a change not made go
    return false;
}

bool has_nul(const std::string& name) { return name.find('\0') != std::string::npos; }

// Opens the model input, locked against another splice of it until the
// new file is in place, and takes the names the splice writes.
bool open_model_input(const std::string& model_input, const NewBlocks& blocks, const Options& o, Outcome& out,
                      FileHandle& fd, FileState& state) {
    out.name = o.out.empty() ? model_input : o.out;
    for (const std::string* name : {&model_input, &o.out, &o.backup_suffix})
        if (has_nul(*name)) return trouble(out, "a file name cannot hold a NUL character", ENOENT, *name);
    const bool in_place = o.out.empty() && !o.dry_run;
    if (int err = open_for_update(model_input, fd, in_place)) return fail(out, "cannot open", model_input, err);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return fail(out, "cannot read", model_input, errno);
    if (!S_ISREG(st.st_mode))
        return trouble(out, model_input + " is not a regular file", S_ISDIR(st.st_mode) ? EISDIR : 0, model_input);
    state = state_of(fd.get());
    // Where the new file goes: beside the model input (the file a symbolic
    // link leads to), or -o's file.
    if (o.out.empty()) {
        char* real = ::realpath(model_input.c_str(), nullptr);
        if (real == nullptr) return fail(out, "cannot find", model_input, errno);
        out.target = real;
        std::free(real);
    } else {
        out.target = o.out;
        if (same_file(model_input, o.out))
            return trouble(out, o.out + " is the model input: without -o the model input itself is replaced");
    }
    if (!blocks.file.empty() && same_file(blocks.file, out.target))
        return trouble(out, out.target + " is the file the blocks come from; the new model input needs another name");
    if (o.backup) {
        if (!o.out.empty())
            return trouble(out,
                           "--backup keeps the old model input, and -o leaves it as it is: the two do not go together");
        if (o.backup_suffix.empty() || o.backup_suffix.find('/') != std::string::npos)
            return trouble(out,
                           "the backup suffix '" + o.backup_suffix + "' names no other file beside the model input");
        out.backup = out.target + o.backup_suffix;
        // Beside the model input's name, unless that is a symbolic link.
        struct stat link {};
        const bool linked = ::lstat(model_input.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
        out.backup_name = linked ? out.backup : model_input + o.backup_suffix;
        if (!blocks.file.empty() && same_file(blocks.file, out.backup))
            return trouble(out, "the backup " + out.backup_name + " would be written over " + blocks.file +
                                    ", the file the blocks come from; choose another suffix");
    }
    return true;
}

// The plan: each new block, in number order, replaces its namesake or
// goes in before the first block (in file order) with a larger number,
// else before END FTABLES. The edits come out in file order.
bool plan_edits(int fd, const std::string& model_input, const Section& s, const NewBlocks& blocks, const Options& o,
                Outcome& out, std::vector<Edit>& edits) {
    const std::vector<std::uint32_t> order = by_number(s);
    std::vector<const NewBlock*> news;
    for (const NewBlock& b : blocks.blocks) news.push_back(&b);
    std::stable_sort(news.begin(), news.end(),
                     [](const NewBlock* a, const NewBlock* b) { return a->number < b->number; });
    // The largest number up to each block in file order: the first block
    // with a larger number than n is where this first exceeds n.
    std::vector<std::int32_t> high(s.blocks.size());
    for (std::size_t i = 0; i < s.blocks.size(); ++i)
        high[i] = i == 0 ? s.blocks[0].number : std::max(high[i - 1], s.blocks[i].number);
    std::vector<bool> has_new(s.blocks.size(), false);
    std::string text, scratch;
    for (const NewBlock* b : news) {
        if (const SectionBlock* old = find_block(s, order, b->number)) {
            has_new[static_cast<std::size_t>(old - s.blocks.data())] = true;
            text.clear();
            append_block(text, *b, s.crlf, false);
            int err = 0;
            if (holds(fd, *old, text, scratch, err)) {
                out.unchanged.push_back(b->number);
                continue;
            }
            if (err != 0) return fail(out, "cannot read", model_input, err);
            out.replaced.push_back(b->number);
            edits.push_back({old->start, old->end, old->line, old->end_line - old->line + 1, b});
            const long count = old->end_line - old->line + 1;
            if (count != REACHTAB_BLOCK_LINES)
                out.findings.push_back({OTHER_SHAPE, model_input, old->line, 1,
                                        format("block %d has %ld lines from FTABLE to END FTABLE, reachtab's have "
                                               "%ld: a table of another shape is replaced",
                                               b->number, count, REACHTAB_BLOCK_LINES)});
            continue;
        }
        if (o.replace_only)
            return refuse(out, {WOULD_ADD, blocks.file, b->line, 1,
                                format("the FTABLES section (lines %ld-%ld of %s) has no block %d, and "
                                       "--replace-only adds none",
                                       s.open_line, s.close_line, model_input.c_str(), b->number)});
        out.added.push_back(b->number);
        const auto at = std::upper_bound(high.begin(), high.end(), b->number);
        if (at == high.end()) {
            edits.push_back({s.close, s.close, s.close_line, 0, b});
        } else {
            const SectionBlock& next = s.blocks[static_cast<std::size_t>(at - high.begin())];
            edits.push_back({next.lead, next.lead, next.lead_line, 0, b});
        }
    }
    for (std::size_t i = 0; i < s.blocks.size(); ++i)
        if (!has_new[i]) out.kept.push_back(s.blocks[i].number);
    // In file order; blocks going in at one place in number order, before a
    // block replaced there.
    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
        if (a.from != b.from) return a.from < b.from;
        return inserts(a) && !inserts(b);
    });
    return true;
}

// Findings of the splice or of reachtab-check on what goes in.
bool warned(const Outcome& out) { return !out.findings.empty() || findings(out.checked) > 0; }

// The new model input written beside its name and put in place, the model
// input being still what was scanned.
bool write_new_file(int fd, const FileState& before, const std::string& model_input, const Section& s,
                    const std::vector<Edit>& edits, const NewBlocks& blocks, const Options& o, Outcome& out) {
    struct stat st {};
    ::fstat(fd, &st);
    NewFileOptions w;
    if (o.backup) w.backup_suffix = o.backup_suffix;
    if (!blocks.file.empty()) w.inputs.push_back(blocks.file);
    w.force = o.force;
    w.new_mode = static_cast<int>(st.st_mode & 07777);  // -o's new file: the model input's permissions
    if (o.out.empty()) w.expect = before;
    w.signal_to_caller = true;
    w.stop = o.stop;
    NewFile file;
    if (int err = file.open(out.name, std::move(w))) {
        if (!file.refusal().empty()) {
            const std::string forced = o.out.empty() && err == EACCES ? " (--force writes it all the same)" : "";
            return trouble(out, file.refusal() + forced, err, out.name);
        }
        return fail(out, "cannot make a file beside", out.target, err);
    }
    Writer writer{file, {}, 0};
    int err = write_all(writer, fd, s, edits) ? 0 : writer.err;
    if (err == 0)
        err = file.commit();
    else
        file.discard();
    out.signal = file.signal();
    if (err == 0) {
        out.written = true;
        if (warned(out)) out.status = Status::WARNINGS;
        return true;
    }
    if (file.interrupted()) {
        out.status = Status::INTERRUPTED;
        return false;
    }
    if (file.changed())
        return refuse(out, {CHANGED_MEANWHILE, model_input, 1, 1,
                            "the model input changed while it was spliced; nothing is written, try again"});
    if (!out.backup.empty() && file.failed_name() == out.backup)
        return fail(out, "cannot keep the old file as", out.backup_name, err);
    return fail(out, "cannot write the new", out.name, err);
}

}  // namespace

Outcome splice_blocks(const std::string& model_input, const NewBlocks& blocks, const Options& o) {
    Outcome out;
    FileHandle fd;  // locked until the splice is over
    FileState before;
    if (!open_model_input(model_input, blocks, o, out, fd, before)) return out;
    Section s;
    Finding why;
    int err = 0;
    if (!scan_section(fd.get(), model_input, s, why, err)) {
        if (err != 0)
            fail(out, "cannot read", model_input, err);
        else
            refuse(out, std::move(why));
        return out;
    }
    out.section_first = s.open_line;
    out.section_last = s.close_line;
    std::vector<Edit> edits;
    if (!plan_edits(fd.get(), model_input, s, blocks, o, out, edits)) return out;
    if (!admit(blocks, o, out)) return out;
    if (o.diff != nullptr) {
        err = 0;
        if (!write_diff(o.diff, fd.get(), s, edits, model_input, o.out.empty() ? model_input : o.out, err)) {
            fail(out, "cannot write the diff of", model_input, err);
            return out;
        }
    }
    out.status = warned(out) ? Status::WARNINGS : Status::DONE;
    // Nothing to change in place: the file stays as it is, not even touched.
    if (o.dry_run || (edits.empty() && o.out.empty())) return out;
    struct stat st {};
    if (o.out.empty() && ::fstat(fd.get(), &st) == 0 && st.st_nlink > 1)
        out.findings.push_back({OTHER_NAMES, model_input, 1, 1,
                                format("the model input has %lu other names (hard links); they keep the old file",
                                       static_cast<unsigned long>(st.st_nlink - 1))});
    write_new_file(fd.get(), before, model_input, s, edits, blocks, o, out);
    return out;
}

std::string summary(const Outcome& o, const Options& options) {
    const bool would = options.dry_run;
    auto count = [](const std::vector<std::int32_t>& v, const char* what) {
        return v.empty()
                   ? std::string()
                   : format("%zu %s%s (%s)", v.size(), v.size() == 1 ? "block " : "blocks ", what, ranges(v).c_str());
    };
    std::string parts;
    for (const std::string& p :
         {count(o.replaced, would ? "would be replaced" : "replaced"),
          count(o.added, would ? "would be added" : "added"), count(o.unchanged, "up to date"), count(o.kept, "kept")})
        if (!p.empty()) parts += (parts.empty() ? "" : ", ") + p;
    if (parts.empty()) parts = "no blocks";
    std::string s = o.name + ": " + parts;
    if (o.replaced.empty() && o.added.empty()) s += would || !o.written ? "; nothing to change" : "; written unchanged";
    if (o.written && !o.backup.empty()) s += "\nthe old model input is kept as " + o.backup_name;
    return s;
}

int exit_status(const Outcome& o) {
    switch (o.status) {
        case Status::DONE: return 0;
        case Status::WARNINGS: return 1;
        default: return 2;
    }
}

}  // namespace reachtab::splice
