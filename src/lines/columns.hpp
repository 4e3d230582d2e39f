// The ten fields of a reach line as columns of a table: the units each may
// come in, and how a cell's text becomes the field's value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "reach/fields.hpp"
#include "reach/reach_reader.hpp"

namespace reachtab::lines {

// A unit a field may be given in, and the factor that turns the field's own
// unit into it: the field's value is the cell's divided by the factor.
struct Unit {
    const char* name;
    double factor;
};

// RCH: a whole number; LENGTH: miles; ELUP to BKFH: feet; the rest: none.
Quantity quantity(int field);

// The units of a quantity, its own first (factor 1); none for COUNT and RATIO.
// Returns how many.
int units(Quantity q, const Unit*& list);

// The unit of that name (any letter case) for the field; nullptr if the
// field takes no such unit.
const Unit* find_unit(int field, std::string_view name);

// The units a field takes, for a message: "mi, km, m or ft", or "none".
std::string unit_names(int field);

// The real field k (1 to 9, LENGTH to NFP) of a record.
float& real_field(ReachRecord& r, int k);
float real_field(const ReachRecord& r, int k);

// A cell's text without the blanks and tabs around it.
std::string_view trimmed(std::string_view s);

// Equal but for the letter case of A to Z.
bool same_letters(std::string_view a, std::string_view b);

// The field of that name, any letter case; -1 if none.
int find_field(std::string_view name);

// Reads a number the way a spreadsheet writes it: an optional sign, digits
// with at most one decimal mark ("." or, with `decimal_comma`, ","), an
// optional exponent; blanks around it are dropped. On failure returns false
// and says why in `why` ("is empty", "is not a number", ...).
bool read_number(std::string_view text, bool decimal_comma, double& value, std::string& why);

// The field's single-precision value from a number in `unit`: divided by the
// unit's exact factor in double precision, then rounded once to single
// precision. A zero is +0 whatever its sign, as the reach reader reads one.
// False when the value lies beyond the single-precision range.
bool to_field_value(double number, const Unit& unit, float& value);

}  // namespace reachtab::lines
