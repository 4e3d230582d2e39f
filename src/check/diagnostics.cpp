/*
 * Decides for each finding whether it is written, kept or merely counted, and builds the pieces of
 * text that messages use. The header's note asks wanted first and calls record only on a yes, so
 * an unwanted message is never built. record then tests the two limits separately, since a finding
 * may be written but not kept, or the reverse.
 */
#include "check/diagnostics.hpp"

#include <cstddef>

#include "common/finding_line.hpp"

namespace reachtab::check {

bool wanted(const Diagnostics& d, Kind kind) {
    const int k = index(kind);
    // Writing is limited by the lines already shown, keeping by all findings counted so far, so a
    // quiet check can still keep findings.
    const bool written = !d.quiet && (d.max_per_kind < 0 || d.shown[k] < d.max_per_kind);
    return written || d.count[k] < d.keep_per_kind;
}

void record(Diagnostics& d, Kind kind, const Place& at, const std::string& given) {
    // A finding on a line reachtab never reads says so, once.
    const bool unread = d.unread_from > 0 && !at.where.in_table_file && at.where.line >= d.unread_from &&
                        given.find("reachtab stops before") == std::string::npos;
    const std::string& message = unread ? given + "; reachtab never reads this line" : given;
    const int i = index(kind);
    const KindInfo& k = info(kind);
    if (!d.quiet && (d.max_per_kind < 0 || d.shown[i] < d.max_per_kind)) {
        const std::string line =
            finding_line(at.file, at.where.line, at.where.column, k.severity == Severity::ERROR, message, k.name);
        std::fwrite(line.data(), 1, line.size(), d.out);
        std::fputc('\n', d.out);
        ++d.shown[i];
    }
    if (d.count[i] < d.keep_per_kind) d.kept.push_back({.kind = kind, .where = at.where, .message = message});
    // Raised last, because the test above needs the number of earlier findings: with keep_per_kind
    // 2, those that find 0 and 1 here are kept.
    ++d.count[i];
}

std::string line_of(const Finding& f, std::string_view file) {
    const KindInfo& k = info(f.kind);
    return finding_line(file, f.where.line, f.where.column, k.severity == Severity::ERROR, f.message, k.name);
}

long errors(const Diagnostics& d) {
    long n = 0;
    for (int k = 0; k < KIND_COUNT; ++k)
        if (KINDS[k].severity == Severity::ERROR) n += d.count[k];
    return n;
}

long findings(const Diagnostics& d) {
    long n = 0;
    for (long c : d.count) n += c;
    return n;
}

long warnings(const Diagnostics& d) { return findings(d) - errors(d); }

std::string counted(long n, const char* one, const char* many) { return format("%ld %s", n, n == 1 ? one : many); }

std::string describe_char(char c) {
    // Plain char may be signed: byte 0xE9 would then be negative and print with leading Fs.
    const auto u = static_cast<unsigned char>(c);
    if (c == '\t') return "a tab";
    if (c == '\r') return "a carriage return";
    if (u < 0x20 || u >= 0x7f) return format("byte 0x%02X", u);
    return format("'%c'", c);
}

// The limit counts bytes of the input, not of the escaped result, so a tab uses up one though it
// shows as two.
std::string quoted(std::string_view text, std::size_t limit) {
    std::string s = "\"";
    for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
        const auto u = static_cast<unsigned char>(text[i]);
        if (text[i] == '\t')
            s += "\\t";
        else if (text[i] == '"' || text[i] == '\\')
            (s += '\\') += text[i];
        else if (u < 0x20 || u >= 0x7f)
            s += format("\\x%02X", u);
        else
            s += text[i];
    }
    if (text.size() > limit) s += "...";
    return s + "\"";
}

}  // namespace reachtab::check
