// The roundings the table arithmetic allows, and its constants.
#pragma once

namespace reachtab::hydraulics {

// A formula's result, assigned to a named value.
inline float single(double x) { return static_cast<float>(x); }

// A float operand that opens a formula, so the whole formula is evaluated in
// double precision (a float operation would round every step).
inline double wide(float x) { return x; }

// Constants are float values widened: 1.49 and 0.667 are what a float holds.
// A power is taken in double precision and rounded before it enters its
// product (power.hpp); the slope's exponent is 0.5 (root).
inline constexpr double MANNING = 1.49f;
inline constexpr float RADIUS_EXPONENT = 0.667f;  // widened: 0.6669999957084656, not two thirds
inline constexpr double FEET_PER_MILE = 5280;
inline constexpr double SQUARE_FEET_PER_ACRE = 43560;
inline constexpr double SECONDS_PER_MINUTE = 60;

// Square feet over a reach length in miles, in acres: x * LENGTH * 5280 / 43560.
inline double acres(float x, float LENGTH) { return wide(x) * LENGTH * FEET_PER_MILE / SQUARE_FEET_PER_ACRE; }

// Minutes the discharge takes to pass the stored volume.
inline float flow_through(float VOLUME, float DISCH) {
    return single(wide(VOLUME) * SQUARE_FEET_PER_ACRE / (wide(DISCH) * SECONDS_PER_MINUTE));
}

}  // namespace reachtab::hydraulics
