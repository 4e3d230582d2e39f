// What reachtab-splice refuses and warns of, each kind described once: its
// name as shown in brackets behind every message, its severity and what it
// means.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/rows.hpp"
#include "common/severity.hpp"
#include "common/text_format.hpp"

namespace reachtab::splice {

using reachtab::Severity;

enum class Kind : int {
    // The model input's FTABLES section.
    NO_SECTION,
    SECOND_SECTION,
    SECTION_NOT_CLOSED,
    STRAY_LINE,
    BLOCK_NOT_CLOSED,
    CLOSING_NUMBER,
    NO_NUMBER,
    NUMBER_TWICE,
    // The blocks to put in.
    CUT_BLOCK,
    NUMBER_STARS,
    REACH_LINE,
    NO_TABLES,
    UNSOUND_BLOCKS,
    // The change.
    WOULD_ADD,
    CHANGED_MEANWHILE,
    OTHER_SHAPE,
    OTHER_NAMES,
    FORCED,
    // Not a kind: the number of kinds. New kinds go above it.
    COUNT,
};
// The kinds by their own names, where the splice's code names them.
using enum Kind;

struct KindInfo {
    Kind kind;
    const char* name;  // as shown in brackets after each message
    Severity severity;
    const char* meaning;
};

// A refusal (ERROR) leaves the model input as it was; a warning goes with a
// change that is made. Adding a kind is a row here; the static_assert
// below refuses a kind without its row, or rows out of the order of the
// kinds.
inline constexpr KindInfo KINDS[] = {
    {NO_SECTION, "no-section", Severity::ERROR, "the model input has no FTABLES section"},
    {SECOND_SECTION, "second-section", Severity::ERROR, "a second FTABLES section"},
    {SECTION_NOT_CLOSED, "section-not-closed", Severity::ERROR, "an FTABLES section without its END FTABLES line"},
    {STRAY_LINE, "stray-line", Severity::ERROR, "a line between blocks that is no block, comment or blank line"},
    {BLOCK_NOT_CLOSED, "block-not-closed", Severity::ERROR, "a block without its END FTABLE line"},
    {CLOSING_NUMBER, "closing-number", Severity::ERROR, "a block closed with another number than it opened with"},
    {NO_NUMBER, "no-number", Severity::ERROR, "an FTABLE line without a block number"},
    {NUMBER_TWICE, "number-twice", Severity::ERROR, "a block number twice in one file"},
    {CUT_BLOCK, "cut-block", Severity::ERROR, "a table-file block that is not whole"},
    {NUMBER_STARS, "number-prints-stars", Severity::ERROR, "a block whose number prints as ****"},
    {REACH_LINE, "reach-line", Severity::ERROR, "a reach line reachtab stops at"},
    {NO_TABLES, "no-tables", Severity::ERROR, "no block to put in: reachtab writes none"},
    {UNSOUND_BLOCKS, "unsound-blocks", Severity::ERROR,
     "blocks reachtab-check finds unsound, kept out without --force"},
    {WOULD_ADD, "would-add", Severity::ERROR, "with --replace-only, a block the section lacks"},
    {CHANGED_MEANWHILE, "changed-meanwhile", Severity::ERROR, "the model input changed while it was spliced"},
    {OTHER_SHAPE, "other-shape", Severity::WARNING, "a replaced block of another length than reachtab's"},
    {OTHER_NAMES, "other-names", Severity::WARNING,
     "a model input with other names (hard links), which keep the old file"},
    {FORCED, "forced", Severity::WARNING, "blocks reachtab-check finds unsound, put in with --force"},
};

inline constexpr int KIND_COUNT = static_cast<int>(Kind::COUNT);
static_assert(rows_in_order(KINDS, &KindInfo::kind, KIND_COUNT), "KINDS holds one row per kind, in their order");

constexpr const KindInfo& info(Kind k) { return KINDS[static_cast<int>(k)]; }

// One refusal or warning, at a line of one of the files.
struct Finding {
    Kind kind;
    std::string file;
    long line = 0;
    int column = 1;
    std::string message;
};

inline bool is_error(const Finding& f) { return info(f.kind).severity == Severity::ERROR; }

// "FILE:LINE:COLUMN: error|warning: message [kind]", without a line end.
std::string describe(const Finding& f);

// Block numbers, sorted, with runs shortened: "1-38, 41".
std::string ranges(std::vector<std::int32_t> numbers);

}  // namespace reachtab::splice
