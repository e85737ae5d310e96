// Scroll views: tap versus drag on an item in the list, the delegate's
// last callback after a touch, offsets kept or brought back in range,
// gliding under the manual clock, clipping, and the mouse wheel.
#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "engine/scene/Menu.h"
#include "engine/stage/Stage.h"
#include "engine/stage/TouchDispatcher.h"
#include "engine/testing/Harness.h"
#include "engine/ui/ScrollView.h"

using namespace eng;

namespace {

// A screen-like delegate that records every callback's moved state.
struct Recorder : ScrollViewDelegate {
    std::vector<bool> moved;
    std::vector<Vec2> offsets;
    int zooms = 0;
    void onScroll(ScrollView* v) override {
        moved.push_back(v->isTouchMoved());
        offsets.push_back(v->contentOffset());
    }
    void onZoom(ScrollView*) override { ++zooms; }
};

// A list: a 400 x 600 view at (100, 200) over 400 x 2000 content showing its
// top, with one 400 x 100 item at the top of the visible part.
struct Lists : ::testing::Test {
    testkit::Harness h;
    std::shared_ptr<Scene> scene = Scene::create();
    ScrollViewPtr view;
    Recorder rec;
    int taps = 0;

    void SetUp() override {
        Stage::instance().runScene(scene);
        auto container = ColorLayer::create(Color4(240, 240, 240, 255), 400, 2000);
        view = ScrollView::create(Size(400, 600), container);
        view->setPosition(100, 200);
        view->setDelegate(&rec);
        view->setContentOffset(Vec2(0, 600 - 2000));
        auto menu = Menu::create();
        auto item = LabelItem::create(ColorLayer::create(Color4(255, 255, 255, 255), 400, 100),
                                      [this](MenuItem*) { ++taps; });
        item->setAnchor(0, 0);
        item->setPosition(0, 1900);
        menu->addItem(item);
        container->addChild(menu);
        scene->addChild(view);
        rec.moved.clear();
        rec.offsets.clear();
    }
};

}  // namespace

TEST_F(Lists, ItemFiresForATapButNeverAfterADragThatBeganOnIt) {
    // Item spans y 750..800 on screen.
    h.tap(300, 760);
    EXPECT_EQ(taps, 1);

    // Jitter within the slop is still a tap.
    h.drag(300, 760, 305, 765, 3);
    EXPECT_EQ(taps, 2);

    // A drag that begins on the item scrolls the list, and the item stays quiet
    // even though the touch ends back on it.
    const Vec2 before = view->contentOffset();
    h.press(300, 760);
    for (int i = 1; i <= 10; ++i) {
        h.frame();
        h.moveTo(300, 760 + 10.0f * i);
    }
    EXPECT_GT(view->contentOffset().y, before.y + 50);
    for (int i = 9; i >= 0; --i) {
        h.frame();
        h.moveTo(300, 760 + 10.0f * i);
    }
    h.release();
    EXPECT_EQ(taps, 2);

    // Horizontal motion does not drag a vertical list.
    h.drag(300, 760, 390, 762, 5);
    EXPECT_EQ(taps, 3);
}

TEST_F(Lists, DelegateHearsTheTouchEndWithMovedFalse) {
    h.drag(300, 500, 300, 700, 10);
    ASSERT_FALSE(rec.moved.empty());
    EXPECT_TRUE(rec.moved.front());   // during the drag
    EXPECT_FALSE(rec.moved.back());   // at release, before any gliding
    EXPECT_FALSE(view->isTouchMoved());
    const size_t atRelease = rec.moved.size();
    h.advance(3);
    EXPECT_GT(rec.moved.size(), atRelease);
    for (size_t i = atRelease; i < rec.moved.size(); ++i) EXPECT_FALSE(rec.moved[i]);

    // A plain tap, too, ends with one more callback.
    rec.moved.clear();
    h.tap(300, 500);
    EXPECT_EQ(rec.moved, (std::vector<bool>{false}));
}

TEST_F(Lists, FlickGlidesUnderTheClockThenSpringsBackIntoRange) {
    const float top = 600 - 2000;
    // A fast upward flick from the top of the content.
    h.drag(300, 300, 300, 500, 4);
    const float atRelease = view->contentOffset().y;
    EXPECT_TRUE(view->isScrolling());
    // Nothing moves without the clock.
    EXPECT_EQ(view->contentOffset().y, atRelease);
    h.advance(3);
    const float rest = view->contentOffset().y;
    EXPECT_GT(rest, atRelease + 50);
    EXPECT_LE(rest, 0.0f);
    EXPECT_FALSE(view->isScrolling());

    // Pulled past the top edge and released slowly: back to the edge.
    view->setContentOffset(Vec2(0, top));
    h.press(300, 500);
    for (int i = 1; i <= 10; ++i) {
        h.frame();
        h.moveTo(300, 500 - 20.0f * i);
    }
    h.advance(0.5f);  // finger held still
    EXPECT_LT(view->contentOffset().y, top);
    h.release();
    h.advance(1);
    EXPECT_FLOAT_EQ(view->contentOffset().y, top);
}

