// eng::Config::loadFile with any file content: every "key=value" line is a
// setting, trimmed; comments and other lines are none.
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzchecks::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzchecks::TempDir dir("fennory-fuzz-config-");
    return fuzzchecks::require(fuzzchecks::checkConfig(data, size, dir.path));
}
