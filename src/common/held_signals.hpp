// Interrupt, termination, hang-up and quit held off while a new file is
// written and takes its name, and a file-size limit made a failing write.
//
// A held signal whose action is the default one is caught and noted, in
// whichever thread it lands; one that is ignored stays ignored, and one the
// program handles itself (the Python interpreter's interrupt) is left to its
// handler. When the last hold ends, the actions are put back and a signal
// that came meanwhile takes effect, unless the holder takes it over to say
// what happened first (`let_go(false)`). Holds nest, across threads too: the
// actions change only with the first and the last.
#pragma once

namespace reachtab {

class HeldSignals {
public:
    HeldSignals();
    ~HeldSignals() { let_go(true); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

    // The first held signal that came, or 0.
    int came() const;

    // Ends the hold. With `take_effect`, a signal that came is raised once
    // the actions are back; else it is only returned. The signal, or 0.
    int let_go(bool take_effect);

private:
    bool holding_ = true;
};

}  // namespace reachtab
