/*
 * Decides which URLs may be fetched and strips credentials from URLs meant for logs. The fetch
 * rules and the URL loopback test share one libcurl parse, so both judge the same host. The log
 * routine works on the raw text instead and so also copes with text libcurl rejects. No state is
 * kept between calls.
 */
#include "engine/net/UrlPolicy.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace eng {
namespace net {

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

struct ParsedUrl {
    bool ok = false;
    std::string scheme;
    std::string host;
};

// Without flags libcurl refuses a URL that has no scheme or one it was not built for, so ok stays
// false for those.
ParsedUrl parse(const std::string& url) {
    ParsedUrl out;
    CURLU* h = curl_url();
    if (!h) return out;
    if (curl_url_set(h, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        if (curl_url_get(h, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(h, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
            out.ok = true;
            out.scheme = lower(scheme);
            out.host = host;
        }
        // Either pointer may still be null here, which curl_free accepts.
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(h);
    return out;
}

}  // namespace

bool isLoopbackHost(const std::string& hostIn) {
    std::string host = lower(hostIn);
    if (!host.empty() && host.back() == '.') host.pop_back();
    if (host == "localhost") return true;
    // libcurl hands out IPv6 hosts in brackets, which inet_pton rejects: [::1] becomes ::1.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) {
        if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
        if (IN6_IS_ADDR_V4MAPPED(&v6)) return v6.s6_addr[12] == 127;
    }
    return false;
}

std::string refusalFor(const std::string& url) {
    const ParsedUrl p = parse(url);
    if (!p.ok) return "malformed URL";
    if (p.scheme == "https") return {};
    if (p.scheme == "http") {
        if (isLoopbackHost(p.host)) return {};
        return "plain http refused for non-loopback host " + p.host + " (use https)";
    }
    return "unsupported URL scheme " + p.scheme;
}

bool urlIsLoopback(const std::string& url) {
    const ParsedUrl p = parse(url);
    return p.ok && isLoopbackHost(p.host);
}

std::string urlForLog(const std::string& url) {
    // The authority follows the first "//" (the start of a text without one)
    // and ends at the next '/', '?' or '#'; its user info ends at its last '@'.
    size_t start = 0;
    size_t end = url.find_first_of("/?#");
    if (end != std::string::npos && url.compare(end, 2, "//") == 0) {
        start = end + 2;
        end = url.find_first_of("/?#", start);
    }
    if (end == std::string::npos) end = url.size();
    const size_t at = url.rfind('@', end);
    if (at == std::string::npos || at < start || at >= end) return url;
    return url.substr(0, start) + url.substr(at + 1);
}

}  // namespace net
}  // namespace eng
