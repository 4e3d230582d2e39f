// The text a value is written with in a reach line: the shortest that
// reachtab's own field reader reads back to the very same single-precision
// value, right-justified in the field's columns with at least one blank in
// front of it; or, where no text is that short, the value nearest to it
// that has one.
#pragma once

#include <cstdint>
#include <string_view>

#include "reach/fields.hpp"

namespace reachtab::lines {

// Columns of a real field (F8.0) and of the reach number (I5).
inline constexpr int REAL_WIDTH = field_width(field_index("LENGTH"));
inline constexpr int RCH_WIDTH = field_width(field_index("RCH"));
static_assert(
    [] {
        for (int k = 1; k < REACH_FIELDS; ++k)
            if (field_width(k) != REAL_WIDTH) return false;
        return true;
    }(),
    "every real field of a reach line is as wide as the others");

// Room for the longest text any width below takes, and the widest field a
// text is sought for (the nine significant digits every float needs at
// most, a sign, a point and an exponent fit in 16).
inline constexpr int MAX_TEXT = 16;

struct FieldText {
    // The value itself has a text of at most `room` characters.
    bool exact = false;
    // A text was found: the value's own when `exact`, else that of
    // `written`, the nearest value that has one. Only nan has none.
    bool found = false;
    float written = 0;  // what the reader reads `text` as; `value` when exact
    char text[MAX_TEXT] = {};
    int length = 0;

    std::string_view view() const { return {text, static_cast<std::size_t>(length)}; }
};

// The shortest text of `value` in at most `room` characters (7 for a real
// field with a blank in front, 8 for one that may fill its columns; at
// least 6, at most MAX_TEXT). Forms: an optional "-", digits with at most
// one point ("12", "1.5", ".05"), and an exponent "E" with an optional "-"
// where it makes the text shorter ("1E10", "25E-9"). Of two texts equally
// short, the one of fewer digits, then the plain decimal, then the one
// nearer the value.
FieldText shortest_text(float value, int room);

namespace detail {
// The same result by the plain search alone, without the fast path that
// shortest_text tries first; the exhaustive check holds the two together.
FieldText shortest_text_plain(float value, int room);
}  // namespace detail

// True when `text`, right-justified in a field of `width` columns, is read
// by reachtab's reader as a value with the bits of `value`.
bool reads_back(std::string_view text, int width, float value);

// The reach number's text: digits with "-" in front of a negative number;
// false when it takes more than `room` characters.
bool int_text(std::int32_t value, int room, FieldText& out);

}  // namespace reachtab::lines
