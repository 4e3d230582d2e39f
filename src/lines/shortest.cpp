#include "lines/shortest.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "common/bit_cast.hpp"
#include "common/float_chars.hpp"
#include "runtime/fields.hpp"

namespace reachtab::lines {

namespace {

constexpr std::uint64_t POW10[] = {1,       10,       100,       1000,       10000,         100000,
                                   1000000, 10000000, 100000000, 1000000000, 10000000000ULL};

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

// With `sign_only`, only the exponent form with a negative exponent
// written as its sign alone ("5612-10" for 5612E-10), which the reader
// takes as well; 0 when the decimal has no such form within the room.
Layout lay_out(const Decimal& x, int room, bool sign_only = false) {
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
    //    An exponent form takes at least n + 2 characters ("DE5").
    int exp_len = 1000, exp_j = 0;
    for (int j = 0; (sign_only || plain > sign + n + 2) && j <= n; ++j) {
        const int e = x.q + j;
        if (sign_only && e >= 0) continue;
        const int e_abs = e < 0 ? -e : e;
        const int len = sign + n + (j > 0 ? 1 : 0) + (sign_only ? 0 : 1) + (e < 0 ? 1 : 0) +
                        digit_count(static_cast<std::uint64_t>(e_abs));
        if (len < exp_len) {
            exp_len = len;
            exp_j = j;
        }
    }
    if (sign_only) {
        if (exp_len > room) return Layout{};
        plain = exp_len + 1;  // the exponent form below, whatever the plain one's length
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
        if (!sign_only) *p++ = 'E';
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
    const char* end = float_chars::scientific(buf, static_cast<double>(value), p - 1);
    // "-d.ddde+XX"
    const char* s = buf;
    const bool negative = *s == '-';
    if (negative) ++s;
    std::uint64_t D = 0;
    for (; s < end && *s != 'e'; ++s)
        if (*s != '.') D = D * 10 + static_cast<std::uint64_t>(*s - '0');
    int X = 0;
    std::from_chars(s + 1 + (s[1] == '+' ? 1 : 0), end, X);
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

bool same_bits(float a, float b) { return bit_cast<std::uint32_t>(a) == bit_cast<std::uint32_t>(b); }

// What the reader reads a text as, right-justified in `room` + 1 columns.
bool read_text(std::string_view text, int width, float& value) {
    char field[MAX_TEXT + 1];
    const int pad = width - static_cast<int>(text.size());
    if (pad < 0 || width > MAX_TEXT + 1) return false;
    std::memset(field, ' ', static_cast<std::size_t>(pad));
    std::memcpy(field + pad, text.data(), text.size());
    return rt::convert_real_field(std::string_view(field, static_cast<std::size_t>(width)), value) == 0;
}

// A candidate's place in the order of preference; a total order, so the
// best does not depend on the order candidates are met in.
struct Rank {
    long double distance;  // of what it reads back as from the value; 0 when exact
    int length;
    int digits;
    bool exponent;
    bool rounded;  // the decimal of its digits nearest the value, a tie to the even one
    long double magnitude;
};

// 10^q for the exponents a float's decimals have, each the nearest long
// double to it as repeated multiplication finds it (the same every time).
long double power_of_ten(int q) {
    constexpr int LOW = -80, HIGH = 60;
    static const auto table = [] {
        struct Table {
            long double p[HIGH - LOW + 1];
        } t{};
        t.p[-LOW] = 1.0L;
        for (int i = 1; i <= HIGH; ++i) t.p[-LOW + i] = t.p[-LOW + i - 1] * 10.0L;
        for (int i = 1; i <= -LOW; ++i) t.p[-LOW - i] = t.p[-LOW - i + 1] / 10.0L;
        return t;
    }();
    return table.p[q - LOW];
}

Rank rank(const Decimal& x, const Layout& l, float read, float value, bool rounded) {
    return {std::fabs(static_cast<long double>(read) - static_cast<long double>(value)),
            l.length,
            digit_count(x.D),
            l.exponent,
            rounded,
            static_cast<long double>(x.D) * power_of_ten(x.q)};
}

bool better(const Rank& a, const Rank& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    if (a.length != b.length) return a.length < b.length;
    if (a.digits != b.digits) return a.digits < b.digits;
    if (a.exponent != b.exponent) return !a.exponent;
    if (a.rounded != b.rounded) return a.rounded;
    return a.magnitude < b.magnitude;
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
    const char* text = std::isinf(value)     ? (value < 0 ? "-1E39" : "1E39")  // beyond the floats: read as inf
                       : std::signbit(value) ? "-1E-99"  // a value below the floats keeps its sign: -0
                                             : "0";
    l.length = static_cast<int>(std::strlen(text));
    std::memcpy(l.text, text, static_cast<std::size_t>(l.length));
    if (l.length <= room) take(out, l, value, true);
    return out;
}

// Where no text of the usual forms is exact, the one whose exponent is its
// sign alone may be: the best of those that read back, as the search
// above orders them; `out` unchanged when none does.
void sign_only_exact(float value, int room, FieldText& out) {
    if (out.exact || !std::isfinite(value) || value == 0) return;
    const int width = room + 1;
    const int sign = std::signbit(value) ? 1 : 0;
    FieldText exact;
    Rank best{0, 1000, 0, true, false, 0};
    for (int p = 1; p <= MAX_DIGITS && p + sign + 2 <= room; ++p) {
        Decimal c[3];
        const int count = neighbours(value, p, c);
        for (int i = 0; i < count; ++i) {
            const Layout l = lay_out(c[i], room, true);
            float v = 0;
            if (l.length == 0 || !read_text(l.view(), width, v) || !same_bits(v, value)) continue;
            const Rank r = rank(c[i], l, v, value, i == 0);
            if (better(r, best)) {
                best = r;
                take(exact, l, value, true);
            }
        }
    }
    if (exact.found) out = exact;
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
    // 1. Every p-digit decimal near the value, for each p up to the nine
    //    digits that always suffice (a text of p digits takes at least p
    //    characters, and the sign), laid out as short as it goes and read
    //    back with the reader.
    // 2. The best of those that read back to the value's bits is its text.
    // 3. If none does, the best of the others by the distance of what they
    //    read back as; 0 always has a text, and any finite value has a
    //    one-digit text within six columns, so there is one.
    FieldText exact, nearest;
    Rank best_exact{0, 1000, 0, true, false, 0};
    Layout zero;
    zero.text[0] = '0';
    zero.length = 1;
    Rank best_nearest{std::fabs(static_cast<long double>(value)), 1, 1, false, false, 0};
    take(nearest, zero, 0.0f, false);
    for (int p = 1; p <= MAX_DIGITS && p + sign <= room; ++p) {
        Decimal c[3];
        const int count = neighbours(value, p, c);
        for (int i = 0; i < count; ++i) {
            const Layout l = lay_out(c[i], room);
            float v = 0;
            if (l.length == 0 || !read_text(l.view(), width, v) || std::isinf(v)) continue;
            const Rank r = rank(c[i], l, v, value, i == 0);
            if (same_bits(v, value)) {
                if (better(r, best_exact)) {
                    best_exact = r;
                    take(exact, l, value, true);
                }
            } else {
                if (better(r, best_nearest)) {
                    best_nearest = r;
                    take(nearest, l, v, false);
                }
            }
        }
    }
    if (exact.found) return exact;
    sign_only_exact(value, room, nearest);
    return nearest;
}

namespace {

// Below 2^24 a float's neighbours' midpoints are dyadic with at most 26
// significant bits; a decimal Y * 10^q with q >= -8 other than such a
// midpoint lies farther from it than half a double's spacing there, so the
// reader's rounding to a double first cannot carry it onto the midpoint:
// for those decimals the reader rounds as a direct rounding to float does.
constexpr double SINGLE_ROUNDING_BELOW = 16777216.0;  // 2^24
constexpr int SINGLE_ROUNDING_FROM_Q = -8;

// The fast text of a value that has one: std::to_chars' shortest decimal,
// which rounds straight to the value, laid out. It is the reader's shortest
// when the reader gives the value's bits and no decimal of fewer digits
// reads back too; only double rounding could let one through, and within
// the bounds above it cannot (a shorter decimal has a q at least one above).
// 1: `out` holds the text; -1: std::to_chars' decimal takes more than the
// room; 0: the fast path cannot tell.
int fast_exact(float value, int room, FieldText& out) {
    char buf[float_chars::MAX_CHARS];
    const char* end = float_chars::shortest_scientific(buf, value);
    const char* s = buf;
    const bool negative = *s == '-';
    if (negative) ++s;
    std::uint64_t D = 0;
    int n = 0;
    for (; s < end && *s != 'e'; ++s)
        if (*s != '.') {
            D = D * 10 + static_cast<std::uint64_t>(*s - '0');
            ++n;
        }
    int X = 0;
    std::from_chars(s + 1 + (s[1] == '+' ? 1 : 0), end, X);
    const Decimal x = stripped(negative, D, X - (n - 1));
    const Layout l = lay_out(x, room);
    if (l.length == 0) return -1;
    if (!reads_back(l.view(), room + 1, value)) return 0;
    const int digits = digit_count(x.D);
    const bool single = std::fabs(value) < SINGLE_ROUNDING_BELOW && x.q - 1 >= SINGLE_ROUNDING_FROM_Q;
    if (digits > 1 && !single) {
        Decimal c[3];
        const int count = neighbours(value, digits - 1, c);
        for (int i = 0; i < count; ++i) {
            const Layout m = lay_out(c[i], room);
            if (m.length != 0 && reads_back(m.view(), room + 1, value)) return 0;
        }
    }
    take(out, l, value, true);
    return 1;
}

// The values from 0.01 up to where a plain decimal of `room` characters
// keeps a point and a digit behind it: a = m / 2^e exactly (m the 24-bit
// significand, 4 <= e <= 30), 10^X <= a < 10^(X+1). Here the floats are
// spaced 1/16 or closer, below 2^24, and every decimal of a text that fits
// has q >= -8, where the reader rounds as directly to float (see
// SINGLE_ROUNDING_FROM_Q): what a decimal reads back as is told by exact
// integer arithmetic on the value's bits.
struct PlainDomain {
    int sign;
    int X;
    std::uint64_t m;
    int e;
};

constexpr double DECADES[] = {0.1, 1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7};  // 10^(X+1) from X = -2

bool in_plain_domain(float value, int room, PlainDomain& d) {
    // The rooms of a reach field only, the ones the exhaustive check takes.
    if (room > REAL_WIDTH) return false;
    d.sign = std::signbit(value) ? 1 : 0;
    const double a = std::fabs(static_cast<double>(value));
    if (!(a >= 0.01) || !(a < DECADES[room - d.sign])) return false;
    d.X = -2;
    while (a >= DECADES[d.X + 2]) ++d.X;
    // A normal float: bits 0-22 the significand without its leading 1,
    // bits 23-30 the exponent biased by 127, so a = m * 2^(E - 150).
    const std::uint32_t bits = bit_cast<std::uint32_t>(value);
    d.m = (bits & 0x7FFFFFu) | 0x800000u;
    d.e = 150 - static_cast<int>((bits >> 23) & 0xFFu);
    return d.e >= 1 && d.e <= 32;
}

// Whether the decimal Y * 10^-k (k >= 0) rounds to the float m / 2^e: both
// scaled by 2^e * 10^k, their difference against half the float's spacing
// there (a quarter below a power of two, where the spacing below is half
// that above), a tie going to the even m. Y lies next to a * 10^k, so the
// difference stays below 2^e, far inside 64 bits.
bool rounds_to(std::uint64_t Y, int k, const PlainDomain& d) {
    const std::uint64_t y = Y << d.e;
    const std::uint64_t a = d.m * POW10[k];
    const std::uint64_t T = POW10[k];
    const bool below = y < a;
    const std::uint64_t D = below ? a - y : y - a;
    if (below && d.m == (std::uint64_t{1} << 23)) return 4 * D <= T;
    return 2 * D < T || (2 * D == T && d.m % 2 == 0);
}

// The text of Y * 10^-k in the plain domain, as lay_out writes it: trailing
// zeros behind the point go, a point in front when Y has no more digits
// than k ("05" with k = 3 is ".005"). Here the plain form is always the
// shortest (an exponent form takes at least n + 3 characters where the
// plain one takes n + 2 at most), except for a whole number with three or
// more trailing zeros, which lay_out takes. Returns the length, 0 past the
// room.
Layout plain_layout(bool negative, std::uint64_t Y, int k, int room) {
    // Here Y < 10^8, well inside 32 bits.
    while (k > 0 && Y % 10 == 0) {
        Y /= 10;
        --k;
    }
    if (k == 0 && Y % 1000 == 0) return lay_out(stripped(negative, Y, 0), room);
    // The digits, last first, then the text from its end: k digits, the
    // point, the rest (or zeros up to the point, for a value below 1).
    char digits[20];
    int n = 0;
    for (auto y = static_cast<std::uint32_t>(Y); y != 0; y /= 10) digits[n++] = static_cast<char>('0' + y % 10);
    Layout l;
    const int sign = negative ? 1 : 0;
    const int length = sign + (k == 0 ? n : k < n ? n + 1 : k + 1);
    if (length > room) return Layout{};
    char* p = l.text + length;
    int i = 0;
    for (; i < k; ++i) *--p = i < n ? digits[i] : '0';
    if (k > 0) *--p = '.';
    for (; i < n; ++i) *--p = digits[i];
    if (negative) *--p = '-';
    l.length = length;
    return l;
}

// The fast text of a value in the plain domain: rounding it to 10^-k for k
// from the fewest places up (whole numbers need none: no multiple of ten
// but the value itself lies within the spacing of a whole float there),
// the first k with a multiple that rounds to the value has the fewest
// digits; of that k's multiples only the two next to the value can, the
// nearer first. 1: `out` holds the text; -1: no text fits.
int fast_plain_exact(float value, int room, const PlainDomain& d, FieldText& out) {
    // Every multiple of 10^-k is one of 10^-K for the most places K that
    // fit: if none of those next to the value rounds to it, none fits.
    const int K = d.X >= 0 ? room - d.sign - d.X - 2 : room - d.sign - 1;
    if (K >= 0 && K <= 9) {
        const std::uint64_t scaled = d.m * POW10[K];
        const std::uint64_t N = scaled >> d.e;
        if (!rounds_to(N, K, d) && !rounds_to(N + 1, K, d)) return -1;
    }
    for (int k = d.X < 0 ? -d.X : 0;; ++k) {
        // A text of p digits takes at least p characters and the sign.
        const int p = d.X + 1 + k;
        if (p + d.sign > room) return -1;
        const std::uint64_t scaled = d.m * POW10[k];  // < 2^24 * 10^8
        const std::uint64_t N = scaled >> d.e;
        const std::uint64_t rest = scaled - (N << d.e);
        const std::uint64_t half = std::uint64_t{1} << (d.e - 1);
        const std::uint64_t first = rest > half || (rest == half && N % 2 == 1) ? N + 1 : N;
        const std::uint64_t second = first == N ? N + 1 : N;
        for (const std::uint64_t Y : {first, second}) {
            if (Y == 0 || !rounds_to(Y, k, d)) continue;
            const Layout l = plain_layout(d.sign != 0, Y, k, room);
            if (l.length == 0) return -1;
            take(out, l, value, true);
            return 1;
        }
    }
}

// The fast nearest value of one in the plain domain that has no text: there
// a plain decimal has more digits than any exponent form can, and every
// decimal an exponent form writes is also a multiple of the plain one's
// last place, so the nearest value lies among the plain decimals of the
// most places that fit, the two multiples on either side of the value.
bool fast_nearest(float value, int room, const PlainDomain& d, FieldText& out) {
    // 1. The places k the plain text has for digits behind the point.
    const int k = d.X >= 0 ? room - d.sign - d.X - 2 : room - d.sign - 1;
    if (k < 0 || k > 9) return false;
    // 2. a * 10^k = m * 10^k / 2^e: an integer part N and a rest, exact in
    //    64 bits (m < 2^24, 10^k < 2^30).
    const std::uint64_t scaled = d.m * POW10[k];
    const std::uint64_t N = scaled >> d.e;
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << d.e) - 1);
    if (rest == 0) return false;  // a multiple of 10^-k: not this case
    // 3. The multiples below and above, each as the reader reads it: D and
    //    10^k are exact doubles, their quotient the double nearest the
    //    decimal, then the float nearest that, as its conversion of plain
    //    decimals does. The better by the order of preference: nearer
    //    value (the difference of two such floats is exact in a double),
    //    shorter text, fewer digits, then the nearer decimal (rest against
    //    the multiple's step), on a tie the even one.
    struct Candidate {
        Layout l;
        float v;
        double distance;
        int digits;
    } c[2];
    int count = 0;
    for (const std::uint64_t D : {N, N + 1}) {
        if (D == 0) continue;
        Candidate& x = c[count];
        x.l = plain_layout(d.sign != 0, D, k, room);
        if (x.l.length == 0 || x.l.exponent) return false;
        const double q = static_cast<double>(D) / static_cast<double>(POW10[k]);
        x.v = static_cast<float>(d.sign != 0 ? -q : q);
        x.distance = std::fabs(static_cast<double>(x.v) - static_cast<double>(value));
        x.digits = digit_count(stripped(false, D, 0).D);
        ++count;
    }
    int pick = 0;
    if (count == 2) {
        const Candidate& a = c[0];
        const Candidate& b = c[1];
        const std::uint64_t step = std::uint64_t{1} << d.e;
        if (a.distance != b.distance)
            pick = a.distance < b.distance ? 0 : 1;
        else if (a.l.length != b.l.length)
            pick = a.l.length < b.l.length ? 0 : 1;
        else if (a.digits != b.digits)
            pick = a.digits < b.digits ? 0 : 1;
        else if (2 * rest != step)
            pick = 2 * rest < step ? 0 : 1;
        else
            pick = N % 2 == 0 ? 0 : 1;
    }
    if (count == 0 || same_bits(c[pick].v, value)) return false;
    take(out, c[pick].l, c[pick].v, false);
    return true;
}

}  // namespace

FieldText shortest_text(float value, int room) {
    FieldText out;
    if (!std::isfinite(value) || value == 0) return detail::shortest_text_plain(value, room);
    PlainDomain d;
    if (in_plain_domain(value, room, d)) {
        const int fast = fast_plain_exact(value, room, d, out);
        if (fast == 1) return out;
        if (fast == -1 && fast_nearest(value, room, d, out)) return out;
        return detail::shortest_text_plain(value, room);
    }
    const int fast = fast_exact(value, room, out);
    if (fast == 1) return out;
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
