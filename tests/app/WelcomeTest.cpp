// The welcome pages: their layout, a drag moving the strip and its release
// turning one page in the drag's direction (or sliding back to the page at
// rest when no page turns), and the start button opening the home screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "home/MainScene.h"
#include "engine/stage/Stage.h"
#include "engine/scene/Menu.h"
#include "engine/testing/Harness.h"
#include "start/welcom.h"

namespace {

constexpr float W = 750;

welcom* runningWelcome() {
    eng::Scene* s = eng::Stage::instance().runningScene();
    return s && !s->children().empty() ? dynamic_cast<welcom*>(s->children().front().get()) : nullptr;
}

class WelcomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = welcom::scene();  // kept, so the pages outlive their replacement
        eng::Stage::instance().runScene(scene);
        pages = runningWelcome();
        ASSERT_NE(pages, nullptr);
    }
    float stripX() const { return pages->strip()->position().x; }
    // Turns leftwards until `page` (0-based) is at rest.
    void goToPage(int page) {
        while (pages->pageIndex() < page) {
            h.drag(600, 600, 300, 600);
            h.advance(0.3f);
        }
        ASSERT_EQ(pages->pageIndex(), page);
        ASSERT_FLOAT_EQ(stripX(), -page * W);
    }

    eng::testkit::Harness h;
    std::shared_ptr<eng::Scene> scene;
    welcom* pages = nullptr;
};

TEST_F(WelcomeTest, FourWindowPagesSideBySideWithTheStartButtonOnTheLast) {
    eng::Sprite* strip = pages->strip();
    EXPECT_EQ(strip->contentSize(), eng::Size(4 * W, 1334));
    EXPECT_EQ(strip->anchor(), eng::Vec2(0, 0));
    EXPECT_EQ(strip->position(), eng::Vec2(0, 0));
    for (int i = 0; i < 4; ++i) {
        eng::Sprite* page = pages->page(i);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->parent(), strip);
        EXPECT_EQ(page->file(), "res/welcome/" + std::to_string(i + 1) + ".png");
        EXPECT_EQ(page->position(), eng::Vec2(W * (i + 0.5f), 667));
        EXPECT_EQ(page->contentSize(), eng::Size(W, 1334));
    }
    auto* menu = dynamic_cast<eng::Menu*>(pages->page(3)->children().front().get());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->zOrder(), 10);
    EXPECT_EQ(menu->position(), eng::Vec2(375, 380));
    auto* button = dynamic_cast<eng::ImageItem*>(menu->children().front().get());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->position(), eng::Vec2(0, 0));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(pages->page(i)->children().empty());
}

// One touch: press at the first x, move through the rest, release at the last.
struct DragCase {
    const char* name;
    int startPage;
    std::vector<float> xs;
    float xBeforeRelease;  // strip x after the last move
    int pageAfter;
    float xHalfway;  // strip x 0.1 s after the release
};

class WelcomeDragTest : public WelcomeTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(WelcomeDragTest, TheReleaseTurnsOnePageOrNone) {
    const DragCase& c = GetParam();
    goToPage(c.startPage);
    const float rest = -c.startPage * W;
    h.press(c.xs.front(), 600);
    for (size_t i = 1; i < c.xs.size(); ++i) {
        h.frame();
        h.moveTo(c.xs[i], 600);
    }
    EXPECT_FLOAT_EQ(stripX(), rest + c.xBeforeRelease);
    EXPECT_FLOAT_EQ(pages->strip()->position().y, 0);
    h.release();
    EXPECT_EQ(pages->pageIndex(), c.pageAfter);
    h.advance(0.1f);
    EXPECT_NEAR(stripX(), rest + c.xHalfway, 1.0f);
    h.advance(0.15f);
    EXPECT_FLOAT_EQ(stripX(), -c.pageAfter * W);
    EXPECT_EQ(pages->strip()->runningActionCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Drags, WelcomeDragTest,
    ::testing::Values(
        // No page before the first and none after the last: nothing moves.
        DragCase{"FirstPageRightwards", 0, {100, 200, 400}, 0, 0, 0},
        DragCase{"LastPageLeftwards", 3, {600, 400, 100}, 0, 3, 0},
        // The direction alone decides: a single unit turns the page.
        DragCase{"OneUnitLeftwards", 0, {400, 399}, -1, 1, (-1 - W) / 2},
        DragCase{"OneUnitRightwardsOnPage2", 1, {400, 401}, 1, 0, (1 + W) / 2},
        DragCase{"LeftwardsOnPage3", 2, {700, 500, 300}, -400, 3, (-400 - W) / 2},
        DragCase{"TapTurnsNothing", 1, {400}, 0, 1, 0},
        // A whole width or more: the last move within a width stays shown
        // until the release, which slides the strip back to its page.
        DragCase{"WholeWidthLeftwards", 1, {749, 375, 100, -1}, -649, 1, -649 / 2.0f},
        DragCase{"WholeWidthRightwards", 2, {0, 300, 700, 760}, 700, 2, 350},
        // Back past the starting point on the first page: no page, back to rest.
        DragCase{"FirstPageLeftThenBackRight", 0, {400, 100, 500}, -300, 0, -150}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

TEST_F(WelcomeTest, APageTurnsAgainWhileTheLastSlideIsRunning) {
    h.drag(600, 600, 500, 600);
    h.advance(0.05f);
    h.drag(600, 600, 500, 600);
    EXPECT_EQ(pages->pageIndex(), 2);
    h.advance(0.25f);
    EXPECT_FLOAT_EQ(stripX(), -2 * W);
}

TEST_F(WelcomeTest, TheStartButtonOnTheLastPageOpensTheHomeScreen) {
    // The button's spot on the first page is no button.
    h.tap(375, 380);
    h.frame();
    ASSERT_EQ(runningWelcome(), pages);
    goToPage(3);
    h.tap(375, 380);
    EXPECT_EQ(pages->pageIndex(), 3);  // the tap turned no page
    eng::Scene* s = eng::Stage::instance().runningScene();
    ASSERT_NE(s, nullptr);
    EXPECT_NE(s, scene.get());
    EXPECT_NE(dynamic_cast<MainScene*>(s->childByTag(MainScene::kScreenTag).get()), nullptr);
    EXPECT_EQ(eng::Stage::instance().sceneCount(), 1u);
}

TEST(WelcomeShortScreenTest, PagesAndButtonSitAtFractionsOfTheWindow) {
    // Wider in proportion than the canvas: 750 x 1000 design units.
    eng::testkit::Harness h(eng::Size(1500, 2000));
    eng::Stage::instance().setDesignResolution(750, 1334, eng::FitPolicy::FixedWidth);
    eng::Stage::instance().runScene(welcom::scene());
    welcom* pages = runningWelcome();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->strip()->contentSize(), eng::Size(4 * W, 1000));
    EXPECT_EQ(pages->page(2)->position(), eng::Vec2(2.5f * W, 500));
    EXPECT_EQ(pages->page(3)->children().front()->position(), eng::Vec2(375, 1000 * 380.0f / 1334));
    h.drag(600, 500, 500, 500);
    h.advance(0.3f);
    EXPECT_FLOAT_EQ(pages->strip()->position().x, -W);
}

}  // namespace
