/*
 * Builds the report for one unconvertible line by running it through both the checker, for the
 * message, and the converter, for the field and position.
 */
#include "reach_lines.hpp"

#include "check/diagnostics.hpp"
#include "check/line_check.hpp"

namespace reachtab::python {

BadLine describe_bad_line(std::string_view shown, long number, std::string_view text, bool first_reach) {
    check::Diagnostics d;
    d.quiet = true;
    d.keep_per_kind = 1;
    check::ReachNumbers numbers;
    ReachRecord reach;
    check::check_line({shown, number, first_reach, true}, text, numbers, d, reach);
    rt::RecordSpans spans;
    convert_reach_line(text, reach, &spans);
    BadLine bad;
    bad.line = number;
    // An offset of 4 becomes column 5.
    bad.column = static_cast<int>(spans.bad_at) + 1;
    bad.field = spans.failed >= 0 ? REACH_FIELD_NAMES[spans.failed] : "";
    // With no such finding kept, the converter's column stands and the message stays empty.
    for (const check::Finding& f : d.kept)
        if (f.kind == check::Kind::BAD_CHARACTER) {
            bad.column = f.where.column;
            bad.message = check::line_of(f, shown);
        }
    return bad;
}

}  // namespace reachtab::python
