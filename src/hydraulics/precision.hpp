// The roundings the table arithmetic allows, its constants, and the NaN an
// operation passes on.
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "common/bit_cast.hpp"
#include "common/float_bits.hpp"

namespace reachtab::hydraulics {

// A value of a formula in double precision whose operations pass a NaN on
// by a rule of their own: the left operand's if it is a NaN, else the right
// one's, made quiet; a new NaN (inf - inf, 0 / 0, the power of a negative
// value) is the negative quiet NaN. Which of two NaN operands the hardware
// passes on depends on the order the compiler gave them, and a NaN's sign
// shows in the table (nan, -nan); written out, the rule is the same
// whichever compiler and machine build the tables (the page's among them),
// and it is what this program's own build has always given. The formulas
// are taken in plain doubles first; a table with a NaN anywhere is taken
// again in these (compute_table).
struct Ruled {
    double v;
};

// The negative quiet NaN: what an invalid operation gives on x86-64.
inline double new_nan() { return -__builtin_nan(""); }

// A NaN as an operation passes it on: made quiet, its sign and payload kept.
inline double quiet(double nan) {
    return bit_cast<double>(bit_cast<std::uint64_t>(nan) | std::uint64_t{1} << (float_bits::DOUBLE_MANTISSA_BITS - 1));
}

// The NaN an operation on a and b passes on when its result r is one.
inline double passed_on(double a, double b, double r) {
    if (r == r) return r;
    if (a != a) return quiet(a);
    if (b != b) return quiet(b);
    return new_nan();
}

// A library function's result r of x: a NaN of x passed on, a new NaN
// (an argument outside its domain) the negative one.
inline double library_result(double x, double r) { return r == r ? r : x != x ? quiet(x) : new_nan(); }

inline Ruled operator+(Ruled a, Ruled b) { return {passed_on(a.v, b.v, a.v + b.v)}; }
inline Ruled operator-(Ruled a, Ruled b) { return {passed_on(a.v, b.v, a.v - b.v)}; }
inline Ruled operator*(Ruled a, Ruled b) { return {passed_on(a.v, b.v, a.v * b.v)}; }
inline Ruled operator/(Ruled a, Ruled b) { return {passed_on(a.v, b.v, a.v / b.v)}; }
// A float or a constant on the right is widened first (the formulas open
// with a wide value).
inline Ruled operator+(Ruled a, double b) { return a + Ruled{b}; }
inline Ruled operator-(Ruled a, double b) { return a - Ruled{b}; }
inline Ruled operator*(Ruled a, double b) { return a * Ruled{b}; }
inline Ruled operator/(Ruled a, double b) { return a / Ruled{b}; }

// The library's functions of a value in a formula, each way.
inline double magnitude(double x) { return std::fabs(x); }
inline double arc_tangent(double x) { return std::atan(x); }
inline double cosine(double x) { return std::cos(x); }
inline double sine(double x) { return std::sin(x); }
inline Ruled magnitude(Ruled x) { return {std::fabs(x.v)}; }
inline Ruled arc_tangent(Ruled x) { return {library_result(x.v, std::atan(x.v))}; }
inline Ruled cosine(Ruled x) { return {library_result(x.v, std::cos(x.v))}; }
inline Ruled sine(Ruled x) { return {library_result(x.v, std::sin(x.v))}; }

// A float the library's power made of a float x (power.hpp): as it is in
// plain doubles, to the rule in ruled ones. This machine's C library gives
// the rule's NaN itself for the exponents the rows use (0.667 and the
// root's 0.5, every NaN and negative x); another machine's may not.
template <class D>
inline float library_float(float x, float r) {
    if constexpr (std::is_same_v<D, Ruled>)
        return r == r ? r : static_cast<float>(library_result(x, r));
    else
        return r;
}

// A formula's result, assigned to a named value.
inline float single(double x) { return static_cast<float>(x); }
inline float single(Ruled x) { return static_cast<float>(x.v); }

// A float operand that opens a formula, so the whole formula is evaluated in
// double precision (a float operation would round every step): in plain
// doubles (D = double) or in ruled ones (D = Ruled).
template <class D>
inline D wide(float x) {
    return D{x};
}

// Constants are float values widened: 1.49 and 0.667 are what a float holds.
// A power is taken in double precision and rounded before it enters its
// product (power.hpp); the slope's exponent is 0.5 (root).
inline constexpr double MANNING = 1.49f;
inline constexpr float RADIUS_EXPONENT = 0.667f;  // widened: 0.6669999957084656, not two thirds
inline constexpr double FEET_PER_MILE = 5280;
inline constexpr double SQUARE_FEET_PER_ACRE = 43560;
inline constexpr double SECONDS_PER_MINUTE = 60;

// Square feet over a reach length in miles, in acres: x * LENGTH * 5280 / 43560.
template <class D>
inline D acres(float x, float LENGTH) {
    return wide<D>(x) * LENGTH * FEET_PER_MILE / SQUARE_FEET_PER_ACRE;
}

// Minutes the discharge takes to pass the stored volume.
template <class D>
inline float flow_through(float VOLUME, float DISCH) {
    return single(wide<D>(VOLUME) * SQUARE_FEET_PER_ACRE / (wide<D>(DISCH) * SECONDS_PER_MINUTE));
}

}  // namespace reachtab::hydraulics
