#include "runtime/fields.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "runtime/units.hpp"

namespace reachtab::rt {
namespace {

struct RealCase {
    std::string field;
    int status;   // 0 or UNEXPECTED_CHARACTER
    float value;  // when status is 0
};

TEST(RealField, ReadsDecimalsExponentsBlanksAndRejectsStrayCharacters) {
    const RealCase cases[] = {
        {"   820.0", 0, 820.0f},
        {"     820", 0, 820.0f},  // no point: the digits are the value
        {"   1.5E1", 0, 15.0f},
        {"    15D0", 0, 15.0f},
        {"   15d+0", 0, 15.0f},
        {"   1.5e1", 0, 15.0f},
        {"  1.5+01", 0, 15.0f},  // a sign alone opens the exponent
        {"  150-01", 0, 15.0f},
        {"     1 2", 0, 12.0f},  // blanks inside a field are ignored
        {"  - 1. 5", 0, -1.5f},
        {"        ", 0, 0.0f},
        {"", 0, 0.0f},
        {"    +.05", 0, 0.05f},
        {"      5.", 0, 5.0f},
        {"       .", 0, 0.0f},
        {"       -", 0, 0.0f},
        {"   1E-50", 0, 0.0f},  // below the least float
        {"    1E50", 0, std::numeric_limits<float>::infinity()},
        {"  -1E400", 0, -std::numeric_limits<float>::infinity()},  // beyond a double
        {"    1.5x", UNEXPECTED_CHARACTER, 0},
        {"\t   1.5", UNEXPECTED_CHARACTER, 0},  // only the blank is ignored
        {"    1.5F", UNEXPECTED_CHARACTER, 0},
        {"   1.2.3", UNEXPECTED_CHARACTER, 0},
        {"    1.5E", UNEXPECTED_CHARACTER, 0},  // an exponent needs digits
        {"   1.5E+", UNEXPECTED_CHARACTER, 0},
        {"     1-+", UNEXPECTED_CHARACTER, 0},
        {"   1E5.0", UNEXPECTED_CHARACTER, 0},
        {"    1\r  ", UNEXPECTED_CHARACTER, 0},
    };
    for (const RealCase& c : cases) {
        float v = -7.0f;
        EXPECT_EQ(convert_real_field(c.field, v), c.status) << '"' << c.field << '"';
        if (c.status == 0) {
            EXPECT_EQ(v, c.value) << c.field;
        }
    }
}

std::uint32_t bits_of(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

TEST(RealField, ZeroDigitsReadAsPlusZeroAndOnlyAValueKeepsItsSign) {
    // A zero field is +0 however it is spelled; a value that is not zero
    // keeps its sign, also when it is too small for a float.
    struct Case {
        std::string field;
        float value;
    };
    const Case cases[] = {
        {"      -0", 0.0f},
        {"  -0.000", 0.0f},
        {"     -.0", 0.0f},
        {"   -0e+5", 0.0f},
        {"   -0.D0", 0.0f},
        {"  -00-99", 0.0f},
        {"      +0", 0.0f},
        {"       -", 0.0f},
        {"      -.", 0.0f},
        {"  -1e-50", -0.0f},                       // below the least float: a signed zero
        {"  -1d-40", static_cast<float>(-1e-40)},  // a float subnormal
        {" -1e-400", -0.0f},                       // below the least double
    };
    for (const Case& c : cases) {
        float v = 7.0f;
        ASSERT_EQ(convert_real_field(c.field, v), 0) << '"' << c.field << '"';
        EXPECT_EQ(bits_of(v), bits_of(c.value)) << '"' << c.field << '"';
    }
}

TEST(RealField, AMantissaWithoutDigitsIsZeroWhateverItsExponent) {
    // One rule: an optional sign, digits (none will do) with at most one
    // point, then an optional exponent that must have digits. The mantissa
    // alone decides a zero; the exponent alone decides an error.
    const RealCase cases[] = {
        {"      E5", 0, 0.0f},
        {"      e5", 0, 0.0f},
        {"      D3", 0, 0.0f},
        {"    E520", 0, 0.0f},  // an exponent beyond any float still gives 0
        {"     +E5", 0, 0.0f},
        {"     -D2", 0, 0.0f},
        {"     --1", 0, 0.0f},  // a sign, then an exponent opened by a sign alone
        {"     +-1", 0, 0.0f},
        {"    - -1", 0, 0.0f},
        {"     .E5", 0, 0.0f},
        {"       -", 0, 0.0f},
        {"       .", 0, 0.0f},
        {"      -.", 0, 0.0f},
        {"       E", UNEXPECTED_CHARACTER, 0},
        {"      1E", UNEXPECTED_CHARACTER, 0},
        {"     1E+", UNEXPECTED_CHARACTER, 0},
        {"      1D", UNEXPECTED_CHARACTER, 0},
        {"      5+", UNEXPECTED_CHARACTER, 0},
        {"      E+", UNEXPECTED_CHARACTER, 0},
        {"      -E", UNEXPECTED_CHARACTER, 0},
        {"      -+", UNEXPECTED_CHARACTER, 0},
        {"   1e5e5", UNEXPECTED_CHARACTER, 0},
        {"   1.2.3", UNEXPECTED_CHARACTER, 0},
        {"   2e-+1", UNEXPECTED_CHARACTER, 0},
        {"    E5.0", UNEXPECTED_CHARACTER, 0},
        {"     --E", UNEXPECTED_CHARACTER, 0},
    };
    for (const RealCase& c : cases) {
        float v = -7.0f;
        EXPECT_EQ(convert_real_field(c.field, v), c.status) << '"' << c.field << '"';
        if (c.status == 0) {
            EXPECT_EQ(bits_of(v), bits_of(c.value)) << '"' << c.field << '"';
        }
    }
}

TEST(RealField, RoundsTheDecimalToDoubleThenToFloat) {
    // Digits beyond a float's precision: the nearest double, then the nearest
    // float, as a double conversion followed by a float cast gives them.
    const char* fields[] = {"0.1", "1.49", "3.4028236e38", "1.00000006", "16777217", "7.006492e-46", "0.05"};
    for (const char* f : fields) {
        float v = 0;
        ASSERT_EQ(convert_real_field(f, v), 0) << f;
        EXPECT_EQ(v, static_cast<float>(std::strtod(f, nullptr))) << f;
    }
}

TEST(IntField, ReadsSignedDigitsAndRejectsPointsAndLetters) {
    struct Case {
        std::string field;
        int status;
        std::int32_t value;
    };
    const Case cases[] = {
        {"    1", 0, 1},
        {"-999 ", 0, -999},
        {"1 2 3", 0, 123},
        {"     ", 0, 0},
        {"+  42", 0, 42},
        {"    -", 0, 0},
        {"   -0", 0, 0},
        {"99999", 0, 99999},
        {"  1.0", UNEXPECTED_CHARACTER, 0},
        {"   1a", UNEXPECTED_CHARACTER, 0},
        {"  1E2", UNEXPECTED_CHARACTER, 0},
        {" 1-2 ", UNEXPECTED_CHARACTER, 0},
        {"\t  1", UNEXPECTED_CHARACTER, 0},
    };
    for (const Case& c : cases) {
        std::int32_t v = -7;
        EXPECT_EQ(convert_int_field(c.field, v), c.status) << '"' << c.field << '"';
        if (c.status == 0) {
            EXPECT_EQ(v, c.value) << c.field;
        }
    }
}

TEST(Fields, NameTheCharacterThatBrokeTheSyntax) {
    struct Case {
        std::string field;
        bool integer;
        std::size_t bad_at;
    };
    const Case cases[] = {
        {"    1.5x", false, 7}, {"\t   1.5", false, 0},
        {"   1.2.3", false, 6}, {"  1.5E  ", false, 5},  // the exponent letter that has no digits
        {"  1.5+  ", false, 5},                          // the sign that opened an exponent
        {"      -E", false, 7}, {"  1.0", true, 3},
        {" 1-2 ", true, 2},     {" 99999999999", true, 1},  // out of range: the number as a whole
    };
    for (const Case& c : cases) {
        std::size_t at = 99;
        float r = 0;
        std::int32_t i = 0;
        const int status = c.integer ? convert_int_field(c.field, i, &at) : convert_real_field(c.field, r, &at);
        EXPECT_EQ(status, UNEXPECTED_CHARACTER) << '"' << c.field << '"';
        EXPECT_EQ(at, c.bad_at) << '"' << c.field << '"';
    }
}

// A generated field: mostly the shapes reach files hold (blanks, a sign,
// digits with a point, now and then an exponent), some of them with one
// character changed, and some drawn from the field alphabet at random.
std::string generated_field(std::mt19937_64& rng) {
    static const char ALPHABET[] = "0123456789       ..+-eEdD,x\t";
    auto pick = [&rng](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    std::string f;
    if (pick(4) == 0) {
        const std::size_t length = pick(21);
        for (std::size_t i = 0; i < length; ++i) f += ALPHABET[pick(sizeof ALPHABET - 1)];
        return f;
    }
    f.append(pick(5), ' ');
    if (pick(3) == 0) f += pick(2) == 0 ? '-' : '+';
    const std::size_t digits = pick(18);
    const std::size_t point = pick(digits + 3);  // beyond the digits: no point
    for (std::size_t i = 0; i < digits; ++i) {
        if (i == point) f += '.';
        f += pick(4) == 0 ? '0' : static_cast<char>('0' + pick(10));
        if (pick(12) == 0) f += ' ';
    }
    if (point == digits) f += '.';
    if (pick(8) == 0) {
        f += "eEdD+-"[pick(6)];
        f += std::to_string(pick(400));
    }
    if (!f.empty() && pick(6) == 0) f[pick(f.size())] = ALPHABET[pick(sizeof ALPHABET - 1)];
    return f;
}

TEST(RealField, FastPathAgreesWithTheGeneralConversion) {
    // The fast path for plain decimals against the general conversion it
    // stands in front of: the same status, the same bits (or an untouched
    // value after an error) and the same offending character.
    std::mt19937_64 rng(20261222);
    int fast_shapes = 0;
    for (int n = 0; n < 4'000'000; ++n) {
        const std::string f = generated_field(rng);
        float got = -7.0f;
        float want = -7.0f;
        std::size_t got_at = 99;
        std::size_t want_at = 99;
        const int got_status = convert_real_field(f, got, &got_at);
        const int want_status = detail::convert_real_field_plain(f, want, &want_at);
        ASSERT_EQ(got_status, want_status) << '"' << f << '"';
        ASSERT_EQ(bits_of(got), bits_of(want)) << '"' << f << '"';
        ASSERT_EQ(got_at, want_at) << '"' << f << '"';
        fast_shapes += f.find_first_not_of(" +-.0123456789") == std::string::npos ? 1 : 0;
    }
    // Most fields must have been of the fast path's shape, or it went untried.
    EXPECT_GT(fast_shapes, 2'000'000);
}

}  // namespace
}  // namespace reachtab::rt
