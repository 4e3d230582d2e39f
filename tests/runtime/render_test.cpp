// Hand-worked fields. Each expected string comes from the exact binary value
// of the float, rounded by hand; both the fast renderer and the "%#.*f"
// oracle must produce it, so a fault in either one shows up here.
#include "runtime/render.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <ios>
#include <limits>
#include <string>
#include <vector>

#include "runtime/render_reference.hpp"

namespace reachtab::rt {
namespace {

struct RealCase {
    float v;
    int w;
    int d;
    std::string expected;
};

struct IntCase {
    std::int32_t v;
    int w;
    std::string expected;
};

float from_bits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// Renders into a buffer with guard bytes on both sides, so a write outside
// the w columns fails the test too.
std::string fast_real(float v, int w, int d) {
    std::string buf(static_cast<std::size_t>(w) + 16, '#');
    render_real(buf.data() + 8, v, w, d);
    EXPECT_EQ(buf.substr(0, 8), "########");
    EXPECT_EQ(buf.substr(static_cast<std::size_t>(w) + 8), "########");
    return buf.substr(8, static_cast<std::size_t>(w));
}

std::string fast_int(std::int32_t v, int w) {
    std::string buf(static_cast<std::size_t>(w) + 16, '#');
    render_int(buf.data() + 8, v, w);
    EXPECT_EQ(buf.substr(0, 8), "########");
    EXPECT_EQ(buf.substr(static_cast<std::size_t>(w) + 8), "########");
    return buf.substr(8, static_cast<std::size_t>(w));
}

void check_real(const std::vector<RealCase>& cases) {
    for (const RealCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "v=" << c.v << " (bits 0x" << std::hex << std::bit_cast<std::uint32_t>(c.v)
                                        << std::dec << ") F" << c.w << "." << c.d);
        EXPECT_EQ(fast_real(c.v, c.w, c.d), c.expected);
        EXPECT_EQ(reference::real_field(c.v, c.w, c.d), c.expected);
    }
}

TEST(RenderReal, LeadingZeroAndSign) {
    check_real({
        {0.25f, 10, 3, "     0.250"},
        {-0.25f, 8, 3, "  -0.250"},
        {0.0f, 10, 3, "     0.000"},
        {-0.0f, 10, 3, "     0.000"},
        {-0.0f, 8, 1, "     0.0"},
        {-0.0001f, 8, 3, "   0.000"},  // rounds to zero: no sign
        {-0.04f, 10, 1, "       0.0"},
        {-0.0005f, 8, 3, "  -0.001"},  // 0.000500000024 lies above the half
        // The zero before the point goes only when nothing else fits.
        {0.25f, 5, 3, "0.250"},
        {-0.25f, 5, 3, "-.250"},
        {0.25f, 4, 3, ".250"},
        {-0.25f, 4, 3, "****"},
        {1.25f, 4, 3, "****"},
        {-0.0004f, 4, 3, ".000"},
        {0.25f, 2, 1, ".2"},
        {0.96875f, 2, 1, "**"},  // rounds up to 1.0: no zero to drop
        {0.96875f, 3, 1, "1.0"},
        {0.25f, 1, 0, "."},
        {0.75f, 1, 0, "*"},
        {0.75f, 2, 0, "1."},
        {-0.5f, 2, 0, "0."},  // ties to zero, loses its sign
    });
}

TEST(RenderReal, RoundsTheExactBinaryValue) {
    check_real({
        // Exact ties go to the even digit: odd sixteenths at 3 decimals,
        // odd eighths at 2, odd quarters at 1, halves at 0.
        {0.0625f, 10, 3, "     0.062"},
        {0.1875f, 10, 3, "     0.188"},
        {0.3125f, 10, 3, "     0.312"},
        {0.4375f, 10, 3, "     0.438"},
        {-0.0625f, 10, 3, "    -0.062"},
        {12345.0625f, 10, 3, " 12345.062"},
        {12345.9375f, 10, 3, " 12345.938"},
        {999999.9375f, 10, 3, "999999.938"},
        {0.125f, 10, 2, "      0.12"},
        {0.375f, 10, 2, "      0.38"},
        {0.875f, 8, 2, "    0.88"},
        {0.25f, 10, 1, "       0.2"},
        {0.75f, 10, 1, "       0.8"},
        {2.25f, 8, 1, "     2.2"},
        {-2.25f, 8, 1, "    -2.2"},
        {1.5f, 4, 0, "  2."},
        {2.5f, 4, 0, "  2."},
        {99.5f, 4, 0, "100."},
        {9.5f, 2, 0, "**"},
        // Odd multiples of 1/2048 are ties at 10 decimals, not at 3.
        {1.0f / 2048, 12, 10, "0.0004882812"},
        {3.0f / 2048, 12, 10, "0.0014648438"},
        {1.0f / 2048, 8, 3, "   0.000"},
        {3.0f / 2048, 8, 3, "   0.001"},
        // Decimal-looking values are not ties: the float lies to one side.
        {0.05f, 8, 1, "     0.1"},  // 0.0500000007
        {-0.05f, 8, 1, "    -0.1"},
        {0.15f, 8, 1, "     0.2"},   // 0.1500000060
        {0.35f, 8, 1, "     0.3"},   // 0.3499999940
        {2.675f, 8, 2, "    2.67"},  // 2.6749999523
        {1.005f, 8, 2, "    1.00"},  // 1.0049999952
    });
}

TEST(RenderReal, FieldWidthEdges) {
    check_real({
        // F10.2 holds 7 integer digits; floats are 1 apart near 10^7, and
        // 9999999.99 and 9999999.995 are both the float 10^7.
        {9999999.0f, 10, 2, "9999999.00"},
        {9999999.99f, 10, 2, "**********"},
        {9999999.995f, 10, 2, "**********"},
        {10000000.0f, 10, 2, "**********"},
        {-999999.9375f, 10, 2, "-999999.94"},
        {-999999.99f, 10, 2, "**********"},  // the float -10^6
        {-9999999.0f, 10, 2, "**********"},
        // F10.1: 99999999.9 is the float 10^8; floats are 8 apart there.
        {99999992.0f, 10, 1, "99999992.0"},
        {99999999.9f, 10, 1, "**********"},
        {1000000.0f, 10, 3, "**********"},
        // Rounding up across a power of ten: floats are 2^-14 apart below
        // 1000, so 1000 - 1/2048 rounds to 1000.000, which leaves no room
        // for a sign in F8.3; the float below 10^4 is 10^4 - 1/1024.
        {999.99951171875f, 8, 3, "1000.000"},
        {-999.99951171875f, 8, 3, "********"},
        {-999.99945068359375f, 8, 3, "-999.999"},
        {9999.9990234375f, 8, 3, "9999.999"},
        {-9999.9990234375f, 8, 2, "********"},  // rounds to -10000.00
        {-9999.994140625f, 8, 2, "-9999.99"},
        {999999.9375f, 8, 1, "999999.9"},
        {-99999.9453125f, 8, 1, "-99999.9"},
        {-99999.953125f, 8, 1, "********"},  // rounds to -100000.0
        {99999.99f, 8, 2, "99999.99"},       // the float 99999.9921875
        {100000.0f, 8, 2, "********"},
        {std::numeric_limits<float>::max(), 10, 2, "**********"},
        {-std::numeric_limits<float>::max(), 8, 3, "********"},
    });
}

TEST(RenderReal, InfinitiesAndNaNs) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = from_bits(0x7fc00000);
    const float negative_nan = from_bits(0xffc00000);  // what 0/0 yields on x86
    const float signaling_nan = from_bits(0x7f800001);
    check_real({
        {inf, 10, 3, "       inf"},
        {-inf, 10, 2, "      -inf"},
        {nan, 10, 1, "       nan"},
        {negative_nan, 10, 3, "      -nan"},
        {signaling_nan, 8, 3, "     nan"},
        {inf, 3, 1, "inf"},
        {-inf, 3, 1, "***"},
        {-inf, 4, 2, "-inf"},
        {nan, 2, 1, "**"},
        {negative_nan, 3, 2, "***"},
        {nan, 1, 0, "*"},
    });
}

