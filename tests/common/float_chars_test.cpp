// The floating-point texts written without the standard library's
// std::to_chars, held against libstdc++'s own: the shortest texts over
// millions of float bit patterns spread over the whole range (every sign,
// exponent and subnormal) and at the edges where the shortest is hard to
// find, and the correctly rounded digits of every precision the tools use.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "common/bit_cast.hpp"
#include "common/float_chars.hpp"

namespace {

using namespace reachtab;
namespace fc = reachtab::float_chars;

std::string library_text(float v, std::chars_format f) {
    char buf[64];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v, f).ptr);
}

std::string fallback_text(float v, std::chars_format f) {
    char buf[fc::MAX_CHARS];
    return std::string(buf, f == std::chars_format::scientific ? fc::fallback::shortest_scientific(buf, v)
                                                               : fc::fallback::shortest_general(buf, v));
}

// The bit patterns `first`, `first + step`, ... below 2^32, on all cores;
// the first few that differ are named in the failure.
void sweep(std::uint64_t first, std::uint64_t step, void (*check)(std::uint32_t, std::vector<std::string>&)) {
    const unsigned threads = std::max(2u, std::thread::hardware_concurrency());
    std::vector<std::vector<std::string>> bad(threads);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            for (std::uint64_t b = first + t * step; b < (std::uint64_t{1} << 32) && bad[t].size() < 5;
                 b += threads * step)
                check(static_cast<std::uint32_t>(b), bad[t]);
        });
    for (std::thread& th : pool) th.join();
    for (const auto& list : bad)
        for (const std::string& s : list) ADD_FAILURE() << s;
}

void both_shortest(std::uint32_t bits, std::vector<std::string>& bad) {
    const float v = bit_cast<float>(bits);
    for (std::chars_format f : {std::chars_format::scientific, std::chars_format::general}) {
        const std::string want = library_text(v, f), got = fallback_text(v, f);
        if (want != got) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%08x", bits);
            bad.push_back(std::string(hex) + ": library " + want + ", fallback " + got);
        }
    }
}

TEST(FloatChars, ShortestTextsAreTheLibrarysOverMillionsOfPatterns) {
    // 4.3 million patterns, an odd stride so that every exponent and sign
    // is met with many different mantissas.
    sweep(12345, 997, both_shortest);
}

TEST(FloatChars, ShortestTextsAreTheLibrarysAtTheHardPlaces) {
    // Around every power of two (where the neighbour below is nearer than
    // the one above), the subnormals' bottom and the largest floats, nan,
    // inf and both zeros.
    std::vector<std::string> bad;
    for (std::uint32_t sign : {0u, 0x80000000u}) {
        for (std::uint32_t e = 0; e < 256; ++e)
            for (std::uint32_t d = 0; d < 16; ++d) {
                both_shortest(sign | (e << 23) | d, bad);
                both_shortest(sign | ((e << 23) - 1 - d), bad);
            }
        for (std::uint32_t d = 0; d < 4096; ++d) both_shortest(sign | d, bad);
        for (std::uint32_t d = 0; d < 4096; ++d) both_shortest(sign | (0x7f7fffffu - d), bad);
        both_shortest(sign | 0x7fc00000u, bad);
    }
    // Values typed in reach files: their shortest text is the one typed.
    for (float v : {20.0f, 59.07f, 0.0005f, 1e7f, 123456.0f, 1234567.0f, 0.0001f, 1e-5f, 0.85f, 16777216.0f})
        both_shortest(bit_cast<std::uint32_t>(v), bad);
    for (const std::string& s : bad) ADD_FAILURE() << s;
}

TEST(FloatChars, RoundedDigitsAreTheLibrarysForEveryPrecision) {
    // The digits of floats widened to double, as the shortest texts' search
    // asks for them, and of doubles that fill all 53 bits.
    sweep(777, 4099, [](std::uint32_t bits, std::vector<std::string>& bad) {
        const double values[] = {static_cast<double>(bit_cast<float>(bits)),
                                 bit_cast<double>((std::uint64_t{bits} << 32) | (bits * 2654435761u))};
        for (double v : values)
            for (int p = 0; p <= fc::MAX_PRECISION; p += (p < 9 ? 1 : 8)) {
                char a[64], b[fc::MAX_CHARS];
                const std::string want(a, std::to_chars(a, a + sizeof a, v, std::chars_format::scientific, p).ptr);
                const std::string got(b, fc::fallback::scientific(b, v, p));
                if (want != got) bad.push_back(std::to_string(p) + ": library " + want + ", fallback " + got);
            }
    });
}

}  // namespace
