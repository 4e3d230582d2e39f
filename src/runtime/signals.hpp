// What happens when a signal ends the run: an interrupt (SIGINT), a
// termination request (SIGTERM), a floating-point trap (SIGFPE) or an abort
// (SIGABRT) from outside the fatal-error path.
//
// The handler writes the signal's name on the error stream, puts the kept
// records of every open unit in its file, cuts a regular file behind them,
// and ends the process: with status 1 after SIGINT and SIGTERM, through
// SIGABRT after the others. What a unit keeps is fixed when it is opened:
// every complete record, or whole groups only (the table file, whose groups
// are the reaches' blocks), so that an unfinished group never stays behind,
// the first one included.
//
// What the handler reads of a unit, the rules that make reading it from a
// handler safe, and the invariant of its counts that keeps an unfinished
// group out of the file stand at UnitFile (unit_file.hpp), beside the
// functions that change a unit and keep them.
#pragma once

#include <signal.h>

#include <csignal>

namespace reachtab::rt {

// Installs the handlers; an interrupt that was ignored when the program
// started (a background job) stays ignored. Called once, at start-up.
void install_signal_handlers();

// Keeps the handlers out while a unit's counts and buffer change together.
// Not common/held_signals: that one notes a signal and lets it act once a
// new file is whole; here reachtab's own handlers are the contract (they put
// the kept records in place and end the run with their status), so a
// signal is only delayed past the few instructions of a change, then
// handled as ever.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t saved_;
};

// Ends the run through SIGABRT without passing through the handler again.
[[noreturn]] void end_abnormally();

}  // namespace reachtab::rt
