// reachtab: hydraulic function tables for stream reaches.
//
// Asks for a reach file and a table file, then writes one FTABLE block per
// reach and echoes every reach on the console. Every open file is closed at
// exit, also after an interrupt or a fatal I/O error.

#include "driver/run.hpp"
#include "runtime/units.hpp"

int main() {
    reachtab::rt::start_runtime();
    reachtab::run();
    return 0;
}
