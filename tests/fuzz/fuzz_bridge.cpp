// The native bridge: the call string reads back to its name and parameter,
// and the Java side's answers (any UTF-16 text, null strings, any numbers)
// reach their slots on the main thread unchanged, their '@' lists split.
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzchecks::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzchecks::require(fuzzchecks::checkBridge(data, size));
}
