// The two ways reachtab-lines goes: a CSV table to a reach file, and a
// reach file to a CSV table. Each returns the exit status: 0 written, 1
// written with warnings or findings, 2 nothing written.
#pragma once

#include "lines/options.hpp"
#include "lines/output_file.hpp"

namespace reachtab::lines {

enum Exit { WRITTEN = 0, WRITTEN_WITH_WARNINGS = 1, NOTHING_WRITTEN = 2 };

int table_to_lines(const Options& o);
int lines_to_table(const Options& o);

// Opens `path` for reading; refuses a directory. -1 after a message on the
// error stream.
int open_input(const std::string& path);

// Refuses an output named like the input, under any name. False after a
// message on the error stream.
bool output_is_not_input(const Options& o);

// Opens the output the options name. False after a message on the error
// stream.
bool start_output(const Options& o, OutputFile& out);

}  // namespace reachtab::lines
