/*
 * Turns the result of a splice into the text a user reads, without printing any of it. outcome_of
 * puts blocks that could not be taken into the same Outcome form that splice_blocks returns, so
 * messages can word both. misplaced_files goes by the recognised kinds of the files alone and
 * answers with one line and a suggested command. messages joins the check's findings, the splice's
 * own findings and a closing part chosen by the status.
 */
#include "splice/messages.hpp"

#include <csignal>
#include <cstring>

#include "recognise/file_kind.hpp"

namespace reachtab::splice {

Outcome outcome_of(const Taken& taken, const NewBlocks& blocks) {
    Outcome o;
    // A read error is looked at first; taken.why is used only when there was none.
    if (taken.error != 0) {
        o.status = Status::TROUBLE;
        o.error = taken.error;
        o.error_file = blocks.file;
        o.trouble = format("cannot read %s: %s", blocks.file.c_str(), std::strerror(taken.error));
        return o;
    }
    o.status = Status::REFUSED;
    o.findings.push_back(taken.why);
    // What reachtab-check finds in the reach file up to the refusal tells why.
    if (blocks.from_reach_file) o.checked = check_blocks(blocks);
    return o;
}

// The first test that matches answers, so their order matters: a swap of both files is looked for
// before either is faulted alone, and the source is judged before the model input. A file of kind
// UNKNOWN is never complained of. Names in the prose stand as given, while those in the suggested
// command go through shell_word.
std::string misplaced_files(const std::string& model_input, const std::string& table_file,
                            const std::string& reach_file) {
    const bool reaches = !reach_file.empty();
    const std::string& source = reaches ? reach_file : table_file;
    const FileKind model = kind_of_file(model_input);
    if (source.empty())  // blocks of no file: only the model input can be out of place
        return model != FileKind::UNKNOWN && model != FileKind::MODEL_INPUT
                   ? format("%s is %s, not a model input", model_input.c_str(), kind_name(model))
                   : std::string();
    const FileKind from = kind_of_file(source);
    const std::string m = shell_word(model_input), s = shell_word(source);
    const char* what = reaches ? "a reach file" : "a table file";
    // The suggested flag follows the kind of the first file, not whether --reaches was given: with
    // reach file a and model input b, the command is "reachtab-splice b --reaches a".
    if (from == FileKind::MODEL_INPUT && (model == FileKind::REACH_FILE || model == FileKind::TABLE_FILE))
        return format("%s is %s and %s a model input: the model input comes first: reachtab-splice %s%s %s",
                      model_input.c_str(), kind_name(model), source.c_str(), s.c_str(),
                      model == FileKind::REACH_FILE ? " --reaches" : "", m.c_str());
    if (!reaches && from == FileKind::REACH_FILE)
        return format("%s is a reach file, not a table file: reachtab-splice %s --reaches %s", source.c_str(),
                      m.c_str(), s.c_str());
    if (reaches && from == FileKind::TABLE_FILE)
        return format("%s is a table file, not a reach file: reachtab-splice %s %s", source.c_str(), m.c_str(),
                      s.c_str());
    // A swap was answered above, so a model input here has no reach or table file to trade places
    // with, and the command shows a placeholder. The strings built for c_str() live until the
    // whole return expression ends, after format has read them.
    if (from == FileKind::CSV_TABLE || from == FileKind::MODEL_INPUT)
        return format("%s is %s, not %s: %s", source.c_str(), kind_name(from), what,
                      from == FileKind::CSV_TABLE
                          ? ("reachtab-lines -o reaches.txt " + s + " makes a reach file of it, then reachtab-splice " +
                             m + " --reaches reaches.txt")
                                .c_str()
                          : ("reachtab-splice " + m + (reaches ? " --reaches REACHFILE" : " TABLEFILE")).c_str());
    if (model != FileKind::UNKNOWN && model != FileKind::MODEL_INPUT)
        return format("%s is %s, not a model input: reachtab-splice MODELINPUT %s%s", model_input.c_str(),
                      kind_name(model), reaches ? "--reaches " : "", s.c_str());
    return {};
}

namespace {

// What stopped the splice, for its last line.
const char* interruption(int sig) {
    switch (sig) {
        case SIGTERM: return "terminated";
        case SIGHUP: return "hung up";
        case SIGQUIT: return "quit";
        default: return "interrupted";
    }
}

}  // namespace

std::string messages(const Outcome& o, const Options& options, const std::string& model_input, int came) {
    std::string out;
    for (const check::Finding& f : o.checked.findings) out += describe(o.checked, f) + "\n";
    // The check may count more findings than it keeps: with 120 counted and 100 kept, 20 are
    // announced as unlisted.
    const long unlisted = findings(o.checked) - static_cast<long>(o.checked.findings.size());
    if (unlisted > 0)
        out += format("reachtab-splice: %ld more finding%s not listed; reachtab-check %s lists them all\n", unlisted,
                      unlisted == 1 ? "" : "s", shell_word(o.checked.file).c_str());
    for (const Finding& f : o.findings) out += describe(f) + "\n";
    switch (o.status) {
        case Status::TROUBLE:
            out += "reachtab-splice: " + o.trouble + "\n" + model_input + ": nothing changed\n";
            break;
        case Status::REFUSED: out += model_input + ": nothing changed\n"; break;
        // o.signal is the signal that ended the splice; `came` is used only for a splice that
        // finished.
        case Status::INTERRUPTED:
            out +=
                std::string("reachtab-splice: ") + interruption(o.signal) + "; " + model_input + ": nothing changed\n";
            break;
        case Status::DONE:
        case Status::WARNINGS:
            out += summary(o, options) + "\n";
            // Too late to stop: the new file was already in place.
            if (came != 0)
                out += std::string("reachtab-splice: ") + interruption(came) + " once the new file was in place; " +
                       o.name + ": changed\n";
            break;
    }
    return out;
}

}  // namespace reachtab::splice
