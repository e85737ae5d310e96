/*
 * Collects a transfer's reply under a byte cap enforced twice: libcurl refuses an announced length
 * above it, and the write callback stops a body that grows past it.
 */
#include "engine/net/ReplyLimit.h"

namespace eng::net {

size_t LimitedBody::write(void* bytes, size_t size, size_t count, void* user) {
    auto* body = static_cast<LimitedBody*>(user);
    const size_t n = size * count;
    // Subtracting from the limit keeps the check from wrapping. With limit 10 and 8 bytes held, a
    // piece of 2 fits and one of 3 aborts.
    if (body->limit != 0 && (body->data.size() > body->limit || n > body->limit - body->data.size())) {
        body->tooLarge = true;
        return 0;  // aborts the transfer
    }
    body->data.append(static_cast<const char*>(bytes), n);
    return n;
}

void LimitedBody::attachTo(CURL* easy) {
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    if (limit != 0) curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limit));
}

// A write error alone can have another cause, so the flag must confirm it.
bool LimitedBody::cut(CURLcode result) const {
    return result == CURLE_FILESIZE_EXCEEDED || (result == CURLE_WRITE_ERROR && tooLarge);
}

}  // namespace eng::net
