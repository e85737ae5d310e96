/*
 * Lays pages side by side, one view width apart, and turns them by dragging or by code. A single
 * offset, scroll_, places all pages; dragging, gliding and jumping change it and then call
 * layoutPages(). Touches arrive either on the view itself or through interceptTouch() from a
 * widget inside a page, and both ways lead to press(), follow() and release(). A release picks the
 * page and glideTo() runs the offset there over later frames. current_ names the target page from
 * the start of a glide, not from its end.
 */
#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ScrollView.h"

namespace eng {

namespace {
constexpr float kGlideSeconds = 0.3f;
}  // namespace

std::shared_ptr<PageView> PageView::create() { return makeInit<PageView>(); }

std::shared_ptr<PageView> PageView::create(const Size& size) {
    auto v = create();
    if (v) v->setSize(size);
    return v;
}

// Neighbouring pages are not hidden, only placed beside the current one, so clipping is what keeps
// them out of sight.
bool PageView::init() {
    if (!Layout::init()) return false;
    setTouchEnabled(true);
    setSwallowTouches(true);
    setClipsChildren(true);
    return true;
}

// Pages ----------------------------------------------------------------------------

void PageView::addPage(const LayoutPtr& page) { insertPage(page, pages_.size()); }

void PageView::insertPage(const LayoutPtr& page, size_t index) {
    if (!page) return;
    // Only a child of this view can already be one of its pages.
    if (page->parent() == this && std::find(pages_.begin(), pages_.end(), page) != pages_.end()) return;
    // An index past the end appends. current_ is a position, not a page, so inserting at or before
    // it brings a different page under that index.
    index = std::min(index, pages_.size());
    pages_.insert(pages_.begin() + static_cast<long>(index), page);
    page->setAnchor(0, 0);
    // pages_ already lists the page while addChild() runs; the flag keeps onChildrenChanged() from
    // pruning or laying out halfway through.
    addingPage_ = true;
    addChild(page);
    addingPage_ = false;
    // The pages before it stay where they are: adding n pages at the end
    // places each once.
    layoutPages(index);
}

void PageView::removePage(const LayoutPtr& page) {
    if (!page) return;
    // Taken off the list before the child is removed, so onChildrenChanged() finds nothing left to
    // prune.
    pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
    if (page->parent() == this) removeChild(page.get());
    layoutPages();
}

void PageView::removeAllPages() {
    // The moved list keeps the pages alive during the loop, while pages_ is already empty for
    // anything that looks at it.
    auto old = std::move(pages_);
    pages_.clear();
    for (auto& p : old)
        if (p->parent() == this) removeChild(p.get());
    layoutPages();
}

void PageView::onChildrenChanged() {
    if (addingPage_) return;
    // Pages taken out with removeChild/removeFromParent stop being pages.
    const size_t before = pages_.size();
    pages_.erase(std::remove_if(pages_.begin(), pages_.end(),
                                [this](const LayoutPtr& p) { return p->parent() != this; }),
                 pages_.end());
    // Other child changes leave the count as it was and cost no layout.
    if (pages_.size() != before) layoutPages();
}

void PageView::layoutPages(size_t from) {
    // This is -1 without pages, which brings current_ to 0 below.
    const int last = static_cast<int>(pages_.size()) - 1;
    // Removing one of three pages while current_ is 2 makes it 1. The offset may then change, so
    // every page has to be placed again, whatever `from` was.
    if (current_ > last) {
        current_ = std::max(0, last);
        // During a drag or a glide the offset belongs to that motion and is not touched.
        if (!tracking_ && !animating_) scroll_ = restingScroll(current_);
        from = 0;
    }
    // At a width of 320 and scroll_ = -320, page 0 stands at -320, page 1 at 0 (in view) and page
    // 2 at 320.
    const float w = contentSize().width;
    for (size_t i = from; i < pages_.size(); ++i)
        pages_[i]->setPosition(static_cast<float>(i) * w + scroll_, 0);
}

void PageView::setContentSize(const Size& s) {
    // The base takes the size first, since layoutPages() reads it back through contentSize().
    Layout::setContentSize(s);
    if (!tracking_ && !animating_) scroll_ = restingScroll(current_);
    layoutPages();
}

// Jumps without a glide and raises no event, unlike scrollToPage(). A glide's timer may still be
// scheduled; step() removes it on its next call.
void PageView::setCurrentPageIndex(int index) {
    if (index < 0 || index >= static_cast<int>(pages_.size())) return;
    current_ = index;
    animating_ = false;
    scroll_ = restingScroll(index);
    layoutPages();
}

// The event comes as the glide starts, and also when the index is already the current page.
void PageView::scrollToPage(int index) {
    if (index < 0 || index >= static_cast<int>(pages_.size())) return;
    current_ = index;
    glideTo(index);
    raiseTurning();
}

// A separate flag marks the custom value, so zero is a valid threshold and the default keeps
// following the view's width until this is called.
void PageView::setCustomScrollThreshold(float units) {
    threshold_ = units;
    customThreshold_ = true;
}

float PageView::scrollThreshold() const {
    return customThreshold_ ? threshold_ : contentSize().width / 2;
}

void PageView::raiseTurning() {
    if (!eventListener_) return;
    // The listener may drop the last reference to the view or replace itself; the held pointer and
    // the copied function let the call finish.
    auto keep = weak_from_this().lock();
    const EventListener fn = eventListener_;
    fn(this, PageEvent::Turning);
}

// Motion ------------------------------------------------------------------------

void PageView::glideTo(int index) {
    // Starts from the present offset, so a new glide takes over smoothly from an unfinished one or
    // from a drag.
    animFrom_ = scroll_;
    animTo_ = restingScroll(index);
    animTime_ = 0;
    // Distances up to 0.01 are snapped at once, without a timer.
    animating_ = std::fabs(animTo_ - animFrom_) > 0.01f;
    if (!animating_) {
        scroll_ = animTo_;
        layoutPages();
        return;
    }
    // One timer serves successive glides; a running one simply picks up the new start and end.
    if (timerId_ == 0) timerId_ = schedule([this](float dt) { step(dt); }, 0);
}

void PageView::step(float dt) {
    if (animating_) {
        animTime_ += dt;
        const float t = std::min(1.0f, animTime_ / kGlideSeconds);
        // Fast at first, then slowing: halfway in time t = 0.5 gives 0.75, so a glide from 0 to
        // -320 is at -240 after 0.15 s. The end value is set exactly, free of rounding.
        const float eased = 1.0f - (1.0f - t) * (1.0f - t);
        scroll_ = t >= 1.0f ? animTo_ : animFrom_ + (animTo_ - animFrom_) * eased;
        if (t >= 1.0f) animating_ = false;
        layoutPages();
    }
    // Also reached when a press or a jump stopped the glide from outside.
    if (!animating_ && timerId_ != 0) {
        unschedule(timerId_);
        timerId_ = 0;
    }
}

// Touches ------------------------------------------------------------------------

void PageView::press(const Touch& t, Widget* from) {
    // `from` is the widget in a page that passed the touch on, or null when the touch hit the view
    // itself. It is held weakly, as the page may go away during the touch.
    tracking_ = true;
    viaChild_ = from != nullptr;
    dragging_ = false;
    trackId_ = t.id;
    source_ = from ? from->weak_from_this() : std::weak_ptr<Object>();
    const Vec2 at = toNodeSpace(t.location);
    startX_ = at.x;
    startY_ = at.y;
    // A touch catches a gliding page where it is, and the drag continues from that offset.
    animating_ = false;
    startScroll_ = scroll_;
}

// Once a drag is recognised, the pressed widget and the other listeners below this view lose their
// touches, so a button does not fire at the end of a page turn. The view itself is spared.
void PageView::cancelPageTouches() {
    auto source = std::dynamic_pointer_cast<Node>(source_.lock());
    if (auto w = std::dynamic_pointer_cast<Widget>(source)) w->cancelTouch();
    Node* self = this;
    Node* keepNode = source.get();
    StageLink* stage = this->stage();
    if (!stage) return;
    stage->cancelTouches([self, keepNode](Node* n, const TouchListener&) {
        // The source widget was already cancelled above, so it is skipped here.
        if (n == self || n == keepNode) return false;
        for (Node* p = n->parent(); p; p = p->parent())
            if (p == self) return true;
        return false;
    });
}

bool PageView::handToScrollView(const Touch& t) {
    // Looks for the nearest enclosing scroll view that can move vertically; purely horizontal ones
    // are passed over.
    for (Node* p = parent(); p; p = p->parent()) {
        auto* list = dynamic_cast<ScrollView*>(p);
        if (!list || list->direction() == ScrollDirection::Horizontal) continue;
        // Cancelling runs handlers that may remove either view from the scene, so both are held
        // until the end.
        auto keep = weak_from_this().lock();
        auto keepList = list->weak_from_this().lock();
        if (!list->adoptTouch(t)) return false;
        // Taking it, the scroll view cancelled the touch for its content,
        // which released this view; a view outside its content lets go here.
        if (tracking_) {
            cancelPageTouches();
            release(t, true);
        }
        return true;
    }
    return false;
}

void PageView::follow(const Touch& t) {
    const Vec2 at = toNodeSpace(t.location);
    const float dx = at.x - startX_, dy = at.y - startY_;
    if (!dragging_) {
        // Decided once per touch, from its first movement past the slop: a
        // mostly horizontal drag turns pages, a mostly vertical one scrolls
        // the screen around the page view.
        if (std::max(std::fabs(dx), std::fabs(dy)) <= ScrollView::kDragSlop) return;
        // If no scroll view takes a vertical drag, it falls through and is followed here by its
        // horizontal part.
        if (std::fabs(dy) > std::fabs(dx) && handToScrollView(t)) return;
        dragging_ = true;
        cancelPageTouches();
        if (!tracking_) return;  // a cancelled handler ended the touch
    }
    // The offset runs from the last page's rest position (lo) up to 0, the first page's. Beyond
    // either end the pull is halved: 100 units past the first page move the pages by 50.
    const float lo = restingScroll(std::max(0, static_cast<int>(pages_.size()) - 1)), hi = 0;
    float s = startScroll_ + dx;
    if (s > hi) s = hi + (s - hi) * 0.5f;
    if (s < lo) s = lo + (s - lo) * 0.5f;
    scroll_ = s;
    layoutPages();
}

void PageView::release(const Touch& t, bool cancelled) {
    // The touch state is cleared before the glide and the event, so a listener meets a view that
    // is no longer tracking.
    tracking_ = false;
    viaChild_ = false;
    dragging_ = false;
    source_.reset();
    int target = current_;
    if (!cancelled) {
        // Counts the finger's travel, not the damped offset. With a threshold of 160, -160 turns
        // to the next page and -159 glides back. One touch turns at most one page, and the clamp
        // gives 0 when there are no pages.
        const float dx = toNodeSpace(t.location).x - startX_;
        const float threshold = scrollThreshold();
        if (dx <= -threshold) target = current_ + 1;
        if (dx >= threshold) target = current_ - 1;
        target = std::max(0, std::min(target, static_cast<int>(pages_.size()) - 1));
    }
    const bool turned = target != current_;
    current_ = target;
    glideTo(target);
    if (turned) raiseTurning();
}

bool PageView::onTouchBegan(const Touch& t) {
    if (tracking_ && t.id == trackId_) return false;  // already following it through a page
    if (!Widget::onTouchBegan(t)) return false;
    // A second finger is accepted but not followed while the first is tracked.
    if (!tracking_) press(t, nullptr);
    return true;
}

void PageView::onTouchMoved(const Touch& t) {
    Widget::onTouchMoved(t);
    // With viaChild_ set, movement comes in through interceptTouch(); following it here too would
    // handle it twice.
    if (tracking_ && !viaChild_ && t.id == trackId_) follow(t);
}

void PageView::onTouchEnded(const Touch& t) {
    Widget::onTouchEnded(t);
    if (tracking_ && !viaChild_ && t.id == trackId_) release(t, false);
}

void PageView::onTouchCancelled(const Touch& t) {
    Widget::onTouchCancelled(t);
    if (tracking_ && !viaChild_ && t.id == trackId_) release(t, true);
}

void PageView::interceptTouch(Widget* from, TouchEventType type, const Touch& t) {
    if (!isEnabled() || !isTouchEnabled()) return;
    // A release can reach the listener, which may let go of this view.
    auto keep = weak_from_this().lock();
    if (type == TouchEventType::Began) {
        // A repeated Began of the tracked touch is ignored, so its starting point stays.
        if (!tracking_ || t.id != trackId_) press(t, from);
        return;
    }
    if (!tracking_ || !viaChild_ || t.id != trackId_) return;
    // Only the widget that began the touch may continue it; one that has since died no longer
    // matches.
    if (source_.lock().get() != from) return;
    switch (type) {
        case TouchEventType::Moved: follow(t); break;
        case TouchEventType::Ended: release(t, false); break;
        case TouchEventType::Cancelled: release(t, true); break;
        case TouchEventType::Began: break;
    }
}

void PageView::cleanup() {
    Layout::cleanup();
    // The id is just forgotten, after the base's own cleanup; a later glide then schedules a new
    // timer.
    timerId_ = 0;
    animating_ = false;
    tracking_ = false;
    viaChild_ = false;
    dragging_ = false;
    // A view taken away in mid-drag or mid-glide is left squarely on its current page.
    scroll_ = restingScroll(current_);
    layoutPages();
}

}  // namespace eng
