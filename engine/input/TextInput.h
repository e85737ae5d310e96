#pragma once
// Keyboard text for the focused text field. One receiver at a time has the
// focus (an edit box while it is being edited); the desktop window sends it
// the typed text (SDL text input, so input methods work) and the
// backspace and enter keys, the headless runner and tests do the same
// through typeText/pressBackspace/pressEnter. The focus is held weakly: a
// receiver that goes away loses it.
#include <functional>
#include <memory>
#include <string>

namespace eng {

class TextReceiver {
public:
    virtual ~TextReceiver() = default;
    // Valid UTF-8 text typed by the user (one character or a composed word).
    virtual void insertText(const std::string& utf8) = 0;
    virtual void deleteBackward() = 0;
    // The return key.
    virtual void returnPressed() = 0;
    // Another receiver took the focus or the focus was cleared.
    virtual void focusLost() {}
};

namespace textinput {

namespace detail {
struct State {
    std::weak_ptr<TextReceiver> focused;
    std::function<void(bool active)> observer;
};
inline State& state() {
    static State s;
    return s;
}
inline void notify(bool active) {
    if (state().observer) state().observer(active);
}
}  // namespace detail

inline std::shared_ptr<TextReceiver> focused() { return detail::state().focused.lock(); }

// Gives the focus to `r`; the previous receiver (if another) gets focusLost.
inline void setFocus(const std::shared_ptr<TextReceiver>& r) {
    auto previous = focused();
    detail::state().focused = r;
    if (previous && previous != r) previous->focusLost();
    detail::notify(r != nullptr);
}

// Clears the focus; the receiver that had it gets focusLost.
inline void clearFocus() {
    auto previous = focused();
    detail::state().focused.reset();
    if (previous) previous->focusLost();
    detail::notify(false);
}

// Clears the focus only if `r` has it.
inline void releaseFocus(const TextReceiver* r) {
    if (focused().get() == r) clearFocus();
}

// Each gives false when no receiver has the focus.
inline bool typeText(const std::string& utf8) {
    auto r = focused();
    if (!r) return false;
    r->insertText(utf8);
    return true;
}
inline bool pressBackspace() {
    auto r = focused();
    if (!r) return false;
    r->deleteBackward();
    return true;
}
inline bool pressEnter() {
    auto r = focused();
    if (!r) return false;
    r->returnPressed();
    return true;
}

// Told when text input starts (a receiver got the focus) or stops; the
// desktop window turns SDL text input on and off with it.
inline void setFocusObserver(std::function<void(bool active)> observer) {
    detail::state().observer = std::move(observer);
}

// Drops the focus without telling anyone (engine reset).
inline void reset() { detail::state().focused.reset(); }

}  // namespace textinput

}  // namespace eng
