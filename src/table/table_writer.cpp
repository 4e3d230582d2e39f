#include "table/table_writer.hpp"

#include "common/formats.hpp"
#include "runtime/record_writer.hpp"
#include "runtime/units.hpp"

namespace reachtab {

namespace {
constexpr rt::Format OPENING = rt::compile_format(formats::BLOCK_OPENING);
constexpr rt::Format COUNTS_CAPTION = rt::compile_format(formats::COUNTS_CAPTION);
constexpr rt::Format COUNTS = rt::compile_format(formats::COUNTS);
constexpr rt::Format COLUMN_CAPTIONS = rt::compile_format(formats::COLUMN_CAPTIONS);
constexpr rt::Format COLUMN_UNITS = rt::compile_format(formats::COLUMN_UNITS);
constexpr rt::Format ZERO_ROW = rt::compile_format(formats::ZERO_ROW);
constexpr rt::Format ROW = rt::compile_format(formats::TABLE_ROW);
constexpr rt::Format CLOSING = rt::compile_format(formats::BLOCK_CLOSING);
}  // namespace

void write_reach_block(int unit, const ReachTable& table) {
    rt::write_record<OPENING>(unit, table.RCH);
    rt::write_record<COUNTS_CAPTION>(unit);
    rt::write_record<COUNTS>(unit, NROWS);
    rt::write_record<COLUMN_CAPTIONS>(unit);
    rt::write_record<COLUMN_UNITS>(unit);
    rt::write_record<ZERO_ROW>(unit);
    for (const TableRow& row : table.rows)
        rt::write_record<ROW>(unit, row.DEPTH, row.AREA, row.VOLUME, row.DISCH, row.FLO_THRU);
    rt::write_record<CLOSING>(unit, table.RCH);
    // A run interrupted half-way through a block leaves none of it behind.
    rt::end_group(unit);
}

}  // namespace reachtab
