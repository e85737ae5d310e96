// Page views: turning by code and by swipe raise the same event, the custom
// threshold decides a swipe, touches that begin on a page are swallowed
// even when a picture in the page takes them first, and a mostly vertical
// drag goes to the scroll view around the page view.
#include <gtest/gtest.h>

#include "engine/stage/Stage.h"
#include "engine/testing/Harness.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"

using namespace eng;

namespace {

// Three 750 x 380 pages at (0, 500), each holding a touchable, swallowing
// picture area the size of the page (as the home banners do).
struct Pages : ::testing::Test {
    testkit::Harness h;
    std::shared_ptr<Scene> scene = Scene::create();
    PageViewPtr pager;
    std::vector<int> turns;
    std::vector<std::string> pictureEvents;

    void SetUp() override {
        Stage::instance().runScene(scene);
        build(scene.get());
    }

    void build(Node* host) {
        pager = PageView::create(Size(750, 380));
        pager->setPosition(0, 500);
        for (int i = 0; i < 3; ++i) {
            auto page = Layout::create(Size(750, 380));
            auto picture = ImageView::create();
            picture->setNineSliceEnabled(true);
            picture->setSize(Size(750, 380));
            picture->setPosition(375, 190);
            picture->setEnabled(true);
            picture->setTouchEnabled(true);
            picture->setSwallowTouches(true);
            picture->setTouchEventListener([this](Widget* w, TouchEventType t) {
                static const char* names[] = {"began", "moved", "ended", "cancelled"};
                if (t != TouchEventType::Moved)
                    pictureEvents.push_back(std::to_string(w->tag()) + ":" + names[static_cast<int>(t)]);
            });
            page->addChild(picture, 15, i);
            pager->addPage(page);
        }
        pager->setEventListener([this](PageView* sender, PageEvent) { turns.push_back(sender->currentPageIndex()); });
        host->addChild(pager, 10, 9851);
    }

    float pageX(int i) const { return pager->page(static_cast<size_t>(i))->position().x; }
};

// The pages inside a vertical list 1000 tall showing the top of its
// 3000-unit content; the page view covers y 500..880 of the screen, as the
// home banner sits in the feed.
struct PagesInList : Pages {
    ScrollViewPtr list;
    void SetUp() override {
        Stage::instance().runScene(scene);
        makeList();
    }
    void makeList() {
        list = ScrollView::create(Size(750, 1000));
        list->setContainerSize(Size(750, 3000));
        list->setContentOffset(Vec2(0, -2000));
        scene->addChild(list);
        build(list->container().get());
        pager->setPosition(0, 2500);
    }
};

}  // namespace

TEST_F(PagesInList, ADragIsDecidedOnceByItsFirstMovementPastTheSlop) {
    struct Case {
        const char* name;
        std::vector<Vec2> path;  // from the start, in steps
        float listMoved;         // the list's offset change
        int page;                // the page shown after the drag
        std::vector<std::string> picture;
    };
    const std::vector<Case> cases = {
        {"vertical scrolls the list", {{400, 700}, {400, 760}, {400, 900}}, 200, 0, {"0:began", "0:cancelled"}},
        {"mostly vertical scrolls the list", {{400, 700}, {430, 760}, {500, 900}}, 200, 0, {"0:began", "0:cancelled"}},
        {"horizontal turns the page", {{600, 700}, {500, 700}, {200, 700}}, 0, 1, {"0:began", "0:cancelled"}},
        {"mostly horizontal turns the page", {{600, 700}, {540, 730}, {200, 800}}, 0, 1, {"0:began", "0:cancelled"}},
        {"horizontal first stays with the pages", {{600, 700}, {580, 700}, {580, 950}}, 0, 0,
         {"0:began", "0:cancelled"}},
        {"vertical first stays with the list", {{400, 700}, {400, 730}, {0, 730}}, 30, 0, {"0:began", "0:cancelled"}},
        {"within the slop is a tap", {{400, 700}, {405, 708}}, 0, 0, {"0:began", "0:ended"}},
    };
    for (const auto& c : cases) {
        const float before = list->contentOffset().y;
        h.press(c.path[0].x, c.path[0].y);
        for (size_t i = 1; i < c.path.size(); ++i) {
            h.frame();
            h.moveTo(c.path[i].x, c.path[i].y);
        }
        EXPECT_NEAR(list->contentOffset().y - before, c.listMoved, 0.01f) << c.name;
        h.frame(0.5f);  // held still: no glide
        h.release();
        h.advance(1);
        EXPECT_NEAR(list->contentOffset().y - before, c.listMoved, 0.01f) << c.name;
        EXPECT_EQ(pager->currentPageIndex(), c.page) << c.name;
        EXPECT_FLOAT_EQ(pageX(c.page), 0) << c.name;
        EXPECT_EQ(pictureEvents, c.picture) << c.name;
        list->removeFromParent();
        pictureEvents.clear();
        makeList();
    }
}

