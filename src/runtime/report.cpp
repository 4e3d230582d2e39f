// The four-line report of a failed transfer, and what the runtime remembers
// of the transfers for it.
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "runtime/signals.hpp"
#include "runtime/unit_file.hpp"
#include "runtime/unit_table.hpp"
#include "runtime/units.hpp"

namespace reachtab::rt {

namespace {

// Keeps one record of the latest transfer and turns it into the text printed when the program ends
// on an error. begin_transfer has to run before the I/O it describes, because fatal reports
// whatever was stored last. The format is held as a view, so its characters must outlive the
// record.
struct Transfer {
    int unit = -1;
    bool reading = false;
    bool sequential = false;  // set by the first sequential transfer, kept after
    std::string_view format;
};
Transfer last;

}  // namespace

void begin_transfer(int unit, bool reading, Access access, std::string_view format) {
    last.unit = unit;
    last.reading = reading;
    if (access == Access::SEQUENTIAL) last.sequential = true;
    last.format = format;
}

// Changes the unit alone: a report after this still shows the direction and format of the transfer
// before.
void report_on_unit(int unit) { last.unit = unit; }

void fatal(const char* operation, int error) {
    std::string report = operation;
    report += ": ";
    // Tested ahead of the errno range, so this code never reaches strerror.
    if (error == END_OF_FILE) {
        report += "end of file";
    } else if (error < FIRST_RUNTIME_ERROR) {
        report += std::strerror(error);
    } else if (error == CANT_WRITE) {
        report += "can't write file";
    } else if (error == UNEXPECTED_CHARACTER) {
        report += "read unexpected character";
    } else {
        report += "error " + std::to_string(error);
    }
    report += "\napparent state: unit " + std::to_string(last.unit) + " ";
    // The range test guards the index; with unit still -1, before any transfer, the report says
    // "(unnamed)".
    if (last.unit >= 0 && last.unit <= MAX_UNIT && !units[last.unit].name.empty())
        report += "named " + units[last.unit].name + "\n";
    else
        report += "(unnamed)\n";
    report += "last format: ";
    report += last.format;
    report += "\nlately ";
    report += last.reading ? "reading " : "writing ";
    report += last.sequential ? "sequential " : "direct ";
    report += "formatted external IO\n";
    std::size_t done = 0;
    // Written before the units are closed, so the report does not wait on closing them.
    write_full(STDERR_FILENO, report.data(), report.size(), done);
    int failed = -1;
    close_every_unit(failed);
    end_abnormally();
}

}  // namespace reachtab::rt
