#include "reach/reach_reader.hpp"

#include "common/formats.hpp"
#include "runtime/formatted.hpp"

namespace reachtab {

namespace {
constexpr rt::Format REACH_LINE = rt::compile_format(formats::F1000);
}

int read_reach(int unit, ReachRecord& reach) {
    using rt::real_target;
    return rt::read_record(unit, REACH_LINE,
                           {rt::int_target(reach.RCH), real_target(reach.LENGTH), real_target(reach.ELUP),
                            real_target(reach.ELDN), real_target(reach.W1), real_target(reach.W2),
                            real_target(reach.BKFH), real_target(reach.SFP), real_target(reach.NCH),
                            real_target(reach.NFP)});
}

}  // namespace reachtab
