#include "lines/shortest.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "runtime/fields.hpp"

namespace reachtab::lines {

namespace {

constexpr std::uint64_t POW10[] = {1,         10,         100,         1000,         10000,
                                   100000,    1000000,    10000000,    100000000,    1000000000,
                                   10000000000ULL};

// Significant digits a float needs at most to be told from its neighbours.
constexpr int MAX_DIGITS = 9;

// A decimal D * 10^q, D without trailing zeros (D > 0).
struct Decimal {
    bool negative = false;
    std::uint64_t D = 0;
    int q = 0;
};

int digit_count(std::uint64_t D) {
    int n = 1;
    while (n < 10 && D >= POW10[n]) ++n;
    return n;
}

Decimal stripped(bool negative, std::uint64_t D, int q) {
    while (D != 0 && D % 10 == 0) {
        D /= 10;
        ++q;
    }
    return {negative, D, q};
}

// Writes `n` as decimal digits at p; returns the end.
char* put_digits(char* p, std::uint64_t n) { return std::to_chars(p, p + 20, n).ptr; }

// One text of a decimal, as short as its forms allow:
//   plain, point behind:   D followed by q zeros        ("12000", "7")
//   plain, point inside:   digits with the point among  ("1.5")
//   plain, point in front: "." then zeros then D        (".05")
//   exponent:              D with the point j digits from its right, then
//                          "E" and q + j                ("1E10", ".5E-9")
// The shortest; a plain one where an exponent form is no shorter. Returns
// its length, or 0 when every form is longer than `room`.
struct Layout {
    char text[40];
    int length = 0;
    bool exponent = false;

