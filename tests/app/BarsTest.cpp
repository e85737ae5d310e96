// Tab bars, sort bar, cart button and count badge: tab centres and tags,
// which highlight and which price arrow is shown, the cart badge's count,
// and taps that respect the clip rectangle.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/CustomMenu.h"
#include "shell/PublicClass.h"
#include "engine/stage/Stage.h"
#include "engine/testing/Harness.h"

using namespace eng;

namespace {

// Stands in for a real screen as the target of the bars' callbacks and keeps the tags of the
// tapped tabs in the order the taps came.
struct BarScreen : Layer {
    std::vector<int> taps;
    void ClickTab(Node* sender) { taps.push_back(sender->tag()); }
};

// Members are built in the order they are declared, so the harness exists before the scene and the
// screen are created and is destroyed after them.
struct Bars : ::testing::Test {
    testkit::Harness h;
    std::shared_ptr<Scene> scene = Scene::create();
    std::shared_ptr<BarScreen> screen = makeInit<BarScreen>();
    // The clip rectangle for tests that do not care about clipping; it covers the whole 750 by
    // 1334 screen.
    const Rect window{0, 0, 750, 1334};
    void SetUp() override {
        Stage::instance().runScene(scene);
        scene->addChild(screen);
    }
};

using Builder = std::function<std::shared_ptr<ColorLayer>(const std::vector<std::string>&, int selected,
                                                          BarScreen*, const Rect&)>;

// One row per bar builder: how to call it, and what its menu and tabs should look like. The number
// of pictures, not of labels, limits how many tabs are built.
struct TabBarCase {
    const char* name;
    Builder build;
    int pictures;
    std::vector<float> centres;
    int menuZ, menuTag;
    const char* firstPicture;
};

// The lambdas give four builders with different fixed sizes one signature. The centres follow from
// whole-number slots: four tabs in 750 have slots of 187 and a half slot of 93, giving 93, 280,
// 467 and 654; six tabs have slots of 125 and start at 62.
std::vector<TabBarCase> tabBars() {
    return {
        {"categories",
         [](const std::vector<std::string>& l, int sel, BarScreen* t, const Rect& c) {
             return PublicClass::CreLabelMenu(l, 750, 151, 0, 400, sel, &BarScreen::ClickTab, t, c);
         },
         5, {75, 225, 375, 525, 675}, 0, Node::kNoTag, "res/newnew/huncai.png"},
        {"buyer orders",
         [](const std::vector<std::string>& l, int sel, BarScreen* t, const Rect& c) {
             return PublicClass::CreLabelMenuInOrder(l, 750, 73, 0, 400, sel, &BarScreen::ClickTab, t, c);
         },
         4, {93, 280, 467, 654}, 1, 12, "res/order/daifukuan.png"},
        {"merchant orders",
         [](const std::vector<std::string>& l, int sel, BarScreen* t, const Rect& c) {
             return PublicClass::CreLabelMenuInOrder2(l, 750, 73, 0, 400, sel, &BarScreen::ClickTab, t, c);
         },
         3, {125, 375, 625}, 1, 12, "res/order/daifahuo.png"},
        {"merchant categories",
         [](const std::vector<std::string>& l, int sel, BarScreen* t, const Rect& c) {
             return PublicClass::CreLabelMenuInShangjia(l, 750, 68, 0, 400, sel, &BarScreen::ClickTab, t, c);
         },
         6, {62, 187, 312, 437, 562, 687}, 0, Node::kNoTag, "res/shangjia/quanbu.png"},
    };
}

// Relies on the menu being the bar's first child, so the bar must have one. Gives null if that
// child is not a menu.
Menu* menuOf(Node* bar) { return dynamic_cast<Menu*>(bar->children().front().get()); }

// An empty string stands for "not a sprite" and also covers null, since dynamic_cast of a null
// pointer gives null.
std::string fileOf(const Node* n) {
    auto* s = dynamic_cast<const Sprite*>(n);
    return s ? s->file() : std::string();
}

std::string faceFile(Node* tab) {
    auto* item = dynamic_cast<SpriteItem*>(tab);
    return item ? fileOf(item->normalFace().get()) : std::string();
}

// Returns tab tags, 10 plus the index, in child order. The tabs must carry a highlight child,
// because it is read without a null check.
std::vector<int> highlighted(Menu* menu) {
    std::vector<int> out;
    for (const auto& tab : menu->children())
        if (tab->childByTag(PublicClass::kTabHighlightTag)->visible()) out.push_back(tab->tag());
    return out;
}

}  // namespace

