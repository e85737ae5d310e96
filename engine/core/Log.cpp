/*
 * Formats a message in full and hands it to the installed sink, or to standard output with a
 * newline when none is set, with one mutex guarding the sink.
 */
#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace eng {
namespace log {

namespace {
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
Sink& sinkRef() {
    static Sink s;
    return s;
}
}  // namespace

void setSink(Sink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    sinkRef() = std::move(sink);
}

void write(const std::string& line) {
    // The sink is copied under the lock and called outside it, so a sink may call setSink without
    // deadlock.
    Sink copy;
    {
        std::lock_guard<std::mutex> lock(sinkMutex());
        copy = sinkRef();
    }
    if (copy) {
        copy(line);
    } else {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
}

void debug(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    // Measuring the length uses up ap, so the formatting pass needs its own copy.
    va_list ap2;
    va_copy(ap2, ap);
    const int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string out;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt, ap2);
        out.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(ap2);
    write(out);
}

}  // namespace log
}  // namespace eng
