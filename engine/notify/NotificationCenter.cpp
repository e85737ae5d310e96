/*
 * Keeps a flat list of observers and calls the matching ones synchronously, in list order. post
 * copies its matches before running a handler, so handlers may observe, remove or post again;
 * deliver then checks each copy against the live list. Targets are held weakly, and the entries of
 * dead ones are pruned by observe, post and postTo. The list has no lock, so its callers must
 * share one thread or order their calls themselves.
 */
#include "engine/notify/NotificationCenter.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace eng {

NotificationCenter& NotificationCenter::instance() {
    static NotificationCenter c;
    return c;
}

void NotificationCenter::observe(Object* target, const std::string& name, Handler handler) {
    if (!target || !handler) return;
    WeakObject weak = weakOf(target);
    if (weak.expired()) {
        log::write("notify: observer for '" + name + "' is not shared-owned; ignored");
        return;
    }
    // Dead entries must go before the search: a new object can get a dead one's address, and the
    // key comparison would take the two for the same target.
    prune();
    auto h = std::make_shared<Handler>(std::move(handler));
    for (auto& e : entries_) {
        if (e.key == target && e.name == name) {
            // A repeat keeps its place and serial. The fresh handler pointer is what tells deliver
            // that a copied entry is out of date.
            e.handler = h;
            e.target = weak;
            return;
        }
    }
    entries_.push_back({target, weak, name, h, ++serial_});
}

bool NotificationCenter::deliver(const Entry& e, const ObjectPtr& value) {
    // The locked pointer holds the target until the handler returns, even if the handler drops the
    // last other reference.
    auto alive = e.target.lock();
    if (!alive) return false;
    // Still registered? An earlier handler of this post may have removed it.
    const bool present = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& x) {
        // The serial rejects an observer removed and registered again during the post; the handler
        // pointer rejects one whose handler was replaced meanwhile.
        return x.serial == e.serial && x.handler == e.handler;
    });
    if (!present) return false;
    auto handler = e.handler;  // keeps the function alive while it runs
    (*handler)(value);
    return true;
}

void NotificationCenter::post(const std::string& name, const ObjectPtr& value) {
    std::vector<Entry> snapshot;
    for (const auto& e : entries_)
        if (e.name == name) snapshot.push_back(e);
    for (const auto& e : snapshot) deliver(e, value);
    prune();
}

bool NotificationCenter::postTo(const Object* target, const std::string& name, const ObjectPtr& value) {
    if (!target) return false;
    prune();
    for (const auto& e : entries_) {
        if (e.key == target && e.name == name) {
            // The handler may add or remove entries, which moves or destroys the vector's
            // elements, so deliver works on a copy.
            Entry copy = e;
            const bool ran = deliver(copy, value);
            prune();
            return ran;
        }
    }
    return false;
}

void NotificationCenter::remove(const Object* target, const std::string& name) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) { return e.key == target && e.name == name; }),
                   entries_.end());
}

void NotificationCenter::removeAll(const Object* target) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) { return e.key == target; }),
                   entries_.end());
}

bool NotificationCenter::observes(const Object* target, const std::string& name) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        // A dead target's entry stays until the next prune, and this const query can only skip it.
        return e.key == target && e.name == name && !e.target.expired();
    });
}

size_t NotificationCenter::observerCount() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [](const Entry& e) { return !e.target.expired(); }));
}

void NotificationCenter::prune() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry& e) { return e.target.expired(); }),
                   entries_.end());
}

void NotificationCenter::reset() { entries_.clear(); }

}  // namespace eng
