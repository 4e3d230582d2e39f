#include "reach/reach_reader.hpp"

#include <initializer_list>

#include "common/formats.hpp"
#include "runtime/formatted.hpp"

namespace reachtab {

namespace {

constexpr rt::Format REACH_LINE = rt::compile_reading_format(formats::REACH_LINE);

// Hands the ten fields of a reach, in the order of a reach line, to a
// reading transfer.
template <class Transfer>
int into_fields(ReachRecord& reach, Transfer transfer) {
    using rt::real_target;
    return transfer({rt::int_target(reach.RCH), real_target(reach.LENGTH), real_target(reach.ELUP),
                     real_target(reach.ELDN), real_target(reach.W1), real_target(reach.W2),
                     real_target(reach.BKFH), real_target(reach.SFP), real_target(reach.NCH),
                     real_target(reach.NFP)});
}

}  // namespace

int read_reach(int unit, ReachRecord& reach) {
    return into_fields(reach, [unit](std::initializer_list<rt::Target> fields) {
        return rt::read_record(unit, REACH_LINE, fields);
    });
}

int convert_reach_line(std::string_view line, ReachRecord& reach) {
    return into_fields(reach, [line](std::initializer_list<rt::Target> fields) {
        return rt::convert_record(line, REACH_LINE, fields);
    });
}

}  // namespace reachtab
