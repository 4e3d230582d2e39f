// What reachtab-splice refuses and warns of: one kind per finding, each
// with the name shown in brackets after its message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/text_format.hpp"

namespace reachtab::splice {

enum class Severity : std::uint8_t { ERROR, WARNING };

// X(KIND, "name", severity, meaning): a refusal (ERROR) leaves the model input as
// it was; a warning goes with a change that is made.
#define REACHTAB_SPLICE_FINDINGS(X)                                                                             \
    X(NO_SECTION, "no-section", ERROR, "the model input has no FTABLES section")                                \
    X(SECOND_SECTION, "second-section", ERROR, "a second FTABLES section")                                      \
    X(SECTION_NOT_CLOSED, "section-not-closed", ERROR, "an FTABLES section without its END FTABLES line")       \
    X(STRAY_LINE, "stray-line", ERROR, "a line between blocks that is no block, comment or blank line")         \
    X(BLOCK_NOT_CLOSED, "block-not-closed", ERROR, "a block without its END FTABLE line")                       \
    X(CLOSING_NUMBER, "closing-number", ERROR, "a block closed with another number than it opened with")        \
    X(NO_NUMBER, "no-number", ERROR, "an FTABLE line without a block number")                                   \
    X(NUMBER_TWICE, "number-twice", ERROR, "a block number twice in one file")                                  \
    X(CUT_BLOCK, "cut-block", ERROR, "a table-file block that is not whole")                                    \
    X(NUMBER_STARS, "number-prints-stars", ERROR, "a block whose number prints as ****")                        \
    X(REACH_LINE, "reach-line", ERROR, "a reach line reachtab stops at")                                        \
    X(NO_TABLES, "no-tables", ERROR, "no block to put in: reachtab writes none")                                \
    X(WOULD_ADD, "would-add", ERROR, "with --replace-only, a block the section lacks")                          \
    X(CHANGED_MEANWHILE, "changed-meanwhile", ERROR, "the model input changed while it was spliced")            \
    X(UNSOUND_BLOCKS, "unsound-blocks", ERROR, "blocks reachtab-check finds unsound, kept out without --force") \
    X(FORCED, "forced", WARNING, "blocks reachtab-check finds unsound, put in with --force")                    \
    X(OTHER_SHAPE, "other-shape", WARNING, "a replaced block of another length than reachtab's")                \
    X(OTHER_NAMES, "other-names", WARNING, "a model input with other names (hard links), which keep the old file")

enum Kind : int {
#define REACHTAB_SPLICE_KIND(kind, name, severity, meaning) kind,
    REACHTAB_SPLICE_FINDINGS(REACHTAB_SPLICE_KIND)
#undef REACHTAB_SPLICE_KIND
        KIND_COUNT
};

struct KindInfo {
    const char* name;  // as shown in brackets after each message
    Severity severity;
    const char* meaning;
};

inline constexpr KindInfo KINDS[KIND_COUNT] = {
#define REACHTAB_SPLICE_KIND(kind, name, severity, meaning) {name, Severity::severity, meaning},
    REACHTAB_SPLICE_FINDINGS(REACHTAB_SPLICE_KIND)
#undef REACHTAB_SPLICE_KIND
};

// One refusal or warning, at a line of one of the files.
struct Finding {
    Kind kind;
    std::string file;
    long line = 0;
    int column = 1;
    std::string message;
};

inline bool is_error(const Finding& f) { return KINDS[f.kind].severity == Severity::ERROR; }

// "FILE:LINE:COLUMN: error|warning: message [kind]", without a line end.
std::string describe(const Finding& f);

// Block numbers, sorted, with runs shortened: "1-38, 41".
std::string ranges(std::vector<std::int32_t> numbers);

}  // namespace reachtab::splice
