#pragma once
// Work handed to the main thread. Any thread may post; the frame loop runs
// the posted functions in order, once per frame, on the main thread.
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class MainQueue {
public:
    static MainQueue& instance();

    // Thread-safe.
    void post(std::function<void()> fn);
    // Runs everything posted before the call, in order. Work posted while
    // draining waits for the next drain. Main thread only.
    void drain();
    size_t pending() const;
    // Drops everything pending (test reset).
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> items_;
};

}  // namespace eng
