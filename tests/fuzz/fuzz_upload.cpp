// The upload's reply: collected piece by piece up to its limit, a longer one
// cut and marked; what a finished upload posts is the text before the first '*'.
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzchecks::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzchecks::require(fuzzchecks::checkUpload(data, size));
}
