// The rows of LANES reaches at once, one reach in each lane of a vector of
// doubles: each lane takes the operations of derive_geometry,
// compute_in_bank_rows and compute_above_bank_rows in their order, with the
// same roundings to float, so a table whose values are all numbers is the
// one compute_table gives, bit for bit (an operation on numbers has one
// result whichever the order of its operands). A NaN is different: which of
// two NaN operands an operation passes on, with its sign, depends on the
// order the compiler gave the operands, and the sign shows in the text
// (nan, -nan). A NaN anywhere in a reach's rows reaches one of its values,
// as every value the rows derive enters one of them through operations that
// keep a NaN; so a lane with a NaN value is computed again by compute_table.
// The radii's powers are taken in lanes too, by the steps of the scalar
// power (radius_power), and so are the cosine of the bank angle and the
// floodplain's angle and its sine (lane_cos, lane_atan, lane_sin), each to
// the library's float; the slope's root and the bank angle, an arc tangent
// of a double, are the scalar calls, lane by lane.
//
// Compiled once for each instruction set, by the file that includes it
// after defining LANES; everything here is local to that file.
#pragma once

#include <cmath>
#include <cstdint>

#include "common/types.hpp"
#include "hydraulics/angle_tables.hpp"
#include "hydraulics/hydraulics.hpp"
#include "hydraulics/power.hpp"
#include "hydraulics/power_tables.hpp"
#include "hydraulics/precision.hpp"
#include "hydraulics/rows.hpp"

#ifndef LANES
#error "define LANES, the reaches of a batch, before including lane_rows.hpp"
#endif

