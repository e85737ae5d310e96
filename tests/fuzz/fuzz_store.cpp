// The settings store with any file content: it loads without failing, and
// keys and values of any bytes survive a flush and reload.
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzchecks::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzchecks::TempDir dir("fennory-fuzz-store-");
    return fuzzchecks::require(fuzzchecks::checkStore(data, size, dir.path));
}
