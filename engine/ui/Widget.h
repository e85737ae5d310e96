#pragma once
// Base of the touchable widgets (image view, layout, page view): a size, an
// enabled and a touch-enabled state, swallowing, and one touch event
// listener that hears began, moved, ended and cancelled.
//
// A widget takes a touch that begins inside its rectangle (and inside every
// clipping widget or scroll view above it) while it is visible, enabled and
// touch-enabled.
// Widgets above it in the tree see the touches it takes (a page view turns
// pages with a swipe that begins on a picture inside a page).
#include <functional>
#include <memory>

#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

namespace eng {

enum class TouchEventType { Began, Moved, Ended, Cancelled };

class Widget : public Node {
public:
    using TouchEventListener = std::function<void(Widget* sender, TouchEventType type)>;

    static std::shared_ptr<Widget> create();
    // Anchor at the centre; touch off, swallowing on.
    bool init() override;

    Size size() const { return contentSize(); }
    void setSize(const Size& s) { setContentSize(s); }

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchEnabled(bool on);
    bool isSwallowingTouches() const;
    void setSwallowTouches(bool on);

    void setTouchEventListener(TouchEventListener l) { touchListenerFn_ = std::move(l); }
    // Same as setTouchEventListener (one listener per widget).
    void addTouchEventListener(TouchEventListener l) { setTouchEventListener(std::move(l)); }

    // Points of the current (or last) touch, in world coordinates.
    Vec2 touchBeganPosition() const { return beganAt_; }
    Vec2 touchMovePosition() const { return movedAt_; }
    Vec2 touchEndPosition() const { return endedAt_; }
    // Whether this widget is taking a touch right now.
    bool isTouchActive() const { return active_; }

    // Inside the widget's own rectangle (edges included).
    bool containsWorldPoint(const Vec2& world) const;
    // Inside its rectangle and inside every clipping widget or scroll view above it.
    bool hitTest(const Vec2& world) const;

    bool clipsChildren() const { return clips_; }
    void setClipsChildren(bool on) { clips_ = on; }

    // Ends the current touch for this widget: its listener hears Cancelled
    // and no more of the touch. Widgets above it keep seeing the touch.
    void cancelTouch();

    void visit(Renderer& r, const Affine& parentToWorld, float parentOpacity) override;
    void cleanup() override;

protected:
    virtual bool onTouchBegan(const Touch& t);
    virtual void onTouchMoved(const Touch& t);
    virtual void onTouchEnded(const Touch& t);
    virtual void onTouchCancelled(const Touch& t);

    // A widget below this one in the tree took, or continues, a touch.
    virtual void interceptTouch(Widget* from, TouchEventType type, const Touch& t) {
        (void)from; (void)type; (void)t;
    }
    void fireTouchEvent(TouchEventType type);
    void forwardToAncestors(TouchEventType type, const Touch& t);

    const std::shared_ptr<TouchListener>& touchListener() const { return listener_; }

private:
    std::shared_ptr<TouchListener> listener_;
    TouchEventListener touchListenerFn_;
    bool enabled_ = true;
    bool touchEnabled_ = false;
    bool clips_ = false;
    bool active_ = false;       // taking the current touch
    bool listening_ = false;    // its listener still hears it (not cancelled)
    Vec2 beganAt_, movedAt_, endedAt_;
};

using WidgetPtr = std::shared_ptr<Widget>;

// A plain widget container (pages of a page view are layouts). Anchored at
// its lower-left corner; optional background colour; touch off by default.
class Layout : public Widget {
public:
    static std::shared_ptr<Layout> create();
    static std::shared_ptr<Layout> create(const Size& size);
    bool init() override;

    void setBackgroundColor(const Color4& c) { background_ = c; hasBackground_ = true; }
    void clearBackgroundColor() { hasBackground_ = false; }
    bool hasBackgroundColor() const { return hasBackground_; }
    Color4 backgroundColor() const { return background_; }
    void setClippingEnabled(bool on) { setClipsChildren(on); }

    void draw(Renderer& r, const Affine& toWorld, float opacity) override;

private:
    Color4 background_;
    bool hasBackground_ = false;
};

using LayoutPtr = std::shared_ptr<Layout>;

}  // namespace eng
