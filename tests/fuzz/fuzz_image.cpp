// eng::Image::decode with any bytes, the picture limits in force: it never
// allocates beyond what the limits allow, and what decodes is the size its
// header claims, within the limits, its pixels complete.
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzchecks::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzchecks::require(fuzzchecks::checkImage(data, size));
}
