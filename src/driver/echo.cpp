/*
 * Writes the caption and the reach lines as records, each through a format compiled at build time,
 * since write_record takes it as a template argument.
 */
#include "driver/echo.hpp"

#include "common/formats.hpp"
#include "runtime/format.hpp"
#include "runtime/record_writer.hpp"
#include "runtime/units.hpp"

namespace reachtab {

namespace {
constexpr rt::Format CAPTION = rt::compile_format(formats::ECHO_CAPTION);
constexpr rt::Format REACH = rt::compile_format(formats::ECHO_LINE);
}  // namespace

void echo_caption() { rt::write_record<CAPTION>(rt::CONSOLE_OUT); }

void echo_reach(const ReachRecord& r, int unit) {
    // Values are matched to ECHO_LINE by position, so their order must change with it.
    rt::write_record<REACH>(unit, r.RCH, r.LENGTH, r.ELUP, r.ELDN, r.W1, r.W2, r.BKFH, r.SFP, r.NCH, r.NFP);
}

}  // namespace reachtab
