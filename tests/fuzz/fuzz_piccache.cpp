// PublicClass::savePic with any picture paths and index file, in a sandbox
// directory: nothing outside the writable directory is written or deleted,
// and a save leaves at most 200 entries in the index.
#include "tests/fuzz/FuzzTarget.h"

namespace {

struct Sandbox {
    fuzzchecks::TempDir dir{"fennory-fuzz-piccache-"};
    fuzzchecks::PicCacheSandbox box{dir.path + "box"};
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzchecks::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Sandbox sandbox;
    return fuzzchecks::require(fuzzchecks::checkPicCache(data, size, sandbox.box));
}
