// The table of units, shared by the parts of the runtime: the open rules and
// output buffering (units.cpp), line and character input (input.cpp), the
// fatal report (report.cpp) and the signal handlers (signals.cpp). Nothing
// outside src/runtime/ includes it.
#pragma once

#include <cstddef>
#include <string>

#include "runtime/unit_file.hpp"
#include "runtime/units.hpp"

namespace reachtab::rt {

inline constexpr std::size_t OUT_CAPACITY = std::size_t{1} << 18;
inline constexpr std::size_t IN_CAPACITY = std::size_t{1} << 16;

struct Unit {
    UnitFile file;  // the file, as the signal handlers see it
    bool readable = false;
    bool writable = false;
    bool interactive = false;  // a terminal: every record goes out at once
    std::string name;          // empty for the console units
    char* out = nullptr;       // the output buffer, kept from the first writable open on

    // Input: the characters [in_pos, in_len) of `in` are not read yet.
    char* in = nullptr;
    std::size_t in_len = 0;
    std::size_t in_pos = 0;
    bool eof = false;
    bool can_unget = false;  // the last read_char returned a character
};

extern Unit units[MAX_UNIT + 1];

// Closes every open unit as at a normal end; returns the first error and
// its unit.
int close_every_unit(int& failed_unit);

// Makes the next report name `unit`, whatever transfer was last.
void report_on_unit(int unit);

}  // namespace reachtab::rt
