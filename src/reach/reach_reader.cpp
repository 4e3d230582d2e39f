#include "reach/reach_reader.hpp"

#include "common/formats.hpp"
#include "runtime/format.hpp"
#include "runtime/formatted.hpp"
#include "runtime/units.hpp"

namespace reachtab {

namespace {
constexpr rt::Format REACH_LINE = rt::compile_reading_format(formats::REACH_LINE);
static_assert(REACH_LINE.fields == REACH_FIELDS && REACH_LINE.max_chars == REACH_COLUMNS + 1,
              "the reach line's layout and its field names go together");
}  // namespace

bool is_blank_line(std::string_view line) {
    return line.substr(0, REACH_COLUMNS).find_first_not_of(' ') == std::string_view::npos;
}

int read_reach(int unit, ReachRecord& reach) {
    rt::begin_transfer(unit, true, rt::Access::SEQUENTIAL, REACH_LINE.text);
    // The reach's columns and no more: what lies beyond them is never read.
    char line[REACH_LINE.max_chars];
    int length = 0;
    for (;;) {
        if (int status = rt::read_line(unit, line, REACH_LINE.max_chars, length)) return status;
        const std::string_view text(line, static_cast<std::size_t>(length));
        // A blank line carries no reach: read as one it would be a reach 0
        // whose block is all inf and nan, which no model can use.
        if (!is_blank_line(text)) return convert_reach_line(text, reach);
    }
}

int convert_reach_line(std::string_view line, ReachRecord& reach, rt::RecordSpans* spans) {
    using rt::real_target;
    return rt::convert_record(
        line, REACH_LINE,
        {rt::int_target(reach.RCH), real_target(reach.LENGTH), real_target(reach.ELUP), real_target(reach.ELDN),
         real_target(reach.W1), real_target(reach.W2), real_target(reach.BKFH), real_target(reach.SFP),
         real_target(reach.NCH), real_target(reach.NFP)},
        spans);
}

}  // namespace reachtab
