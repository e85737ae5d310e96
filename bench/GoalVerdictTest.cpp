// The verdict of a benchmark goal: every way a figure can be missing makes
// the goal miss (or, for runs filtered out, leaves it unjudged); a figure
// is compared with its limit either way round.
#include "bench/GoalVerdict.h"

#include <gtest/gtest.h>

namespace {

using bench::GoalState;
using bench::RunFigure;

const RunFigure kNone{};
RunFigure ran(double value) { return RunFigure{true, false, "", value}; }
RunFigure errored(const char* message) { return RunFigure{true, true, message, 0}; }

struct Case {
    const char* name;
    RunFigure measured;
    bool withBaseline;
    RunFigure baseline;
    double limit;
    bool atLeast;
    bool filtered;
    GoalState state;
    double value;        // checked when the goal has a figure
    const char* reason;  // "" when it has one
};

class GoalVerdictTest : public ::testing::TestWithParam<Case> {};

TEST_P(GoalVerdictTest, Judges) {
    const Case& c = GetParam();
    const bench::GoalVerdict v =
        bench::judge(&c.measured, c.withBaseline ? &c.baseline : nullptr, c.limit, c.atLeast, c.filtered);
    EXPECT_EQ(v.state, c.state);
    EXPECT_EQ(v.reason, c.reason);
    if (*c.reason == 0 && c.state != GoalState::NotJudged) {
        EXPECT_DOUBLE_EQ(v.value, c.value);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Goals, GoalVerdictTest,
    ::testing::Values(
        Case{"UnderTheLimitHolds", ran(12.5), false, kNone, 16.7, false, false, GoalState::Holds, 12.5, ""},
        Case{"AtTheLimitHolds", ran(16.7), false, kNone, 16.7, false, false, GoalState::Holds, 16.7, ""},
        Case{"OverTheLimitMisses", ran(95), false, kNone, 16.7, false, false, GoalState::Misses, 95, ""},
        Case{"RatioToBaselineHolds", ran(3), true, ran(2), 1.6, false, false, GoalState::Holds, 1.5, ""},
        Case{"RatioToBaselineMisses", ran(4), true, ran(2), 1.6, false, false, GoalState::Misses, 2, ""},
        Case{"AtLeastBelowMisses", ran(0.2), true, ran(1), 0.5, true, false, GoalState::Misses, 0.2, ""},
        Case{"AtLeastAboveHolds", ran(0.6), true, ran(1), 0.5, true, false, GoalState::Holds, 0.6, ""},
        Case{"ErroredRunMisses", errored("cached pictures not drawn"), false, kNone, 16.7, false, false,
             GoalState::Misses, 0, "error: cached pictures not drawn"},
        Case{"ErroredRunMissesEvenFiltered", errored("x"), false, kNone, 16.7, false, true, GoalState::Misses, 0,
             "error: x"},
        Case{"ErroredBaselineMisses", ran(1), true, errored("y"), 2, false, false, GoalState::Misses, 0,
             "baseline error: y"},
        Case{"ZeroBaselineMisses", ran(1), true, ran(0), 2, false, false, GoalState::Misses, 0, "baseline is 0"},
        Case{"NoNumberMisses", ran(std::nan("")), false, kNone, 2, false, false, GoalState::Misses, 0,
             "no figure"},
        Case{"AbsentRunMisses", kNone, false, kNone, 2, false, false, GoalState::Misses, 0, "the run did not run"},
        Case{"AbsentBaselineMisses", ran(1), true, kNone, 2, false, false, GoalState::Misses, 0,
             "the baseline did not run"},
        Case{"FilteredOutIsNotJudged", kNone, false, kNone, 2, false, true, GoalState::NotJudged, 0, ""},
        Case{"FilteredOutBaselineIsNotJudged", ran(1), true, kNone, 2, false, true, GoalState::NotJudged, 0, ""}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
