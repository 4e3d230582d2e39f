// Reach-line conversion against a reference reader written from the input
// field rules alone, plus the rule that columns past 77 never matter.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <string_view>

#include "fuzz/checks.hpp"
#include "reach/reach_reader.hpp"
#include "runtime/fields.hpp"
#include "runtime/units.hpp"

namespace reachtab::fuzz {

namespace {

constexpr std::size_t RCH_COLUMNS = 5;
constexpr std::size_t REAL_COLUMNS = 8;
constexpr int REALS = 9;
constexpr std::size_t LINE_COLUMNS = RCH_COLUMNS + REALS * REAL_COLUMNS;

struct Reading {
    int status = 0;
    std::int32_t rch = 0;
    float reals[REALS] = {};
};

// The next field of the line from column `pos` on, blanks left out: at most
// `columns` characters, fewer when a comma ends it (the next field then
// starts behind the comma) or the line does.
std::string take_field(std::string_view line, std::size_t& pos, std::size_t columns) {
    std::string field;
    const std::size_t start = pos;
    pos = start + columns;
    for (std::size_t i = start; i < start + columns && i < line.size(); ++i) {
        if (line[i] == ',') {
            pos = i + 1;
            break;
        }
        if (line[i] != ' ') field += line[i];
    }
    return field;
}

// An integer field: an optional sign, then digits; a sign alone is zero.
bool reference_int(const std::string& field, std::int32_t& value) {
    static const std::regex INT("([+-]?)([0-9]*)");
    std::smatch m;
    if (!std::regex_match(field, m, INT)) return false;
    // Five columns hold at most five digits, far inside 32 bits.
    const long magnitude = m[2].length() == 0 ? 0 : std::stol(m[2].str());
    value = static_cast<std::int32_t>(m[1] == "-" ? -magnitude : magnitude);
    return true;
}

// A real field: an optional sign, digits (possibly none) with at most one
// point, and an exponent (E, e, D or d with an optional sign, or a sign
// alone) that must have digits. Without a mantissa digit other than 0, or
// without any, the field is +0.
bool reference_real(const std::string& field, float& value) {
    static const std::regex REAL("([+-]?)([0-9]*)(?:\\.([0-9]*))?(?:(?:[EeDd]([+-]?)|([+-]))([0-9]+))?");
    std::smatch m;
    if (!std::regex_match(field, m, REAL)) return false;
    const bool has_exponent = m[6].matched;
    const std::string digits = m[2].str() + m[3].str();
    if (digits.find_first_not_of('0') == std::string::npos) {
        // No digit but zeros (or none, a bare sign or point): +0 whatever
        // the sign and exponent. A value that is not zero keeps its sign
        // below, also when it underflows.
        value = 0.0f;
        return true;
    }
    std::string text = m[1].str() + m[2].str() + "." + m[3].str();
    if (has_exponent) text += "e" + m[4].str() + m[5].str() + m[6].str();
    // Decimal to the nearest double first, then to the nearest float.
    value = static_cast<float>(std::strtod(text.c_str(), nullptr));
    return true;
}

Reading reference_line(std::string_view line) {
    Reading r;
    std::size_t pos = 0;
    if (!reference_int(take_field(line, pos, RCH_COLUMNS), r.rch)) {
        r.status = rt::UNEXPECTED_CHARACTER;
        return r;
    }
    for (float& v : r.reals) {
        if (!reference_real(take_field(line, pos, REAL_COLUMNS), v)) {
            r.status = rt::UNEXPECTED_CHARACTER;
            return r;
        }
    }
    return r;
}

Reading program_line(std::string_view line) {
    ReachRecord rec;
    Reading r;
    r.status = convert_reach_line(line, rec);
    r.rch = rec.RCH;
    const float reals[REALS] = {rec.LENGTH, rec.ELUP, rec.ELDN, rec.W1, rec.W2, rec.BKFH, rec.SFP, rec.NCH, rec.NFP};
    std::memcpy(r.reals, reals, sizeof reals);
    return r;
}

std::uint32_t bits(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

std::string hex(std::uint32_t b) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08x", b);
    return buf;
}

// Empty when both readings agree: the same status and, after a clean
// conversion, the same bits in every field.
std::string difference(const Reading& want, const Reading& got) {
    if (want.status != got.status)
        return "status " + std::to_string(got.status) + ", expected " + std::to_string(want.status);
    if (want.status != 0) return "";
    if (want.rch != got.rch) return "RCH " + std::to_string(got.rch) + ", expected " + std::to_string(want.rch);
    for (int k = 0; k < REALS; ++k) {
        if (bits(want.reals[k]) != bits(got.reals[k]))
            return "real field " + std::to_string(k + 1) + " has bits " + hex(bits(got.reals[k])) + ", expected " +
                   hex(bits(want.reals[k]));
    }
    return "";
}

// Empty when the real conversion's fast path and the general conversion
// behind it read `field` alike: status, bits and the offending character.
std::string fast_path_difference(std::string_view field) {
    float fast = -7.0f;
    float plain = -7.0f;
    std::size_t fast_at = 999;
    std::size_t plain_at = 999;
    const int fast_status = rt::convert_real_field(field, fast, &fast_at);
    const int plain_status = rt::detail::convert_real_field_plain(field, plain, &plain_at);
    if (fast_status != plain_status || bits(fast) != bits(plain) || fast_at != plain_at)
        return "field " + escaped(std::string(field)) + " gives status " + std::to_string(fast_status) + ", bits " +
               hex(bits(fast)) + ", offset " + std::to_string(fast_at) + "; the general conversion " +
               std::to_string(plain_status) + ", " + hex(bits(plain)) + ", " + std::to_string(plain_at);
    return "";
}

}  // namespace

std::string check_reach_line(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    const Reading got = program_line(line);
    if (std::string d = difference(reference_line(line), got); !d.empty())
        return "reach line " + escaped(line) + ": " + d;
    // Each real field as the line holds it, blanks and all, and the whole
    // input as one long field: the fast path agrees with the general
    // conversion.
    std::size_t pos = 0;
    for (int k = 0; k <= REALS && pos < line.size(); ++k) {
        const std::size_t width = k == 0 ? RCH_COLUMNS : REAL_COLUMNS;
        std::string_view field = std::string_view(line).substr(pos, width);
        const std::size_t comma = field.find(',');
        pos += comma == std::string_view::npos ? width : comma + 1;
        field = field.substr(0, comma);
        if (k == 0) continue;
        if (std::string d = fast_path_difference(field); !d.empty()) return "reach line " + escaped(line) + ": " + d;
    }
    if (std::string d = fast_path_difference(line); !d.empty()) return d;
    // The same line cut at column 77, padded with blanks and followed by
    // characters no field accepts must read exactly the same.
    std::string cut = line.substr(0, LINE_COLUMNS);
    cut.resize(LINE_COLUMNS, ' ');
    cut += std::string("x,\t\0-E", 6);
    if (std::string d = difference(got, program_line(cut)); !d.empty())
        return "reach line " + escaped(line) + " read differently once cut at column 77: " + d;
    return "";
}

}  // namespace reachtab::fuzz
