#include "driver/run.hpp"

#include "driver/dialog.hpp"
#include "driver/echo.hpp"
#include "hydraulics/hydraulics.hpp"
#include "reach/reach_reader.hpp"
#include "runtime/units.hpp"
#include "table/table_writer.hpp"

namespace reachtab {

void run() {
    open_files(input, output);

    ReachRecord reach;
    for (bool first = true;; first = false) {
        const int status = read_reach(input, reach);
        switch (step_after_read(status, reach, first)) {
            case RunStep::FAIL: rt::fatal("fmt", status);
            case RunStep::END: return;
            case RunStep::TABULATE: break;
        }
        if (first) echo_caption();
        echo_reach(reach);
        write_reach_block(output, compute_table(reach));
    }
}

}  // namespace reachtab
