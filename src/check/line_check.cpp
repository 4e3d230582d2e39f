#include "check/line_check.hpp"

#include <algorithm>

#include "reach/reach_reader.hpp"
#include "runtime/formatted.hpp"

namespace reachtab::check {

namespace {

// The reach numbers the block header's four columns show.
constexpr std::int32_t WIDEST_SHOWN = 9999;

enum Field { RCH, LENGTH, ELUP, ELDN, W1, W2, BKFH, SFP, NCH, NFP };

Place place(const LineContext& at, int column, const ReachRecord* reach) {
    return {.file = at.file,
            .where = {.line = at.line,
                      .column = column,
                      .has_reach = reach != nullptr,
                      .RCH = reach != nullptr ? reach->RCH : 0}};
}

// "LENGTH (columns 6-13)", or where a comma ended it early.
std::string field_name(const rt::RecordSpans& spans, int k) {
    const rt::FieldSpan& s = spans.fields[k];
    if (s.comma && s.end == s.begin)
        return format("%s (empty: the comma in column %d ends it)", REACH_FIELD_NAMES[k], s.begin + 1);
    if (s.comma) return format("%s (columns %d-%d, ended by a comma)", REACH_FIELD_NAMES[k], s.begin + 1, s.end);
    return format("%s (columns %d-%d)", REACH_FIELD_NAMES[k], s.begin + 1, s.end);
}

int field_column(const rt::RecordSpans& spans, int k) { return spans.fields[k].begin + 1; }

// The characters of field k as the line holds them; a field the line ends
// inside is cut there, one that starts past its end is empty.
std::string_view field_text(std::string_view text, const rt::RecordSpans& spans, int k) {
    const rt::FieldSpan& s = spans.fields[k];
    if (s.begin >= text.size()) return {};
    return text.substr(s.begin, std::min<std::size_t>(s.end, text.size()) - s.begin);
}

void check_bad_character(const LineContext& at, std::string_view text, const rt::RecordSpans& spans,
                         Diagnostics& d) {
    const int k = spans.failed;
    note(d, Kind::BAD_CHARACTER, place(at, static_cast<int>(spans.bad_at) + 1, nullptr), [&] {
        const char c = spans.bad_at < text.size() ? text[spans.bad_at] : ' ';
        const char* holds = k == RCH ? "a whole number" : "a number";
        std::string m = format("%s cannot stand in %s, which holds %s", describe_char(c).c_str(),
                               field_name(spans, k).c_str(), holds);
        if (c == '\t') m += "; only blanks may pad a field";
        if (at.read_by_program) m += "; reachtab stops at this line";
        return m;
    });
}

// A field whose every column is taken, followed at once by a character of
// the next: the usual sign of a value typed one column too wide. Only the
// first such pair of a line is noted; the fields after it are shifted with
// it.
void check_run_together(const LineContext& at, std::string_view text, const rt::RecordSpans& spans,
                        const ReachRecord* reach, Diagnostics& d) {
    int first = -1, more = 0;
    for (int k = 0; k + 1 < spans.converted; ++k) {
        const rt::FieldSpan& a = spans.fields[k];
        const rt::FieldSpan& b = spans.fields[k + 1];
        if (a.comma || b.begin >= text.size()) continue;
        if (field_text(text, spans, k).find(' ') != std::string_view::npos) continue;
        if (text[b.begin] == ' ' || text[b.begin] == ',') continue;
        if (first < 0)
            first = k;
        else
            ++more;
    }
    if (first < 0) return;
    note(d, Kind::RUN_TOGETHER, place(at, field_column(spans, first + 1), reach), [&] {
        std::string m = format("%s fills all its columns and %s goes on without a blank: a value one column "
                               "too wide? (they read %s and %s)",
                               field_name(spans, first).c_str(), field_name(spans, first + 1).c_str(),
                               quoted(field_text(text, spans, first)).c_str(),
                               quoted(field_text(text, spans, first + 1)).c_str());
        if (more > 0) m += format("; %d more field%s after %s run%s together too", more, more == 1 ? "" : "s",
                                  REACH_FIELD_NAMES[first + 1], more == 1 ? "s" : "");
        return m;
    });
}

// A real field whose mantissa has no digit, followed by an exponent ("E5",
// "+D2", "--1"): it reads as 0, but is almost always a value whose digits
// were typed away. Returns the offset in the field of its first character,
// or npos when the field is not of that kind. The field has converted, so
// the first character behind a leading sign that is no blank, point or
// digit opens an exponent.
std::size_t exponent_only_at(std::string_view field) {
    const std::size_t first = field.find_first_not_of(' ');
    if (first == std::string_view::npos) return first;
    const bool signed_ = field[first] == '+' || field[first] == '-';
    const std::size_t opener = field.find_first_not_of(" .", first + (signed_ ? 1 : 0));
    if (opener == std::string_view::npos || (field[opener] >= '0' && field[opener] <= '9'))
        return std::string_view::npos;
    return first;
}

void check_exponent_only(const LineContext& at, std::string_view text, const rt::RecordSpans& spans,
                         const ReachRecord& reach, Diagnostics& d) {
    for (int k = LENGTH; k <= NFP; ++k) {
        const std::string_view field = field_text(text, spans, k);
        const std::size_t first = exponent_only_at(field);
        if (first == std::string_view::npos) continue;
        note(d, Kind::EXPONENT_ONLY, place(at, field_column(spans, k) + static_cast<int>(first), &reach), [&] {
            return format("%s holds %s, an exponent with no digit in front of it: it reads as 0; were digits "
                          "left out?",
                          field_name(spans, k).c_str(), quoted(field.substr(first)).c_str());
        });
    }
}

void check_past_columns(const LineContext& at, std::string_view text, const ReachRecord* reach, Diagnostics& d) {
    if (text.size() <= REACH_COLUMNS) return;
    const std::size_t first = text.find_first_not_of(' ', REACH_COLUMNS);
    if (first == std::string_view::npos) return;
    note(d, Kind::PAST_COLUMNS, place(at, static_cast<int>(first) + 1, reach), [&] {
        return format("text after column 77 is ignored: %s", quoted(text.substr(first), 40).c_str());
    });
}

void check_reach_number(const LineContext& at, const ReachRecord& r, const rt::RecordSpans& spans,
                        ReachNumbers& numbers, Diagnostics& d) {
    const Place p = place(at, field_column(spans, RCH), &r);
    if (r.RCH <= 0) {
        if (at.first_reach) {
            note(d, Kind::FIRST_REACH, p, [&] {
                return format("the first reach has RCH %d: reachtab ends here without writing any table", r.RCH);
            });
        } else {
            note(d, Kind::REACH_NUMBER, p, [&] {
                return format("RCH is %d: a reach number of 0 or less names no reach, yet reachtab writes its block",
                              r.RCH);
            });
        }
        return;
    }
    if (r.RCH > WIDEST_SHOWN) {
        note(d, Kind::REACH_NUMBER_WIDE, p, [&] {
            return format("RCH %d does not fit the block header's four columns: its block opens as FTABLE ****",
                          r.RCH);
        });
        return;
    }
    long& first = numbers.first_line[static_cast<std::size_t>(r.RCH)];
    if (first != 0) {
        note(d, Kind::REACH_NUMBER_REPEATED, p,
             [&] { return format("RCH %d is repeated: line %ld has it already", r.RCH, first); });
    } else {
        first = at.line;
    }
}

// Values that give a table of inf, nan, zeros or shrinking areas.
void check_values(const LineContext& at, const ReachRecord& r, const rt::RecordSpans& spans, Diagnostics& d) {
    auto at_field = [&](int k) { return place(at, field_column(spans, k), &r); };
    auto name = [&](int k) { return field_name(spans, k); };
    if (!(r.LENGTH > 0))
        note(d, Kind::LENGTH, at_field(LENGTH), [&] {
            return format("%s is %g mi: a reach without a positive length has no area, volume or slope",
                          name(LENGTH).c_str(), r.LENGTH);
        });
    if (r.ELUP == r.ELDN)
        note(d, Kind::FLAT_BED, at_field(ELUP), [&] {
            return format("ELUP and ELDN are both %g ft: the bed has no slope, so the reach carries no discharge",
                          r.ELUP);
        });
    if (!(r.BKFH > 0))
        note(d, Kind::BANK_FULL_HEIGHT, at_field(BKFH), [&] {
            return format("%s is %g ft: without a positive bank-full height the table's depths and widths "
                          "break down",
                          name(BKFH).c_str(), r.BKFH);
        });
    if (!(r.SFP > 0))
        note(d, Kind::FLOODPLAIN_SLOPE, at_field(SFP), [&] {
            return format("%s is %g: without a positive floodplain slope the rows above bank-full break down",
                          name(SFP).c_str(), r.SFP);
        });
    for (int k : {NCH, NFP})
        if (!((k == NCH ? r.NCH : r.NFP) > 0))
            note(d, Kind::MULTIPLIER, at_field(k), [&] {
                return format("%s is %g: a roughness multiplier must be positive, or the discharge is "
                              "infinite or negative",
                              name(k).c_str(), k == NCH ? r.NCH : r.NFP);
            });
    for (int k : {W1, W2})
        if ((k == W1 ? r.W1 : r.W2) < 0)
            note(d, Kind::NEGATIVE_WIDTH, at_field(k), [&] {
                return format("%s is %g ft: a width cannot be negative", name(k).c_str(), k == W1 ? r.W1 : r.W2);
            });
    if (r.W2 < r.W1)
        note(d, Kind::NARROWING_CHANNEL, at_field(W2), [&] {
            return format("W2 (%g ft) is below W1 (%g ft): the channel narrows upward, so its surface area "
                          "shrinks with depth",
                          r.W2, r.W1);
        });
}

}  // namespace

LineKind check_line(const LineContext& at, std::string_view text, ReachNumbers& numbers, Diagnostics& d,
                    ReachRecord& reach) {
    if (is_blank_line(text)) {
        note(d, Kind::BLANK_LINE, place(at, 1, nullptr), [] { return std::string("blank line: reachtab skips it"); });
        check_past_columns(at, text, nullptr, d);
        return LineKind::BLANK;
    }
    rt::RecordSpans spans;
    reach = ReachRecord{};
    if (convert_reach_line(text, reach, &spans) != 0) {
        check_run_together(at, text, spans, nullptr, d);
        check_bad_character(at, text, spans, d);
        check_past_columns(at, text, nullptr, d);
        return LineKind::BAD;
    }
    check_run_together(at, text, spans, &reach, d);
    check_exponent_only(at, text, spans, reach, d);
    check_past_columns(at, text, &reach, d);
    check_reach_number(at, reach, spans, numbers, d);
    check_values(at, reach, spans, d);
    return LineKind::REACH;
}

}  // namespace reachtab::check
