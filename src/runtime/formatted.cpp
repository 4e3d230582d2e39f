/*
 * Walks the edits of a compiled format over one line with a single running column, and hands each
 * field's characters to the integer or real conversion its target selects. The first failure ends
 * the walk: targets before it are already written, those after it keep their old values.
 */
#include "runtime/formatted.hpp"

#include <cstdlib>
#include <string_view>

#include "runtime/fields.hpp"

namespace reachtab::rt {

int convert_record(std::string_view line, const Format& format, std::initializer_list<Target> targets,
                   RecordSpans* spans) {
    // The target pointer advances once per field edit without a bound check, so the counts must
    // agree first.
    if (targets.size() != static_cast<std::size_t>(format.fields)) std::abort();
    const std::size_t length = line.size();
    std::size_t pos = 0;
    const Target* t = targets.begin();
    for (int k = 0; k < format.count; ++k) {
        const Edit& e = format.edits[k];
        if (e.kind != EditKind::INT && e.kind != EditKind::REAL) {
            // Reading formats (compile_reading_format) hold fields and blanks only.
            pos += e.w;
            continue;
        }
        const std::size_t start = pos;
        // The column may lie past the line's end, where substr would throw; clamped, the field is
        // empty and converts to zero.
        const std::size_t begin = pos < length ? pos : length;
        std::size_t end = pos + e.w < length ? pos + e.w : length;
        std::string_view field = line.substr(begin, end - begin);
        const std::size_t comma = field.find(',');
        // With (I5,F8.3) and the line "12,3.5", the first five columns hold "12,3."; the comma at
        // offset 2 leaves "12", and the next field starts at 3, not 5.
        if (comma != std::string_view::npos) {
            field = field.substr(0, comma);
            pos = begin + comma + 1;
        } else {
            pos += e.w;
        }
        std::size_t bad_at = 0;
        int status =
            t->i != nullptr ? convert_int_field(field, *t->i, &bad_at) : convert_real_field(field, *t->r, &bad_at);
        if (spans != nullptr) {
            const std::size_t n = static_cast<std::size_t>(t - targets.begin());
            FieldSpan& s = spans->fields[n];
            s.begin = static_cast<std::uint16_t>(start);
            s.end = static_cast<std::uint16_t>(comma != std::string_view::npos ? begin + comma : start + e.w);
            s.comma = comma != std::string_view::npos;
            spans->converted = static_cast<int>(n) + 1;
            spans->failed = status != 0 ? static_cast<int>(n) : -1;
            spans->bad_at = begin + bad_at;
        }
        if (status != 0) return status;
        ++t;
    }
    return 0;
}

}  // namespace reachtab::rt
