// The one-pass reading of plain reach lines against the general conversion:
// the same status and the same bits in every field of the record, for the
// line as it comes and for the line its bytes spell in the characters a
// plain line is made of (so that most inputs reach the one-pass path).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/checks.hpp"
#include "reach/reach_reader.hpp"

namespace reachtab::fuzz {

namespace {

// A record no line gives, so that a field one conversion leaves alone and
// the other sets shows.
ReachRecord sentinel() {
    ReachRecord r;
    r.RCH = -123456;
    float* reals[] = {&r.LENGTH, &r.ELUP, &r.ELDN, &r.W1, &r.W2, &r.BKFH, &r.SFP, &r.NCH, &r.NFP};
    for (float* v : reals) *v = -7.25f;
    return r;
}

std::string compare(const std::string& line) {
    ReachRecord fast = sentinel();
    ReachRecord general = sentinel();
    const int fast_status = convert_reach_line(line, fast);
    const int general_status = detail::convert_reach_line_general(line, general);
    if (fast_status != general_status)
        return "line " + escaped(line) + ": status " + std::to_string(fast_status) + ", the general conversion " +
               std::to_string(general_status);
    if (std::memcmp(&fast, &general, sizeof fast) != 0) return "line " + escaped(line) + ": the records differ";
    return "";
}

}  // namespace

std::string check_plain_line(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    if (std::string d = compare(line); !d.empty()) return d;
    // Mostly blanks and digits, a point and a minus now and then, and rarely
    // a character that leaves the one-pass path.
    static const char PLAIN[] = "         0123456789012345678901234567890123456789...--+E,";
    std::string spelled(size, ' ');
    for (std::size_t i = 0; i < size; ++i) spelled[i] = PLAIN[data[i] % (sizeof PLAIN - 1)];
    return compare(spelled);
}

}  // namespace reachtab::fuzz
