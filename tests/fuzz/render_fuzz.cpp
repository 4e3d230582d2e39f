// Field rendering against the reference renderer built on "%#.*f" and "%d",
// for any float bit pattern, any integer and any field shape.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz/checks.hpp"
#include "runtime/render.hpp"
#include "runtime/render_fixed.hpp"
#include "runtime/render_reference.hpp"

namespace reachtab::fuzz {

namespace {

constexpr int MAX_INT_WIDTH = 12;
constexpr char UNWRITTEN = '\x7f';

// Input bytes from `at` on as a little-endian 32-bit word; missing bytes are 0.
std::uint32_t word_at(const std::uint8_t* data, std::size_t size, std::size_t at) {
    std::uint32_t w = 0;
    for (std::size_t k = 0; k < 4; ++k)
        if (at + k < size) w |= static_cast<std::uint32_t>(data[at + k]) << (8 * k);
    return w;
}

std::uint8_t byte_at(const std::uint8_t* data, std::size_t size, std::size_t at) { return at < size ? data[at] : 0; }

// The w columns written, or a description when anything past them changed.
template <class Render>
std::string rendered(int w, Render render, bool& overran) {
    char out[rt::MAX_FIELD_WIDTH + 8];
    std::memset(out, UNWRITTEN, sizeof out);
    render(out);
    overran = false;
    for (std::size_t k = static_cast<std::size_t>(w); k < sizeof out; ++k) overran |= out[k] != UNWRITTEN;
    return std::string(out, static_cast<std::size_t>(w));
}

// The layout made for a shape fixed at build time, for the real field shapes
// the format texts use, against the general renderer it stands in for.
template <int W, int D>
std::string fixed_against_general(float v) {
    bool overran = false;
    const std::string got = rendered(
        W, [&](char* out) { rt::render_real_fixed<W, D>(out, v); }, overran);
    if (overran) return "wrote past the field";
    const std::string want = rendered(
        W, [&](char* out) { rt::render_real(out, v, W, D); }, overran);
    return got == want ? "" : escaped(got) + ", expected " + escaped(want);
}

std::string check_fixed(float v, std::uint8_t pick) {
    switch (pick % 6) {
        case 0: return fixed_against_general<10, 3>(v);
        case 1: return fixed_against_general<10, 2>(v);
        case 2: return fixed_against_general<10, 1>(v);
        case 3: return fixed_against_general<8, 3>(v);
        case 4: return fixed_against_general<8, 2>(v);
        default: return fixed_against_general<8, 1>(v);
    }
}

}  // namespace

// Bytes 0-3: the float's bits; 4, 5: w and d of the real field; 6-9: the
// integer; 10: the width of the integer field; 11: the fixed shape the same
// float is laid out in.
std::string check_render(const std::uint8_t* data, std::size_t size) {
    const std::uint32_t real_bits = word_at(data, size, 0);
    float v;
    std::memcpy(&v, &real_bits, sizeof v);
    const int w = 1 + byte_at(data, size, 4) % rt::MAX_FIELD_WIDTH;
    const int d = byte_at(data, size, 5) % w;
    bool overran = false;
    const std::string got = rendered(
        w, [&](char* out) { rt::render_real(out, v, w, d); }, overran);
    const std::string want = rt::reference::real_field(v, w, d);
    char shape[64];
    std::snprintf(shape, sizeof shape, "real bits 0x%08x as F%d.%d: ", real_bits, w, d);
    if (overran) return shape + std::string("wrote past the field");
    if (got != want) return shape + escaped(got) + ", expected " + escaped(want);
    if (std::string fixed = check_fixed(v, byte_at(data, size, 11)); !fixed.empty()) {
        std::snprintf(shape, sizeof shape, "real bits 0x%08x in fixed shape %d: ", real_bits,
                      byte_at(data, size, 11) % 6);
        return shape + fixed;
    }

    const auto i = static_cast<std::int32_t>(word_at(data, size, 6));
    const int iw = 1 + byte_at(data, size, 10) % MAX_INT_WIDTH;
    const std::string got_int = rendered(
        iw, [&](char* out) { rt::render_int(out, i, iw); }, overran);
    const std::string want_int = rt::reference::int_field(i, iw);
    std::snprintf(shape, sizeof shape, "integer %d as I%d: ", static_cast<int>(i), iw);
    if (overran) return shape + std::string("wrote past the field");
    if (got_int != want_int) return shape + escaped(got_int) + ", expected " + escaped(want_int);
    return "";
}

}  // namespace reachtab::fuzz
