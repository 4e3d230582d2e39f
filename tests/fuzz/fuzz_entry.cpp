// The libFuzzer entry of one fuzz binary: REACHTAB_FUZZ_CHECK names the check
// it runs. A fault is printed and ends the run with an abort, which libFuzzer
// reports as a crash and saves the input that caused it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/checks.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string fault = reachtab::fuzz::REACHTAB_FUZZ_CHECK(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "fault: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
