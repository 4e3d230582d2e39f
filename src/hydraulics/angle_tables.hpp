// The constants of the lanes' cosine, sine and arc tangent of a float
// (lane_rows.hpp), and the test that keeps each one's fast steps to the
// floats they can settle.
//
// Each computes a double within a few double ulps of the true value; the
// library's double is within an ulp of it, so both round to the same float
// unless a float rounding midpoint lies between them, and where ours lies
// within the power's guard of one (power_tables::near_midpoint) the library
// settles the float. angles_exhaustive (tests/hydraulics) holds all three to
// the library on every float.
//
// Cosine and sine, |x| < 2: for |x| <= pi/4 their series in x; beyond, the
// other's series in r = pi/2 - |x|, which is exact up to the last rounding
// (pi/2 in two doubles, and the high one less |x| exact, as |x| lies
// between half of it and twice it). On |r| <= pi/4 the series' first
// left-out term is below 2^-58 of the value.
//
// Arc tangent: v = |x|, or 1 / |x| when |x| > 1, and c = k/32 the nearest
// to v; then atan(v) = atan(c) + atan(t) with t = (v - c) / (1 + v c),
// |t| <= 1/64, whose series' first left-out term is below 2^-63 of t; and
// atan(|x|) = (pi/2 - atan(c)) - atan(t) when |x| > 1. v - c and 1 + v c
// are exact for a float v, and v - c for any v, as c <= 2 v <= 4 c or c = 0
// (1 / |x| is rounded once, and 1 + v c then: each moves the result by less
// than an ulp).
#pragma once

#include <cstdint>

#include "common/float_bits.hpp"

