/*
 * Turns the arguments into a `CommandLine` in one pass from left to right, then that into text and
 * an exit status. Options are looked up in the tool's own table before the common one. The first
 * mistake, or the first request for help or version, ends the pass, so whichever stands earlier
 * decides. `shown` builds the text without printing it, and `show` writes it out.
 */
#include "common/cli.hpp"

#include <cstring>
#include <string_view>

namespace reachtab::cli {

namespace {

constexpr OptionSpec COMMON[] = {
    {HELP, 'h', "help", Takes::NOTHING},
    {VERSION, 'V', "version", Takes::NOTHING},
};

// The option a long name (without "--" and "=value") stands for: an exact
// name, else the one name it starts. Null, with the reason, for none or
// more than one.
const OptionSpec* find_long(std::string_view name, std::span<const OptionSpec> options, std::string& why) {
    const OptionSpec* found = nullptr;
    std::string candidates;
    int starts = 0;
    for (std::span<const OptionSpec> table : {options, std::span<const OptionSpec>(COMMON)})
        for (const OptionSpec& o : table) {
            if (o.name == nullptr) continue;
            const std::string_view n = o.name;
            // An exact name wins at once, whatever longer names it starts: with `max` and
            // `max-rows` in the table, "--max" is the first, while "--ma" fits both and is refused
            // as ambiguous.
            if (n == name) return &o;
            if (n.substr(0, name.size()) == name) {
                found = &o;
                ++starts;
                candidates += std::string(candidates.empty() ? "" : ", ") + "--" + o.name;
            }
        }
    if (starts == 1) return found;
    why = starts == 0 ? "unknown option '--" + std::string(name) + "'"
                      : "option '--" + std::string(name) + "' is ambiguous: " + candidates;
    return nullptr;
}

const OptionSpec* find_short(char letter, std::span<const OptionSpec> options) {
    for (std::span<const OptionSpec> table : {options, std::span<const OptionSpec>(COMMON)})
        for (const OptionSpec& o : table)
            if (o.letter != 0 && o.letter == letter) return &o;
    return nullptr;
}

CommandLine asked(CommandLine c, int id) {
    c.ask = id == HELP ? Ask::HELP : Ask::VERSION;
    return c;
}

}  // namespace

CommandLine read_command_line(int argc, const char* const* argv, std::span<const OptionSpec> options) {
    CommandLine c;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // A lone "-" is too short to be an option and counts as an operand, as does an empty
        // argument.
        if (options_end || a.size() < 2 || a[0] != '-') {
            c.args.push_back({OPERAND, std::string(a), true, {}});
            continue;
        }
        if (a == "--") {
            options_end = true;
            continue;
        }
        if (a[1] == '-') {
            const std::size_t eq = a.find('=');
            // The name lies between the two dashes and the first "=": in "--max=5" `eq` is 5, so 3
            // characters are taken. A value may itself hold further "=" signs.
            const std::string_view name = a.substr(2, eq == std::string_view::npos ? std::string_view::npos : eq - 2);
            std::string why;
            const OptionSpec* o = find_long(name, options, why);
            if (o == nullptr) return usage_error(why);
            Arg arg{o->id, {}, eq != std::string_view::npos, "--" + std::string(o->name)};
            if (arg.has_value) arg.value = a.substr(eq + 1);
            if (o->takes == Takes::NOTHING && arg.has_value)
                return usage_error("option '" + arg.written + "' takes no value");
            if (o->takes == Takes::VALUE && !arg.has_value) {
                // The next argument becomes the value whatever it looks like, even "--" or one
                // that starts with a dash; `++i` keeps the loop from reading it again.
                if (i + 1 >= argc) return usage_error("option '" + arg.written + "' needs a value");
                arg.value = argv[++i];
                arg.has_value = true;
            }
            // Comes after the value checks, so "--help=x" is a usage error.
            if (o->id == HELP || o->id == VERSION) return asked(std::move(c), o->id);
            c.args.push_back(std::move(arg));
            continue;
        }
        // Letters together ("-qn"), the last of which may take a value,
        // joined ("-m5") or as the next argument ("-m 5").
        for (std::size_t k = 1; k < a.size(); ++k) {
            const OptionSpec* o = find_short(a[k], options);
            const std::string written = std::string("-") + a[k];
            if (o == nullptr) return usage_error("unknown option '" + written + "'");
            if (o->id == HELP || o->id == VERSION) return asked(std::move(c), o->id);
            Arg arg{o->id, {}, false, written};
            // Only `VALUE` takes the rest of the group. An option with `MAYBE_VALUE` gets no value
            // here, and the characters after it are read as further letters.
            if (o->takes == Takes::VALUE) {
                if (k + 1 < a.size())
                    arg.value = a.substr(k + 1);
                else if (i + 1 < argc)
                    arg.value = argv[++i];
                else
                    return usage_error("option '" + written + "' needs a value");
                arg.has_value = true;
                c.args.push_back(std::move(arg));
                break;
            }
            c.args.push_back(std::move(arg));
        }
    }
    return c;
}

Shown shown(const Tool& tool, const CommandLine& c) {
    switch (c.ask) {
        case Ask::HELP: return {false, std::string(tool.usage) + tool.help, DONE};
        case Ask::VERSION: return {false, std::string(tool.name) + " " REACHTAB_VERSION "\n", DONE};
        case Ask::USAGE_ERROR:
            return {
                true,
                std::string(tool.name) + ": " + c.error + "\nTry '" + tool.name + " --help' for more information.\n",
                TROUBLE};
        case Ask::RUN: break;
    }
    return {};
}

int show(const Shown& s) {
    std::FILE* f = s.on_error_stream ? stderr : stdout;
    std::fwrite(s.text.data(), 1, s.text.size(), f);
    // A failed flush turns `DONE` into `TROUBLE`, so that lost output does not pass as success;
    // any other status is kept.
    return std::fflush(f) == 0 || s.status != DONE ? s.status : TROUBLE;
}

}  // namespace reachtab::cli
