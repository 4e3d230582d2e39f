// Formatted records read: one line taken apart by a compiled format text.
// Records are written by code made per format text (record_writer.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "runtime/format.hpp"

namespace reachtab::rt {

// Where the fields of a record being read go: an integer or a real.
struct Target {
    std::int32_t* i;
    float* r;
};
constexpr Target int_target(std::int32_t& v) { return {&v, nullptr}; }
constexpr Target real_target(float& v) { return {nullptr, &v}; }

// Where the fields of a converted line stood, for tools that point at
// columns. Offsets are of the layout: a field that lies beyond the end of
// the line still has its place.
struct FieldSpan {
    std::uint16_t begin = 0;  // offset in the line of its first column
    std::uint16_t end = 0;    // one past its last column, a comma left out
    bool comma = false;       // a comma ended it early
};
struct RecordSpans {
    FieldSpan fields[MAX_EDITS];
    int converted = 0;       // fields taken, the one that failed included
    int failed = -1;         // index of the field that did not convert, or -1
    std::size_t bad_at = 0;  // offset in the line of the character that broke it
};

// Converts a line, without its line end, into the targets. Fields are taken
// from column 1 on, as wide as their edits; a comma ends a field early, and a
// field beyond the end of the line is zero. Returns 0, or the error of the
// first field that does not convert. With `spans`, also tells where each
// field stood and which one failed.
int convert_record(std::string_view line, const Format& format, std::initializer_list<Target> targets,
                   RecordSpans* spans = nullptr);

}  // namespace reachtab::rt
