#pragma once
// Named notifications between objects. An observer is a (target, name) pair
// with a handler; a target that is gone is never called, even if it never
// removed itself. Observing the same (target, name) again keeps one
// registration (the newest handler).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace eng {

class NotificationCenter {
public:
    using Handler = std::function<void(const ObjectPtr& value)>;

    static NotificationCenter& instance();

    // The target must be shared-owned (made through a factory).
    void observe(Object* target, const std::string& name, Handler handler);
    // To every observer of the name registered when the post starts.
    void post(const std::string& name, const ObjectPtr& value = nullptr);
    // Only `target`'s observer of the name, or nobody. Gives whether it ran.
    bool postTo(const Object* target, const std::string& name, const ObjectPtr& value = nullptr);
    void remove(const Object* target, const std::string& name);
    void removeAll(const Object* target);
    bool observes(const Object* target, const std::string& name) const;
    size_t observerCount() const;
    void reset();

private:
    struct Entry {
        const Object* key;
        WeakObject target;
        std::string name;
        std::shared_ptr<Handler> handler;
        unsigned long long serial;
    };
    void prune();
    bool deliver(const Entry& e, const ObjectPtr& value);

    std::vector<Entry> entries_;
    unsigned long long serial_ = 0;
};

}  // namespace eng