namespace reachtab::hydraulics {
namespace {

// A value of each of LANES reaches, held in double precision.
typedef double Lanes __attribute__((vector_size(LANES * sizeof(double))));
typedef float SingleLanes __attribute__((vector_size(LANES * sizeof(float))));
// What comparing lanes gives: all ones in a lane where it holds, else zeros.
typedef decltype(Lanes{} != Lanes{}) LaneMask;
typedef std::uint64_t WideBits __attribute__((vector_size(LANES * sizeof(std::uint64_t))));
typedef std::uint32_t SingleBits __attribute__((vector_size(LANES * sizeof(std::uint32_t))));

// Each lane rounded to float, as static_cast<float> rounds a double, and a
// float widened. The instruction sets' own conversions where the including
// file names them: the compiler takes four lanes' conversions as two of two.
inline SingleLanes to_single(Lanes x) {
#if defined(LANES_CONVERT_AVX)
    return _mm256_cvtpd_ps(x);
#else
    return __builtin_convertvector(x, SingleLanes);
#endif
}
inline Lanes to_wide(SingleLanes x) {
#if defined(LANES_CONVERT_AVX)
    return _mm256_cvtps_pd(x);
#else
    return __builtin_convertvector(x, Lanes);
#endif
}

// A formula's result assigned to a named value: rounded to float, held wide.
inline Lanes single(Lanes x) { return to_wide(to_single(x)); }

// A float value of every lane, widened.
inline Lanes all(double x) { return Lanes{} + x; }

// Each lane's magnitude, as std::fabs gives it: the sign bit cleared.
inline Lanes magnitude(Lanes x) {
    const LaneMask no_sign = LaneMask{} + static_cast<std::int64_t>(~(std::uint64_t{1} << 63));
    return reinterpret_cast<Lanes>(reinterpret_cast<LaneMask>(x) & no_sign);
}

inline Lanes lane_acres(Lanes x, Lanes LENGTH) { return x * LENGTH * FEET_PER_MILE / SQUARE_FEET_PER_ACRE; }

inline Lanes lane_flow_through(Lanes VOLUME, Lanes DISCH) {
    return single(VOLUME * SQUARE_FEET_PER_ACRE / (DISCH * SECONDS_PER_MINUTE));
}

// The float of each lane's result, or the scalar rows' own call's (the
// power, or the library's function) where the fast steps do not take the
// lane's float x (held wide) or the result lies near a float rounding
// midpoint.
template <class InSteps, class Library>
inline Lanes settled(Lanes result, Lanes x, InSteps in_steps, Library library) {
    Lanes out = single(result);
    const SingleBits bits = reinterpret_cast<SingleBits>(to_single(x));
    const WideBits result_bits = reinterpret_cast<WideBits>(result);
    for (int i = 0; i < LANES; ++i)
        if (!in_steps(bits[i]) || power_tables::near_midpoint(result_bits[i]))
            out[i] = static_cast<float>(library(x[i]));
    return out;
}

// power(x, RADIUS_EXPONENT) of each lane's float x (held wide): the steps
// of table_power in power.cpp, operation for operation, in every lane at
// once. A lane the tables do not take, or whose double lies near a float
// rounding midpoint, is the scalar power's, which hands it to the library.
// power_lanes_exhaustive (tests/hydraulics) holds it to power() on every
// float.
inline Lanes radius_power(Lanes x) {
    using namespace power_tables;
    const Tables& t = RADIUS;
    const SingleBits bits = reinterpret_cast<SingleBits>(to_single(x));
    const WideBits wide_bits = __builtin_convertvector(bits, WideBits);
    // 1. x = 2^e × m: m under the exponent of 1, and the entries of m's
    //    leading bits and of e, lane by lane (a lane the tables do not take
    //    reads some entry, and its result is replaced below).
    const Lanes m = reinterpret_cast<Lanes>(((wide_bits & FLOAT_MANTISSA_MASK) << DOUBLE_EXTRA_BITS) | DOUBLE_ONE);
    Lanes INVC, C_Y, TWO_TO_YE;
    for (int i = 0; i < LANES; ++i) {
        const Entry& entry = t.C[(bits[i] >> (FLOAT_MANTISSA_BITS - SIGNIFICAND_BITS)) & (ENTRIES - 1)];
        INVC[i] = entry.INVC;
        C_Y[i] = entry.C_Y;
        TWO_TO_YE[i] = t.TWO_TO_YE[(bits[i] >> FLOAT_MANTISSA_BITS) & FLOAT_EXPONENT_ALL_ONES];
    }
    // 2. to 4. as table_power takes them.
    const Lanes r = m * INVC - 1;
    const Lanes r2 = r * r;
    const Lanes series = r * ((t.B1 + r * t.B2) + r2 * ((t.B3 + r * t.B4) + r2 * t.B5));
    const Lanes scale = TWO_TO_YE * C_Y;
    const Lanes result = scale + scale * series;
    // 5. The float, or the scalar power's where the tables cannot settle it.
    return settled(result, x, in_tables, [](double v) { return power(static_cast<float>(v), RADIUS_EXPONENT); });
}

// sin a and cos a of each lane's |a| <= pi/4 by their series (z = a^2), the
// terms in pairs that do not wait for each other.
inline Lanes sine_series(Lanes a, Lanes z) {
    using namespace angle_tables;
    const Lanes z2 = z * z, z4 = z2 * z2;
    const Lanes p = ((S3 + z * S5) + z2 * (S7 + z * S9)) + z4 * ((S11 + z * S13) + z2 * (S15 + z * S17));
    return a + a * z * p;
}
inline Lanes cosine_series(Lanes z) {
    using namespace angle_tables;
    const Lanes z2 = z * z, z4 = z2 * z2;
    const Lanes q = ((C2 + z * C4) + z2 * (C6 + z * C8)) + z4 * ((C10 + z * C12) + z2 * (C14 + z * C16));
    return 1 + z * q;
}

// The argument of the series for |x|: |x| itself up to pi/4, else pi/2 - |x|.
inline Lanes series_argument(Lanes ax, LaneMask within_quarter) {
    using namespace angle_tables;
    return within_quarter ? ax : (PI_OVER_2_HIGH - ax) + PI_OVER_2_LOW;
}

// A lane's value, with the sign bit of the lane's x.
inline Lanes with_sign_of(Lanes value, Lanes x) {
    const WideBits sign = WideBits{} + (std::uint64_t{1} << 63);
    return reinterpret_cast<Lanes>(reinterpret_cast<WideBits>(value) | (reinterpret_cast<WideBits>(x) & sign));
}

// static_cast<float>(std::cos(x)) of each lane's float x, held wide, and
// the same of std::sin: the steps of angle_tables.hpp for |x| < 2, the
// library for the rest. angles_exhaustive holds them to the library on
// every float.
inline Lanes lane_cos(Lanes x) {
    const Lanes ax = magnitude(x);
    const LaneMask within_quarter = ax <= angle_tables::PI_OVER_4;
    const Lanes a = series_argument(ax, within_quarter), z = a * a;
    const Lanes result = within_quarter ? cosine_series(z) : sine_series(a, z);
    return settled(result, x, angle_tables::angle_in_steps, [](double v) { return std::cos(v); });
}
inline Lanes lane_sin(Lanes x) {
    const Lanes ax = magnitude(x);
    const LaneMask within_quarter = ax <= angle_tables::PI_OVER_4;
    const Lanes a = series_argument(ax, within_quarter), z = a * a;
    const Lanes result = with_sign_of(within_quarter ? sine_series(a, z) : cosine_series(z), x);
    return settled(result, x, angle_tables::angle_in_steps, [](double v) { return std::sin(v); });
}

// static_cast<float>(std::atan(x)) of each lane's float x, held wide: the
// steps of angle_tables.hpp for the normal floats, the library for zeros,
// subnormals, infinities and NaNs.
inline Lanes lane_atan(Lanes x) {
    using namespace angle_tables;
    const Lanes ax = magnitude(x);
    const LaneMask beyond_one = ax > 1;
    const Lanes v = beyond_one ? 1 / ax : ax;
    // c = k / 32 nearest v, k in the low bits of `rounded`.
    const Lanes rounded = v * STEPS + ROUNDER;
    const Lanes c = (rounded - ROUNDER) / STEPS;
    const Lanes t = (v - c) / (1 + v * c), z = t * t;
    const Lanes p = t + t * z * ((A3 + z * A5) + (z * z) * (A7 + z * A9));
    // The entries of k, lane by lane (a NaN lane reads entry 0, and its
    // result is replaced by the library's).
    const WideBits k = reinterpret_cast<WideBits>(rounded) & (2 * STEPS - 1);
    Lanes ATAN_C, PI_OVER_2_LESS;
    for (int i = 0; i < LANES; ++i) {
        const Step& step = STEP[k[i] <= STEPS ? k[i] : 0];
        ATAN_C[i] = step.ATAN_C;
        PI_OVER_2_LESS[i] = step.PI_OVER_2_LESS;
    }
    const Lanes result = with_sign_of(beyond_one ? PI_OVER_2_LESS - p : ATAN_C + p, x);
    return settled(result, x, tangent_in_steps, [](double v) { return std::atan(v); });
}

struct RowLanes {
    Lanes DEPTH, AREA, VOLUME, DISCH, FLO_THRU;
};

constexpr int ABOVE_ROWS = COMPUTED_ROWS - IN_BANK_ROWS;
// The hydraulic radii whose powers the discharges take: the channel's of
// rows 1 to 9, then the channel's and the floodplain's of rows 10 to 18.
constexpr int RADII = IN_BANK_ROWS + 2 * ABOVE_ROWS;

// The tables of reach[0] to reach[LANES - 1]. The angles and the powers are
// taken lane after lane in phases of their own, between the vector steps, so
// that few vectors have to be kept across their calls.
void compute_lanes(const ReachRecord* reach, ReachTable* table) {
    Lanes LENGTH, ELUP, ELDN, W1, W2, BKFH, SFP, NCH, NFP;
    for (int i = 0; i < LANES; ++i) {
        const ReachRecord& r = reach[i];
        LENGTH[i] = r.LENGTH, ELUP[i] = r.ELUP, ELDN[i] = r.ELDN, W1[i] = r.W1, W2[i] = r.W2;
        BKFH[i] = r.BKFH, SFP[i] = r.SFP, NCH[i] = r.NCH, NFP[i] = r.NFP;
    }

    // 1. The geometry, as derive_geometry takes it.
    const Lanes SLOPE = single(magnitude(ELUP - ELDN) / (LENGTH * FEET_PER_MILE));
    const Lanes bank_angle = (W2 - W1) / (BKFH + BKFH);
    Lanes ROOT_SLOPE, THETA;
    for (int i = 0; i < LANES; ++i) {
        ROOT_SLOPE[i] = root(static_cast<float>(SLOPE[i]));
        THETA[i] = static_cast<float>(std::atan(bank_angle[i]));
    }
    const Lanes COSTH = lane_cos(THETA);
    const Lanes PHI = lane_atan(SFP);
    const Lanes SINPHI = lane_sin(PHI);

    RowLanes rows[COMPUTED_ROWS];
    Lanes DINC = single(BKFH / 12);
    Lanes DEPTH = all(0);
    for (int row = 0; row < COMPUTED_ROWS; ++row) {
        if (row == 6 || row == IN_BANK_ROWS) DINC = single(DINC + DINC);
        DEPTH = single(DEPTH + DINC);
        rows[row].DEPTH = DEPTH;
    }

    // 2. Every row up to its hydraulic radii: rows 1 to 9 as
    //    compute_in_bank_rows takes them, rows 10 to 18 as
    //    compute_above_bank_rows does.
    Lanes radius[RADII];
    Lanes XA[IN_BANK_ROWS], NRUF[COMPUTED_ROWS], ACH[ABOVE_ROWS], AFP[ABOVE_ROWS];
    const Lanes widening = (W2 - W1) / BKFH;
    for (int row = 0; row < IN_BANK_ROWS; ++row) {
        RowLanes& out = rows[row];
        const Lanes D = out.DEPTH;
        const Lanes TW = single(widening * D + W1);
        XA[row] = single((TW + W1) / 2 * D);
        const Lanes bank = single(D / COSTH);
        const Lanes WP = single((bank + bank) + W1);
        radius[row] = single(XA[row] / WP);
        NRUF[row] = single(NCH * double{CHFAC[row]});
        out.AREA = single(lane_acres(TW, LENGTH));
        out.VOLUME = single(lane_acres(XA[row], LENGTH));
    }
    const Lanes ABF = single((W1 + W2) / 2 * BKFH);
    const Lanes bank_full = single(BKFH / COSTH);
    const Lanes PBF = single((bank_full + bank_full) + W1);
    for (int k = 0; k < ABOVE_ROWS; ++k) {
        RowLanes& out = rows[IN_BANK_ROWS + k];
        const Lanes D = out.DEPTH;
        const Lanes HAB = single(D - BKFH);
        const Lanes above = D - BKFH;
        const Lanes TW = single((HAB + HAB) / SFP + W2);
        out.AREA = single(lane_acres(TW, LENGTH));
        ACH[k] = single(above * W2 + ABF);
        const Lanes channel_volume = single(lane_acres(ACH[k], LENGTH));
        radius[IN_BANK_ROWS + 2 * k] = single(ACH[k] / PBF);
        AFP[k] = single(above * above / SFP);
        out.VOLUME = single(lane_acres(AFP[k], LENGTH) + channel_volume);
        const Lanes PFP = single((HAB + HAB) / SINPHI);
        radius[IN_BANK_ROWS + 2 * k + 1] = single(AFP[k] / PFP);
        NRUF[IN_BANK_ROWS + k] = single(NFP * double{FPFAC[k]});
    }

    // 3. The powers of the radii.
    Lanes powered[RADII];
    for (int j = 0; j < RADII; ++j) powered[j] = radius_power(radius[j]);

    // 4. The discharges and flow-through times.
    for (int row = 0; row < IN_BANK_ROWS; ++row) {
        RowLanes& out = rows[row];
        out.DISCH = single(XA[row] * MANNING * powered[row] * ROOT_SLOPE / NRUF[row]);
        out.FLO_THRU = lane_flow_through(out.VOLUME, out.DISCH);
    }
    const Lanes channel_roughness = NCH * double{CHFAC[IN_BANK_ROWS - 1]};
    for (int k = 0; k < ABOVE_ROWS; ++k) {
        RowLanes& out = rows[IN_BANK_ROWS + k];
        const Lanes QCH = single(ACH[k] * MANNING * powered[IN_BANK_ROWS + 2 * k] * ROOT_SLOPE / channel_roughness);
        out.DISCH =
            single(AFP[k] * MANNING * powered[IN_BANK_ROWS + 2 * k + 1] * ROOT_SLOPE / NRUF[IN_BANK_ROWS + k] + QCH);
        out.FLO_THRU = lane_flow_through(out.VOLUME, out.DISCH);
    }

    // 5. The lanes' tables; a lane with a NaN anywhere is the scalar one.
    LaneMask nan = {};
    for (const RowLanes& r : rows)
        nan |= (r.DEPTH != r.DEPTH) | (r.AREA != r.AREA) | (r.VOLUME != r.VOLUME) | (r.DISCH != r.DISCH) |
               (r.FLO_THRU != r.FLO_THRU);
    for (int i = 0; i < LANES; ++i) {
        ReachTable& t = table[i];
        if (nan[i]) {
            t = compute_table(reach[i]);
            continue;
        }
        t.RCH = reach[i].RCH;
    }
    // Every value is a float already: the lanes of a row's five at once,
    // then each reach's share of them.
    for (int row = 0; row < COMPUTED_ROWS; ++row) {
        const RowLanes& r = rows[row];
        const SingleLanes D = to_single(r.DEPTH), A = to_single(r.AREA), V = to_single(r.VOLUME),
                          Q = to_single(r.DISCH), T = to_single(r.FLO_THRU);
        for (int i = 0; i < LANES; ++i)
            if (!nan[i]) table[i].rows[row] = {D[i], A[i], V[i], Q[i], T[i]};
    }
}

// The tables of reach[0] to reach[n - 1], LANES at a time; a last batch of
// fewer is filled up with copies of its first reach, whose tables are dropped.
void compute_batches(const ReachRecord* reach, int n, ReachTable* table) {
    int done = 0;
    for (; done + LANES <= n; done += LANES) compute_lanes(reach + done, table + done);
    if (done == n) return;
    ReachRecord rest[LANES];
    ReachTable rest_tables[LANES];
    for (int i = 0; i < LANES; ++i) rest[i] = reach[done + (done + i < n ? i : 0)];
    compute_lanes(rest, rest_tables);
    for (int i = 0; done + i < n; ++i) table[done + i] = rest_tables[i];
}

// power(x[i], RADIUS_EXPONENT) for i below n, in lanes (radius_power).
void radius_powers(const float* x, int n, float* out) {
    int done = 0;
    for (; done + LANES <= n; done += LANES) {
        Lanes v;
        for (int i = 0; i < LANES; ++i) v[i] = x[done + i];
        const Lanes p = radius_power(v);
        for (int i = 0; i < LANES; ++i) out[done + i] = static_cast<float>(p[i]);
    }
    for (; done < n; ++done) out[done] = power(x[done], RADIUS_EXPONENT);
}

// cos, sin and atan of x[i] for i below n, in lanes (lane_cos, lane_sin,
// lane_atan; the cosine and sine of every float, not only of angles).
void angles(const float* x, int n, float* cosine, float* sine, float* arc_tangent) {
    int done = 0;
    for (; done + LANES <= n; done += LANES) {
        Lanes v;
        for (int i = 0; i < LANES; ++i) v[i] = x[done + i];
        const Lanes c = lane_cos(v), s = lane_sin(v), a = lane_atan(v);
        for (int i = 0; i < LANES; ++i) {
            cosine[done + i] = static_cast<float>(c[i]);
            sine[done + i] = static_cast<float>(s[i]);
            arc_tangent[done + i] = static_cast<float>(a[i]);
        }
    }
    for (; done < n; ++done) {
        const double v = x[done];
        cosine[done] = static_cast<float>(std::cos(v));
        sine[done] = static_cast<float>(std::sin(v));
        arc_tangent[done] = static_cast<float>(std::atan(v));
    }
}

}  // namespace
}  // namespace reachtab::hydraulics