TEST(RenderReal, WideFields) {
    const float max = std::numeric_limits<float>::max();
    check_real({
        {max, 40, 0, "340282346638528859811704183484516925440."},
        {max, 39, 0, "***************************************"},
        {-max, 40, 0, "****************************************"},
        {1e30f, 40, 3, "     1000000015047466219876688855040.000"},
        {1e20f, 24, 1, " 100000002004087734272.0"},  // zeros inside the digits past 2^64
        {-1e20f, 24, 1, "-100000002004087734272.0"},
        {1.1f, 22, 20, "1.10000002384185791016"},  // 1.10000002384185791015625
        {0.5f, 40, 38, "0.50000000000000000000000000000000000000"},
        {0.5f, 40, 39, ".500000000000000000000000000000000000000"},
        {-0.5f, 40, 39, "****************************************"},
        {from_bits(0x00800000), 40, 39, ".000000000000000000000000000000000000012"},  // 2^-126
        {from_bits(0x007fffff), 40, 39, ".000000000000000000000000000000000000012"},  // largest subnormal
        {from_bits(0x00200000), 40, 39, ".000000000000000000000000000000000000003"},  // 2^-128
        {-from_bits(0x00000001), 40, 39, ".000000000000000000000000000000000000000"},
    });
}

TEST(RenderInt, Fields) {
    const std::vector<IntCase> cases = {
        {0, 4, "   0"},
        {9999, 4, "9999"},
        {10000, 4, "****"},
        {-999, 4, "-999"},
        {-1000, 4, "****"},
        {7, 5, "    7"},
        {-9999, 5, "-9999"},
        {-10000, 5, "*****"},
        {99999, 5, "99999"},
        {100000, 5, "*****"},
        {-1, 1, "*"},
        {5, 1, "5"},
        {std::numeric_limits<std::int32_t>::min(), 11, "-2147483648"},
        {std::numeric_limits<std::int32_t>::min(), 10, "**********"},
        {std::numeric_limits<std::int32_t>::max(), 10, "2147483647"},
        {-12, 42, std::string(39, ' ') + "-12"},  // wider than any format asks for
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "v=" << c.v << " I" << c.w);
        EXPECT_EQ(fast_int(c.v, c.w), c.expected);
        EXPECT_EQ(reference::int_field(c.v, c.w), c.expected);
    }
}

}  // namespace
}  // namespace reachtab::rt
