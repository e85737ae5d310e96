#pragma once
// A tap on the calls the app makes into the phone's native side (payment,
// maps, dialler...). The bridge reports each call here; whoever watches
// (the headless runner, a test recorder) sets the observer. Never pass
// secrets in the description.
#include <functional>
#include <string>

namespace eng {
namespace nativecalls {

using Observer = std::function<void(const std::string& call)>;

inline Observer& observer() {
    static Observer o;
    return o;
}

// Replaces the observer; an empty one stops watching.
inline void setObserver(Observer o) { observer() = std::move(o); }

// Reports one native call, e.g. "callPhone 4001234567".
inline void report(const std::string& call) {
    if (observer()) observer()(call);
}

}  // namespace nativecalls
}  // namespace eng
