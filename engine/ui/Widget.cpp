/*
 * Turns raw touches into events for one listener and shows each taken touch to the widgets above.
 * onTouchBegan decides whether the touch is taken; after that active_ marks the touch as held and
 * listening_ says whether the listener still hears it, so cancelTouch can silence the listener
 * while the ancestors keep following. The handlers call the own listener first and the ancestors
 * after it. Layout builds on this with a corner anchor and a background fill.
 */
#include "engine/ui/Widget.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/ui/ScrollView.h"

namespace eng {

std::shared_ptr<Widget> Widget::create() { return makeInit<Widget>(); }

bool Widget::init() {
    setAnchor(0.5f, 0.5f);
    listener_ = TouchListener::create();
    listener_->swallow = true;
    // setTouchEnabled may run before the listener exists and then only stores the flag, so it is
    // copied here.
    listener_->enabled = touchEnabled_;
    listener_->began = [this](const Touch& t) { return onTouchBegan(t); };
    listener_->moved = [this](const Touch& t) { onTouchMoved(t); };
    listener_->ended = [this](const Touch& t) { onTouchEnded(t); };
    listener_->cancelled = [this](const Touch& t) { onTouchCancelled(t); };
    addTouchListener(listener_);
    return true;
}

// Read only when a touch begins: a touch already taken runs on to its end.
void Widget::setEnabled(bool on) { enabled_ = on; }

void Widget::setTouchEnabled(bool on) {
    touchEnabled_ = on;
    if (listener_) listener_->enabled = on;
}

bool Widget::isSwallowingTouches() const { return listener_ && listener_->swallow; }

void Widget::setSwallowTouches(bool on) {
    if (listener_) listener_->swallow = on;
}

bool Widget::containsWorldPoint(const Vec2& world) const {
    const Size s = contentSize();
    return Rect(0, 0, s.width, s.height).contains(toNodeSpace(world));
}

bool Widget::hitTest(const Vec2& world) const {
    if (!containsWorldPoint(world)) return false;
    for (Node* p = parent(); p; p = p->parent()) {
        auto* w = dynamic_cast<Widget*>(p);
        if (w && w->clipsChildren() && !w->containsWorldPoint(world)) return false;
        // Scrolled out of a list's visible area: hidden, so not touchable.
        auto* list = dynamic_cast<ScrollView*>(p);
        // A scroll view is not a Widget, so the clip test above misses it. In a list 200 high, a
        // touch at height 210 fails here even if the item reaches that far.
        if (list && list->clipsToBounds()) {
            const Size v = list->viewSize();
            if (!Rect(0, 0, v.width, v.height).contains(list->toNodeSpace(world))) return false;
        }
    }
    return true;
}

void Widget::fireTouchEvent(TouchEventType type) {
    if (!touchListenerFn_) return;
    const TouchEventListener fn = touchListenerFn_;  // the listener may replace itself
    fn(this, type);
}

void Widget::forwardToAncestors(TouchEventType type, const Touch& t) {
    // Strong references are gathered before any call, because interceptTouch may change the tree
    // or release a widget. The nearest ancestor is called first, and each gets the widget that
    // took the touch as the sender.
    std::vector<std::shared_ptr<Widget>> above;
    for (Node* p = parent(); p; p = p->parent())
        if (auto* w = dynamic_cast<Widget*>(p)) {
            auto sp = std::dynamic_pointer_cast<Widget>(w->weak_from_this().lock());
            if (sp) above.push_back(std::move(sp));
        }
    for (auto& w : above) w->interceptTouch(this, type, t);
}

bool Widget::onTouchBegan(const Touch& t) {
    if (!enabled_ || !touchEnabled_ || !visibleInTree() || !hitTest(t.location)) return false;
    auto keep = weak_from_this().lock();
    active_ = true;
    listening_ = true;
    // All three points are set, so a tap without a move still has a valid move position.
    beganAt_ = movedAt_ = endedAt_ = t.location;
    fireTouchEvent(TouchEventType::Began);
    forwardToAncestors(TouchEventType::Began, t);
    return true;
}

void Widget::onTouchMoved(const Touch& t) {
    if (!active_) return;
    auto keep = weak_from_this().lock();
    movedAt_ = t.location;
    if (listening_) fireTouchEvent(TouchEventType::Moved);
    forwardToAncestors(TouchEventType::Moved, t);
}

void Widget::onTouchEnded(const Touch& t) {
    if (!active_) return;
    auto keep = weak_from_this().lock();
    active_ = false;
    endedAt_ = t.location;
    // The flags are cleared before the calls, so cancelTouch from inside the listener does
    // nothing; the copy keeps whether Ended is still due.
    const bool listening = listening_;
    listening_ = false;
    if (listening) fireTouchEvent(TouchEventType::Ended);
    forwardToAncestors(TouchEventType::Ended, t);
}

// The end position is not updated, so after a cancel it is still the point where the touch began.
void Widget::onTouchCancelled(const Touch& t) {
    if (!active_) return;
    auto keep = weak_from_this().lock();
    active_ = false;
    const bool listening = listening_;
    listening_ = false;
    if (listening) fireTouchEvent(TouchEventType::Cancelled);
    forwardToAncestors(TouchEventType::Cancelled, t);
}

void Widget::cancelTouch() {
    if (!active_ || !listening_) return;
    auto keep = weak_from_this().lock();
    // active_ stays set: later moves and the end still reach the ancestors, and a second call
    // fires nothing.
    listening_ = false;
    fireTouchEvent(TouchEventType::Cancelled);
}

void Widget::visit(Renderer& r, const Affine& parentToWorld, float parentOpacity) {
    if (!visible()) return;
    if (!clips_) {
        Node::visit(r, parentToWorld, parentOpacity);
        return;
    }
    r.pushClip((parentToWorld * toParent()).boundsOf(contentSize()));
    Node::visit(r, parentToWorld, parentOpacity);
    r.popClip();
}

// A touch in progress is dropped without a Cancelled event.
void Widget::cleanup() {
    Node::cleanup();
    active_ = false;
    listening_ = false;
}

// Layout -----------------------------------------------------------------------

std::shared_ptr<Layout> Layout::create() { return makeInit<Layout>(); }

std::shared_ptr<Layout> Layout::create(const Size& size) {
    auto l = create();
    if (l) l->setSize(size);
    return l;
}

bool Layout::init() {
    if (!Widget::init()) return false;
    // Must follow Widget::init, which sets the anchor to the centre.
    setAnchor(0, 0);
    return true;
}

void Layout::draw(Renderer& r, const Affine& toWorld, float opacity) {
    if (!hasBackground_) return;
    Color4 c = background_;
    // Fades a copy, so the stored colour stays as set. Adding 0.5 rounds to nearest: 255 at
    // opacity 0.5 gives 128.
    c.a = static_cast<uint8_t>(c.a * opacity + 0.5f);
    if (c.a > 0) r.fillRect(toWorld, contentSize(), c);
}

}  // namespace eng
