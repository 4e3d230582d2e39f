// The check of a table file against what the program writes for the reach
// file: block by block, line by line, byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "check/diagnostics.hpp"
#include "common/types.hpp"
#include "reach/line_source.hpp"

namespace reachtab::check {

struct TableFile {
    std::string name;
    LineSource source;     // its lines, in constant memory
    int error = 0;         // a read that failed, ending the comparison
    bool at_end = false;   // no more lines to compare
    long too_long = 0;     // a line past LONGEST_TABLE_LINE, which ends the comparison
    long blocks = 0;       // blocks the program writes, so far
    bool differs = false;  // the first difference is noted; later ones are not
    long missing = 0;      // blocks the file lacks
    std::int32_t first_missing_RCH = 0;
    long end_line = 0;  // the file's last line, once at its end
};

// Opens the table file; a folder is refused. 0, or an error number. A file
// that is not a regular one (a pipe) is read once, from its start.
int open_table_file(TableFile& t, const std::string& name);

// Closes a table file that is not compared after all.
void close_table_file(TableFile& t);

// Compares the next block of the file with the one the program writes for
// `table`.
void compare_block(TableFile& t, const ReachTable& table, Diagnostics& d);

// Compares the blocks still waiting, notes blocks the file lacks, and lines it holds beyond the last block.
void finish_table_file(TableFile& t, Diagnostics& d);

}  // namespace reachtab::check
