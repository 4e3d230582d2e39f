#include "driver/echo.hpp"

#include "common/formats.hpp"
#include "runtime/formatted.hpp"
#include "runtime/units.hpp"

namespace reachtab {

namespace {
constexpr rt::Format CAPTION = rt::compile_format(formats::F2080);
constexpr rt::Format REACH = rt::compile_format(formats::F2090);
}  // namespace

void echo_caption() { rt::write_record(rt::CONSOLE_OUT, CAPTION, {}); }

void echo_reach(const ReachRecord& r) {
    using rt::real_value;
    rt::write_record(rt::CONSOLE_OUT, REACH,
                     {rt::int_value(r.RCH), real_value(r.LENGTH), real_value(r.ELUP), real_value(r.ELDN),
                      real_value(r.W1), real_value(r.W2), real_value(r.BKFH), real_value(r.SFP),
                      real_value(r.NCH), real_value(r.NFP)});
}

}  // namespace reachtab
