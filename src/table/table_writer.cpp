#include "table/table_writer.hpp"

#include <cstddef>
#include <utility>

#include "hydraulics/lanes.hpp"
#include "runtime/record_writer.hpp"
#include "runtime/units.hpp"
#include "table/columns.hpp"
#include "table/row_lanes.hpp"

namespace reachtab {

namespace {

// Where a block's records go: a runtime unit, or memory.
struct ToUnit {
    int unit;
    template <const rt::Format& F, class... V>
    void put(V... values) {
        rt::write_record<F>(unit, values...);
    }
};

struct ToMemory {
    char* at;
    template <const rt::Format& F, class... V>
    void put(V... values) {
        rt::lay_out<F>(at, values...);
        at += F.max_chars;
    }
};

// Memory, the row records' fields left for the row lanes: a row record (a
// record of the row's format text) is only its line end here, and the first
// one's place is kept.
struct ToMemoryRowsInLanes {
    char* at;
    char* first_row = nullptr;
    template <const rt::Format& F, class... V>
    void put(V... values) {
        if constexpr (F.text == block::ROW.text) {
            if (first_row == nullptr) first_row = at;
            at[F.max_chars - 1] = '\n';
        } else {
            rt::lay_out<F>(at, values...);
        }
        at += F.max_chars;
    }
};
static_assert(rt::LAYOUT<block::ROW>.fields_fill_line, "a row record's fields take every column but the line end");

// Whether a block's row fields go through the row lanes: where the
// processor takes AVX2, unless the build names the lanes (REACHTAB_LANES:
// only avx2 takes them).
bool rows_in_lanes() {
#if defined(REACHTAB_LANES_SCALAR) || defined(REACHTAB_LANES_SSE2)
    return false;
#elif defined(REACHTAB_LANES_AVX2)
    return row_lanes::built();
#else
    static const bool avx2 = row_lanes::built() && hydraulics::avx2_available();
    return avx2;
#endif
}

// A row record: the row's columns in order.
template <class Sink, std::size_t... C>
void put_row(Sink& s, const TableRow& row, std::index_sequence<C...>) {
    s.template put<block::ROW>(row.*COLUMNS[C].value...);
}

// The one description of a block's records and their values, for both.
template <class Sink>
void put_block(Sink& s, const ReachTable& table) {
    using namespace block;
    s.template put<OPENING>(table.RCH);
    s.template put<COUNTS_CAPTION>();
    s.template put<COUNTS>(NROWS);
    s.template put<COLUMN_CAPTIONS>();
    s.template put<COLUMN_UNITS>();
    s.template put<ZERO_ROW>();
    for (const TableRow& row : table.rows) put_row(s, row, std::make_index_sequence<COLUMN_COUNT>{});
    s.template put<CLOSING>(table.RCH);
}

}  // namespace

void write_reach_block(int unit, const ReachTable& table) {
    if (rt::has_room(unit, BLOCK_CHARS)) {
        // The whole block in place in the unit's buffer, as one record.
        // Nothing is written out on the way, so no transfer can fail in it:
        // the report's format is the opening's before it and the closing's
        // after, as when the records go one by one.
        rt::begin_transfer(unit, false, rt::Access::SEQUENTIAL, block::OPENING.text);
        char* const at = rt::begin_record(unit, static_cast<int>(BLOCK_CHARS));
        render_block(table, at);
        rt::end_record(unit, static_cast<int>(BLOCK_CHARS));
        rt::begin_transfer(unit, false, rt::Access::SEQUENTIAL, block::CLOSING.text);
    } else {
        // A block that makes the buffer go out (once a buffer-full), or a
        // unit that cannot take it: record by record, so that a failing
        // write is reported on the record it failed at.
        ToUnit s{unit};
        put_block(s, table);
    }
    // A run interrupted half-way through a block leaves none of it behind.
    rt::end_group(unit);
}

std::size_t render_block(const ReachTable& table, char* out) {
    if (!rows_in_lanes()) return render_block_one_by_one(table, out);
    ToMemoryRowsInLanes s{out};
    put_block(s, table);
    row_lanes::lay_out_rows(table, s.first_row);
    return static_cast<std::size_t>(s.at - out);
}

std::size_t render_block_one_by_one(const ReachTable& table, char* out) {
    ToMemory s{out};
    put_block(s, table);
    return static_cast<std::size_t>(s.at - out);
}

static_assert(BLOCK_LINES == 26, "a block is 26 lines: 25 records and the empty line behind the last");

}  // namespace reachtab
