#pragma once
// Which URLs the HTTP client may fetch: https anywhere (certificates checked),
// plain http only on this machine's loopback addresses.
#include <string>

namespace eng {
namespace net {

// "localhost" (any case, a trailing dot allowed), 127.0.0.0/8, ::1 (with or
// without brackets) and IPv4-mapped loopback.
bool isLoopbackHost(const std::string& host);
// Empty when the URL may be fetched, else the reason it may not.
std::string refusalFor(const std::string& url);
// Whether the URL's host is a loopback host (false for unparsable URLs).
bool urlIsLoopback(const std::string& url);
// The URL as it may be logged: without the user info ("user:password@") of
// its authority; the rest unchanged, text that is no URL included.
std::string urlForLog(const std::string& url);

}  // namespace net
}  // namespace eng
