#pragma once
// Debug log. Lines go to a replaceable sink: standard output on the desktop,
// a recorder in tests. Never log secrets: request bodies, replies, passwords.
#include <functional>
#include <string>

namespace eng {

namespace log {

using Sink = std::function<void(const std::string& line)>;

// Replaces the sink; an empty sink restores standard output.
void setSink(Sink sink);
void write(const std::string& line);
// printf-style formatting.
void debug(const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

}  // namespace log

}  // namespace eng
