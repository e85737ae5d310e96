// PublicClass::split with any text and separator (up to eight bytes, so
// multi-byte UTF-8 separators too): the pieces are those of a plain
// left-to-right search, join back to the text, and number occurrences + 1.
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzchecks::require(fuzzchecks::checkSplit(data, size));
}