    std::string_view view() const { return {text, static_cast<std::size_t>(length)}; }
};

Layout lay_out(const Decimal& x, int room) {
    Layout best;
    best.length = 1000;
    const int n = digit_count(x.D);
    const int sign = x.negative ? 1 : 0;
    // 1. The plain form's length.
    int plain;
    if (x.q >= 0)
        plain = n + x.q;
    else if (-x.q < n)
        plain = n + 1;
    else
        plain = 1 + -x.q;
    plain += sign;
    // 2. The shortest exponent form: the point j digits from the right of D
    //    (j = 0: no point), exponent q + j.
    int exp_len = 1000, exp_j = 0;
    for (int j = 0; j <= n; ++j) {
        const int e = x.q + j;
        const int e_abs = e < 0 ? -e : e;
        const int len = sign + n + (j > 0 ? 1 : 0) + 1 + (e < 0 ? 1 : 0) + digit_count(static_cast<std::uint64_t>(e_abs));
        if (len < exp_len) {
            exp_len = len;
            exp_j = j;
        }
    }
    if (plain > room && exp_len > room) return Layout{};
    // 3. Write the shorter, the plain one on a tie.
    char digits[20];
    const int nd = static_cast<int>(put_digits(digits, x.D) - digits);
    char* p = best.text;
    if (x.negative) *p++ = '-';
    if (plain <= exp_len) {
        if (x.q >= 0) {
            std::memcpy(p, digits, static_cast<std::size_t>(nd));
            p += nd;
            for (int i = 0; i < x.q; ++i) *p++ = '0';
        } else if (-x.q < n) {
            const int whole = n + x.q;
            std::memcpy(p, digits, static_cast<std::size_t>(whole));
            p += whole;
            *p++ = '.';
            std::memcpy(p, digits + whole, static_cast<std::size_t>(n - whole));
            p += n - whole;
        } else {
            *p++ = '.';
            for (int i = 0; i < -x.q - n; ++i) *p++ = '0';
            std::memcpy(p, digits, static_cast<std::size_t>(nd));
            p += nd;
        }
        best.exponent = false;
    } else {
        const int whole = n - exp_j;
        std::memcpy(p, digits, static_cast<std::size_t>(whole));
        p += whole;
        if (exp_j > 0) {
            *p++ = '.';
            std::memcpy(p, digits + whole, static_cast<std::size_t>(exp_j));
            p += exp_j;
        }
        *p++ = 'E';
        p = std::to_chars(p, p + 8, x.q + exp_j).ptr;
        best.exponent = true;
    }
    best.length = static_cast<int>(p - best.text);
    return best;
}

// The p-digit decimals nearest the value: the one the correctly rounded
// conversion gives, and the p-digit decimals on either side of it. Between
// them they hold the nearest p-digit decimal below the value and the
// nearest above it, which is all a search needs: the texts that read back
// to a float form one unbroken stretch of the number line around it (the
// reader rounds, and rounding keeps the order), so if any p-digit decimal
// lies in it, the nearest below or above does.
int neighbours(float value, int p, Decimal out[3]) {
    char buf[48];
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::scientific, p - 1);
    // "-d.ddde+XX"
    const char* s = buf;
    const bool negative = *s == '-';
    if (negative) ++s;
    std::uint64_t D = 0;
    for (; s < r.ptr && *s != 'e'; ++s)
        if (*s != '.') D = D * 10 + static_cast<std::uint64_t>(*s - '0');
    int X = 0;
    std::from_chars(s + 1 + (s[1] == '+' ? 1 : 0), r.ptr, X);
    const int q = X - (p - 1);
    out[0] = stripped(negative, D, q);
    // Below in magnitude: 10^(p-1) steps down to 99..9 one decade lower.
    if (D == POW10[p - 1])
        out[1] = stripped(negative, POW10[p] - 1, q - 1);
    else
        out[1] = stripped(negative, D - 1, q);
    int count = 2;
    if (out[1].D == 0) count = 1;  // p = 1 and D = 1: nothing below but 0
    out[count++] = stripped(negative, D + 1, q);
    return count;
}

bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// What the reader reads a text as, right-justified in `room` + 1 columns.
bool read_text(std::string_view text, int width, float& value) {
    char field[MAX_TEXT + 1];
    const int pad = width - static_cast<int>(text.size());
    if (pad < 0 || width > MAX_TEXT + 1) return false;
    std::memset(field, ' ', static_cast<std::size_t>(pad));
    std::memcpy(field + pad, text.data(), text.size());
    return rt::convert_real_field(std::string_view(field, static_cast<std::size_t>(width)), value) == 0;
}

// A candidate's place in the order of preference.
struct Rank {
    long double distance;  // from the value asked for; 0 when exact
    int length;
    int digits;
    bool exponent;
};

bool better(const Rank& a, const Rank& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    if (a.length != b.length) return a.length < b.length;
    if (a.digits != b.digits) return a.digits < b.digits;
    return !a.exponent && b.exponent;
}

void take(FieldText& out, const Layout& l, float written, bool exact) {
    out.found = true;
    out.exact = exact;
    out.written = written;
    std::memcpy(out.text, l.text, static_cast<std::size_t>(l.length));
    out.length = l.length;
}

FieldText special(float value, int room) {
    FieldText out;
    // nan: the reader makes no nan of any text.
    if (std::isnan(value)) return out;
    Layout l;
    const char* text = std::isinf(value) ? (value < 0 ? "-1E39" : "1E39")  // beyond the floats: read as inf
                       : std::signbit(value) ? "-1E-99"  // a value below the floats keeps its sign: -0
                                             : "0";
    l.length = static_cast<int>(std::strlen(text));
    std::memcpy(l.text, text, static_cast<std::size_t>(l.length));
    if (l.length <= room) take(out, l, value, true);
    return out;
}

}  // namespace

bool reads_back(std::string_view text, int width, float value) {
    float v = 0;
    return read_text(text, width, v) && same_bits(v, value);
}

