// The batch rows of each instruction set against compute_table, reach by
// reach, bit for bit (NaN signs and payloads included), over millions of
// reaches: plausible ones, and ones with zeros of both signs, negatives,
// infinities, NaNs of both signs and several payloads, subnormals and huge
// values in any field.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ios>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "hydraulics/hydraulics.hpp"
#include "hydraulics/lanes.hpp"

namespace reachtab {
namespace {

using Batch = void (*)(const ReachRecord*, int, ReachTable*);

constexpr std::uint32_t SPECIAL[] = {
    0x00000000, 0x80000000,                          // +0, -0
    0x3f800000, 0xbf800000, 0xc0a00000,              // 1, -1, -5
    0x7f800000, 0xff800000,                          // +inf, -inf
    0x7fc00000, 0xffc00000, 0x7fc12345, 0xffd54321,  // quiet NaNs
    0x7f800001, 0xffa00001,                          // signalling NaNs
    0x00000001, 0x007fffff, 0x80000001, 0x80400000,  // subnormals
    0x00800000, 0x7f7fffff, 0xff7fffff,              // FLT_MIN, FLT_MAX, -FLT_MAX
    0x7149f2ca, 0x0da24260, 0x5f800000,              // 1e30, 1e-30, 2^64
};

class Reaches {
public:
    explicit Reaches(std::uint64_t seed) : random_(seed) {}

    ReachRecord next() {
        ReachRecord r;
        r.RCH = static_cast<std::int32_t>(random_());
        // Plausible fields, each in its own range, with the bank wider or
        // narrower than the bed.
        r.LENGTH = uniform(0.01f, 20), r.ELUP = uniform(0, 9000), r.ELDN = uniform(0, 9000);
        r.W1 = uniform(0.5f, 300), r.W2 = uniform(0.5f, 400), r.BKFH = uniform(0.1f, 30);
        r.SFP = uniform(0.001f, 2), r.NCH = uniform(0.01f, 5), r.NFP = uniform(0.01f, 5);
        float* field[] = {&r.LENGTH, &r.ELUP, &r.ELDN, &r.W1, &r.W2, &r.BKFH, &r.SFP, &r.NCH, &r.NFP};
        // A third stay plausible, a third get one or two odd fields, a third
        // any field odd.
        const unsigned mode = random_() % 3;
        if (mode == 1) {
            for (int k = 1 + random_() % 2; k > 0; --k) *field[random_() % 9] = odd();
        } else if (mode == 2) {
            for (float* f : field)
                if (random_() % 2) *f = odd();
        }
        return r;
    }

private:
    float uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random_); }

    // A special value, a random pattern, or a plausible value's negative.
    float odd() {
        switch (random_() % 3) {
            case 0: return std::bit_cast<float>(SPECIAL[random_() % std::size(SPECIAL)]);
            case 1: return std::bit_cast<float>(static_cast<std::uint32_t>(random_()));
            default: return -uniform(0, 100);
        }
    }

    std::mt19937_64 random_;
};

std::string bits_of(const ReachRecord& r) {
    std::ostringstream s;
    s << std::hex;
    for (float f : {r.LENGTH, r.ELUP, r.ELDN, r.W1, r.W2, r.BKFH, r.SFP, r.NCH, r.NFP})
        s << " 0x" << std::bit_cast<std::uint32_t>(f);
    return s.str();
}