TEST_F(Lists, ShortContentHangsFromTheTopAndComesBackThere) {
    auto shortContent = ColorLayer::create(Color4(0, 0, 0, 255), 400, 200);
    view->setContainer(shortContent);
    EXPECT_EQ(view->container(), shortContent);
    EXPECT_EQ(shortContent->parent(), view.get());
    view->setContentOffset(Vec2(0, 600 - 200));
    h.advance(1);
    EXPECT_EQ(view->contentOffset(), Vec2(0, 400));  // kept as set

    h.drag(300, 700, 300, 400, 10);
    h.advance(2);
    EXPECT_FLOAT_EQ(view->contentOffset().y, 400);
}

TEST_F(Lists, AnimatedOffsetReportsEveryStepAndZoomIsReported) {
    view->setContentOffset(Vec2(0, -800), true);
    EXPECT_EQ(view->contentOffset(), Vec2(0, 600 - 2000));
    h.advance(1);
    EXPECT_EQ(view->contentOffset(), Vec2(0, -800));
    EXPECT_GT(rec.offsets.size(), 3u);
    EXPECT_EQ(rec.offsets.back(), Vec2(0, -800));
    view->setZoomScale(2);
    EXPECT_EQ(rec.zooms, 1);
    EXPECT_EQ(view->zoomScale(), 2);
}

TEST_F(Lists, ClaimsOnlyTouchesThatBeginInsideItsView) {
    auto below = Node::create();
    auto l = TouchListener::create();
    int belowBegan = 0;
    l->began = [&](const Touch&) { ++belowBegan; return true; };
    below->addTouchListener(l);
    scene->addChild(below, -1);

    const Vec2 before = view->contentOffset();
    h.drag(300, 150, 300, 350, 10);  // begins under the view
    EXPECT_EQ(view->contentOffset(), before);
    EXPECT_EQ(belowBegan, 1);
    h.drag(300, 300, 300, 500, 10);  // inside: claimed and swallowed
    EXPECT_EQ(belowBegan, 1);
    EXPECT_NE(view->contentOffset(), before);
}

TEST_F(Lists, DelegateObjectThatIsGoneIsNotCalled) {
    struct Screen : Layer, ScrollViewDelegate {
        int* calls = nullptr;
        void onScroll(ScrollView*) override { ++*calls; }
    };
    int calls = 0;
    {
        auto screen = std::make_shared<Screen>();
        screen->calls = &calls;
        view->setDelegate(screen.get());
        view->setContentOffset(Vec2(0, -500));
    }
    view->setContentOffset(Vec2(0, -600));
    h.drag(300, 300, 300, 500, 5);
    h.advance(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(Lists, DrawingIsClippedToTheView) {
    struct ClipRecorder : Renderer {
        std::vector<Rect> clips;
        int depth = 0, fills = 0, fillsInsideClip = 0;
        void fillRect(const Affine&, const Size&, const Color4&) override {
            ++fills;
            if (depth > 0) ++fillsInsideClip;
        }
        void pushClip(const Rect& r) override {
            clips.push_back(r);
            ++depth;
        }
        void popClip() override { --depth; }
    } r;
    scene->visit(r, Affine::identity(), 1.0f);
    ASSERT_EQ(r.clips.size(), 1u);
    EXPECT_EQ(r.clips[0].origin, Vec2(100, 200));
    EXPECT_EQ(r.clips[0].size, Size(400, 600));
    EXPECT_EQ(r.depth, 0);
    EXPECT_EQ(r.fills, r.fillsInsideClip);
    EXPECT_EQ(r.fills, 2);
}

TEST_F(Lists, TheWheelScrollsTheTopmostListUnderThePointerWithinRange) {
    // A horizontal strip over the list's lower half: 300 x 200 view at
    // (100, 200) over 1200 units, showing its left end.
    auto strip = ScrollView::create(Size(300, 200));
    strip->setContainerSize(Size(1200, 200));
    strip->setDirection(ScrollDirection::Horizontal);
    strip->setPosition(100, 200);
    scene->addChild(strip);
    auto& touches = TouchDispatcher::instance();
    const float top = 600 - 2000;

    touches.wheel(Vec2(300, 700), Vec2(0, -2));  // two notches towards the user: down the list
    EXPECT_FLOAT_EQ(view->contentOffset().y, top + 2 * ScrollView::kWheelStep);
    ASSERT_FALSE(rec.moved.empty());
    EXPECT_FALSE(rec.moved.back());  // as after a touch: paged lists load on it
    touches.wheel(Vec2(300, 700), Vec2(0, 5));  // back up, no further than the top
    EXPECT_FLOAT_EQ(view->contentOffset().y, top);
    touches.wheel(Vec2(300, 700), Vec2(0, -1000));  // no further than the bottom
    EXPECT_FLOAT_EQ(view->contentOffset().y, 0);

    // Over the strip the wheel turns the strip only; outside both, nothing.
    touches.wheel(Vec2(200, 300), Vec2(0, -3));
    EXPECT_FLOAT_EQ(strip->contentOffset().x, -3 * ScrollView::kWheelStep);
    EXPECT_FLOAT_EQ(view->contentOffset().y, 0);
    touches.wheel(Vec2(50, 300), Vec2(0, 3));
    EXPECT_FLOAT_EQ(strip->contentOffset().x, -3 * ScrollView::kWheelStep);
    EXPECT_FLOAT_EQ(view->contentOffset().y, 0);
}
