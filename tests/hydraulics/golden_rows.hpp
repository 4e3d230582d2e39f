// Today's rows of a few reaches, bit for bit, as hexadecimal floats: the
// tables modellers compare with must not move by one bit, so every change to
// the row arithmetic is held to these. Each entry is a reach and its 18 rows
// in order of rising depth, each row its columns in the block's order
// (table/columns.hpp: DEPTH, AREA, VOLUME, DISCH, FLO-THRU).
#pragma once

#include <array>
#include <bit>
#include <limits>

#include "common/types.hpp"
#include "table/columns.hpp"

namespace reachtab::golden {

// Known answers for the row arithmetic: constant data that pairs a reach's input fields with the
// full table expected from them. A test feeds the input half to a row computation and holds the
// result to the other half, so the two halves of an entry belong together and an edited input
// needs all its rows computed anew. The five reaches take the arithmetic down different paths: an
// ordinary trapezoid, a rectangle with inexact depth steps, a channel that narrows upwards, a bed
// without fall and a floodplain slope of zero. Nothing here is computed at run time or changes.
struct Reach {
    // Filled by position: RCH, then the floats LENGTH, ELUP, ELDN, W1, W2, BKFH, SFP, NCH, NFP.
    // Two floats in the wrong order still compile and merely describe another reach, so a field
    // moved in ReachRecord means reordering the initializers below as well.
    ReachRecord reach;
    // Depths rise by a twelfth of BKFH for six rows, by a sixth up to bank-full at index 8, then
    // by a third up to four times BKFH. With BKFH 3 that is 0.25 to 1.5, then 2, 2.5, 3, then 4 to
    // 12. At 0.25 the first reach is 20 + 20 × 0.25 / 3 = 21.67 feet wide, so AREA is 21.67 × 1.5
    // × 5280 / 43560 = 3.94 acres. Above the banks both sides widen by 1 / SFP per foot: at depth
    // 4 the width is 40 + 2 × 1 / 0.05 = 80 feet and AREA 14.55.
    std::array<std::array<float, COLUMN_COUNT>, COMPUTED_ROWS> rows;  // by row, then column
};

// Expected where a positive value is divided by zero. With ELUP equal to ELDN the discharge is +0,
// so every FLO-THRU of that reach is a positive volume over +0. With SFP 0 the widths, and with
// them AREA and VOLUME, become infinite from index 9 on, while the rows up to bank-full stay
// finite. The sign is part of the expected bits.
inline constexpr float INF = std::numeric_limits<float>::infinity();
// The NaN that 0 × inf and inf - inf give on this machine: sign set, quiet.
inline constexpr float NEG_NAN = std::bit_cast<float>(0xffc00000u);

// Compare entries by their bits, not with ==: a NaN never equals itself, and == would also let -0
// pass for the +0 discharges of the reach without fall. The literals are hexadecimal because each
// then names one exact float, with no decimal rounding in between. Depths carry the rounding of
// their steps: the second reach ends at 0x1.fffffcp+0, two float steps below 2, so code that took
// 4 × 0.5 directly would fail here. A row or column left out of the braces compiles and is filled
// with zeros, whereas one too many is a compile error, so count both when adding a reach.
inline constexpr Reach REACHES[] = {
    {// The worked example: a trapezoid 20 feet wide at the bed, 40 at its bank-full height of 3 feet.
     {1, 1.5f, 820.0f, 790.0f, 20.0f, 40.0f, 3.0f, 0.05f, 1.0f, 1.0f},
     {{
         {0x1p-2f, 0x1.f83e0ep+1f, 0x1.e4d934p-1f, 0x1.6522f8p+1f, 0x1.eccfp+7f},
         {0x1p-1f, 0x1.0f83e2p+2f, 0x1.f83e12p+0f, 0x1.8b5a46p+3f, 0x1.cefaa8p+6f},
         {0x1.8p-1f, 0x1.22e8bap+2f, 0x1.88ba2ep+1f, 0x1.d978bep+4f, 0x1.2d1858p+6f},
         {0x1p+0f, 0x1.364d92p+2f, 0x1.0f83ep+2f, 0x1.a424b2p+5f, 0x1.d52c56p+5f},
         {0x1.4p+0f, 0x1.49b26ep+2f, 0x1.5f83e2p+2f, 0x1.2dbb8cp+6f, 0x1.a6e41ap+5f},
         {0x1.8p+0f, 0x1.5d1746p+2f, 0x1.b45d18p+2f, 0x1.8b372ap+6f, 0x1.90cb46p+5f},
         {0x1p+1f, 0x1.83e0f8p+2f, 0x1.364d92p+3f, 0x1.3af59p+7f, 0x1.65a232p+5f},
         {0x1.4p+1f, 0x1.aaaaacp+2f, 0x1.9c1f08p+3f, 0x1.ba0448p+7f, 0x1.5272ep+5f},
         {0x1.8p+1f, 0x1.d1745ep+2f, 0x1.05d174p+4f, 0x1.230f7ap+8f, 0x1.4687b4p+5f},
         {0x1p+2f, 0x1.d1745ep+3f, 0x1.b45d18p+4f, 0x1.15416ap+9f, 0x1.1da836p+5f},
         {0x1.4p+2f, 0x1.5d1746p+4f, 0x1.6ba2e8p+5f, 0x1.ccdbc4p+9f, 0x1.1e6c08p+5f},
         {0x1.8p+2f, 0x1.d1745ep+4f, 0x1.1ba2eap+6f, 0x1.5fbfep+10f, 0x1.24b554p+5f},
         {0x1.cp+2f, 0x1.22e8bap+5f, 0x1.9e8ba2p+6f, 0x1.00d32cp+11f, 0x1.24f656p+5f},
         {0x1p+3f, 0x1.5d1746p+5f, 0x1.1f45d2p+7f, 0x1.674d22p+11f, 0x1.223adep+5f},
         {0x1.2p+3f, 0x1.9745d2p+5f, 0x1.7dd174p+7f, 0x1.e593bap+11f, 0x1.1d6fp+5f},
         {0x1.4p+3f, 0x1.d1745ep+5f, 0x1.eae8bap+7f, 0x1.3ee71p+12f, 0x1.17654ap+5f},
         {0x1.6p+3f, 0x1.05d174p+6f, 0x1.3345d2p+8f, 0x1.99058p+12f, 0x1.10b31ap+5f},
         {0x1.8p+3f, 0x1.22e8bap+6f, 0x1.785d18p+8f, 0x1.011132p+13f, 0x1.09ba6cp+5f},
     }}},
    {// A short rectangular channel whose bank-full height twelfths do not divide: the depths drift.
     {10427, 0.1f, 11.0f, 10.5f, 1.0f, 1.0f, 0.5f, 0.01f, 0.5f, 2.0f},
     {{
         {0x1.555556p-5f, 0x1.8d301ap-7f, 0x1.08cabcp-11f, 0x1.afd6c8p-8f, 0x1.bd29dap+5f},
         {0x1.555556p-4f, 0x1.8d301ap-7f, 0x1.08cabcp-10f, 0x1.c0a82cp-6f, 0x1.ac79fcp+4f},
         {0x1p-3f, 0x1.8d301ap-7f, 0x1.8d301ap-10f, 0x1.f96324p-5f, 0x1.1d48dcp+4f},
         {0x1.555556p-3f, 0x1.8d301ap-7f, 0x1.08cabcp-9f, 0x1.a6b2b4p-4f, 0x1.c6ca4cp+3f},
         {0x1.aaaaacp-3f, 0x1.8d301ap-7f, 0x1.4afd6cp-9f, 0x1.1eaf8ap-3f, 0x1.a3190ap+3f},
         {0x1p-2f, 0x1.8d301ap-7f, 0x1.8d301ap-9f, 0x1.6346fcp-3f, 0x1.95d256p+3f},
         {0x1.555556p-2f, 0x1.8d301ap-7f, 0x1.08cabcp-8f, 0x1.fd7bf6p-3f, 0x1.79521ap+3f},
         {0x1.aaaaacp-2f, 0x1.8d301ap-7f, 0x1.4afd6cp-8f, 0x1.43a6c6p-2f, 0x1.733b0cp+3f},
         {0x1p-1f, 0x1.8d301ap-7f, 0x1.8d301ap-8f, 0x1.8401aap-2f, 0x1.7396f4p+3f},
         {0x1.555556p-1f, 0x1.aa264ap-2f, 0x1.5605ep-5f, 0x1.962756p-1f, 0x1.31aee4p+5f},
         {0x1.aaaaacp-1f, 0x1.a3f18ap-1f, 0x1.288308p-3f, 0x1.be99b6p+0f, 0x1.e2038cp+5f},
         {0x1p+0f, 0x1.3967f4p+0f, 0x1.42b714p-2f, 0x1.b74e32p+1f, 0x1.0aa932p+6f},
         {0x1.2aaaaap+0f, 0x1.a0d724p+0f, 0x1.1b10b6p-1f, 0x1.96cde6p+2f, 0x1.f92b9p+5f},
         {0x1.555554p+0f, 0x1.04232ap+1f, 0x1.b7404ap-1f, 0x1.54be6ep+3f, 0x1.d3f1p+5f},
         {0x1.7ffffep+0f, 0x1.37dac2p+1f, 0x1.3af52p+0f, 0x1.085526p+4f, 0x1.b0858cp+5f},
         {0x1.aaaaa8p+0f, 0x1.6b925ap+1f, 0x1.ab874ep+0f, 0x1.82c4ep+4f, 0x1.91412ep+5f},
         {0x1.d55552p+0f, 0x1.9f49fp+1f, 0x1.16ab56p+1f, 0x1.0e58eep+5f, 0x1.762c88p+5f},
         {0x1.fffffcp+0f, 0x1.d3018ap+1f, 0x1.6031ap+1f, 0x1.6c7decp+5f, 0x1.5ec096p+5f},
     }}},
    {// A channel that narrows upwards (W2 < W1), with both roughness multipliers away from 1.
     {5, 12.88f, 2997.5f, 2934.3f, 116.6f, 61.4f, 12.92f, 0.396f, 1.06f, 1.95f},
     {{
         {0x1.13a06ep+0f, 0x1.5db626p+7f, 0x1.804142p+7f, 0x1.420542p+6f, 0x1.b12776p+10f},
         {0x1.13a06ep+1f, 0x1.4f592ep+7f, 0x1.7885d2p+8f, 0x1.4aa8c8p+8f, 0x1.9d5964p+9f},
         {0x1.9d70a4p+1f, 0x1.40fc38p+7f, 0x1.1497cap+9f, 0x1.6f01a6p+9f, 0x1.1192dp+9f},
         {0x1.13a06ep+2f, 0x1.329f3ep+7f, 0x1.690ef4p+9f, 0x1.2da308p+10f, 0x1.b2828ap+8f},
         {0x1.58888ap+2f, 0x1.244248p+7f, 0x1.b9a868p+9f, 0x1.9113bep+10f, 0x1.8fba64p+8f},
         {0x1.9d70a6p+2f, 0x1.15e55p+7f, 0x1.033212p+10f, 0x1.e61fbcp+10f, 0x1.83183cp+8f},
         {0x1.13a06ep+3f, 0x1.f256c2p+6f, 0x1.4a2138p+10f, 0x1.4b5e58p+11f, 0x1.69a49ap+8f},
         {0x1.58888ap+3f, 0x1.b8e2e4p+6f, 0x1.8954f2p+10f, 0x1.8d37dcp+11f, 0x1.6772cap+8f},
         {0x1.9d70a6p+3f, 0x1.7f6f06p+6f, 0x1.c0cd3cp+10f, 0x1.be1d26p+11f, 0x1.6d2fe4p+8f},
         {0x1.13a06ep+4f, 0x1.03a1dap+7f, 0x1.1d2518p+11f, 0x1.3c9592p+12f, 0x1.46f38p+8f},
         {0x1.58888ap+4f, 0x1.478c3p+7f, 0x1.6c2b66p+11f, 0x1.aac7f4p+12f, 0x1.35bedcp+8f},
         {0x1.9d70a6p+4f, 0x1.8b7684p+7f, 0x1.cd7986p+11f, 0x1.15628p+13f, 0x1.2df46ep+8f},
         {0x1.e258c2p+4f, 0x1.cf60dap+7f, 0x1.2087bcp+12f, 0x1.603df8p+13f, 0x1.2957a2p+8f},
         {0x1.13a06ep+5f, 0x1.09a596p+8f, 0x1.63769ep+12f, 0x1.b6534p+13f, 0x1.2660b6p+8f},
         {0x1.36147cp+5f, 0x1.2b9ac2p+8f, 0x1.af8968p+12f, 0x1.0c329ep+14f, 0x1.2409b8p+8f},
         {0x1.58888ap+5f, 0x1.4d8fecp+8f, 0x1.02601p+13f, 0x1.4396bcp+14f, 0x1.21d804p+8f},
         {0x1.7afc98p+5f, 0x1.6f8518p+8f, 0x1.318d5ep+13f, 0x1.81af22p+14f, 0x1.1f94c2p+8f},
         {0x1.9d70a6p+5f, 0x1.917a42p+8f, 0x1.654ca2p+13f, 0x1.c6d204p+14f, 0x1.1d2ab2p+8f},
     }}},
    {// No fall: no discharge, and flow-through times of a division by zero.
     {3, 1.5f, 800.0f, 800.0f, 20.0f, 40.0f, 3.3f, 0.05f, 1.0f, 1.0f},
     {{
         {0x1.19999ap-2f, 0x1.f83e0ep+1f, 0x1.0aaaaap+0f, 0x0p+0f, INF},
         {0x1.19999ap-1f, 0x1.0f83e2p+2f, 0x1.155556p+1f, 0x0p+0f, INF},
         {0x1.a66668p-1f, 0x1.22e8bap+2f, 0x1.b00002p+1f, 0x0p+0f, INF},
         {0x1.19999ap+0f, 0x1.364d92p+2f, 0x1.2aaaaap+2f, 0x0p+0f, INF},
         {0x1.6p+0f, 0x1.49b26ep+2f, 0x1.82aaacp+2f, 0x0p+0f, INF},
         {0x1.a66666p+0f, 0x1.5d1746p+2f, 0x1.ep+2f, 0x0p+0f, INF},
         {0x1.19999ap+1f, 0x1.83e0f8p+2f, 0x1.555556p+3f, 0x0p+0f, INF},
         {0x1.6p+1f, 0x1.aaaaacp+2f, 0x1.c55558p+3f, 0x0p+0f, INF},
         {0x1.a66666p+1f, 0x1.d1745ep+2f, 0x1.2p+4f, 0x0p+0f, INF},
         {0x1.19999ap+2f, 0x1.e8ba32p+3f, 0x1.e66668p+4f, 0x0p+0f, INF},
         {0x1.6p+2f, 0x1.745d18p+4f, 0x1.9ccccep+5f, 0x0p+0f, INF},
         {0x1.a66666p+2f, 0x1.f45d18p+4f, 0x1.466666p+6f, 0x0p+0f, INF},
         {0x1.ecccccp+2f, 0x1.3a2e8ap+5f, 0x1.e19998p+6f, 0x0p+0f, INF},
         {0x1.19999ap+3f, 0x1.7a2e8cp+5f, 0x1.500002p+7f, 0x0p+0f, INF},
         {0x1.3ccccep+3f, 0x1.ba2e8cp+5f, 0x1.c0ccdp+7f, 0x0p+0f, INF},
         {0x1.600002p+3f, 0x1.fa2e8ep+5f, 0x1.21999ep+8f, 0x0p+0f, INF},
         {0x1.833336p+3f, 0x1.1d1748p+6f, 0x1.6b99ap+8f, 0x0p+0f, INF},
         {0x1.a6666ap+3f, 0x1.3d1748p+6f, 0x1.be667p+8f, 0x0p+0f, INF},
     }}},
    {// A floodplain side slope of 0: above bank-full, infinite widths and undefined discharges.
     {4, 2.87f, 165.5f, 22.5f, 192.6f, 285.6f, 13.43f, 0.0f, 1.21f, 1.39f},
     {{
         {0x1.1e81b6p+0f, 0x1.16ca42p+6f, 0x1.31fa56p+6f, 0x1.a79c5p+8f, 0x1.0632c2p+7f},
         {0x1.1e81b6p+1f, 0x1.219306p+6f, 0x1.380338p+7f, 0x1.d1513ep+10f, 0x1.e6cf5ap+5f},
         {0x1.adc29p+1f, 0x1.2c5bcap+6f, 0x1.dd1224p+7f, 0x1.143f88p+12f, 0x1.3971b2p+5f},
         {0x1.1e81b6p+2f, 0x1.37248ep+6f, 0x1.4414fap+8f, 0x1.e5cc5cp+12f, 0x1.e452ccp+4f},
         {0x1.662224p+2f, 0x1.41ed52p+6f, 0x1.9ca55p+8f, 0x1.5992d4p+13f, 0x1.b1745ap+4f},
         {0x1.adc292p+2f, 0x1.4cb616p+6f, 0x1.f83a1ap+8f, 0x1.c03de2p+13f, 0x1.9856acp+4f},
         {0x1.1e81b6p+3f, 0x1.62479ep+6f, 0x1.5c387cp+9f, 0x1.5e36c2p+14f, 0x1.68ef18p+4f},
         {0x1.662224p+3f, 0x1.77d926p+6f, 0x1.c25cdp+9f, 0x1.e1e704p+14f, 0x1.533dfep+4f},
         {0x1.adc292p+3f, 0x1.8d6aaep+6f, 0x1.1745p+10f, 0x1.374488p+15f, 0x1.45af0cp+4f},
         {0x1.1e81b6p+4f, INF, INF, NEG_NAN, NEG_NAN},
         {0x1.662224p+4f, INF, INF, NEG_NAN, NEG_NAN},
         {0x1.adc292p+4f, INF, INF, NEG_NAN, NEG_NAN},
         {0x1.f563p+4f, INF, INF, NEG_NAN, NEG_NAN},
         {0x1.1e81b6p+5f, INF, INF, NEG_NAN, NEG_NAN},
         {0x1.4251ecp+5f, INF, INF, NEG_NAN, NEG_NAN},
         {0x1.662222p+5f, INF, INF, NEG_NAN, NEG_NAN},
         {0x1.89f258p+5f, INF, INF, NEG_NAN, NEG_NAN},
         {0x1.adc28ep+5f, INF, INF, NEG_NAN, NEG_NAN},
     }}},
};

}  // namespace reachtab::golden
