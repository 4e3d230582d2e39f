// A digest of the floating-point texts over a sample of float bit patterns:
// reachtab-lines' shortest texts in the rooms of a reach field and a CSV
// cell, and the texts of std::to_chars or its fallback. Built natively and
// for the browser's module, the two must print the same line, which holds
// the browser's C library (its printf and its decimal reader) and the
// fallbacks to the native build's results.
//
//   shortest_digest [STRIDE]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/bit_cast.hpp"
#include "common/float_chars.hpp"
#include "lines/shortest.hpp"

namespace {

struct Digest {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    std::uint64_t texts = 0;
    void add(const char* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(p[i])) * 1099511628211ull;
        h = (h ^ 0xff) * 1099511628211ull;
        ++texts;
    }
};

}  // namespace

int main(int argc, char** argv) {
    namespace fc = reachtab::float_chars;
    const std::uint64_t stride = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10007;
    Digest d;
    for (std::uint64_t b = 77; b < (std::uint64_t{1} << 32); b += stride) {
        const float v = reachtab::bit_cast<float>(static_cast<std::uint32_t>(b));
        for (int room : {6, 7, 8, reachtab::lines::MAX_TEXT}) {
            const reachtab::lines::FieldText t = reachtab::lines::shortest_text(v, room);
            char flags[2] = {t.exact ? 'e' : 'n', t.found ? 'f' : 'n'};
            d.add(t.text, static_cast<std::size_t>(t.length));
            d.add(flags, 2);
        }
        char buf[fc::MAX_CHARS];
        d.add(buf, static_cast<std::size_t>(fc::shortest_general(buf, v) - buf));
        for (int p = 0; p <= 8; ++p) d.add(buf, static_cast<std::size_t>(fc::scientific(buf, v, p) - buf));
    }
    std::printf("%llu texts, digest %016llx\n", static_cast<unsigned long long>(d.texts),
                static_cast<unsigned long long>(d.h));
    return 0;
}
