#pragma once
// A scroll view: a window onto a larger container node. The node's own size
// is the view size; the container hangs inside it with its lower-left corner
// at the content offset, and drawing is clipped to the view.
//
// Touches: the view claims a touch that begins inside it. Once the touch has
// moved beyond a small slop along a scrolling direction the view drags the
// content and cancels the touch for every other listener inside the
// container, so an item in the list never fires after a drag. After release
// the content glides, slows down and springs back into range (driven by a
// node timer, so the test clock controls it). The delegate hears every
// offset change, and after every touch at least one more change with
// isTouchMoved() false.
#include <memory>
#include <vector>

#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

namespace eng {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    // The content offset changed (dragging, gliding, springing back or set by code).
    virtual void onScroll(ScrollView* view) { (void)view; }
    virtual void onZoom(ScrollView* view) { (void)view; }
};

enum class ScrollDirection { Horizontal, Vertical, Both };

class ScrollView : public Node {
public:
    // Distance a touch must move before the view starts dragging.
    static constexpr float kDragSlop = 12.0f;

    static std::shared_ptr<ScrollView> create(const Size& viewSize = Size(200, 200),
                                              const NodePtr& container = nullptr);
    bool init() override;
    bool init(const Size& viewSize, const NodePtr& container);

    Size viewSize() const { return contentSize(); }
    void setViewSize(const Size& s) { setContentSize(s); }

    // The scrolled node. A new container replaces the old one (removed with
    // cleanup); it is placed by its lower-left corner.
    const NodePtr& container() const { return container_; }
    void setContainer(const NodePtr& container);
    // The container's size (unscaled).
    Size containerSize() const;
    void setContainerSize(const Size& s);

    ScrollDirection direction() const { return direction_; }
    void setDirection(ScrollDirection d) { direction_ = d; }

    // The container's lower-left corner in the view. Any offset set by code
    // is kept as given (a positive y when the content is shorter than the
    // view lets it hang from the top); only touches bring it back in range.
    Vec2 contentOffset() const;
    void setContentOffset(const Vec2& offset, bool animated = false);
    void setContentOffsetInDuration(const Vec2& offset, float seconds);
    // The range a dragged content springs back into.
    Vec2 minContentOffset() const;
    Vec2 maxContentOffset() const;

    float zoomScale() const;
    void setZoomScale(float s);

    // Whether the current touch has dragged the content (false again as soon
    // as the touch ends or is cancelled).
    bool isTouchMoved() const { return touchMoved_; }
    bool isDragging() const { return dragging_; }
    // Gliding or moving to an offset set with animation.
    bool isScrolling() const { return motion_ != Motion::None; }

    bool isBounceable() const { return bounceable_; }
    void setBounceable(bool on) { bounceable_ = on; }
    bool clipsToBounds() const { return clips_; }
    void setClipsToBounds(bool on) { clips_ = on; }
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchEnabled(bool on);

    // The delegate is not owned; a delegate that is an engine object is held
    // weakly and no longer called once it is gone.
    void setDelegate(ScrollViewDelegate* d);
    ScrollViewDelegate* delegate() const;

    // Units the content moves per notch of the mouse wheel.
    static constexpr float kWheelStep = 60.0f;
    // Scrolls by wheel notches (y away from the user shows what is above;
    // a horizontal view takes x, or y when there is no x), kept in range;
    // false, and nothing moved, while a touch drags the view.
    bool scrollByWheel(const Vec2& notches);

    // Takes over the current touch from a widget inside the view (a page
    // view handing over a mostly vertical drag): as if the view had tracked
    // it from its start, it drags at once along its own direction and
    // cancels the touch for everything in the container. False when the
    // view cannot take it (touch off, hidden, already tracking).
    bool adoptTouch(const Touch& t);

    void visit(Renderer& r, const Affine& parentToWorld, float parentOpacity) override;
    void cleanup() override;

protected:
    bool onTouchBegan(const Touch& t);
    void onTouchMoved(const Touch& t);
    void onTouchEnded(const Touch& t);
    void onTouchCancelled(const Touch& t);

private:
    enum class Motion { None, Glide, Animate };
    struct Sample {
        float time;
        Vec2 point;
    };

    bool scrollsX() const { return direction_ != ScrollDirection::Vertical; }
    bool scrollsY() const { return direction_ != ScrollDirection::Horizontal; }
    Size scaledContent() const;
    // Where a dragged or gliding content comes to rest.
    Vec2 restingOffset(const Vec2& o) const;
    bool inRange(const Vec2& o) const;
    // Limits a dragged offset: a half-speed pull past the edges when
    // bounceable, a hard stop otherwise.
    Vec2 dragLimited(const Vec2& o) const;
    void applyOffset(const Vec2& o);
    void notifyScroll();
    void startAnimation(const Vec2& to, float seconds);
    void stopMotion();
    void ensureTicking();
    void step(float dt);
    void beginTracking(const Vec2& start);
    void endTouch(bool allowGlide);
    void cancelContentTouches();

    NodePtr container_;
    ScrollDirection direction_ = ScrollDirection::Vertical;
    std::shared_ptr<TouchListener> listener_;
    bool touchEnabled_ = true;
    bool bounceable_ = true;
    bool clips_ = true;

    ScrollViewDelegate* delegate_ = nullptr;
    std::weak_ptr<Object> delegateOwner_;
    bool delegateIsObject_ = false;

    // The current touch.
    bool tracking_ = false;
    bool dragging_ = false;
    bool touchMoved_ = false;
    bool interrupted_ = false;
    Vec2 touchStart_;
    Vec2 offsetAtStart_;
    std::vector<Sample> samples_;

    // Timed motion.
    Motion motion_ = Motion::None;
    Vec2 velocity_;
    Vec2 animFrom_, animTo_;
    float animTime_ = 0, animDuration_ = 0;
    float clock_ = 0;
    int timerId_ = 0;
};

using ScrollViewPtr = std::shared_ptr<ScrollView>;

}  // namespace eng
