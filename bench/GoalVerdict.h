#pragma once
// Whether a benchmark goal holds, from the runs it names. Plain code, no
// benchmark library: the programs' reporter feeds it, a test table pins it.
//
//   bench::RunFigure measured{true, false, "", 12.5};
//   bench::GoalVerdict v = bench::judge(&measured, nullptr, 16.7, false, false);
//   // v.state == bench::GoalState::Holds, v.value == 12.5
//
// A goal never drops out because its figure could not be had: a run that
// errored, a baseline of 0 or a figure that is no number MISSES, with the
// reason. Only a goal whose runs were left out on purpose (a benchmark
// filter) is not judged.
#include <cmath>
#include <string>

namespace bench {

// One run's figure, as the goal reads it (already scaled).
struct RunFigure {
    bool ran = false;      // the run was reported at all
    bool errored = false;  // it stopped with an error (SkipWithError)
    std::string error;     // its message
    double value = 0;
};

enum class GoalState { Holds, Misses, NotJudged };

struct GoalVerdict {
    GoalState state = GoalState::NotJudged;
    double value = 0;    // the figure compared with the limit (NaN when there is none)
    std::string reason;  // why it misses without a figure ("" otherwise)
};

// The verdict of a goal: measured (divided by baseline when one is named,
// i.e. non-null) at most `limit`, or at least it when `atLeast`. Runs that
// were not reported miss, unless the benchmarks were `filtered` (then the
// goal is not judged).
inline GoalVerdict judge(const RunFigure* measured, const RunFigure* baseline, double limit, bool atLeast,
                         bool filtered) {
    GoalVerdict v;
    v.value = std::nan("");
    auto missing = [&](const RunFigure* r, const char* what) {
        if (r && r->ran) return false;
        if (filtered) {
            v.state = GoalState::NotJudged;
        } else {
            v.state = GoalState::Misses;
            v.reason = std::string(what) + " did not run";
        }
        return true;
    };
    if (missing(measured, "the run")) return v;
    if (baseline && missing(baseline, "the baseline")) return v;
    v.state = GoalState::Misses;
    if (measured->errored) {
        v.reason = "error: " + measured->error;
        return v;
    }
    if (baseline && baseline->errored) {
        v.reason = "baseline error: " + baseline->error;
        return v;
    }
    double value = measured->value;
    if (baseline) {
        if (baseline->value == 0 || !std::isfinite(baseline->value)) {
            v.reason = "baseline is 0";
            return v;
        }
        value /= baseline->value;
    }
    if (!std::isfinite(value)) {
        v.reason = "no figure";
        return v;
    }
    v.value = value;
    v.state = (atLeast ? value >= limit : value <= limit) ? GoalState::Holds : GoalState::Misses;
    return v;
}

}  // namespace bench