TEST_F(Pages, AVerticalDragWithoutAListAroundStaysWithThePages) {
    h.drag(400, 700, 400, 900, 10);
    h.advance(1);
    EXPECT_EQ(pager->currentPageIndex(), 0);
    EXPECT_FLOAT_EQ(pageX(0), 0);
    EXPECT_EQ(pictureEvents, (std::vector<std::string>{"0:began", "0:cancelled"}));
}

TEST_F(Pages, TurningByCodeRaisesTheEventAndGlidesThere) {
    pager->scrollToPage(2);
    EXPECT_EQ(pager->currentPageIndex(), 2);
    EXPECT_EQ(turns, (std::vector<int>{2}));
    EXPECT_TRUE(pager->isScrolling());
    h.advance(1);
    EXPECT_FLOAT_EQ(pageX(2), 0);
    EXPECT_FLOAT_EQ(pageX(0), -1500);

    pager->scrollToPage(3);  // no such page
    pager->setCurrentPageIndex(0);  // a jump without event
    EXPECT_EQ(turns, (std::vector<int>{2}));
    EXPECT_FLOAT_EQ(pageX(0), 0);
    // The image view's grandparent is its page view.
    auto picture = pager->page(1)->childByTag(1);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->parent()->parent()->tag(), 9851);
}

TEST_F(Pages, SwipeTurnsAtTheCustomThresholdOtherwiseSpringsBack) {
    pager->setCustomScrollThreshold(15);
    struct Case {
        float dx;
        int page;
    };
    // From page 0: left swipes go forward, short ones spring back, nothing
    // before the first page.
    const std::vector<Case> cases = {{-10, 0}, {-20, 1}, {-300, 2}, {-300, 2}, {14, 2}, {16, 1}};
    std::vector<int> expectTurns;
    for (const auto& c : cases) {
        const int before = pager->currentPageIndex();
        h.drag(400, 700, 400 + c.dx, 700, 5);
        h.advance(1);
        EXPECT_EQ(pager->currentPageIndex(), c.page) << c.dx;
        EXPECT_FLOAT_EQ(pageX(c.page), 0) << c.dx;
        if (c.page != before) expectTurns.push_back(c.page);
    }
    EXPECT_EQ(turns, expectTurns);
}

TEST_F(Pages, PictureTapsButASwipeCancelsItsTouch) {
    h.tap(400, 700);
    EXPECT_EQ(pictureEvents, (std::vector<std::string>{"0:began", "0:ended"}));
    pictureEvents.clear();
    h.drag(700, 700, 100, 700, 10);
    EXPECT_EQ(pictureEvents, (std::vector<std::string>{"0:began", "0:cancelled"}));
    h.advance(1);
    // Half a page is not enough without a custom threshold.
    h.drag(700, 700, 400, 700, 10);
    EXPECT_EQ(pager->currentPageIndex(), 1);
}

TEST_F(Pages, SwallowsTouchesThatBeginOnIt) {
    auto below = Node::create();
    auto l = TouchListener::create();
    int belowBegan = 0;
    l->began = [&](const Touch&) { ++belowBegan; return true; };
    below->addTouchListener(l);
    scene->addChild(below, 0);

    // On a picture (taken by the picture), on the bare page view, and outside.
    h.tap(400, 700);
    auto picture = std::static_pointer_cast<Widget>(pager->page(0)->childByTag(0));
    picture->setTouchEnabled(false);
    h.drag(700, 700, 100, 700, 10);
    EXPECT_EQ(pager->currentPageIndex(), 1);
    EXPECT_EQ(belowBegan, 0);
    h.tap(400, 300);
    EXPECT_EQ(belowBegan, 1);
}

// Pages added one by one (at the end and in between, while another page
// shows) sit where a layout of them all at once puts them.
TEST(PageLayout, AddingPagesOneByOnePlacesThemAsALayoutOfAllAtOnce) {
    testkit::Harness h;
    auto pager = PageView::create(Size(750, 380));
    std::vector<LayoutPtr> made;
    for (int i = 0; i < 40; ++i) {
        auto page = Layout::create(Size(750, 380));
        made.push_back(page);
        if (i % 7 == 3)
            pager->insertPage(page, static_cast<size_t>(i / 2));
        else
            pager->addPage(page);
        if (i == 5) pager->setCurrentPageIndex(4);
    }
    pager->addPage(made[0]);  // already a page: nothing changes
    ASSERT_EQ(pager->pageCount(), 40u);
    std::vector<float> added;
    for (const auto& p : pager->pages()) added.push_back(p->position().x);
    pager->setContentSize(Size(750, 380));  // lays out every page
    for (size_t i = 0; i < pager->pageCount(); ++i) {
        EXPECT_FLOAT_EQ(added[i], pager->page(i)->position().x) << i;
        EXPECT_FLOAT_EQ(added[i], 750.0f * (static_cast<float>(i) - 4)) << i;
    }
}
