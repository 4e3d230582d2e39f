// Powers of single-precision values as the rows take them: the power in
// double precision, rounded to float before it enters its product. For the
// exponents the rows use, tables give the same float as the library's power
// in a third of its time.
#pragma once

namespace reachtab::hydraulics {

// float(std::pow(double(x), double(y))), bit for bit, for every x and y;
// fast for y = RADIUS_EXPONENT (precision.hpp), the hydraulic radius's.
float power(float x, float y);

// float(std::pow(double(x), 0.5)), bit for bit, for every x.
float root(float x);

// The library's power, the form `power` and `root` stand for. Kept out of
// line so the fast path does not pay for the call's registers.
float library_power(float x, float y);

}  // namespace reachtab::hydraulics
