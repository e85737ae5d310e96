#pragma once
// The window's message box: title, text and one button, drawn by the engine
// above the scene, one message at a time, later ones queued behind it.
//
// Drawn rather than SDL's native box (SDL_ShowMessageBox): the native box
// blocks the caller until it is closed, so the frame loop would stop with
// it (no frames, no timers, no HTTP completions), as the phone's dialog does
// not; it also needs a window manager, and SDL's offscreen driver, which
// the window tests run under, has none.
//
// While a message shows it takes every touch: a press and release on the
// button closes it (the next one then shows), anything else does nothing.
#include <deque>
#include <memory>
#include <string>

#include "engine/core/Geometry.h"

namespace eng {

class Node;

class MessageOverlay {
public:
    struct Message {
        std::string title;
        std::string text;
    };
    static constexpr const char* kButtonText = "确定";

    // Queues a message; shown at once when none is.
    void show(const std::string& text, const std::string& title);
    bool showing() const { return !queue_.empty(); }
    // The message showing (null when none) and how many wait behind it.
    const Message* current() const { return queue_.empty() ? nullptr : &queue_.front(); }
    size_t waiting() const { return queue_.empty() ? 0 : queue_.size() - 1; }
    // Closes the message showing.
    void dismiss();

    // A touch at a world point while a message shows (all taken by it).
    void press(const Vec2& world);
    void release(const Vec2& world);
    // The button's rectangle in world units (empty when nothing shows).
    Rect buttonRect() const { return showing() ? button_ : Rect(); }

    // The nodes of the message showing, drawn over the scene; null when none.
    Node* tree();

private:
    // The nodes of the message showing, for the stage's world size.
    void build();

    std::deque<Message> queue_;
    std::shared_ptr<Node> tree_;  // the message showing, built when first needed
    Rect button_;
    bool pressedButton_ = false;
};

}  // namespace eng
