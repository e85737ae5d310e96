// PublicClass::UrlEncode of any bytes: only unreserved characters, '+' and
// %XY come out, and decoding gives the bytes back.
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzchecks::require(fuzzchecks::checkUrlEncode(data, size));
}
