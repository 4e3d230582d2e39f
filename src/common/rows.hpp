// Tables that describe each value of an enumeration in one row, such as
// the kinds of finding: a check that row k is the row of value k, so that
// a row out of place or one left out fails the build.
#pragma once

#include <cstddef>

namespace reachtab {

template <class Row, std::size_t N, class Key>
constexpr bool rows_in_order(const Row (&rows)[N], Key Row::*key, std::size_t count) {
    if (N != count) return false;
    for (std::size_t k = 0; k < N; ++k)
        if (static_cast<std::size_t>(rows[k].*key) != k) return false;
    return true;
}

}  // namespace reachtab
