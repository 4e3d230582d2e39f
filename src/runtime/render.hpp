// Rendering of one numeric field of a formatted line.
#pragma once

#include <cstdint>

#include "runtime/format.hpp"  // MAX_FIELD_WIDTH: no format text compiles with a wider field

namespace reachtab::rt {

// Writes `v` into out[0, w) as an Fw.d field: rounded to d decimals as
// "%#.*f" rounds it, right-justified; the leading zero of a value below one
// is dropped only when that is the only way to fit; "-" only in front of a
// nonzero printed digit; w "*" when the value does not fit. Infinities and
// NaNs are spelled as "%#.*f" spells them, or w "*" when that does not fit.
// Requires 1 <= w <= MAX_FIELD_WIDTH and 0 <= d < w.
void render_real(char* out, float v, int w, int d);

// Writes `v` into out[0, w) as an Iw field: right-justified, "-" in front of
// a negative value, w "*" when it does not fit.
void render_int(char* out, std::int32_t v, int w);

}  // namespace reachtab::rt
