// make_reaches: writes a reach file of N plausible reaches for the
// throughput runs.
//
//   make_reaches N PATH [SEED]
//
// The file is the same byte for byte on every platform and standard library
// for a given N and seed: every value is drawn from std::mt19937's integers
// (whose sequence the language fixes) as a whole number of hundredths or
// thousandths, and printed from integers, never through a floating-point
// conversion.
//
// Each line is laid out as the reader expects, "(I5,9F8.0)":
//   RCH     1..99999, counting up from 1 and starting over after 99999
//   LENGTH  0.10 - 20.00 miles
//   ELUP    10.0 - 3000.0 ft, always above ELDN
//   ELDN    10.0 - 2999.9 ft; the fall is at most 50 ft per mile
//   W1      1.0 - 200.0 ft
//   W2      W1 - W1 + 200.0 ft
//   BKFH    0.50 - 20.00 ft
//   SFP     0.010 - 0.500
//   NCH     0.50 - 2.00
//   NFP     0.50 - 2.00
#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t DEFAULT_SEED = 20240617;
constexpr std::int64_t MAX_RCH = 99999;  // widest number an I5 field holds

// A whole number from lo to hi inclusive. The modulo bias is below one part
// in ten thousand for the ranges used here, which does not matter for a
// benchmark input and keeps the draw free of implementation choices.
std::int64_t draw(std::mt19937& rng, std::int64_t lo, std::int64_t hi) {
    const auto span = static_cast<std::uint64_t>(hi - lo + 1);
    return lo + static_cast<std::int64_t>(static_cast<std::uint64_t>(rng()) % span);
}

// Right-justifies value / 10^decimals in an 8-column field.
char* put_fixed(char* p, std::int64_t value, int decimals) {
    std::int64_t scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%" PRId64 ".%0*" PRId64, value / scale, decimals, value % scale);
    for (int i = n; i < 8; ++i) *p++ = ' ';
    std::memcpy(p, text, static_cast<std::size_t>(n));
    return p + n;
}

bool parse_count(const char* text, std::int64_t& n) {
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < 0) return false;
    n = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::int64_t count = 0;
    std::int64_t seed = DEFAULT_SEED;
    if ((argc != 3 && argc != 4) || !parse_count(argv[1], count) || (argc == 4 && !parse_count(argv[3], seed))) {
        std::fprintf(stderr, "usage: %s N PATH [SEED]\n", argv[0]);
        return 2;
    }
    std::FILE* file = std::fopen(argv[2], "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "%s: cannot create %s: %s\n", argv[0], argv[2], std::strerror(errno));
        return 1;
    }

    std::mt19937 rng(static_cast<std::uint32_t>(seed));
    std::vector<char> buffer(std::size_t{1} << 20);
    std::size_t used = 0;
    bool ok = true;

    for (std::int64_t i = 0; i < count && ok; ++i) {
        const std::int64_t rch = i % MAX_RCH + 1;
        const std::int64_t length = draw(rng, 10, 2000);  // hundredths of a mile
        const std::int64_t eldn = draw(rng, 100, 29999);  // tenths of a foot
        const std::int64_t most_fall = std::min<std::int64_t>(30000 - eldn, length * 5);
        const std::int64_t elup = eldn + draw(rng, 1, std::max<std::int64_t>(1, most_fall));
        const std::int64_t w1 = draw(rng, 10, 2000);  // tenths of a foot
        const std::int64_t w2 = w1 + draw(rng, 0, 2000);
        const std::int64_t bkfh = draw(rng, 50, 2000);  // hundredths of a foot
        const std::int64_t sfp = draw(rng, 10, 500);    // thousandths
        const std::int64_t nch = draw(rng, 50, 200);    // hundredths
        const std::int64_t nfp = draw(rng, 50, 200);

        char* const start = buffer.data() + used;
        char* p = start;
        p += std::snprintf(p, 6, "%5" PRId64, rch);
        p = put_fixed(p, length, 2);
        p = put_fixed(p, elup, 1);
        p = put_fixed(p, eldn, 1);
        p = put_fixed(p, w1, 1);
        p = put_fixed(p, w2, 1);
        p = put_fixed(p, bkfh, 2);
        p = put_fixed(p, sfp, 3);
        p = put_fixed(p, nch, 2);
        p = put_fixed(p, nfp, 2);
        *p++ = '\n';
        used += static_cast<std::size_t>(p - start);

        if (buffer.size() - used < 128) {
            ok = std::fwrite(buffer.data(), 1, used, file) == used;
            used = 0;
        }
    }
    if (ok && used > 0) ok = std::fwrite(buffer.data(), 1, used, file) == used;
    if (std::fclose(file) != 0) ok = false;
    if (!ok) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
