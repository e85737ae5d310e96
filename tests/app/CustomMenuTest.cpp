// The touch-clipped menu: a touch is taken only when it begins inside the
// clip rectangle (edges inside); the item a touch began on stays selected
// however far it moves; a scroll view's drag cancels it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/CustomMenu.h"
#include "engine/stage/Stage.h"
#include "engine/scene/MenuItem.h"
#include "engine/testing/Harness.h"
#include "engine/ui/ScrollView.h"

using namespace eng;

namespace {

struct ClippedMenus : ::testing::Test {
    testkit::Harness h;
    std::shared_ptr<Scene> scene = Scene::create();
    std::vector<std::string> fired;
    void SetUp() override { Stage::instance().runScene(scene); }

    // A w x h block item with its lower-left corner at (x, y) of its menu.
    MenuItemPtr block(const std::string& name, float x, float y, float w, float hgt) {
        auto item = LabelItem::create(ColorLayer::create(Color4(255, 255, 255, 255), w, hgt),
                                      [this, name](MenuItem*) { fired.push_back(name); });
        item->setAnchor(0, 0);
        item->setPosition(x, y);
        return item;
    }
};

}  // namespace

TEST_F(ClippedMenus, TakesOnlyTouchesBeginningInsideTheRectangleEdgesIncluded) {
    // The item covers the whole window; only the rectangle decides.
    auto menu = CustomMenu::create(Rect(100, 200, 500, 600));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->m_clipRect.origin, Vec2(100, 200));
    menu->addItem(block("item", 0, 0, 750, 1334));
    scene->addChild(menu);

    struct Case {
        float x, y;
        bool taken;
    } cases[] = {
        {350, 500, true},    {100, 500, true},    {600, 500, true},  {350, 200, true},
        {350, 800, true},    {100, 200, true},    {600, 800, true},  {99.5f, 500, false},
        {600.5f, 500, false}, {350, 199.5f, false}, {350, 800.5f, false}, {50, 1000, false},
    };
    for (const Case& c : cases) {
        fired.clear();
        h.tap(c.x, c.y);
        EXPECT_EQ(fired.size(), c.taken ? 1u : 0u) << "(" << c.x << ", " << c.y << ")";
    }
}

TEST_F(ClippedMenus, ItemATouchBeganOnFiresWhereverItEnds) {
    auto menu = CustomMenu::create(Rect(0, 0, 750, 1334));
    menu->addItem(block("a", 0, 0, 100, 100));
    menu->addItem(block("b", 0, 200, 100, 100));
    scene->addChild(menu);

    h.press(50, 50);
    EXPECT_FALSE(menu->m_touchMoved);
    h.moveTo(50, 250);  // over b
    h.moveTo(700, 900);  // over nothing
    EXPECT_TRUE(menu->m_touchMoved);
    EXPECT_TRUE(menu->selectedItem() != nullptr);
    h.release();
    EXPECT_EQ(fired, std::vector<std::string>{"a"});

    // A new touch starts unmoved again.
    h.press(50, 250);
    EXPECT_FALSE(menu->m_touchMoved);
    h.release();
    EXPECT_EQ(fired, (std::vector<std::string>{"a", "b"}));
}

TEST_F(ClippedMenus, HiddenMenuOrHiddenAncestorTakesNoTouch) {
    auto parent = Node::create();
    auto menu = CustomMenu::create(Rect(0, 0, 750, 1334));
    menu->addItem(block("a", 0, 0, 750, 1334));
    parent->addChild(menu);
    scene->addChild(parent);

    menu->setVisible(false);
    h.tap(300, 300);
    menu->setVisible(true);
    parent->setVisible(false);
    h.tap(300, 300);
    EXPECT_TRUE(fired.empty());
    parent->setVisible(true);
    h.tap(300, 300);
    EXPECT_EQ(fired.size(), 1u);
}

// A list between a top bar (y 1000 to 1116) and the bottom: a card scrolled
// half under the top bar takes taps on its visible half only; the bar gets
// the taps over its hidden half. A drag that begins on the card never fires it.
TEST_F(ClippedMenus, CardScrolledUnderTheTopBarAndDragsThatBeginOnIt) {
    const Rect visible(0, 200, 750, 800);  // the scroll view's area on the screen
    auto container = Layer::create();
    container->setContentSize(750, 2000);
    auto view = ScrollView::create(Size(750, 800), container);
    view->setPosition(0, 200);
    auto menu = CustomMenu::create(visible);
    // The card spans 950..1050 on the screen with the content offset below.
    menu->addItem(block("card", 0, 1550, 750, 100));
    container->addChild(menu);
    view->setContentOffset(Vec2(0, -800));
    scene->addChild(view);

    auto bar = Menu::create();
    bar->addItem(block("bar", 0, 1000, 750, 116));
    scene->addChild(bar, 5);

    h.tap(300, 975);   // visible half of the card
    h.tap(300, 1025);  // top bar over the hidden half
    EXPECT_EQ(fired, (std::vector<std::string>{"card", "bar"}));

    fired.clear();
    h.drag(300, 975, 300, 500);
    EXPECT_TRUE(fired.empty());
    EXPECT_NE(view->contentOffset(), Vec2(0, -800));
}
