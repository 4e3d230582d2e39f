// Records of a format text compiled at build time, written by code made for
// that text. The layout comes from the compiled Format itself: its literals,
// blanks and line ends are laid into one line at build time, and every field
// is rendered in place by the renderer of its shape (render_fixed.hpp). The
// record goes through the unit as one transfer for the reports, with room
// for the whole line asked of the buffer, and is committed as one record.
// tests/support/interpreted_record.hpp holds the plain form it is tested
// against, which reads the edits at run time.
//
//   constexpr Format ROW = compile_format("(F10.3,F10.2)");
//   write_record<ROW>(unit, DEPTH, DISCH);
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "runtime/format.hpp"
#include "runtime/render_fixed.hpp"
#include "runtime/units.hpp"

namespace reachtab::rt {

// A field of a record: its edit and its first column.
struct FieldSlot {
    EditKind kind = EditKind::INT;
    int pos = 0;
    int w = 0;
    int d = 0;
};

// The line a format text lays out, with blanks where its fields go. Every
// edit has a fixed width, so the line's length is the format's max_chars.
template <const Format& F>
struct RecordLayout {
    std::array<char, F.max_chars> text{};
    std::array<FieldSlot, F.fields> slots{};
    // The fields take every column and only the line end is left (a table
    // row): each field writes all its columns, so the blanks under them need
    // not be laid first.
    bool fields_fill_line = false;
};

template <const Format& F>
constexpr RecordLayout<F> lay_out_record() {
    RecordLayout<F> r;
    int p = 0;
    int field = 0;
    for (int k = 0; k < F.count; ++k) {
        const Edit& e = F.edits[k];
        switch (e.kind) {
            case EditKind::LITERAL:
                p = static_cast<int>(put_literal(F.text, e, r.text.data() + p) - r.text.data());
                break;
            case EditKind::BLANKS:
                for (int i = 0; i < e.w; ++i) r.text[p++] = ' ';
                break;
            case EditKind::INT:
            case EditKind::REAL:
                r.slots[field++] = {e.kind, p, e.w, e.d};
                for (int i = 0; i < e.w; ++i) r.text[p++] = ' ';
                break;
            case EditKind::NEWLINE: r.text[p++] = '\n'; break;
        }
    }
    r.text[p++] = '\n';
    int field_columns = 0;
    for (const FieldSlot& slot : r.slots) field_columns += slot.w;
    r.fields_fill_line = field_columns == p - 1;
    // max_chars counts exactly these characters; a difference would leave
    // garbage in the line or run past it.
    if (p != F.max_chars || field != F.fields) throw std::logic_error("record layout disagrees with its format");
    return r;
}

template <const Format& F>
inline constexpr RecordLayout<F> LAYOUT = lay_out_record<F>();

namespace fixed {

template <const Format& F, std::size_t K, class V>
inline void put_field(char* line, V value) {
    constexpr FieldSlot S = LAYOUT<F>.slots[K];
    if constexpr (S.kind == EditKind::INT) {
        static_assert(std::is_same_v<V, std::int32_t>, "an Iw field takes a 32-bit integer");
        render_int_fixed<S.w>(line + S.pos, value);
    } else {
        static_assert(std::is_same_v<V, float>, "an Fw.d field takes a float");
        render_real_fixed<S.w, S.d>(line + S.pos, value);
    }
}

}  // namespace fixed

// Lays one record (and one line per "/" in the format) out in
// line[0, F.max_chars); the values fill the format's fields in order, an
// int32 for each Iw and a float for each Fw.d, checked at build time. Every
// field has a fixed width, so a record always takes F.max_chars characters.
template <const Format& F, class... V>
inline void lay_out(char* line, V... values) {
    static_assert(sizeof...(V) == static_cast<std::size_t>(F.fields), "one value for every field of the format");
    constexpr const RecordLayout<F>& L = LAYOUT<F>;
    // The fixed characters in one copy of a size known here, then each field
    // over its blanks.
    if constexpr (L.fields_fill_line)
        line[F.max_chars - 1] = '\n';
    else
        std::memcpy(line, L.text.data(), L.text.size());
    [&]<std::size_t... K>(std::index_sequence<K...>) { (fixed::put_field<F, K>(line, values), ...); }
    (std::index_sequence_for<V...>{});
}

// Writes one record to the unit, laid out as lay_out does. A failed write is
// fatal.
template <const Format& F, class... V>
inline void write_record(int unit, V... values) {
    // 1. The transfer, for the reports of a failure, and room for the line.
    begin_transfer(unit, false, Access::SEQUENTIAL, F.text);
    char* const line = begin_record(unit, F.max_chars);
    // 2. The line, in place in the unit's buffer.
    lay_out<F>(line, values...);
    // 3. The whole line counts as written only now.
    end_record(unit, F.max_chars);
}

}  // namespace reachtab::rt