FieldText detail::shortest_text_plain(float value, int room) {
    if (std::isnan(value) || std::isinf(value) || value == 0) return special(value, room);
    const int width = room + 1;
    const int sign = std::signbit(value) ? 1 : 0;
    FieldText out;
    // 1. The value's own text: every p-digit decimal near it, for each p up
    //    to the nine digits that always suffice, read back with the reader;
    //    the best of those that give the value's bits. A text of p
    //    significant digits takes at least p characters (and the sign).
    Rank best{0, 1000, 0, true};
    for (int p = 1; p <= MAX_DIGITS && p + sign <= room && p + sign <= best.length; ++p) {
        Decimal c[3];
        const int count = neighbours(value, p, c);
        for (int i = 0; i < count; ++i) {
            const Layout l = lay_out(c[i], room);
            if (l.length == 0) continue;
            const Rank r{0, l.length, digit_count(c[i].D), l.exponent};
            if (!better(r, best) || !reads_back(l.view(), width, value)) continue;
            best = r;
            take(out, l, value, true);
        }
    }
    if (out.found) return out;
    // 2. None fits: the nearest value that has a text of `room` characters,
    //    over the same decimals, each taken as the reader reads it. 0 always
    //    has one; any finite value has a one-digit text within six columns.
    Layout zero;
    zero.text[0] = '0';
    zero.length = 1;
    best = Rank{std::fabs(static_cast<long double>(value)), 1, 1, false};
    take(out, zero, 0.0f, false);
    for (int p = 1; p <= MAX_DIGITS && p + sign <= room; ++p) {
        Decimal c[3];
        const int count = neighbours(value, p, c);
        for (int i = 0; i < count; ++i) {
            const Layout l = lay_out(c[i], room);
            float v = 0;
            if (l.length == 0 || !read_text(l.view(), width, v) || std::isinf(v)) continue;
            const Rank r{std::fabs(static_cast<long double>(v) - static_cast<long double>(value)), l.length,
                         digit_count(c[i].D), l.exponent};
            if (!better(r, best)) continue;
            best = r;
            take(out, l, v, false);
        }
    }
    return out;
}

FieldText shortest_text(float value, int room) {
    // The fast path: the shortest decimal that rounds straight to the value
    // (std::to_chars), laid out, and read back. It is the answer when the
    // reader, which rounds to a double first, gives the value's bits, and
    // no decimal of one digit fewer reads back too: only there could the
    // double rounding let a shorter text through.
    if (std::isfinite(value) && value != 0) {
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
        const char* s = buf;
        const bool negative = *s == '-';
        if (negative) ++s;
        std::uint64_t D = 0;
        int n = 0;
        for (; s < r.ptr && *s != 'e'; ++s)
            if (*s != '.') {
                D = D * 10 + static_cast<std::uint64_t>(*s - '0');
                ++n;
            }
        int X = 0;
        std::from_chars(s + 1 + (s[1] == '+' ? 1 : 0), r.ptr, X);
        const Decimal x = stripped(negative, D, X - (n - 1));
        const Layout l = lay_out(x, room);
        const int digits = digit_count(x.D);
        if (l.length != 0 && reads_back(l.view(), room + 1, value)) {
            bool shorter = false;
            if (digits > 1) {
                Decimal c[3];
                const int count = neighbours(value, digits - 1, c);
                for (int i = 0; i < count && !shorter; ++i) {
                    const Layout m = lay_out(c[i], room);
                    shorter = m.length != 0 && reads_back(m.view(), room + 1, value);
                }
            }
            if (!shorter) {
                FieldText out;
                take(out, l, value, true);
                return out;
            }
        }
    }
    return detail::shortest_text_plain(value, room);
}

bool int_text(std::int32_t value, int room, FieldText& out) {
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    const int length = static_cast<int>(r.ptr - buf);
    if (length > room) return false;
    out = FieldText{};
    out.exact = out.found = true;
    std::memcpy(out.text, buf, static_cast<std::size_t>(length));
    out.length = length;
    return true;
}

}  // namespace reachtab::lines