// Millions of reaches in batches of varying size (so every lane count of a
// last batch is taken), each table against compute_table's.
void expect_as_scalar(Batch batch, std::uint64_t seed) {
    Reaches reaches(seed);
    std::mt19937 sizes(seed);
    constexpr int TOTAL = 1 << 21;
    std::vector<ReachRecord> in(4096);
    std::vector<ReachTable> out(in.size() + 1);
    int mismatches = 0;
    for (int done = 0; done < TOTAL;) {
        const int n = 4000 + static_cast<int>(sizes() % 96);
        for (int i = 0; i < n; ++i) in[i] = reaches.next();
        // A table past the batch stays as it was.
        std::memset(static_cast<void*>(&out[n]), 0xa5, sizeof(ReachTable));
        batch(in.data(), n, out.data());
        ReachTable past;
        std::memset(static_cast<void*>(&past), 0xa5, sizeof past);
        ASSERT_EQ(std::memcmp(&out[n], &past, sizeof past), 0) << "a batch of " << n << " wrote past its end";
        for (int i = 0; i < n; ++i) {
            const ReachTable want = compute_table(in[i]);
            if (std::memcmp(&want, &out[i], sizeof want) != 0 && ++mismatches <= 10)
                ADD_FAILURE() << "reach" << bits_of(in[i]) << " differs from compute_table";
        }
        done += n;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(Lanes, Sse2AsScalar) { expect_as_scalar(hydraulics::compute_tables_sse2, 1); }

TEST(Lanes, Avx2AsScalar) {
    if (!hydraulics::avx2_available()) GTEST_SKIP() << "no AVX2 on this processor";
    expect_as_scalar(hydraulics::compute_tables_avx2, 2);
}

TEST(Lanes, ChosenAsScalar) { expect_as_scalar(compute_tables, 3); }

// The lanes' cosine, sine and arc tangent of a float against the library's,
// rounded to float (angles_exhaustive takes every float): the edges of
// their steps and of the floats, with both signs, then random patterns and
// random angles and tangents in the ranges the steps take apart.
TEST(Lanes, AnglesAsLibrary) {
    using Angles = void (*)(const float*, int, float*, float*, float*);
    constexpr const char* NAME[] = {"cos", "sin", "atan"};
    constexpr std::uint32_t EDGE[] = {
        0x00000000, 0x00000001, 0x007fffff, 0x00800000,  // zero, subnormals, FLT_MIN
        0x3c800000, 0x3c7fffff, 0x3c800001,              // 1/64, where the first step ends
        0x3f490fda, 0x3f490fdb, 0x3f490fdc,              // about pi/4
        0x3f7fffff, 0x3f800000, 0x3f800001,              // about 1
        0x3fc90fda, 0x3fc90fdb, 0x3fc90fdc,              // about pi/2
        0x3fffffff, 0x40000000, 0x7f7fffff,              // below 2, 2, FLT_MAX
        0x7f800000, 0x7fc00000, 0x7fc12345, 0x7f800001,  // infinity, NaNs
    };
    std::vector<float> x;
    for (std::uint32_t bits : EDGE)
        for (std::uint32_t sign : {0u, 0x80000000u}) x.push_back(std::bit_cast<float>(bits | sign));
    std::mt19937_64 random(5);
    for (int i = 0; i < 1 << 20; ++i) {
        x.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
        x.push_back(std::uniform_real_distribution<float>(-2, 2)(random));
        x.push_back(std::uniform_real_distribution<float>(-64, 64)(random));
    }
    x.push_back(1);  // the batch ends short of a whole vector
    const int n = static_cast<int>(x.size());
    std::vector<Angles> sets = {hydraulics::angles_sse2};
    if (hydraulics::avx2_available()) sets.push_back(hydraulics::angles_avx2);
    for (Angles angles : sets) {
        std::vector<float> cosine(n), sine(n), arc_tangent(n);
        angles(x.data(), n, cosine.data(), sine.data(), arc_tangent.data());
        int mismatches = 0;
        for (int i = 0; i < n; ++i) {
            const double v = x[i];
            const float want[] = {static_cast<float>(std::cos(v)), static_cast<float>(std::sin(v)),
                                  static_cast<float>(std::atan(v))};
            const float got[] = {cosine[i], sine[i], arc_tangent[i]};
            for (int f = 0; f < 3; ++f)
                if (std::bit_cast<std::uint32_t>(got[f]) != std::bit_cast<std::uint32_t>(want[f]) && ++mismatches <= 10)
                    ADD_FAILURE() << NAME[f] << " of 0x" << std::hex << std::bit_cast<std::uint32_t>(x[i]) << ": 0x"
                                  << std::bit_cast<std::uint32_t>(got[f]) << ", library 0x"
                                  << std::bit_cast<std::uint32_t>(want[f]);
        }
        EXPECT_EQ(mismatches, 0);
    }
}

// Short batches: none, fewer than a vector's lanes, and one lane past it.
TEST(Lanes, ShortBatches) {
    Reaches reaches(4);
    for (Batch batch : {Batch{hydraulics::compute_tables_sse2}, Batch{compute_tables}}) {
        for (int n : {0, 1, 3, 5, 7, 9}) {
            ReachRecord in[9];
            ReachTable out[10];
            for (ReachRecord& r : in) r = reaches.next();
            std::memset(static_cast<void*>(out), 0x5a, sizeof out);
            batch(in, n, out);
            for (int i = 0; i < n; ++i) {
                const ReachTable want = compute_table(in[i]);
                EXPECT_EQ(std::memcmp(&want, &out[i], sizeof want), 0) << "reach " << i << " of " << n;
            }
            const auto* rest = reinterpret_cast<const unsigned char*>(out + n);
            for (std::size_t b = 0; b < sizeof(ReachTable) * (10 - n); ++b) ASSERT_EQ(rest[b], 0x5a) << n;
        }
    }
}

}  // namespace
}  // namespace reachtab
