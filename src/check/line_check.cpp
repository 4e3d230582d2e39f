#include "check/line_check.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "common/float_chars.hpp"
#include "reach/fields.hpp"
#include "reach/reach_reader.hpp"
#include "runtime/formatted.hpp"

namespace reachtab::check {

namespace {

// The reach numbers the block header's four columns show.
constexpr std::int32_t WIDEST_SHOWN = 9999;

// The fields by the names the reach fields' description gives them.
constexpr int RCH = field_index("RCH"), LENGTH = field_index("LENGTH"), ELUP = field_index("ELUP"),
              ELDN = field_index("ELDN"), W1 = field_index("W1"), W2 = field_index("W2"), BKFH = field_index("BKFH"),
              SFP = field_index("SFP"), NCH = field_index("NCH"), NFP = field_index("NFP");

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

void check_bad_character(const LineContext& at, std::string_view text, const rt::RecordSpans& spans, Diagnostics& d) {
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
bool runs_into_next(std::string_view text, const rt::RecordSpans& spans, int k) {
    const rt::FieldSpan& a = spans.fields[k];
    const rt::FieldSpan& b = spans.fields[k + 1];
    if (a.comma || b.begin >= text.size()) return false;
    if (field_text(text, spans, k).find(' ') != std::string_view::npos) return false;
    return text[b.begin] != ' ' && text[b.begin] != ',';
}

void check_run_together(const LineContext& at, std::string_view text, const rt::RecordSpans& spans,
                        const ReachRecord* reach, Diagnostics& d) {
    int first = -1, more = 0;
    for (int k = 0; k + 1 < spans.converted; ++k) {
        if (!runs_into_next(text, spans, k)) continue;
        if (first < 0)
            first = k;
        else
            ++more;
    }
    if (first < 0) return;
    note(d, Kind::RUN_TOGETHER, place(at, field_column(spans, first + 1), reach), [&] {
        std::string m = format(
            "%s fills all its columns and %s goes on without a blank: a value one column "
            "too wide? (they read %s and %s)",
            field_name(spans, first).c_str(), field_name(spans, first + 1).c_str(),
            quoted(field_text(text, spans, first)).c_str(), quoted(field_text(text, spans, first + 1)).c_str());
        if (more > 0)
            m += format("; %d more field%s after %s run%s together too", more, more == 1 ? "" : "s",
                        REACH_FIELD_NAMES[first + 1], more == 1 ? "s" : "");
        return m;
    });
}

bool number_char(char c) { return (c >= '0' && c <= '9') || c == '.'; }

// A number starts at `at`: a digit, a point, or a sign in front of one.
bool number_starts(std::string_view field, std::size_t at) {
    if (number_char(field[at])) return true;
    return (field[at] == '+' || field[at] == '-') && at + 1 < field.size() && number_char(field[at + 1]);
}

// A field that holds two numbers apart: a digit or point, blanks, then a
// number again ("  59.0 7", "0   -5.0"). The reader ignores the blanks and
// reads one number of them, 59.07.
bool holds_two_numbers(std::string_view field) {
    if (field.size() == 8 && one_run_of_eight(field.data())) return false;
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    for (;;) {
        while (i < field.size() && field[i] != ' ') ++i;
        if (i == field.size()) return false;
        const std::size_t gap = i;
        while (i < field.size() && field[i] == ' ') ++i;
        if (i == field.size()) return false;
        if (number_char(field[gap - 1]) && number_starts(field, i)) return true;
    }
}

// Field k opens with the tail of the value before it: a number in its
// first column, after a field that ends in a number too or that lost its
// whole value to it.
bool takes_tail_of_previous(std::string_view text, const rt::RecordSpans& spans, int k) {
    if (k == 0 || spans.fields[k - 1].comma) return false;
    const std::string_view head = field_text(text, spans, k);
    if (head.empty() || !number_char(head[0])) return false;
    const std::string_view before = field_text(text, spans, k - 1);
    return before.find_first_not_of(' ') == std::string_view::npos || number_char(before.back());
}

// The last field's number goes on past column 77, where it is ignored.
bool continues_past_columns(std::string_view text, const rt::RecordSpans& spans) {
    const rt::FieldSpan& s = spans.fields[NFP];
    return !s.comma && s.end == REACH_COLUMNS && text.size() > REACH_COLUMNS && number_char(text[REACH_COLUMNS - 1]) &&
           number_char(text[REACH_COLUMNS]);
}

// The shortest text that gives the single-precision value back, as %g
// lays it out: 20, 59.07, 0.0005, 1e+07.
std::string shortest(float v) {
    char buf[float_chars::MAX_CHARS];
    return std::string(buf, float_chars::shortest_general(buf, v));
}

std::string field_value(const ReachRecord& r, int k) {
    return k == RCH ? format("%d", r.RCH) : shortest(real_field_of(r, k));
}

// A field holding the tail of one value and the head of the next, or two
// numbers apart: a blank too many or a character missing somewhere before
// it moved values across the fields' edges, and the reader, which ignores
// blanks inside a field, joins their pieces into numbers nobody typed. One
// finding per line, at the field where the shift starts, with what each
// field from there on reads as. A pair already told as run together is not
// told again.
void check_shifted(const LineContext& at, std::string_view text, const rt::RecordSpans& spans, const ReachRecord& reach,
                   Diagnostics& d) {
    int first = -1, last = -1, count = 0;
    for (int k = RCH; k <= NFP; ++k) {
        if (!holds_two_numbers(field_text(text, spans, k))) continue;
        if (k > RCH && runs_into_next(text, spans, k - 1)) continue;
        if (first < 0) first = k;
        last = k;
        ++count;
    }
    const bool past = continues_past_columns(text, spans);
    if (past) {
        if (first < 0) first = NFP;
        if (last != NFP) ++count;
        last = NFP;
    }
    if (first < 0) return;
    // The shift starts where the chain of fields that each took the tail of
    // the one before begins.
    int start = first;
    while (takes_tail_of_previous(text, spans, start)) --start;
    const std::string_view head = field_text(text, spans, first);
    note(d, Kind::SHIFTED_FIELD, place(at, field_column(spans, start), &reach), [&] {
        std::string reads;
        for (int k = start; k <= last; ++k) {
            if (!reads.empty()) reads += ", ";
            reads += std::string(REACH_FIELD_NAMES[k]) + " " + field_value(reach, k) + " (" +
                     quoted(field_text(text, spans, k)) + ")";
        }
        const std::string ignored =
            past ? quoted(text.substr(REACH_COLUMNS, text.find(' ', REACH_COLUMNS) - REACH_COLUMNS), 20) : "";
        if (count == 1 && start == first && !past)
            return field_name(spans, first) + " holds two numbers apart, " + quoted(head) + ", and reads as " +
                   field_value(reach, first) + ": a value shifted across the edge of its field?";
        if (count == 1 && start == first)
            return field_name(spans, NFP) + " holds " + quoted(head) + " and its number goes on past column 77 with " +
                   ignored + ", which is ignored: it reads as " + field_value(reach, NFP) +
                   "; a value shifted right by a blank too many?";
        std::string m = std::string("from ") + REACH_FIELD_NAMES[start] +
                        " on, the fields hold the tail of one value "
                        "and the head of the next: a blank too many or a character missing in or before " +
                        field_name(spans, start) + "? They read as " + reads;
        if (past) m += ", and " + ignored + " past column 77 is ignored";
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
            return format(
                "%s holds %s, an exponent with no digit in front of it: it reads as 0; were digits "
                "left out?",
                field_name(spans, k).c_str(), quoted(field.substr(first)).c_str());
        });
    }
}

// Text anywhere after column 77, however long the line: a line that
// `text` holds only the head of was scanned whole as it was read.
void check_past_columns(const LineContext& at, std::string_view text, const ReachRecord* reach, Diagnostics& d) {
    std::size_t first = std::string_view::npos, length = text.size();
    char c = 0;
    if (at.scan != nullptr) {
        length = at.scan->length;
        if (at.scan->text_at != rt::LineScan::NO_TEXT) first = at.scan->text_at, c = at.scan->text;
    } else if (text.size() > REACH_COLUMNS) {
        first = text.find_first_not_of(' ', REACH_COLUMNS);
        if (first != std::string_view::npos) c = text[first];
    }
    if (first == std::string_view::npos) return;
    constexpr std::size_t SHOWN = 40;
    const long column = static_cast<long>(first) + 1;
    note(d, Kind::PAST_COLUMNS, place(at, column > INT32_MAX ? INT32_MAX : static_cast<int>(column), reach), [&] {
        if (first < text.size() && (first + SHOWN <= text.size() || text.size() == length))
            return format("text after column 77 is ignored: %s", quoted(text.substr(first), SHOWN).c_str());
        // Past what is kept of the line: its first character and where.
        return format("text after column 77 is ignored: %s at column %ld of a line of %zu characters",
                      describe_char(c).c_str(), column, length);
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
                return format(
                    "RCH is %d: a reach number of 0 or less names no reach%s", r.RCH,
                    at.read_by_program ? ", yet reachtab writes its block" : " (reachtab stops before this line)");
            });
        }
        return;
    }
    if (r.RCH > WIDEST_SHOWN) {
        note(d, Kind::REACH_NUMBER_WIDE, p, [&] {
            return format("RCH %d does not fit the block header's four columns: %s", r.RCH,
                          at.read_by_program ? "its block opens as FTABLE ****"
                                             : "a block for it would open as FTABLE **** (reachtab stops before "
                                               "this line)");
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
    // The slope is the difference's size over the length: a bed that rises
    // gives the table of the reach run the other way, without a sign of it.
    if (r.ELDN > r.ELUP)
        note(d, Kind::RISING_BED, at_field(ELDN), [&] {
            return format(
                "ELDN (%s ft) is above ELUP (%s ft): the bed rises downstream, but the slope is taken "
                "from the difference's size, so the table is that of the reversed reach; ELUP and ELDN "
                "swapped?",
                shortest(r.ELDN).c_str(), shortest(r.ELUP).c_str());
        });
    if (!(r.BKFH > 0))
        note(d, Kind::BANK_FULL_HEIGHT, at_field(BKFH), [&] {
            return format(
                "%s is %g ft: without a positive bank-full height the table's depths and widths "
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
                return format(
                    "%s is %g: a roughness multiplier must be positive, or the discharge is "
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
            return format(
                "W2 (%g ft) is below W1 (%g ft): the channel narrows upward, so its surface area "
                "shrinks with depth",
                r.W2, r.W1);
        });
}

// Values a table is computed for, but that lie outside what a modeller
// would expect: most often a slip of unit or column.
void check_limits(const LineContext& at, const ReachRecord& r, const rt::RecordSpans& spans, const Limits& limits,
                  Diagnostics& d) {
    for (const LimitInfo& l : LIMITS) {
        const Range& range = limits.range[static_cast<int>(l.what)];
        const double v = limited_value(l.what, r);
        // Values another finding tells already: a length, height, slope or
        // multiplier of 0 or less, a negative width, the fall of a reach
        // without a length.
        if (std::isnan(v) || (l.nonpositive_told ? !(v > 0) : v < 0)) continue;
        if (l.what == Limited::FALL && !(r.LENGTH > 0)) continue;
        const bool below = v < range.low;
        if (!below && !(v > range.high)) continue;
        const int k = l.field;
        note(d, Kind::IMPLAUSIBLE_VALUE, place(at, field_column(spans, k), &r), [&] {
            const std::string unit = *l.unit != '\0' ? std::string(" ") + l.unit : std::string();
            std::string m = l.what == Limited::FALL
                                ? format("the bed falls %.4g ft per mi (ELUP %s ft, ELDN %s ft, LENGTH %s mi)", v,
                                         shortest(r.ELUP).c_str(), shortest(r.ELDN).c_str(), shortest(r.LENGTH).c_str())
                                : format("%s is %s%s", field_name(spans, k).c_str(),
                                         shortest(static_cast<float>(v)).c_str(), unit.c_str());
            const char* cause = below ? l.below : l.above;
            m += format(", %s the plausible range (%s)%s%s", below ? "below" : "above",
                        describe_range(l.what, range).c_str(), *cause != '\0' ? ": " : "", cause);
            m += " (";
            if (!below && l.above_as_factor > 0)
                m += format("%s %s is %.3g%s; ", shortest(static_cast<float>(v)).c_str(), l.above_as_unit,
                            v / l.above_as_factor, unit.c_str());
            return m + format("--limit %s=LOW:HIGH sets the range)", l.name);
        });
    }
}

}  // namespace

bool one_run_of_eight(const char* field) {
    std::uint64_t x;
    std::memcpy(&x, field, sizeof x);
    constexpr std::uint64_t BLANKS = 0x2020202020202020, LOW7 = 0x7f7f7f7f7f7f7f7f, HIGH = 0x8080808080808080;
    const std::uint64_t t = x ^ BLANKS;  // a blank becomes a zero byte
    // One bit, the lowest, in each byte that is not a blank.
    const std::uint64_t taken = ((((t & LOW7) + LOW7) | t) & HIGH) >> 7;
    if (taken == 0) return true;
    // Those bytes from the first on, as 0xFF each, must be 0x00..0FF..FF.
    const std::uint64_t run = (taken >> __builtin_ctzll(taken)) * 0xFF;
    return (run & (run + 1)) == 0;
}

LineKind check_line(const LineContext& at, std::string_view text, ReachNumbers& numbers, Diagnostics& d,
                    ReachRecord& reach, const Limits& limits) {
    if (is_blank_line(text)) {
        note(d, Kind::BLANK_LINE, place(at, 1, nullptr), [&] {
            return std::string(at.read_by_program ? "blank line: reachtab skips it"
                                                  : "blank line (reachtab stops before it)");
        });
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
    check_shifted(at, text, spans, reach, d);
    check_exponent_only(at, text, spans, reach, d);
    check_past_columns(at, text, &reach, d);
    check_reach_number(at, reach, spans, numbers, d);
    check_values(at, reach, spans, d);
    check_limits(at, reach, spans, limits, d);
    return LineKind::REACH;
}

}  // namespace reachtab::check
