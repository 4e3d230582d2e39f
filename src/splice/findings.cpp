/*
 * Writes a finding as one message line and shortens a list of block numbers for the messages that
 * name them.
 */
#include "splice/findings.hpp"

#include <algorithm>
#include <cstddef>

#include "common/finding_line.hpp"

namespace reachtab::splice {

std::string describe(const Finding& f) {
    return finding_line(f.file, f.line, f.column, is_error(f), f.message, info(f.kind).name);
}

std::string ranges(std::vector<std::int32_t> numbers) {
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    std::string out;
    for (std::size_t i = 0; i < numbers.size();) {
        // After sorting and dropping repeats, 5, 1, 2, 3, 6 becomes "1-3, 5, 6": a run of two
        // takes a comma, a longer one a hyphen.
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
        if (!out.empty()) out += ", ";
        out += std::to_string(numbers[i]);
        if (j > i) out += (j == i + 1 ? ", " : "-") + std::to_string(numbers[j]);
        i = j + 1;
    }
    return out;
}

}  // namespace reachtab::splice
