// The plain form of a formatted write: a record laid out by reading the
// compiled format's edits one by one at run time and rendering every field
// with the general renderer. The records made per format text
// (runtime/record_writer.hpp) are held to it byte for byte, and the
// benchmarks time the difference.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "runtime/format.hpp"

namespace reachtab::support {

// A value for an Iw or Fw.d edit of a record being written.
struct Value {
    bool is_int;
    std::int32_t i;
    float r;
};
constexpr Value int_value(std::int32_t v) { return {true, v, 0.0f}; }
constexpr Value real_value(float v) { return {false, 0, v}; }

// Writes one record (and one line per "/" in the format) to the unit, as
// one transfer and one committed record. The values fill the format's
// fields in order; a value of the wrong kind or count aborts. A failed
// write is fatal.
void write_interpreted(int unit, const rt::Format& format, std::span<const Value> values);
inline void write_interpreted(int unit, const rt::Format& format, std::initializer_list<Value> values) {
    write_interpreted(unit, format, std::span<const Value>(values.begin(), values.size()));
}

}  // namespace reachtab::support