TEST_F(Bars, TabBarsCentreEachTabInItsSlot) {
    for (const TabBarCase& c : tabBars()) {
        SCOPED_TRACE(c.name);
        // One label more than the bar has pictures: the extra one builds nothing.
        auto bar = c.build(std::vector<std::string>(c.pictures + 1, "x"), 0, screen.get(), window);
        EXPECT_EQ(bar->position(), Vec2(0, 400));
        EXPECT_EQ(bar->color(), Color4(255, 255, 255, 255));
        ASSERT_EQ(bar->children().size(), 1u);
        auto* menu = dynamic_cast<CustomMenu*>(bar->children().front().get());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->zOrder(), c.menuZ);
        EXPECT_EQ(menu->tag(), c.menuTag);
        EXPECT_EQ(menu->position(), Vec2(0, 0));
        ASSERT_EQ(menu->children().size(), static_cast<size_t>(c.pictures));
        for (int i = 0; i < c.pictures; ++i) {
            Node* tab = menu->childByTag(10 + i).get();
            ASSERT_NE(tab, nullptr);
            EXPECT_EQ(tab->zOrder(), 1);
            // The height is cut to a whole number and halved as an integer, so a height of 73
            // gives 36 and not 36.5. Comparing with the exact half would fail.
            EXPECT_EQ(tab->position(), Vec2(c.centres[i], static_cast<float>(static_cast<int>(bar->contentSize().height) / 2)));
            EXPECT_EQ(tab->anchor(), Vec2(0.5f, 0.5f));
            Node* mark = tab->childByTag(PublicClass::kTabHighlightTag).get();
            ASSERT_NE(mark, nullptr);
            EXPECT_EQ(mark->anchor(), Vec2(0, 0));
            EXPECT_EQ(mark->position(), Vec2(0, 0));
            // The mark's picture is the face's name with the four characters ".png" replaced by
            // "_2.png": "res/newnew/huncai.png" becomes "res/newnew/huncai_2.png".
            EXPECT_EQ(fileOf(mark), faceFile(tab).substr(0, faceFile(tab).size() - 4) + "_2.png");
        }
        EXPECT_EQ(faceFile(menu->childByTag(10).get()), c.firstPicture);
    }
}

TEST_F(Bars, OnlyTheSelectedTabShowsItsHighlight) {
    for (const TabBarCase& c : tabBars()) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> labels(c.pictures, "x");
        // The bar is a temporary that lives until the end of the full expression, so its menu has
        // to be read within the same statement. Storing the result of menuOf would leave a
        // dangling pointer.
        EXPECT_TRUE(highlighted(menuOf(c.build(labels, -1, screen.get(), window).get())).empty());
        // The index one past the last tab marks nothing, just like -1.
        EXPECT_TRUE(highlighted(menuOf(c.build(labels, c.pictures, screen.get(), window).get())).empty());
        EXPECT_EQ(highlighted(menuOf(c.build(labels, 2, screen.get(), window).get())), std::vector<int>{12});
    }
}

TEST_F(Bars, TapsReachTheHandlerOnlyInsideTheClip) {
    // The bar at y 400..551; the clip covers the left half of the screen only.
    auto bar = PublicClass::CreLabelMenu({"a", "b", "c", "d", "e"}, 750, 151, 0, 400, -1, &BarScreen::ClickTab,
                                         screen.get(), Rect(0, 0, 375, 1334));
    // The bar has to be in the running scene for taps to find it.
    screen->addChild(bar);
    // The taps aim at slot centres, 150 apart. 75 and 225 lie inside the clip, which ends at x
    // 375, while 525 and 675 hit real tabs that are outside it and so must stay silent.
    h.tap(75, 475);
    h.tap(225, 475);
    h.tap(525, 475);  // outside the clip
    h.tap(675, 475);
    EXPECT_EQ(screen->taps, (std::vector<int>{10, 11}));
}

