// Blocks by their numbers: the order of a file's blocks by number, and a
// number that stands twice. For any record with `number` and `line`.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace reachtab::splice {

// Indices of the blocks sorted by number; of two blocks with one number,
// the earlier comes first.
template <class Block>
std::vector<std::uint32_t> order_by_number(const std::vector<Block>& blocks) {
    std::vector<std::uint32_t> order(blocks.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return blocks[a].number < blocks[b].number; });
    return order;
}

// A number that stands twice: the first block with it and the repeat, the
// earliest repeat in the file; two nullptr when every number is single.
template <class Block>
std::pair<const Block*, const Block*> first_repeat(const std::vector<Block>& blocks) {
    const std::vector<std::uint32_t> order = order_by_number(blocks);
    std::pair<const Block*, const Block*> found{nullptr, nullptr};
    for (std::size_t i = 1; i < order.size(); ++i) {
        const Block& a = blocks[order[i - 1]];
        const Block& b = blocks[order[i]];
        if (a.number == b.number && (found.second == nullptr || b.line < found.second->line)) found = {&a, &b};
    }
    return found;
}

}  // namespace reachtab::splice
