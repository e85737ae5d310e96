#pragma once
// A reply body collected under a byte limit: a transfer whose Content-Length
// says more, or whose bytes grow past the limit as they arrive, is aborted
// and reported as "reply too large". Used by the HTTP client and the upload.
#include <curl/curl.h>

#include <cstddef>
#include <string>

namespace eng::net {

constexpr const char* kReplyTooLarge = "reply too large";

struct LimitedBody {
    explicit LimitedBody(size_t limit) : limit(limit) {}
    std::string data;
    size_t limit;           // 0: no limit
    bool tooLarge = false;  // the limit cut the transfer

    // Sets the write callback and the Content-Length check on `easy`.
    void attachTo(CURL* easy);
    // The write callback: appends the piece to the LimitedBody at `user`, or
    // takes nothing (aborting the transfer) when it would pass the limit.
    static size_t write(void* bytes, size_t size, size_t count, void* user);
    // Whether `result` of the transfer was the limit's doing.
    bool cut(CURLcode result) const;
};

}  // namespace eng::net
