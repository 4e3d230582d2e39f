/*
 * Turns a --limit option into a range and ranges back into text. parse_limit splits at the first
 * '=' and the first ':', looks the name up in LIMITS and has bound read each end. An open end is
 * an infinity throughout, which describe_range relies on to choose its wording.
 */
#include "check/limits.hpp"

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "check/diagnostics.hpp"

namespace reachtab::check {

namespace {

// Only `a` is folded to upper case, so `b` must be in upper case already, as the names in LIMITS
// are. Both must end together: "w1" matches "W1", but "W" does not.
bool same_name(std::string_view a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        const char c = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 'a' + 'A') : a[i];
        if (c != b[i]) return false;
    }
    return i == a.size() && b[i] == '\0';
}

// A bound: empty for none, else a finite number and nothing more.
bool bound(std::string_view text, double none, double& value) {
    if (text.empty()) {
        value = none;
        return true;
    }
    const std::string s(text);
    // strtod sets errno on overflow but never clears it, so an old value would look like a
    // failure.
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // Refuses "5x", "1e999", "inf" and "nan", and leaves `value` untouched.
    if (errno != 0 || end == s.c_str() || *end != '\0' || !std::isfinite(v)) return false;
    value = v;
    return true;
}

std::string names() {
    std::string s;
    for (const LimitInfo& l : LIMITS) s += (s.empty() ? "" : ", ") + std::string(l.name);
    return s;
}

}  // namespace

std::string parse_limit(std::string_view text, Limits& limits) {
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos)
        return format("--limit needs FIELD=LOW:HIGH, not '%.*s'", static_cast<int>(text.size()), text.data());
    const std::string_view name = text.substr(0, eq), range = text.substr(eq + 1);
    const LimitInfo* found = nullptr;
    for (const LimitInfo& l : LIMITS)
        if (same_name(name, l.name)) found = &l;
    if (found == nullptr)
        return format("--limit: no range for '%.*s'; there are ranges for %s", static_cast<int>(name.size()),
                      name.data(), names().c_str());
    // For "LENGTH=:100" the range is ":100": the low end is empty and becomes NO_LOW, the high end
    // 100. A second colon falls into the high end, where bound refuses it.
    const std::size_t colon = range.find(':');
    Range r;
    if (colon == std::string_view::npos || !bound(range.substr(0, colon), NO_LOW, r.low) ||
        !bound(range.substr(colon + 1), NO_HIGH, r.high))
        return format("--limit %s needs LOW:HIGH, two numbers of which either may be left out, not '%.*s'", found->name,
                      static_cast<int>(range.size()), range.data());
    if (r.low > r.high)
        return format("--limit %s: the low end %g is above the high end %g", found->name, r.low, r.high);
    // The only write to `limits`, after every test, so a refused text leaves the ranges as they
    // were.
    limits.range[static_cast<int>(found->what)] = r;
    return {};
}

std::string describe_range(Limited what, const Range& range) {
    const LimitInfo& l = info(what);
    const std::string unit = *l.unit != '\0' ? std::string(" ") + l.unit : std::string();
    const bool low = range.low != NO_LOW, high = range.high != NO_HIGH;
    if (low && high) return format("%g to %g%s", range.low, range.high, unit.c_str());
    if (high) return format("at most %g%s", range.high, unit.c_str());
    if (low) return format("at least %g%s", range.low, unit.c_str());
    return "any";
}

// Lists the defaults in LIMITS, not the ranges in force after an option.
std::string limits_help() {
    std::string s = "Plausible values, by default (--limit FIELD=LOW:HIGH changes one):\n";
    for (const LimitInfo& l : LIMITS)
        s += format("  %-8s %s\n", l.name, describe_range(l.what, {l.low, l.high}).c_str());
    return s;
}

}  // namespace reachtab::check
