#pragma once
// A page view: layouts side by side, one page wide, direct children of the
// view; one page shows at a time (drawing is clipped to the view). A
// horizontal swipe turns the page when the finger has travelled the scroll
// threshold (half a page unless a custom one is set), otherwise the page
// springs back. Turning by swipe and by code raise the same page-turning
// event. The view swallows the touches that begin on it, also those that
// a widget inside a page takes first. A drag is decided once, at its first
// movement past the slop: a mostly horizontal one turns pages, a mostly
// vertical one is handed to the nearest vertical scroll view around the
// view (when there is one), which scrolls the screen with it.
#include <functional>
#include <memory>
#include <vector>

#include "engine/ui/Widget.h"

namespace eng {

enum class PageEvent { Turning };

class PageView : public Layout {
public:
    using EventListener = std::function<void(PageView* sender, PageEvent event)>;

    static std::shared_ptr<PageView> create();
    static std::shared_ptr<PageView> create(const Size& size);
    bool init() override;

    // Pages ---------------------------------------------------------------------
    void addPage(const LayoutPtr& page);
    void insertPage(const LayoutPtr& page, size_t index);
    void removePage(const LayoutPtr& page);
    void removeAllPages();
    size_t pageCount() const { return pages_.size(); }
    LayoutPtr page(size_t index) const { return index < pages_.size() ? pages_[index] : nullptr; }
    const std::vector<LayoutPtr>& pages() const { return pages_; }

    int currentPageIndex() const { return current_; }
    // Glides to the page and raises the page-turning event (indices out of
    // range are ignored).
    void scrollToPage(int index);
    // Shows the page at once, without an event.
    void setCurrentPageIndex(int index);

    // Finger travel, in units, that turns a page on release.
    void setCustomScrollThreshold(float units);
    float customScrollThreshold() const { return threshold_; }
    bool usesCustomScrollThreshold() const { return customThreshold_; }
    float scrollThreshold() const;

    void setEventListener(EventListener l) { eventListener_ = std::move(l); }
    // Same as setEventListener (one listener per view).
    void addEventListener(EventListener l) { setEventListener(std::move(l)); }

    // Following a finger or gliding to a page.
    bool isScrolling() const { return tracking_ || animating_; }

    using Layout::setContentSize;
    void setContentSize(const Size& s) override;
    void cleanup() override;

protected:
    bool onTouchBegan(const Touch& t) override;
    void onTouchMoved(const Touch& t) override;
    void onTouchEnded(const Touch& t) override;
    void onTouchCancelled(const Touch& t) override;
    void interceptTouch(Widget* from, TouchEventType type, const Touch& t) override;
    void onChildrenChanged() override;

private:
    void press(const Touch& t, Widget* from);
    void follow(const Touch& t);
    void release(const Touch& t, bool cancelled);
    void cancelPageTouches();
    // Gives a mostly vertical drag to the nearest scroll view around the
    // page view that scrolls vertically; false when there is none to take it.
    bool handToScrollView(const Touch& t);
    // Places the pages from `from` on (all of them by default) side by side.
    void layoutPages(size_t from = 0);
    void glideTo(int index);
    void step(float dt);
    void raiseTurning();
    float restingScroll(int index) const { return -static_cast<float>(index) * contentSize().width; }

    std::vector<LayoutPtr> pages_;
    int current_ = 0;
    float scroll_ = 0;  // x of page 0
    float threshold_ = 0;
    bool customThreshold_ = false;
    EventListener eventListener_;

    bool tracking_ = false;
    bool viaChild_ = false;
    bool dragging_ = false;
    int trackId_ = 0;
    std::weak_ptr<Object> source_;
    float startX_ = 0;
    float startY_ = 0;
    float startScroll_ = 0;

    bool addingPage_ = false;
    bool animating_ = false;
    float animFrom_ = 0, animTo_ = 0, animTime_ = 0;
    int timerId_ = 0;
};

using PageViewPtr = std::shared_ptr<PageView>;

}  // namespace eng
