// The card builders (CreateOneCaiPin2, CreateOneCaiPin3, CreateOneShangjia)
// with any record, tag, position and clip: the card is built, drawn and
// tapped without a sanitizer report, and its parts hand only the record's ids.
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzchecks::CardWorld* world = [] {
        auto* w = new fuzzchecks::CardWorld();  // lives for the whole run
        fuzzchecks::quietLog();
        return w;
    }();
    return fuzzchecks::require(fuzzchecks::checkCards(data, size, *world));
}
