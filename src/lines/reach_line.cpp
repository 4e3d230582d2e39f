/*
 * Makes a record into one fixed-width line in two steps: `field_texts` finds a text for each value
 * within the space `room` allows, and `lay_out_line` sets those texts against the right edge of
 * their fields. `inexact_message` uses the same `room`, so the limit it names is the one applied.
 */
#include "lines/reach_line.hpp"

#include <cstring>

#include "lines/columns.hpp"

namespace reachtab::lines {

int room(int field, bool full_width) {
    // With five columns for RCH and eight for a real, this leaves 4 and 7 characters, or 5 and 8
    // at full width.
    const int width = field == 0 ? RCH_WIDTH : REAL_WIDTH;
    return full_width ? width : width - 1;
}

bool field_texts(const ReachRecord& r, bool full_width, FieldText texts[REACH_FIELDS], int& failed) {
    if (!int_text(r.RCH, room(0, full_width), texts[0])) {
        failed = 0;
        return false;
    }
    for (int k = 1; k < REACH_FIELDS; ++k) {
        texts[k] = shortest_text(real_field(r, k), room(k, full_width));
        if (!texts[k].found) {
            failed = k;
            return false;
        }
    }
    return true;
}

void lay_out_line(const FieldText texts[REACH_FIELDS], char line[REACH_COLUMNS + 1]) {
    std::memset(line, ' ', REACH_COLUMNS);
    int end = 0;
    for (int k = 0; k < REACH_FIELDS; ++k) {
        end += k == 0 ? RCH_WIDTH : REAL_WIDTH;
        // `end` is the column just past the field, so RCH 12 goes to indexes 3 and 4. A text must
        // be no longer than its field, or it would run into the one before.
        std::memcpy(line + end - texts[k].length, texts[k].text, static_cast<std::size_t>(texts[k].length));
    }
    // The line end takes the last place of the array, so the result has no NUL and must be written
    // by length.
    line[REACH_COLUMNS] = '\n';
}

std::string exact_text(float v) { return std::string(shortest_text(v, MAX_TEXT).view()); }

std::string inexact_message(int field, const std::string& asked, const std::string& value, const FieldText& written,
                            bool full_width) {
    std::string message = std::string(REACH_FIELD_NAMES[field]) + ": " + asked;
    if (value != asked) message += " is " + value + ", which";
    message += " takes more than the " + std::to_string(room(field, full_width)) + " characters" +
               (full_width ? " of its field" : " its field has with a blank in front") + "; written as " +
               std::string(written.view());
    const std::string read = exact_text(written.written);
    if (read != written.view()) message += ", read as " + read;
    message += ", the nearest value that fits";
    return message;
}

}  // namespace reachtab::lines
