/*
 * Lays out a record in place by walking the format's edits with one write pointer, then commits it
 * by its length. The pointer comes from begin_record, so the transfer and the record must be
 * opened before an edit is rendered.
 */
#include "support/interpreted_record.hpp"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "runtime/render.hpp"
#include "runtime/units.hpp"

namespace reachtab::support {

void write_interpreted(int unit, const rt::Format& format, std::span<const Value> values) {
    using rt::EditKind;
    // The numeric edits below step v without a bounds check, so the count has to match first.
    if (values.size() != static_cast<std::size_t>(format.fields)) std::abort();
    rt::begin_transfer(unit, false, rt::Access::SEQUENTIAL, format.text);
    char* const start = rt::begin_record(unit, format.max_chars);
    char* p = start;
    const Value* v = values.data();
    for (int k = 0; k < format.count; ++k) {
        const rt::Edit& e = format.edits[k];
        switch (e.kind) {
            case EditKind::LITERAL: p = rt::put_literal(format.text, e, p); break;
            case EditKind::BLANKS:
                std::memset(p, ' ', e.w);
                p += e.w;
                break;
            case EditKind::INT:
            case EditKind::REAL:
                if (v->is_int != (e.kind == EditKind::INT)) std::abort();
                if (v->is_int)
                    rt::render_int(p, v->i, e.w);
                else
                    rt::render_real(p, v->r, e.w, e.d);
                p += e.w;
                ++v;
                break;
            case EditKind::NEWLINE: *p++ = '\n'; break;
        }
    }
    *p++ = '\n';
    // The length takes in inner newlines and the closing one just written.
    rt::end_record(unit, static_cast<int>(p - start));
}

}  // namespace reachtab::support
