/*
 * Counts what a run has to say, by kind, and writes it as finding lines. Both `say` functions and
 * `say_into` raise a counter in Messages first and then, unless quiet, have `line_for` build the
 * text; `say` passes it on through `put` to the sink, while `say_into` leaves it in the caller's
 * string. `errors`, `warnings` and `print_counts` read those counters, so they give final figures
 * only once the run has said everything.
 */
#include "lines/messages.hpp"

#include <cstdio>

#include "common/finding_line.hpp"

namespace reachtab::lines {

namespace {

// The line of a finding, as every tool lays it out, with its line end.
std::string line_for(std::string_view file, long line, int column, check::Severity severity, std::string_view message,
                     std::string_view kind) {
    std::string s = finding_line(file, line, column, severity == check::Severity::ERROR, message, kind);
    s += '\n';
    return s;
}

}  // namespace

// The sink is built on the first call and lives as long as the program, so the reference stays
// good. fwrite gets the length because a string_view need not end in a NUL.
const Sink& error_stream() {
    static const Sink sink = [](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); };
    return sink;
}

void put(const Messages& m, std::string_view text) { (m.sink != nullptr ? *m.sink : error_stream())(text); }

namespace {

void write(const Messages& m, std::string_view file, long line, int column, check::Severity severity,
           const std::string& message, const char* kind) {
    put(m, line_for(file, line, column, severity, message, kind));
}

}  // namespace

void say(Messages& m, Note note, std::string_view file, long line, int column, const std::string& message) {
    ++m.notes[static_cast<int>(note)];
    if (!m.quiet) write(m, file, line, column, info(note).severity, message, info(note).name);
}

void say_into(std::string& out, Messages& m, Note note, std::string_view file, long line, int column,
              const std::string& message) {
    ++m.notes[static_cast<int>(note)];
    if (m.quiet) return;
    out += line_for(file, line, column, info(note).severity, message, info(note).name);
}

void say(Messages& m, const check::Finding& f, std::string_view file, long line, int column) {
    ++m.findings[check::index(f.kind)];
    if (!m.quiet) write(m, file, line, column, check::info(f.kind).severity, f.message, check::info(f.kind).name);
}

long errors(const Messages& m) {
    long n = 0;
    for (const NoteInfo& k : NOTES)
        if (k.severity == check::Severity::ERROR) n += m.notes[static_cast<int>(k.note)];
    for (const check::KindInfo& k : check::KINDS)
        if (k.severity == check::Severity::ERROR) n += m.findings[check::index(k.kind)];
    return n;
}

long warnings(const Messages& m) {
    // Works by subtraction: errors and INEXACT notes come off first, then the totals go on. With 5
    // notes, 2 of them INEXACT and 1 an error, and 3 findings that are warnings, -1 - 2 + 5 + 3
    // gives 5. INEXACT must not have error severity, or it would come off twice.
    long n = -errors(m) - m.notes[static_cast<int>(Note::INEXACT)];
    for (long c : m.notes) n += c;
    for (long c : m.findings) n += c;
    return n;
}

void print_counts(const Messages& m) {
    auto line = [&](const char* name, long count, check::Severity s) {
        // A kind that never came up gets no row.
        if (count == 0) return;
        const bool err = s == check::Severity::ERROR;
        char text[96];
        std::snprintf(text, sizeof text, "  %-22s %8ld %s%s\n", name, count, err ? "error" : "warning",
                      count == 1 ? "" : "s");
        put(m, text);
    };
    for (const NoteInfo& k : NOTES)
        if (k.note != Note::INEXACT) line(k.name, m.notes[static_cast<int>(k.note)], k.severity);
    for (const check::KindInfo& k : check::KINDS) line(k.name, m.findings[check::index(k.kind)], k.severity);
}

}  // namespace reachtab::lines
