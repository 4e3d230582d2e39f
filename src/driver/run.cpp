#include "driver/run.hpp"

#include <string_view>

#include "driver/dialog.hpp"
#include "driver/echo.hpp"
#include "hydraulics/hydraulics.hpp"
#include "reach/reach_reader.hpp"
#include "runtime/units.hpp"
#include "table/table_writer.hpp"

namespace reachtab {

namespace {

// Reaches read ahead and computed together.
constexpr int BATCH = 32;

// True when reading the next reach line waits for nothing: the input buffer
// holds a whole line with a reach in it (behind blank lines, which the
// reader skips), or the reach file has ended. A batch is filled only so far,
// so a reach file fed a line at a time never holds back a block.
bool next_reach_at_hand(int unit) {
    if (rt::at_end(unit)) return true;
    std::string_view rest = rt::buffered_input(unit);
    for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(end + 1)) {
        std::string_view line = rest.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!is_blank_line(line)) return true;
    }
    return false;
}

}  // namespace

void run() {
    open_files(input, output);

    ReachRecord reaches[BATCH];
    ReachTable tables[BATCH];
    for (bool any = false;;) {
        // 1. Up to a batch of reaches, as far as the reach file has them at
        //    hand, and what the line after them does to the run.
        int n = 0, status = 0;
        RunStep step = RunStep::TABULATE;
        do {
            status = read_reach(input, reaches[n]);
            step = step_after_read(status, reaches[n], !any && n == 0);
            if (step != RunStep::TABULATE) break;
            ++n;
        } while (n < BATCH && next_reach_at_hand(input));
        // 2. Their echo and blocks, in order, as if each had been read,
        //    echoed and written before the next line.
        compute_tables(reaches, n, tables);
        for (int i = 0; i < n; ++i) {
            if (!any) echo_caption();
            any = true;
            echo_reach(reaches[i]);
            write_reach_block(output, tables[i]);
        }
        switch (step) {
            case RunStep::FAIL:
                // The report names the reach file's transfer, the last one
                // the run took before the blocks above were written.
                begin_reach_transfer(input);
                rt::fatal("fmt", status);
            case RunStep::END: return;
            case RunStep::TABULATE: break;
        }
    }
}

}  // namespace reachtab
