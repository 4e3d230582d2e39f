// The two ways reachtab-lines goes: a CSV table to a reach file, and a
// reach file to a CSV table. Each returns the exit status: 0 written, 1
// written with warnings or findings, 2 nothing written.
#pragma once

#include "common/file_handle.hpp"
#include "lines/messages.hpp"
#include "lines/options.hpp"
#include "lines/output_file.hpp"

namespace reachtab::lines {

enum Exit { WRITTEN = 0, WRITTEN_WITH_WARNINGS = 1, NOTHING_WRITTEN = 2 };

// Every message of the run goes to `sink`, the summary last.
int table_to_lines(const Options& o, const Sink& sink = error_stream());
int lines_to_table(const Options& o, const Sink& sink = error_stream());
// The one or the other as the options ask, once the input is known to be
// in its place (else a one-line message naming what it is).
int run_lines(const Options& o, const Sink& sink = error_stream());

// Opens `path` for reading; refuses a directory. A handle that holds no
// file after a message.
FileHandle open_input(const std::string& path, const Sink& sink = error_stream());

// Refuses an output named like the input, under any name. False after a
// message.
bool output_is_not_input(const Options& o, const Sink& sink = error_stream());

// Opens the output the options name. False after a message.
bool start_output(const Options& o, OutputFile& out, const Sink& sink = error_stream());

}  // namespace reachtab::lines