namespace reachtab::hydraulics::angle_tables {

using namespace float_bits;

inline constexpr double PI_OVER_4 = 0x1.921fb54442d18p-1;
inline constexpr double PI_OVER_2_HIGH = 0x1.921fb54442d18p+0;  // pi/2 to the nearest double
inline constexpr double PI_OVER_2_LOW = 0x1.1a62633145c07p-54;  // and what it lacks

// sin r = r + r z (S3 + S5 z + ... + S17 z^7) and
// cos r = 1 + z (C2 + C4 z + ... + C16 z^7), z = r^2: Taylor's coefficients,
// the factorials exact in a double.
inline constexpr double S3 = -1.0 / 6, S5 = 1.0 / 120, S7 = -1.0 / 5040, S9 = 1.0 / 362880, S11 = -1.0 / 39916800,
                        S13 = 1.0 / 6227020800, S15 = -1.0 / 1307674368000, S17 = 1.0 / 355687428096000;
inline constexpr double C2 = -1.0 / 2, C4 = 1.0 / 24, C6 = -1.0 / 720, C8 = 1.0 / 40320, C10 = -1.0 / 3628800,
                        C12 = 1.0 / 479001600, C14 = -1.0 / 87178291200, C16 = 1.0 / 20922789888000;

// atan t = t + t z (A3 + A5 z + A7 z^2 + A9 z^3), z = t^2.
inline constexpr double A3 = -1.0 / 3, A5 = 1.0 / 5, A7 = -1.0 / 7, A9 = 1.0 / 9;

inline constexpr int STEPS = 32;  // c = k / STEPS, k = 0 .. STEPS
// v * STEPS plus this has round(v * STEPS) in its low mantissa bits.
inline constexpr double ROUNDER = 0x1.8p52;

struct Step {
    double ATAN_C;          // atan(k/32), to the nearest double
    double PI_OVER_2_LESS;  // pi/2 - atan(k/32), to the nearest double
};

inline constexpr Step STEP[STEPS + 1] = {
    {0.0, 0x1.921fb54442d18p+0},                   // 0/32
    {0x1.ffd55bba97625p-6, 0x1.8a205fd558740p+0},  // 1/32
    {0x1.ff55bb72cfdeap-5, 0x1.82250768ac529p+0},  // 2/32
    {0x1.7ee182602f10fp-4, 0x1.7a319d1e3fe07p+0},  // 3/32
    {0x1.fd5ba9aac2f6ep-4, 0x1.7249faa996a21p+0},  // 4/32
    {0x1.3d6eee8c6626cp-3, 0x1.6a71d772b60cbp+0},  // 5/32
    {0x1.7b97b4bce5b02p-3, 0x1.62acbeaca61b8p+0},  // 6/32
    {0x1.b90d7529260a2p-3, 0x1.5afe069f1e104p+0},  // 7/32
    {0x1.f5b75f92c80ddp-3, 0x1.5368c951e9cfdp+0},  // 8/32
    {0x1.18bf5a30bf178p-2, 0x1.4befdeb8130bap+0},  // 9/32
    {0x1.362773707ebccp-2, 0x1.4495d86823225p+0},  // 10/32
    {0x1.530ad9951cd4ap-2, 0x1.3d5cfedefb9c6p+0},  // 11/32
    {0x1.6f61941e4def1p-2, 0x1.3647503caf55cp+0},  // 12/32
    {0x1.8b24d394a1b25p-2, 0x1.2f56805f1a64fp+0},  // 13/32
    {0x1.a64eec3cc23fdp-2, 0x1.288bfa3512419p+0},  // 14/32
    {0x1.c0db4c94ec9f0p-2, 0x1.21e8e21f07a9cp+0},  // 15/32
    {0x1.dac670561bb4fp-2, 0x1.1b6e192ebbe44p+0},  // 16/32
    {0x1.f40dd0b541418p-2, 0x1.151c4116f2812p+0},  // 17/32
    {0x1.0657e94db30d0p-1, 0x1.0ef3c09d694b0p+0},  // 18/32
    {0x1.1255d9bfbd2a9p-1, 0x1.08f4c864643c4p+0},  // 19/32
    {0x1.1e00babdefeb4p-1, 0x1.031f57e54adbep+0},  // 20/32
    {0x1.2958e59308e31p-1, 0x1.fae684f57cc00p-1},  // 21/32
    {0x1.345f01cce37bbp-1, 0x1.efe068bba2275p-1},  // 22/32
    {0x1.3f13fb89e96f4p-1, 0x1.e52b6efe9c33cp-1},  // 23/32
    {0x1.4978fa3269ee1p-1, 0x1.dac670561bb4fp-1},  // 24/32
    {0x1.538f57b89061fp-1, 0x1.d0b012cff5412p-1},  // 25/32
    {0x1.5d58987169b18p-1, 0x1.c6e6d2171bf18p-1},  // 26/32
    {0x1.66d663923e087p-1, 0x1.bd6906f6479aap-1},  // 27/32
    {0x1.700a7c5784634p-1, 0x1.b434ee31013fdp-1},  // 28/32
    {0x1.78f6bbd5d315ep-1, 0x1.ab48aeb2b28d2p-1},  // 29/32
    {0x1.819d0b7158a4dp-1, 0x1.a2a25f172cfe4p-1},  // 30/32
    {0x1.89ff5ff57f1f8p-1, 0x1.9a400a9306839p-1},  // 31/32
    {0x1.921fb54442d18p-1, 0x1.921fb54442d18p-1},  // 32/32
};

// The bits of a float's magnitude: the fast steps take those at least the
// smallest normal float and below ANGLE_BELOW (cosine and sine) or
// infinity (arc tangent). Zeros, subnormals, infinities, NaNs and larger
// angles go to the library.
inline constexpr std::uint32_t SIGN_BIT = std::uint32_t{1} << FLOAT_SIGN_SHIFT;
inline constexpr std::uint32_t ANGLE_BELOW = 0x40000000;  // 2.0f

constexpr bool angle_in_steps(std::uint32_t bits) {
    return (bits & ~SIGN_BIT) - FLOAT_MIN_NORMAL_BITS < ANGLE_BELOW - FLOAT_MIN_NORMAL_BITS;
}
constexpr bool tangent_in_steps(std::uint32_t bits) {
    return (bits & ~SIGN_BIT) - FLOAT_MIN_NORMAL_BITS < FLOAT_INFINITY_BITS - FLOAT_MIN_NORMAL_BITS;
}

}  // namespace reachtab::hydraulics::angle_tables
