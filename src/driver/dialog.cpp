#include "driver/dialog.hpp"

#include <string>

#include "runtime/list_io.hpp"
#include "runtime/units.hpp"

namespace reachtab {

void open_files(int input, int output) {
    // Holds both answers in turn; an answer with no value leaves it as it was.
    std::string FNAME;
    do {
        rt::write_list_line(rt::CONSOLE_OUT, " ENTER INPUT FILENAME: ");
        rt::read_list_value(rt::CONSOLE_IN, FNAME);
    } while (rt::open_old(input, FNAME) != 0);

    for (;;) {
        rt::write_list_line(rt::CONSOLE_OUT, " ENTER OUTPUT FILENAME: ");
        rt::read_list_value(rt::CONSOLE_IN, FNAME);
        // An interrupted run leaves whole blocks only, from the first one on.
        if (rt::open_unknown(output, FNAME, rt::Keep::WHOLE_GROUPS) != 0) continue;
        // Writing the tables over the reach file would destroy it while it
        // is read, under whatever name it was given.
        if (!rt::same_file(input, output)) break;
        rt::close_unit(output);
    }
}

}  // namespace reachtab
