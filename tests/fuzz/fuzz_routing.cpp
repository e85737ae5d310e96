// HttpConnect::onconnectback with any reply body and tag, success or failure,
// the asking screen open or closed, another screen observing the same tag:
// the reply reaches the asking screen alone, once, unchanged; a failure
// shows one alert and runs the failure callback only while the screen lives.
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzchecks::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzchecks::require(fuzzchecks::checkRouting(data, size));
}
