#include "splice/messages.hpp"

#include <cstring>

namespace reachtab::splice {

Outcome outcome_of(const Taken& taken, const std::string& source) {
    Outcome o;
    if (taken.error != 0) {
        o.status = Status::TROUBLE;
        o.error = taken.error;
        o.error_file = source;
        o.trouble = format("cannot read %s: %s", source.c_str(), std::strerror(taken.error));
    } else {
        o.status = Status::REFUSED;
        o.findings.push_back(taken.why);
    }
    return o;
}

std::string messages(const Outcome& o, const Options& options, const std::string& model_input) {
    std::string out;
    for (const check::Finding& f : o.checked.findings) out += describe(o.checked, f) + "\n";
    const long unlisted = findings(o.checked) - static_cast<long>(o.checked.findings.size());
    if (unlisted > 0)
        out += format("reachtab-splice: %ld more findings not listed; reachtab-check %s lists them all\n", unlisted,
                      o.checked.file.c_str());
    for (const Finding& f : o.findings) out += describe(f) + "\n";
    switch (o.status) {
        case Status::TROUBLE:
            out += "reachtab-splice: " + o.trouble + "\n" + model_input + ": nothing changed\n";
            break;
        case Status::REFUSED: out += model_input + ": nothing changed\n"; break;
        case Status::INTERRUPTED: out += "reachtab-splice: interrupted; " + model_input + ": nothing changed\n"; break;
        case Status::DONE:
        case Status::WARNINGS: out += summary(o, options) + "\n"; break;
    }
    return out;
}

}  // namespace reachtab::splice
