// One reach line made of a reach record's values, as reachtab-lines writes
// it: RCH right-justified in its five columns, each real in its eight as
// the shortest text reachtab's reader reads back to the very same value
// (shortest.hpp), and the line end. For reachtab-lines and the Python
// module alike.
#pragma once

#include <string>

#include "common/types.hpp"
#include "lines/shortest.hpp"
#include "reach/reach_reader.hpp"

namespace reachtab::lines {

// The room a field's text has: its columns less the blank in front, or all
// of them with `full_width`.
int room(int field, bool full_width);

// The texts of a record's fields. False when one has none: an RCH that
// takes more than its room, or a real that is nan; `failed` names that
// field (0 for RCH). A real without a text of its room gets that of the
// nearest value that has one (texts[k].exact false, texts[k].written the
// value the line reads back as).
bool field_texts(const ReachRecord& r, bool full_width, FieldText texts[REACH_FIELDS], int& failed);

// Lays out one reach line: RCH right-justified in its five columns, each
// real in its eight, and the line end.
void lay_out_line(const FieldText texts[REACH_FIELDS], char line[REACH_COLUMNS + 1]);

// The exact text of a value, for messages: as many digits as it takes.
std::string exact_text(float v);

// What the warning of a real written as the nearest value that fits says:
// "NCH: 0.0123456789 takes more than the 7 characters its field has with a
// blank in front; written as .01234568, the nearest value that fits".
// `asked` is the value as it was given, `value` its exact text in the
// field's own unit, when that reads otherwise.
std::string inexact_message(int field, const std::string& asked, const std::string& value, const FieldText& written,
                            bool full_width);

}  // namespace reachtab::lines
