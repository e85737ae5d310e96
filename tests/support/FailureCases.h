#pragma once
// The one table of request failures every screen is tried against. A screen
// test lists the rows it covers, arranges each on the stub, then checks what
// the user sees:
//
//   class HomeFailures : public HomeTest, public ::testing::WithParamInterface<stub::Failure> {};
//   TEST_P(HomeFailures, VersionRequest) {
//       stub::useShortServiceTimeout();
//       stub::arrange(service, GetParam(), "fennory.aspx", "9", {"98*note*https://x/a.apk", "98"});
//       ... open the screen, run until it settles ...
//       if (stub::isNetworkFailure(GetParam())) EXPECT_EQ(h.messages().size(), 1u);
//   }
//   INSTANTIATE_TEST_SUITE_P(Rows, HomeFailures, stub::failureRows(), stub::failureName);
//
// LateReply and DoubleTap need the test's own steps (close the screen while
// the reply is delayed; tap twice before it comes): arrange() only scripts
// the reply for them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ServiceStub.h"

namespace stub {

enum class Failure {
    ServiceDown,  // nothing listens at the service URL
    Http500,      // status 500 with an error page
    TimedOut,     // no answer within the (shortened) service time-out
    Empty,        // status 200, empty body
    Short,        // status 200, a reply cut short (the case's short body)
    Garbage,      // status 200, 100 KB of bytes that are no reply
    LateReply,    // the good reply, delayed: it lands after the screen closed
    DoubleTap,    // the good reply; the test taps twice before it lands
};

// The bodies a case needs: the good reply and a cut-short one.
struct Bodies {
    std::string good;
    std::string shortened;
};

// Seconds the late reply waits, and the service time-out tests run with: far
// enough apart that a late reply never times out, even on a slow emulator.
constexpr double kLateReplySeconds = 0.4;
constexpr double kShortServiceTimeout = 1.5;
// Seconds the double-tap row's good reply is held, so both taps land first.
constexpr double kDoubleTapReplySeconds = 0.3;

// Every row, in the order above; or the rows a screen covers.
std::vector<Failure> allFailures();
::testing::internal::ParamGenerator<Failure> failureRows(std::vector<Failure> rows = allFailures());
// The row's name for test names ("ServiceDown", "Http500", ...).
std::string nameOf(Failure f);
std::string failureName(const ::testing::TestParamInfo<Failure>& info);
void PrintTo(Failure f, std::ostream* os);

// True for the rows where the transport fails (the network alert shows).
bool isNetworkFailure(Failure f);

// Scripts the stub's reply to POSTs of `script` with `type` for the row;
// ServiceDown points the app at a closed port (the stub itself keeps running
// for other scripts' cases). Call useShortServiceTimeout() first for TimedOut.
void arrange(ServiceStub& service, Failure f, const std::string& script, const std::string& type,
             const Bodies& bodies);

// The app's service time-out, shortened for this test (the "service-timeout"
// setting); undone by clearing the config.
void useShortServiceTimeout();
// The base URL of a port where nothing listens.
std::string closedServiceUrl();

}  // namespace stub
