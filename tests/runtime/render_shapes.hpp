// The Iw and Fw.d shapes of every field the program writes, collected at
// build time from its format texts, each with the renderer made for it: the
// exhaustive check and the property test hold those to the general ones.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "common/formats.hpp"
#include "runtime/format.hpp"
#include "runtime/render_fixed.hpp"

namespace reachtab::rt::shapes {

// Every text the program writes with (the reach line is only read).
inline constexpr std::array<std::string_view, 10> WRITTEN = {
    formats::BLOCK_OPENING, formats::COUNTS_CAPTION, formats::COUNTS,    formats::COLUMN_CAPTIONS,
    formats::COLUMN_UNITS,  formats::ZERO_ROW,       formats::TABLE_ROW, formats::BLOCK_CLOSING,
    formats::ECHO_CAPTION,  formats::ECHO_LINE,
};

struct Shape {
    int w = 0;
    int d = 0;
};

template <std::size_t N>
struct ShapeList {
    std::array<Shape, N> shape{};
    std::size_t count = 0;
};

// The distinct shapes of one kind of field over all written texts.
constexpr ShapeList<MAX_EDITS * WRITTEN.size()> collect(EditKind kind) {
    ShapeList<MAX_EDITS * WRITTEN.size()> list;
    for (std::string_view text : WRITTEN) {
        const Format f = compile_format(text);
        for (int k = 0; k < f.count; ++k) {
            const Edit& e = f.edits[k];
            if (e.kind != kind) continue;
            bool seen = false;
            for (std::size_t i = 0; i < list.count; ++i) seen |= list.shape[i].w == e.w && list.shape[i].d == e.d;
            if (!seen) list.shape[list.count++] = {e.w, e.d};
        }
    }
    return list;
}

inline constexpr auto REAL_LIST = collect(EditKind::REAL);
inline constexpr auto INT_LIST = collect(EditKind::INT);
inline constexpr std::size_t REAL_SHAPES = REAL_LIST.count;
inline constexpr std::size_t INT_SHAPES = INT_LIST.count;

// The fixed renderers of those shapes, by index.
using RealRenderer = void (*)(char*, float);
using IntRenderer = void (*)(char*, std::int32_t);

template <std::size_t... K>
constexpr std::array<RealRenderer, sizeof...(K)> real_renderers(std::index_sequence<K...>) {
    return {&render_real_fixed<REAL_LIST.shape[K].w, REAL_LIST.shape[K].d>...};
}
template <std::size_t... K>
constexpr std::array<IntRenderer, sizeof...(K)> int_renderers(std::index_sequence<K...>) {
    return {&render_int_fixed<INT_LIST.shape[K].w>...};
}

inline constexpr auto REAL_FIXED = real_renderers(std::make_index_sequence<REAL_SHAPES>{});
inline constexpr auto INT_FIXED = int_renderers(std::make_index_sequence<INT_SHAPES>{});

}  // namespace reachtab::rt::shapes
