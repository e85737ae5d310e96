// Widgets: the touch event listener, the states that switch touches off,
// swallowing, and clipping layouts that hide their children from touches.
#include <gtest/gtest.h>

#include "engine/platform/Files.h"
#include "engine/platform/Image.h"
#include "engine/stage/Stage.h"
#include "engine/testing/Harness.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"

using namespace eng;

namespace {

// Runs a scene with a plain listener at z order -1, beneath the widgets under test. `belowBegan`
// counts the touches that get through to it, which shows whether a widget swallowed a touch, while
// `log` shows what the widget itself heard.
struct Widgets : ::testing::Test {
    testkit::Harness h;
    std::shared_ptr<Scene> scene = Scene::create();
    std::vector<std::string> log;
    int belowBegan = 0;
    void SetUp() override {
        Stage::instance().runScene(scene);
        auto below = Node::create();
        auto l = TouchListener::create();
        l->began = [this](const Touch&) { ++belowBegan; return true; };
        below->addTouchListener(l);
        scene->addChild(below, -1);
    }
    // Makes a 100x100 touchable widget centred on the given point, in its parent's coordinates.
    // The caller has to add it to a parent.
    ImageViewPtr area(float x, float y) {
        auto v = ImageView::create();
        v->setSize(Size(100, 100));
        v->setPosition(x, y);
        v->setTouchEnabled(true);
        v->setTouchEventListener([this](Widget*, TouchEventType t) {
            // The names are indexed by the event's numeric value, so their order must match that
            // of TouchEventType.
            static const char* names[] = {"began", "moved", "ended", "cancelled"};
            log.push_back(names[static_cast<int>(t)]);
        });
        return v;
    }
};

}  // namespace

TEST_F(Widgets, ListenerHearsTheTouchWhileEnabledAndTouchEnabled) {
    auto v = area(200, 200);  // centred: covers 150..250
    scene->addChild(v);
    h.drag(160, 160, 240, 240, 2);
    // The drag is made in two steps, hence two moved events.
    EXPECT_EQ(log, (std::vector<std::string>{"began", "moved", "moved", "ended"}));
    EXPECT_EQ(v->touchBeganPosition(), Vec2(160, 160));
    EXPECT_EQ(v->touchEndPosition(), Vec2(240, 240));
    EXPECT_EQ(belowBegan, 0);  // swallowed

    log.clear();
    v->setEnabled(false);
    h.tap(200, 200);
    v->setEnabled(true);
    v->setTouchEnabled(false);
    h.tap(200, 200);
    v->setTouchEnabled(true);
    h.tap(300, 300);  // outside
    EXPECT_TRUE(log.empty());
    // The three taps, on a disabled widget, on one with touches off and outside it, each pass
    // through to the listener below.
    EXPECT_EQ(belowBegan, 3);

    // Without swallowing both hear the tap, so the count below goes from 3 to 4.
    v->setSwallowTouches(false);
    h.tap(200, 200);
    EXPECT_EQ(log, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(belowBegan, 4);
}

TEST_F(Widgets, ClippingLayoutOrListHidesChildrenOutsideIt) {
    auto layout = Layout::create(Size(100, 100));
    layout->setPosition(100, 100);
    layout->setClippingEnabled(true);
    auto v = area(100, 50);  // half outside: x 50..150 of the layout
    layout->addChild(v);
    scene->addChild(layout);
    // On the stage the widget covers x 150..250, but the layout ends at 200. x = 230 is 130 in the
    // layout, inside the widget yet clipped away; x = 170 is 70, inside both.
    h.tap(230, 150);  // on the part outside
    EXPECT_TRUE(log.empty());
    h.tap(170, 150);
    EXPECT_EQ(log, (std::vector<std::string>{"began", "ended"}));

    // A picture scrolled partly out of a list's view: only its visible part
    // takes touches (the part outside may lie under a top bar).
    log.clear();
    auto list = ScrollView::create(Size(300, 300));
    list->setPosition(400, 400);
    auto pic = area(150, 290);  // y 240..340 of the content, the view ends at 300
    list->container()->addChild(pic);
    scene->addChild(list);
    // y = 720 is 320 in the list, within the picture's 240..340 but beyond the view's end at 300.
    // The second tap, at 680, is 280 and lies in both.
    h.tap(550, 720);
    EXPECT_TRUE(log.empty());
    h.tap(550, 680);
    EXPECT_EQ(log, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(Widgets, ImageViewTakesThePicturesSizeUnlessNineSliced) {
    // Pictures are looked up by bare name, so the resource directory is pointed at where the test
    // writes its file.
    files::setResourceDir(h.writableDir());
    std::vector<uint8_t> px(40 * 10 * 4, 255);
    ASSERT_TRUE(Image::savePng(h.writableDir() + "widget_pic.png", 40, 10, px.data()));
    auto plain = ImageView::create("widget_pic.png");
    EXPECT_TRUE(plain->hasImage());
    EXPECT_EQ(plain->size(), Size(40, 10));
    plain->setSize(Size(80, 40));
    ASSERT_EQ(plain->children().size(), 1u);
    // A size set after loading stretches the inner picture: its bounding box grows from 40x10 to
    // 80x40.
    EXPECT_EQ(plain->children()[0]->boundingBox().size, Size(80, 40));

    auto sliced = ImageView::create();
    sliced->setSize(Size(300, 60));
    // Nine-slicing is switched on before the load, so the load keeps the size of 300x60 and does
    // not take the picture's. The inner node then has that content size itself.
    sliced->setNineSliceEnabled(true);
    EXPECT_TRUE(sliced->loadImage("widget_pic.png"));
    EXPECT_EQ(sliced->size(), Size(300, 60));
    EXPECT_EQ(sliced->children()[0]->contentSize(), Size(300, 60));
    EXPECT_FALSE(ImageView::create()->loadImage("res/none/absent.png"));
}
