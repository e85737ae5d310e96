#pragma once
// Routes touches and keys to the listeners of the running scene, asked in
// drawing order from the top. Only visible nodes (with all ancestors) take
// part. Handlers may remove any node or change scenes.
#include <functional>
#include <memory>
#include <vector>

#include "engine/input/Touch.h"

namespace eng {

class Node;

class TouchDispatcher {
public:
    static TouchDispatcher& instance();

    void touchBegan(const Vec2& world);
    void touchMoved(const Vec2& world);
    void touchEnded(const Vec2& world);
    void touchCancelled();
    bool touching() const { return active_; }
    const Touch& currentTouch() const { return touch_; }

    // Cancels the current touch for every claiming listener whose node the
    // predicate selects: their cancelled handler runs and they get no more
    // events of this touch.
    void cancelFor(const std::function<bool(Node* node, const TouchListener&)>& which);

    // Gives the current touch to one more listener (a scroll view taking
    // over a drag from a widget inside it): it hears the touch's next events.
    void adopt(const std::shared_ptr<Node>& node, const std::shared_ptr<TouchListener>& listener);

    void keyReleased(Key key);
    // The mouse wheel over a point: offered to the listeners from the top
    // until one uses it.
    void wheel(const Vec2& world, const Vec2& notches);
    // Forget the current touch (test reset).
    void reset();

private:
    // Ends the touch: every claiming listener hears it once through `handler`
    // (ended or cancelled), then the scene changes they asked for apply.
    void finish(std::function<void(const Touch&)> TouchListener::*handler);

    struct Claim {
        std::weak_ptr<Node> node;
        std::weak_ptr<TouchListener> listener;
    };
    std::vector<Claim> claims_;
    Touch touch_;
    bool active_ = false;
    int nextId_ = 1;
};

}  // namespace eng
