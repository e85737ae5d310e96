#pragma once
// One touch, in world coordinates (design units, origin bottom-left), and the
// listeners that receive touches and keys.
#include <functional>
#include <memory>

#include "engine/core/Geometry.h"

namespace eng {

struct Touch {
    int id = 0;
    Vec2 location;       // current point
    Vec2 previous;       // point of the previous event
    Vec2 start;          // where the touch began
};

// One-touch-at-a-time listener. Began returns whether it claims the touch; a
// claimed touch keeps coming to it (moved, then ended or cancelled). A
// swallowing listener that claims hides the touch from those below it. The
// wheel goes to the topmost listener that uses it.
struct TouchListener {
    std::function<bool(const Touch&)> began;
    std::function<void(const Touch&)> moved;
    std::function<void(const Touch&)> ended;
    std::function<void(const Touch&)> cancelled;
    // The mouse wheel turned over `world` (notches, x right, y away from the
    // user); true when the listener used it.
    std::function<bool(const Vec2& world, const Vec2& notches)> wheel;
    bool swallow = false;
    bool enabled = true;

    static std::shared_ptr<TouchListener> create() { return std::make_shared<TouchListener>(); }
};

enum class Key { Back, Backspace, Enter, Other };

struct KeyListener {
    std::function<void(Key)> released;
    static std::shared_ptr<KeyListener> create() { return std::make_shared<KeyListener>(); }
};

}  // namespace eng
