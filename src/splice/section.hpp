// The FTABLES section of a model input: where it stands and where each of
// its blocks stands, found in one pass over the file. The blocks' lines are
// not kept; a block is only ever kept or replaced whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "splice/findings.hpp"

namespace reachtab::splice {

struct SectionBlock {
    std::int32_t number = 0;
    long line = 0;            // its FTABLE line
    long end_line = 0;        // its END FTABLE line
    std::uint64_t start = 0;  // first byte of the FTABLE line
    std::uint64_t end = 0;    // byte after the END FTABLE line's line end
    // Comment lines right above the block, with no blank line between,
    // belong to it: a block put in before it goes above them.
    std::uint64_t lead = 0;
    long lead_line = 0;
};

struct Section {
    std::string file;
    long open_line = 0;                // the FTABLES line
    long close_line = 0;               // the END FTABLES line
    std::uint64_t close = 0;           // first byte of the END FTABLES line
    bool crlf = false;                 // the FTABLES line ends in CR LF: new lines do too
    std::vector<SectionBlock> blocks;  // in file order
    long lines = 0;                    // of the whole file
    std::uint64_t size = 0;            // bytes of the whole file
};

// Scans the model input open as `fd` (read from its start) under the name
// `file`. True with `s` filled in; false with `error` set when a read
// failed, else with the refusal in `why`.
bool scan_section(int fd, const std::string& file, Section& s, Finding& why, int& error);

// The section's block with this number, or nullptr. `order` is the blocks'
// indices sorted by number (by_number).
const SectionBlock* find_block(const Section& s, const std::vector<std::uint32_t>& order, std::int32_t number);
std::vector<std::uint32_t> by_number(const Section& s);

}  // namespace reachtab::splice
