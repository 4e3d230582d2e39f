// Reach lines the benchmarks take in turn.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace reachtab::bench {

// Reach lines as make_reaches writes them, "(I5,9F8.0)", with the example
// reach at the end: short and long reaches, flat and steep beds, narrow and
// wide channels.
constexpr std::array<std::string_view, 16> LINES = {
    "    1    2.87   165.5    22.5   192.6   285.6   13.43   0.213    1.21    1.39",
    "    2    6.68  2081.2  1945.0    80.2   138.3   16.11   0.142    1.85    0.95",
    "    3    6.50  1517.7  1498.6    14.4    88.5    8.09   0.182    1.78    1.24",
    "    4   13.29   910.1   616.3    67.1    88.2   13.70   0.142    0.79    1.57",
    "    5   12.88  2997.5  2934.3   116.6   261.4   12.92   0.396    1.06    1.95",
    "    6    0.33   613.3   612.0    14.5    50.3   12.33   0.348    0.77    1.99",
    "    7   15.48  1598.1  1029.7    99.2   159.3    4.58   0.206    1.92    1.81",
    "    8   18.30  2056.6  1357.4    88.9   149.8    2.54   0.104    0.51    0.77",
    "    9    1.74  1530.6  1446.4   104.3   134.5    4.70   0.375    1.65    0.65",
    "   10    8.68  2587.6  2501.7   121.1   299.9   16.16   0.015    1.40    1.45",
    "   11    8.89  2672.7  2473.4    84.3   233.4   15.10   0.074    0.96    1.40",
    "   12   11.97  1796.9  1725.3   112.4   219.3   10.37   0.239    0.95    1.90",
    "10427    0.10    11.0    10.5     1.0     1.0    0.50   0.010    0.50    2.00",
    "99999   20.00  3000.0  2000.0   200.0   400.0   20.00   0.500    2.00    0.50",
    "  123     3.5   1200.   1150.     45.     45.      6.     .08      1.      1.",
    "    1     1.5   820.0   790.0    20.0    40.0     3.0    0.05     1.0     1.0",
};
constexpr std::size_t LINE_MASK = LINES.size() - 1;  // LINES.size() is a power of two
static_assert((LINES.size() & LINE_MASK) == 0);

}  // namespace reachtab::bench
