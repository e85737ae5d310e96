/*
 * Collects functions under a mutex and runs them in batches on the draining thread.
 */
#include "engine/core/MainQueue.h"

namespace eng {

MainQueue& MainQueue::instance() {
    static MainQueue q;
    return q;
}

void MainQueue::post(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(mutex_);
    items_.push_back(std::move(fn));
}

void MainQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The lock covers only the swap, so a running function can call post without deadlocking
        // on the mutex.
        batch.swap(items_);
    }
    for (auto& fn : batch) fn();
}

size_t MainQueue::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return items_.size();
}

void MainQueue::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    items_.clear();
}

}  // namespace eng
