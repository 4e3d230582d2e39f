#include "table/table_writer.hpp"

#include "common/formats.hpp"
#include "runtime/formatted.hpp"
#include "runtime/units.hpp"

namespace reachtab {

namespace {
constexpr rt::Format OPENING = rt::compile_format(formats::F2000);
constexpr rt::Format COUNTS = rt::compile_format(formats::F2010);
constexpr rt::Format ROW = rt::compile_format(formats::F2020);
constexpr rt::Format COUNTS_CAPTION = rt::compile_format(formats::F2030);
constexpr rt::Format CLOSING = rt::compile_format(formats::F2040);
constexpr rt::Format COLUMN_CAPTIONS = rt::compile_format(formats::F2050);
constexpr rt::Format COLUMN_UNITS = rt::compile_format(formats::F2060);
constexpr rt::Format ZERO_ROW = rt::compile_format(formats::F2070);
}  // namespace

void write_reach_block(int unit, const ReachTable& table) {
    using rt::real_value;
    rt::write_record(unit, OPENING, {rt::int_value(table.RCH)});
    rt::write_record(unit, COUNTS_CAPTION, {});
    rt::write_record(unit, COUNTS, {rt::int_value(NROWS)});
    rt::write_record(unit, COLUMN_CAPTIONS, {});
    rt::write_record(unit, COLUMN_UNITS, {});
    rt::write_record(unit, ZERO_ROW, {});
    for (const TableRow& row : table.rows)
        rt::write_record(unit, ROW,
                         {real_value(row.DEPTH), real_value(row.AREA), real_value(row.VOLUME),
                          real_value(row.DISCH), real_value(row.FLO_THRU)});
    rt::write_record(unit, CLOSING, {rt::int_value(table.RCH)});
    // A run interrupted half-way through a block leaves none of it behind.
    rt::end_group(unit);
}

}  // namespace reachtab