TEST_F(Bars, SortBarTabsSideBySideWithTheirPriceArrows) {
    // Style picks between two sets of pictures. The arrow on show depends on the selection too:
    // 104 when the price tab is selected, 102 in the other two rows.
    struct Case {
        int style;
        int selected;
        const char* first;
        std::vector<int> arrowsShown;
    } cases[] = {
        {1, 0, "res/newnew/zonghe.png", {102}},
        {0, 3, "res/newnew/zonghe_1.png", {104}},
        {0, -1, "res/newnew/zonghe_1.png", {102}},
    };
    for (const Case& c : cases) {
        // Folds both inputs into one number to tell the rows apart: 10, 3 and -1.
        SCOPED_TRACE(c.style * 10 + c.selected);
        auto bar = PublicClass::CreSortLabelMenu({"综合", "销量", "评价", "价格"}, 750, 84, 0, 300, c.selected,
                                                 &BarScreen::ClickTab, screen.get(), c.style, window);
        Menu* menu = menuOf(bar.get());
        EXPECT_EQ(menu->zOrder(), 0);
        EXPECT_EQ(menu->tag(), Node::kNoTag);
        ASSERT_EQ(menu->children().size(), 4u);
        EXPECT_EQ(faceFile(menu->childByTag(10).get()), c.first);
        // These tabs are anchored at their left edge and have differing widths, so each position
        // is the sum of the widths before it.
        float left = 0;
        for (int i = 0; i < 4; ++i) {
            Node* tab = menu->childByTag(10 + i).get();
            EXPECT_EQ(tab->anchor(), Vec2(0, 0.5f));
            EXPECT_EQ(tab->position(), Vec2(left, 42));
            // The running edge is cut to a whole number after every tab, so fractions are dropped
            // step by step and not once at the end.
            left = static_cast<float>(static_cast<int>(left + tab->contentSize().width));
        }
        if (c.selected >= 0)
            EXPECT_EQ(highlighted(menu), std::vector<int>{10 + c.selected});
        else
            EXPECT_TRUE(highlighted(menu).empty());
        // Tag 11 is looked up inside the price tab, where it is the highlight mark; among the
        // menu's children the same number is the second tab.
        EXPECT_EQ(fileOf(menu->childByTag(13)->childByTag(11).get()),
                  c.style == 1 ? "res/newnew/jiage2.png" : "res/newnew/jiage2_1.png");

        Node* price = menu->childByTag(13).get();
        std::vector<int> shown;
        // The four arrows share one spot above the tab's face, so a switch of arrow is a change of
        // visibility. Two visible at once would overlap.
        for (int tag : {101, 102, 103, 104}) {
            Node* arrow = price->childByTag(tag).get();
            ASSERT_NE(arrow, nullptr);
            EXPECT_EQ(arrow->position(), Vec2(140, 50));
            EXPECT_EQ(arrow->zOrder(), 2);
            if (arrow->visible()) shown.push_back(tag);
        }
        EXPECT_EQ(shown, c.arrowsShown);
        EXPECT_EQ(fileOf(price->childByTag(104).get()), "res/newnew/down_select.png");
    }
}

// The arrows belong to the fourth tab. With three labels that tab is not built, and the selected
// index 3 then points at nothing and must do no harm.
TEST_F(Bars, SortBarWithFewerThanFourLabelsHasNoArrows) {
    auto bar = PublicClass::CreSortLabelMenu({"综合", "销量", "评价"}, 750, 84, 0, 300, 3, &BarScreen::ClickTab,
                                             screen.get(), 0, window);
    Menu* menu = menuOf(bar.get());
    ASSERT_EQ(menu->children().size(), 3u);
    for (const auto& tab : menu->children())
        for (int tag : {101, 102, 103, 104}) EXPECT_EQ(tab->childByTag(tag), nullptr);
}

TEST_F(Bars, CartBadgeShowsCountsFromOne) {
    const struct {
        int count;
        bool shown;
    } cases[] = {{-1, false}, {0, false}, {1, true}, {3, true}, {99, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        auto cart = PublicClass::CreGouwuche(&BarScreen::ClickTab, screen.get(), c.count);
        EXPECT_EQ(faceFile(cart.get()), "res/newnew/gouwuche.png");
        // The anchor is the lower right corner, which places the button flush in that corner of
        // the screen.
        EXPECT_EQ(cart->anchor(), Vec2(1, 0));
        EXPECT_EQ(cart->position(), Vec2(750, 0));
        Node* badge = cart->childByTag(PublicClass::kBadgeTag).get();
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(fileOf(badge), "res/newnew/quan.png");
        EXPECT_EQ(badge->visible(), c.shown);
        EXPECT_EQ(badge->zOrder(), 1);
        // The x is the button's width less 20, cut to a whole number.
        EXPECT_EQ(badge->position(), Vec2(static_cast<int>(cart->contentSize().width - 20), 60));
        auto count = badge->childByTagAs<Label>(PublicClass::kBadgeCountTag);
        ASSERT_NE(count, nullptr);
        // The text is written even while the badge is hidden, so for -1 the label reads "-1"
        // without being seen.
        EXPECT_EQ(count->text(), std::to_string(c.count));
        EXPECT_EQ(count->fontSize(), 20);
        // Centred on the exact half of the badge, unlike the count badge in the next test, whose
        // halves are cut to whole numbers.
        EXPECT_EQ(count->position(), Vec2(badge->contentSize().width / 2, badge->contentSize().height / 2));
    }
}

// Built with a count of 0, this badge is visible, whereas the cart's badge hides at 0.
TEST_F(Bars, CountBadgeAlwaysShowsItsCount) {
    auto badge = PublicClass::CreateJiaoBiao(0, 0, 1, 300, 200);
    EXPECT_TRUE(badge->visible());
    EXPECT_EQ(badge->anchor(), Vec2(0, 1));
    EXPECT_EQ(badge->position(), Vec2(300, 200));
    ASSERT_EQ(badge->children().size(), 1u);
    auto* label = dynamic_cast<Label*>(badge->children().front().get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "0");
    EXPECT_EQ(label->fontSize(), 23);
    EXPECT_EQ(label->tag(), Node::kNoTag);
    const Size s = badge->contentSize();
    EXPECT_EQ(label->position(), Vec2(static_cast<int>(s.width / 2), static_cast<int>(s.height / 2)));
}
