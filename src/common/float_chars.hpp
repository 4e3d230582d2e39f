// Decimal texts of floating-point values as std::to_chars writes them, for
// standard libraries that have only its integer forms (libc++ 13, as in the
// WebAssembly toolchain). Where the library has them, these are its own.
//
//   shortest_scientific: the fewest significant digits that read back to
//                        the float's bits, the nearest such on a choice
//                        (a tie to the even), "d.ddde+XX" ("1.5e+00", "1e+07")
//   shortest_general:    the same digits laid out as %g lays them out
//                        ("20", "59.07", "0.0005", "1e+07")
//   scientific:          `precision` digits behind the point, correctly
//                        rounded ("%.*e")
//
// Each writes at `out`, which holds at least MAX_CHARS characters, and
// returns the end of the text. The fallbacks are always built, so that they
// can be held against the library's own.
#pragma once

namespace reachtab::float_chars {

inline constexpr int MAX_CHARS = 48;
inline constexpr int MAX_PRECISION = 17;  // of `scientific`

char* shortest_scientific(char* out, float value);
char* shortest_general(char* out, float value);
char* scientific(char* out, double value, int precision);

namespace fallback {

char* shortest_scientific(char* out, float value);
char* shortest_general(char* out, float value);
char* scientific(char* out, double value, int precision);

}  // namespace fallback

}  // namespace reachtab::float_chars
