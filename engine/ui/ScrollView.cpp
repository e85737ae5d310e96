/*
 * Moves one container node by setting its position, which is itself the scroll offset, so no
 * second copy has to be kept in step. Touch handlers, the wheel and code-set offsets all write
 * through applyOffset() and then tell the delegate. Glides, spring-backs and animated offsets
 * share one motion state advanced by step(), whose timer also runs the clock that stamps touch
 * samples. A touch passes through beginTracking(), onTouchMoved() and endTouch(), which picks a
 * glide, a spring-back or rest. Delegate calls may re-enter the view, so state is settled before
 * them and read again afterwards.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"

namespace eng {

namespace {

// A release at 600 units per second drops below kMinGlideSpeed after 59 steps of 1/60 s, about one
// second.
constexpr float kGlideFriction = 0.95f;      // velocity kept per 1/60 s
// Multiplied with the glide friction, so past an edge 0.95 * 0.8 = 0.76 of the speed is kept per
// 1/60 s.
constexpr float kOutOfRangeFriction = 0.8f;  // extra, past the edges
constexpr float kMinGlideSpeed = 30.0f;      // units per second
constexpr float kMaxGlideSpeed = 6000.0f;
constexpr float kSampleWindow = 0.1f;        // seconds of moves the release speed uses
constexpr float kHeldStill = 0.08f;          // no move for this long: released at rest
constexpr float kSpringBack = 0.25f;         // seconds
constexpr float kAnimatedOffset = 0.15f;     // seconds
// Offsets closer than this count as equal, so float rounding neither puts an edge position out of
// range nor starts a pointless spring-back.
constexpr float kEpsilon = 0.01f;

float clampf(float v, float lo, float hi) { return std::max(lo, std::min(hi, v)); }


}  // namespace

std::shared_ptr<ScrollView> ScrollView::create(const Size& viewSize, const NodePtr& container) {
    return makeInit<ScrollView>(viewSize, container);
}

bool ScrollView::init() { return init(Size(200, 200), nullptr); }

// The listener callbacks capture a plain this. A default container is made when none is given,
// since touches and the wheel are refused without one.
bool ScrollView::init(const Size& viewSize, const NodePtr& container) {
    setAnchor(0, 0);
    setContentSize(viewSize);
    listener_ = TouchListener::create();
    listener_->swallow = true;
    listener_->began = [this](const Touch& t) { return onTouchBegan(t); };
    listener_->moved = [this](const Touch& t) { onTouchMoved(t); };
    listener_->ended = [this](const Touch& t) { onTouchEnded(t); };
    listener_->cancelled = [this](const Touch& t) { onTouchCancelled(t); };
    // The wheel does not pass through onTouchBegan(), so the pointer is tested against the view
    // here; false leaves the notches unused.
    listener_->wheel = [this](const Vec2& world, const Vec2& notches) {
        const Size v = this->viewSize();
        return Rect(0, 0, v.width, v.height).contains(toNodeSpace(world)) && scrollByWheel(notches);
    };
    addTouchListener(listener_);
    if (container) {
        setContainer(container);
    } else {
        auto c = Node::create();
        c->setContentSize(viewSize);
        setContainer(c);
    }
    return true;
}

// Container and offsets ---------------------------------------------------------

void ScrollView::setContainer(const NodePtr& container) {
    // Null is ignored, so once a container is set the view keeps one; setting the same one again
    // must not remove and clean it up.
    if (!container || container == container_) return;
    if (container_) removeChild(container_.get(), true);
    container_ = container;
    // With the anchor at the lower-left corner the node's position equals the content offset,
    // which contentOffset() and applyOffset() rely on.
    container_->setAnchor(0, 0);
    addChild(container_, 0);
}

Size ScrollView::containerSize() const { return container_ ? container_->contentSize() : Size(); }

void ScrollView::setContainerSize(const Size& s) {
    if (container_) container_->setContentSize(s);
}

Vec2 ScrollView::contentOffset() const { return container_ ? container_->position() : Vec2(); }

// The container's own size leaves out its scale, so zoom is multiplied in here before ranges are
// computed.
Size ScrollView::scaledContent() const {
    if (!container_) return Size();
    const Size s = container_->contentSize();
    return Size(s.width * container_->scaleX(), s.height * container_->scaleY());
}

// Content 500 high in a view of 200 gives a range of -300 to 0; content 120 high gives 0 to 80.
// The minimum therefore never exceeds the maximum.
Vec2 ScrollView::minContentOffset() const {
    const Size v = viewSize(), c = scaledContent();
    return Vec2(std::min(v.width - c.width, 0.0f), std::min(v.height - c.height, 0.0f));
}

Vec2 ScrollView::maxContentOffset() const {
    const Size v = viewSize(), c = scaledContent();
    return Vec2(std::max(v.width - c.width, 0.0f), std::max(v.height - c.height, 0.0f));
}

// Only scrolling axes are checked, so an offset set by code on the other axis cannot trigger a
// spring-back.
bool ScrollView::inRange(const Vec2& o) const {
    const Vec2 lo = minContentOffset(), hi = maxContentOffset();
    if (scrollsX() && (o.x < lo.x - kEpsilon || o.x > hi.x + kEpsilon)) return false;
    if (scrollsY() && (o.y < lo.y - kEpsilon || o.y > hi.y + kEpsilon)) return false;
    return true;
}

// This is narrower than inRange() for short content: 120 high in a view of 200 is in range from 0
// to 80, but rests at 80.
Vec2 ScrollView::restingOffset(const Vec2& o) const {
    const Size v = viewSize(), c = scaledContent();
    Vec2 r = o;
    // Content at least as large as the view fills it; smaller content sits
    // at the left and hangs from the top.
    const float dx = v.width - c.width, dy = v.height - c.height;
    if (scrollsX()) r.x = dx <= 0 ? clampf(o.x, dx, 0) : 0;
    if (scrollsY()) r.y = dy <= 0 ? clampf(o.y, dy, 0) : dy;
    return r;
}

// With a range of -300 to 0, a pull to 40 shows 20 and a pull to -340 shows -320; without bounce
// they stop at 0 and -300.
Vec2 ScrollView::dragLimited(const Vec2& o) const {
    const Vec2 lo = minContentOffset(), hi = maxContentOffset();
    auto limit = [this](float v, float l, float h) {
        if (v > h) return bounceable_ ? h + (v - h) * 0.5f : h;
        if (v < l) return bounceable_ ? l + (v - l) * 0.5f : l;
        return v;
    };
    Vec2 r = o;
    if (scrollsX()) r.x = limit(o.x, lo.x, hi.x);
    if (scrollsY()) r.y = limit(o.y, lo.y, hi.y);
    return r;
}

void ScrollView::applyOffset(const Vec2& o) {
    if (container_) container_->setPosition(o);
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kAnimatedOffset);
        return;
    }
    stopMotion();
    // Rebases a drag in progress so the next move continues from the new offset. Started at -200
    // and dragged 30 to -170, a jump to -100 makes the start -130, and the same finger position
    // gives -100. It must run before applyOffset(), which changes contentOffset().
    if (tracking_) offsetAtStart_ = offsetAtStart_ + (offset - contentOffset());
    applyOffset(offset);
    notifyScroll();
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float seconds) {
    // A duration of zero or less must go to the immediate path; setContentOffset() passes a
    // positive duration back here, so the two never loop.
    if (seconds <= 0) {
        setContentOffset(offset, false);
        return;
    }
    startAnimation(offset, seconds);
}

float ScrollView::zoomScale() const { return container_ ? container_->scaleX() : 1.0f; }

void ScrollView::setZoomScale(float s) {
    if (!container_ || s <= 0) return;
    container_->setScale(s);
    // Holds a reference during the callback, in case the delegate drops the last other owner of
    // the view.
    auto keep = weak_from_this().lock();
    if (auto d = delegate()) d->onZoom(this);
}

// Delegate ---------------------------------------------------------------------

void ScrollView::setDelegate(ScrollViewDelegate* d) {
    delegate_ = d;
    // The cast finds an engine object behind the interface. If there is none, or no shared pointer
    // owns it, the raw pointer is used and the caller must clear it before the delegate dies.
    auto* obj = dynamic_cast<Object*>(d);
    delegateOwner_ = obj ? obj->weak_from_this() : std::weak_ptr<Object>();
    delegateIsObject_ = !delegateOwner_.expired();
}

ScrollViewDelegate* ScrollView::delegate() const {
    if (delegateIsObject_ && delegateOwner_.expired()) return nullptr;
    return delegate_;
}

void ScrollView::notifyScroll() {
    auto keep = weak_from_this().lock();
    if (auto d = delegate()) d->onScroll(this);
}

// Motion -----------------------------------------------------------------------

void ScrollView::ensureTicking() {
    // Id 0 means no timer, so repeated calls keep a single one and motion is not stepped twice per
    // tick.
    if (timerId_ == 0) timerId_ = schedule([this](float dt) { step(dt); }, 0);
}

// The timer is left running; step() removes it once neither a touch nor a motion needs it.
void ScrollView::stopMotion() { motion_ = Motion::None; }

void ScrollView::startAnimation(const Vec2& to, float seconds) {
    motion_ = Motion::Animate;
    animFrom_ = contentOffset();
    animTo_ = to;
    animTime_ = 0;
    animDuration_ = seconds;
    ensureTicking();
}

void ScrollView::step(float dt) {
    auto keep = weak_from_this().lock();
    // The clock advances only while a touch is tracked, as only its samples are compared with it.
    if (tracking_) clock_ += dt;
    if (motion_ == Motion::Glide) {
        const Vec2 lo = minContentOffset(), hi = maxContentOffset();
        Vec2 o = contentOffset() + velocity_ * dt;
        if (!bounceable_) {
            const Vec2 c(clampf(o.x, lo.x, hi.x), clampf(o.y, lo.y, hi.y));
            // Without bounce, hitting an edge kills the speed on that axis alone, so a diagonal
            // glide carries on along the other.
            if (c.x != o.x) velocity_.x = 0;
            if (c.y != o.y) velocity_.y = 0;
            o = Vec2(scrollsX() ? c.x : o.x, scrollsY() ? c.y : o.y);
        }
        // Raising friction to the elapsed 1/60 s units makes the slowdown independent of tick
        // length: a 1/30 s step keeps 0.95 squared, about 0.90.
        const float frames = dt * 60.0f;
        float keepRate = std::pow(kGlideFriction, frames);
        if (!inRange(o)) keepRate *= std::pow(kOutOfRangeFriction, frames);
        velocity_ = velocity_ * keepRate;
        applyOffset(o);
        notifyScroll();
        // The delegate may have stopped or replaced the glide in notifyScroll(), so the motion is
        // checked again before settling.
        if (motion_ == Motion::Glide && velocity_.length() < kMinGlideSpeed) {
            motion_ = Motion::None;
            const Vec2 rest = restingOffset(contentOffset());
            if ((rest - contentOffset()).length() > kEpsilon) startAnimation(rest, kSpringBack);
        }
    } else if (motion_ == Motion::Animate) {
        animTime_ += dt;
        const float t = animDuration_ > 0 ? std::min(1.0f, animTime_ / animDuration_) : 1.0f;
        // Cubic ease-out: halfway through the time, 1 - 0.125 = 0.875 of the distance is covered.
        const float eased = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
        applyOffset(t >= 1.0f ? animTo_ : animFrom_ + (animTo_ - animFrom_) * eased);
        // Cleared before the delegate is told, so an animation it starts from onScroll() is not
        // wiped out.
        if (t >= 1.0f) motion_ = Motion::None;
        notifyScroll();
    }
    if (!tracking_ && motion_ == Motion::None && timerId_ != 0) {
        unschedule(timerId_);
        timerId_ = 0;
    }
}

// Touches ----------------------------------------------------------------------

void ScrollView::setTouchEnabled(bool on) {
    touchEnabled_ = on;
    if (listener_) listener_->enabled = on;
    if (!on && tracking_) endTouch(false);
}

bool ScrollView::onTouchBegan(const Touch& t) {
    if (!touchEnabled_ || tracking_ || !container_ || !visibleInTree()) return false;
    const Vec2 p = toNodeSpace(t.location);
    const Size v = viewSize();
    if (!Rect(0, 0, v.width, v.height).contains(p)) return false;
    beginTracking(p);
    return true;
}

void ScrollView::beginTracking(const Vec2& start) {
    // Must be read before stopMotion() clears it. endTouch() uses it to settle content that a mere
    // tap caught in mid-motion.
    interrupted_ = motion_ != Motion::None;
    stopMotion();
    tracking_ = true;
    dragging_ = false;
    touchMoved_ = false;
    touchStart_ = start;
    offsetAtStart_ = contentOffset();
    samples_.clear();
    samples_.push_back({clock_, start});
    ensureTicking();
}

bool ScrollView::adoptTouch(const Touch& t) {
    StageLink* stage = this->stage();
    if (!stage || !touchEnabled_ || tracking_ || !container_ || !visibleInTree()) return false;
    auto self = std::static_pointer_cast<Node>(shared_from_this());
    // Tracking starts from the touch's original start, so the onTouchMoved() call below applies
    // the whole travel so far.
    beginTracking(toNodeSpace(t.start));
    stage->adoptTouch(self, listener_);
    onTouchMoved(t);
    return true;
}

void ScrollView::cancelContentTouches() {
    Node* content = container_.get();
    if (!content) return;
    StageLink* stage = this->stage();
    if (!stage) return;
    // Matches listeners on the container or anything below it by walking up the parents. The view
    // sits above the container, so its own touch survives.
    stage->cancelTouches([content](Node* n, const TouchListener&) {
        for (Node* p = n; p; p = p->parent())
            if (p == content) return true;
        return false;
    });
}

void ScrollView::onTouchMoved(const Touch& t) {
    if (!tracking_) return;
    auto keep = weak_from_this().lock();
    const Vec2 p = toNodeSpace(t.location);
    Vec2 d = p - touchStart_;
    if (!scrollsX()) d.x = 0;
    if (!scrollsY()) d.y = 0;
    if (!dragging_) {
        // A travel of exactly 12 does not start a drag. At 13 the content moves the full 13,
        // because the slop is not subtracted.
        if (std::max(std::fabs(d.x), std::fabs(d.y)) <= kDragSlop) return;
        dragging_ = true;
        touchMoved_ = true;
        cancelContentTouches();
        if (!tracking_) return;  // a cancelled handler may have ended us
    }
    // Computed from the start offset and total travel, not step by step, so the half-speed pull is
    // not applied twice and undoes itself when the finger returns.
    applyOffset(dragLimited(offsetAtStart_ + d));
    samples_.push_back({clock_, p});
    // The 33rd sample drops the oldest 16, which bounds memory during a long drag.
    if (samples_.size() > 32) samples_.erase(samples_.begin(), samples_.begin() + 16);
    notifyScroll();
}

void ScrollView::endTouch(bool allowGlide) {
    if (!tracking_) return;
    auto keep = weak_from_this().lock();
    // Cleared first, so a nested call returns at once and the delegate sees isTouchMoved() false
    // below.
    tracking_ = false;
    const bool dragged = dragging_;
    dragging_ = false;
    touchMoved_ = false;

    Vec2 v;
    if (allowGlide && dragged && samples_.size() >= 2) {
        const Sample last = samples_.back();
        if (clock_ - last.time <= kHeldStill) {
            const Sample* first = &samples_.back();
            // Walks back to the oldest sample within the window. With moves at 0.00, 0.05 and 0.13
            // s, the first is too old; 40 units between the other two give 40 / 0.08 = 500 units
            // per second.
            for (auto it = samples_.rbegin(); it != samples_.rend(); ++it) {
                if (last.time - it->time > kSampleWindow) break;
                first = &*it;
            }
            const float dt = last.time - first->time;
            // Moves between two ticks share a clock value; the speed then stays zero instead of
            // dividing by zero.
            if (dt > 0) v = (last.point - first->point) * (1.0f / dt);
        }
        if (!scrollsX()) v.x = 0;
        if (!scrollsY()) v.y = 0;
        const float speed = v.length();
        // Scales both axes together, so the cap keeps the direction.
        if (speed > kMaxGlideSpeed) v = v * (kMaxGlideSpeed / speed);
    }
    samples_.clear();

    // The touch is over: the delegate hears it before anything else moves.
    notifyScroll();

    // Read after the callback, because the delegate may have moved the content.
    const Vec2 o = contentOffset();
    if (dragged && v.length() >= kMinGlideSpeed) {
        motion_ = Motion::Glide;
        velocity_ = v;
        ensureTicking();
    } else if (dragged || interrupted_ || !inRange(o)) {
        const Vec2 rest = restingOffset(o);
        if ((rest - o).length() > kEpsilon) startAnimation(rest, kSpringBack);
    }
    interrupted_ = false;
}

// The release point is not used; speed comes from the moves already sampled.
void ScrollView::onTouchEnded(const Touch&) { endTouch(true); }

void ScrollView::onTouchCancelled(const Touch&) { endTouch(false); }

bool ScrollView::scrollByWheel(const Vec2& notches) {
    if (tracking_ || !container_ || !visibleInTree()) return false;
    auto keep = weak_from_this().lock();
    Vec2 move;
    if (scrollsY()) move.y = -notches.y * kWheelStep;
    // A horizontal view falls back to y with its sign kept: one notch of y = 1 moves the content
    // 60 to the right.
    if (direction_ == ScrollDirection::Horizontal) move.x = (notches.x != 0 ? -notches.x : notches.y) * kWheelStep;
    else if (scrollsX()) move.x = -notches.x * kWheelStep;
    stopMotion();
    const Vec2 from = contentOffset();
    // The wheel never overshoots: from -20, a move of 60 would give 40 but stops at 0.
    const Vec2 to = restingOffset(from + move);
    if ((to - from).length() > kEpsilon) applyOffset(to);
    notifyScroll();
    return true;
}

// Drawing and lifetime ---------------------------------------------------------

void ScrollView::visit(Renderer& r, const Affine& parentToWorld, float parentOpacity) {
    if (!visible()) return;
    if (!clips_) {
        Node::visit(r, parentToWorld, parentOpacity);
        return;
    }
    // The clip is the view's rectangle carried into world space, and must be popped after the
    // children are drawn.
    r.pushClip((parentToWorld * toParent()).boundsOf(viewSize()));
    Node::visit(r, parentToWorld, parentOpacity);
    r.popClip();
}

void ScrollView::cleanup() {
    Node::cleanup();
    // Forgetting the id lets ensureTicking() schedule a new timer if the view is used again. The
    // offset stays where it was, and the delegate is not told.
    timerId_ = 0;
    motion_ = Motion::None;
    tracking_ = false;
    dragging_ = false;
    touchMoved_ = false;
    samples_.clear();
}

}  // namespace eng
