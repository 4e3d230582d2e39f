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
    // The factor exactly: numerator / 10^scale.
    std::uint64_t numerator;
    int scale;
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

// What is wrong with a cell's number, if anything.
enum class NumberFault { NONE, EMPTY, NOT_A_NUMBER, NOT_FINITE, OUT_OF_RANGE };

// A cell's number: the double nearest it, and the cell's text (valid while
// the cell is), from which its decimal is had exactly when it is needed.
struct CellNumber {
    double value = 0;
    bool negative = false;
    bool zero = true;    // no digit but zeros
    bool plain = false;  // at most 15 digits and no exponent: `value` tells a whole number
    std::string_view text;
    char mark = '.';
};

// The cell's decimal exactly, as digits without leading or trailing zeros
// times 10^exponent ("" for zero); a very long one cut short with a last
// digit 1 that stands for the rest.
void exact_decimal(const CellNumber& number, std::string& digits, long& exponent);

// Reads a number the way a spreadsheet writes it: an optional sign, digits
// with at most one decimal mark ("." or, with `decimal_comma`, ","), an
// optional exponent; blanks around it are dropped; any number of digits.
// On failure says why in `why` ("is empty", "is not a number", ...).
NumberFault read_number(std::string_view text, bool decimal_comma, CellNumber& number, std::string& why);

// True when the cell's decimal is a whole number, put in `whole` when it
// lies within +-10^9.
bool whole_number(const CellNumber& number, std::int64_t& whole);

// The field's single-precision value from a number in `unit`. In the
// field's own unit, the double nearest the cell rounded to single precision,
// as reachtab reads the same text in a reach line; in another unit, the
// exact quotient of the cell's decimal and the unit's exact factor, rounded
// once to single precision. A zero is +0 whatever its sign, as the reach
// reader reads one; beyond the single-precision range, an infinity, again
// as the reader reads such a field. False when the value is infinite.
bool to_field_value(const CellNumber& number, const Unit& unit, float& value);

// The exact quotient digits * 10^exponent / (numerator / 10^scale),
// rounded once to single precision, the sign left out; an infinity beyond
// the range. For any number of digits.
float exact_quotient(std::string_view digits, long exponent, std::uint64_t numerator, int scale);

}  // namespace reachtab::lines
