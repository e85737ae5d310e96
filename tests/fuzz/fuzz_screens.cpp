// Every screen against any replies (FuzzScreens.h): opened on the test
// harness, its requests answered from the input, tapped and its timers run,
// without a sanitizer report and without closing the scene below it.
#include "tests/fuzz/FuzzScreens.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzchecks::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string failure = fuzzscreens::checkScreens(data, size);
    fuzzchecks::quietLog();  // the harness put its own log sink back
    return fuzzchecks::require(failure);
}
