// The command line every tool shares: its options read from a table,
// --help and --version, a usage error as one line with the way to the help,
// and the exit statuses. No getopt: nothing here keeps state between calls,
// so a library that takes a command line can call it as often as it likes.
// It returns texts; the tool's main prints them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace reachtab::cli {

// The exit statuses of every tool: done; done with findings or warnings;
// nothing done (a usage error, a refusal, a file that cannot be read or
// written).
inline constexpr int DONE = 0;
inline constexpr int FOUND = 1;
inline constexpr int TROUBLE = 2;

enum class Takes : std::uint8_t {
    NOTHING,
    VALUE,        // "--name=V", "--name V", "-xV", "-x V"
    MAYBE_VALUE,  // "--name" or "--name=V"; "-x" alone
};

// One option of a tool. `id` is the tool's own number for it (not HELP or
// VERSION, which every tool has); `letter` 0 for a long name only.
struct OptionSpec {
    int id;
    char letter;
    const char* name;
    Takes takes;
};

inline constexpr int OPERAND = -1;
inline constexpr int HELP = -2;
inline constexpr int VERSION = -3;

// An option as given, or an operand (id OPERAND).
struct Arg {
    int id = OPERAND;
    std::string value;       // the option's value, or the operand
    bool has_value = false;  // a value was given (for MAYBE_VALUE)
    std::string written;     // "-m" or "--max", for messages
};

enum class Ask : std::uint8_t { RUN, HELP, VERSION, USAGE_ERROR };

struct CommandLine {
    Ask ask = Ask::RUN;
    std::string error;      // with USAGE_ERROR: what is wrong, in one line
    std::vector<Arg> args;  // options and operands in the order given
};

// Reads the arguments after the program's name. Options and operands may
// come in any order; "--" ends the options; a long name may be shortened
// to any start that names one option only. --help and --version end the
// reading where they stand.
CommandLine read_command_line(int argc, const char* const* argv, std::span<const OptionSpec> options);

// A usage error found by the tool itself, after reading.
inline CommandLine usage_error(std::string message) { return {Ask::USAGE_ERROR, std::move(message), {}}; }

struct Tool {
    const char* name;   // "reachtab-check"
    const char* usage;  // "Usage: ..." lines, each ended by "\n"
    std::string help;   // what follows them under --help
};

// What a command line that is not to run shows, where, and the status.
struct Shown {
    bool on_error_stream = false;
    std::string text;
    int status = DONE;
};
Shown shown(const Tool& tool, const CommandLine& c);

// Writes the text to standard output or the error stream; the status to exit with.
int show(const Shown& s);

}  // namespace reachtab::cli
