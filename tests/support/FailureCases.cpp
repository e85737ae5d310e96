/*
 * Turns a row of the failure table into a scripted reply on the stub or, for a service that is
 * down, into a changed service URL. The same rows feed gtest's parameter generator, and one switch
 * supplies both the test names and the printed values. URL and time-out are written to the shared
 * eng::Config instance, so they outlast the call that set them.
 */
#include "tests/support/FailureCases.h"

#include <ostream>

#include "shell/HttpConnect.h"
#include "engine/platform/Config.h"

namespace stub {

// Written out by hand: a new enumerator runs in no default row until it is added here.
std::vector<Failure> allFailures() {
    return {Failure::ServiceDown, Failure::Http500, Failure::TimedOut,  Failure::Empty,
            Failure::Short,       Failure::Garbage, Failure::LateReply, Failure::DoubleTap};
}

::testing::internal::ParamGenerator<Failure> failureRows(std::vector<Failure> rows) {
    return ::testing::ValuesIn(rows);
}

std::string nameOf(Failure f) {
    switch (f) {
        case Failure::ServiceDown: return "ServiceDown";
        case Failure::Http500: return "Http500";
        case Failure::TimedOut: return "TimedOut";
        case Failure::Empty: return "Empty";
        case Failure::Short: return "Short";
        case Failure::Garbage: return "Garbage";
        case Failure::LateReply: return "LateReply";
        case Failure::DoubleTap: return "DoubleTap";
    }
    return "Unknown";
}

std::string failureName(const ::testing::TestParamInfo<Failure>& info) { return nameOf(info.param); }

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Failure.
void PrintTo(Failure f, std::ostream* os) { *os << nameOf(f); }

// Empty, Short and Garbage are not included: they arrive with status 200 and go wrong only when
// the reply is read.
bool isNetworkFailure(Failure f) {
    return f == Failure::ServiceDown || f == Failure::Http500 || f == Failure::TimedOut;
}

namespace {

// Bytes no reply parser expects: every byte value, separators and all.
std::string garbage() {
    std::string out;
    out.reserve(100 * 1024);
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    unsigned state = 12345;
    while (out.size() < 100 * 1024) {
        // Unsigned overflow wraps by definition. The byte is taken from bits 16 to 23, as the low
        // bits of such a generator repeat quickly.
        state = state * 1103515245u + 12345u;
        out.push_back(static_cast<char>((state >> 16) & 0xFF));
    }
    return out;
}

}  // namespace

void arrange(ServiceStub& service, Failure f, const std::string& script, const std::string& type,
             const Bodies& bodies) {
    switch (f) {
        case Failure::ServiceDown: {
            eng::Config::instance().set(HttpConnect::kServiceUrlKey, closedServiceUrl());
            HttpConnect::loadSettings();
            break;
        }
        case Failure::Http500: service.on(script, type, {500, "<html>server error</html>"}); break;
        // Answers after 1.5 + 1.0 = 2.5 seconds with the good body, so only the delay can make the
        // request fail.
        case Failure::TimedOut: service.on(script, type, {200, bodies.good, kShortServiceTimeout + 1.0}); break;
        case Failure::Empty: service.on(script, type, {200, ""}); break;
        case Failure::Short: service.on(script, type, {200, bodies.shortened}); break;
        case Failure::Garbage: service.on(script, type, {200, garbage()}); break;
        case Failure::LateReply: service.on(script, type, {200, bodies.good, kLateReplySeconds}); break;
        // Held a moment, so the second tap surely comes while the first is
        // pending, however slowly the test's taps run (an emulated build).
        case Failure::DoubleTap: service.on(script, type, {200, bodies.good, kDoubleTapReplySeconds}); break;
    }
}

void useShortServiceTimeout() {
    eng::Config::instance().set(HttpConnect::kTimeoutKey, std::to_string(kShortServiceTimeout));
}

std::string closedServiceUrl() {
    ServiceStub closed;
    // Read while the stub still runs; stopping it then leaves its port without a listener.
    const std::string url = closed.baseUrl();
    closed.stop();
    return url;
}

}  // namespace stub
