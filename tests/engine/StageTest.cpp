// The stage: design size, deferred scene changes, the loop switch.
#include <gtest/gtest.h>

#include "engine/action/Action.h"
#include "engine/core/MainQueue.h"
#include "engine/stage/Stage.h"
#include "engine/stage/TouchDispatcher.h"
#include "engine/testing/Harness.h"

using namespace eng;

namespace {

// A layer that counts its destruction and records what its handler read.
struct Screen : Layer {
    // The count is shared by the whole test program, so a test sets it to 0 just before the step
    // it measures.
    static int destroyed;
    std::string title = "member";
    ~Screen() override { ++destroyed; }
};
int Screen::destroyed = 0;

// The scene owns the screen as its child. Passing `out` gives the caller a second owner, and the
// screen then outlives its scene until the caller drops that pointer too.
std::shared_ptr<Scene> sceneWith(std::shared_ptr<Screen>* out) {
    auto s = Scene::create();
    auto l = makeInit<Screen>();
    s->addChild(l, 0, 1);
    if (out) *out = l;
    return s;
}

}  // namespace

// FixedWidth derives the scale from the width alone, frame width / 750, and the design height
// follows as frame height / scale. For 1080x2340 that is 1080 / 750 = 1.44 and 2340 / 1.44 = 1625,
// so a taller frame shows more height and is not cropped or bordered.
TEST(Stage, FixedWidthDesignSize) {
    struct Case { Size frame; float scale; float height; } cases[] = {
        {{750, 1334}, 1.0f, 1334.0f},
        {{1080, 1920}, 1.44f, 1333.333f},
        {{1080, 2340}, 1.44f, 1625.0f},
    };
    for (const auto& c : cases) {
        testkit::Harness h(c.frame);
        Stage& st = Stage::instance();
        st.setDesignResolution(750, 1334, FitPolicy::FixedWidth);
        EXPECT_FLOAT_EQ(st.scale(), c.scale);
        EXPECT_FLOAT_EQ(st.winSize().width, 750);
        // A tolerance is needed because 1920 / 1.44 = 1333.33... has no exact float value.
        EXPECT_NEAR(st.winSize().height, c.height, 0.01);
        EXPECT_EQ(st.visibleSize(), st.winSize());
        EXPECT_EQ(st.visibleOrigin(), Vec2(0, 0));
    }
}

TEST(Stage, PopInsideHandlerTakesEffectAfterItAndReleasesTheScreen) {
    testkit::Harness h;
    Stage& st = Stage::instance();
    st.runScene(Scene::create());
    std::shared_ptr<Screen> top;
    st.pushScene(sceneWith(&top));
    h.frame();
    // The push has been applied by the frame above; the pop below needs two scenes, since a lone
    // one is not popped.
    ASSERT_EQ(st.sceneCount(), 2u);
    Screen::destroyed = 0;
    Screen* raw = top.get();
    // From here only the stage's scene keeps the screen alive, so the count can reach 1 when the
    // pop is applied. `raw` may be used only while that scene is still held.
    top.reset();

    std::string readAfterPop;
    auto l = TouchListener::create();
    // The handler reads the screen after asking for the pop. If popScene() released the scene on
    // the spot, `raw` would dangle on the next line.
    l->began = [&](const Touch&) {
        st.popScene();
        readAfterPop = raw->title;  // the screen still exists inside its handler
        return true;
    };
    raw->addTouchListener(l);
    h.tap(10, 10);
    EXPECT_EQ(readAfterPop, "member");
    // No frame() comes between the tap and these checks, so the pop must have been applied by the
    // time tap() returns.
    EXPECT_EQ(st.sceneCount(), 1u);
    EXPECT_EQ(Screen::destroyed, 1);
}

TEST(Stage, PoppingTheOnlySceneIsRefused) {
    testkit::Harness h;
    Stage& st = Stage::instance();
    st.runScene(Scene::create());
    Scene* only = st.runningScene();
    st.popScene();
    h.frame();
    EXPECT_EQ(st.runningScene(), only);
    EXPECT_TRUE(h.logged("refused"));
}

// Closing a given scene: popped on top, taken out from under a cover, and
// nothing once it is gone; the stack afterwards, bottom first.
TEST(Stage, CloseSceneClosesThatSceneWhereverItIs) {
    struct Case {
        const char* name;
        int closeIndex;  // into the three scenes bottom, middle, top
        int times;       // closeScene calls before the frame
        std::vector<int> left;
        int destroyed;
    } cases[] = {
        {"top is popped", 2, 1, {0, 1}, 1},
        {"covered is taken out, the cover stays on top", 1, 1, {0, 2}, 1},
        {"closing twice closes it once", 1, 2, {0, 2}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::Harness h;
        Stage& st = Stage::instance();
        // The bottom scene is a plain one without a Screen, so the count covers the middle and top
        // scenes only.
        std::vector<std::shared_ptr<Scene>> scenes{Scene::create(), sceneWith(nullptr), sceneWith(nullptr)};
        // These pointers outlive `scenes`. After the frame they serve only as addresses to
        // compare, and only those listed in `left` still point to a scene.
        std::vector<Scene*> raw{scenes[0].get(), scenes[1].get(), scenes[2].get()};
        st.runScene(scenes[0]);
        st.pushScene(scenes[1]);
        st.pushScene(scenes[2]);
        h.frame();
        Screen::destroyed = 0;
        // With times = 2 both calls name a scene that is still on the stack, so the second request
        // must find nothing to do once the first has been applied.
        for (int i = 0; i < c.times; ++i) st.closeScene(raw[c.closeIndex]);
        EXPECT_EQ(st.sceneCount(), 3u);  // not before the event returns
        // The test's own references have to go before the frame, or the closed scene would survive
        // and `destroyed` would stay 0.
        scenes.clear();
        h.frame();
        EXPECT_EQ(Screen::destroyed, c.destroyed);
        // What is left pops back in order down to the bottom scene.
        for (size_t i = c.left.size(); i-- > 0;) {
            // For left = {0, 2} the first round expects two scenes with raw[2] running, the second
            // one scene with raw[0] running.
            ASSERT_EQ(st.sceneCount(), i + 1);
            EXPECT_EQ(st.runningScene(), raw[c.left[i]]);
            // In the last round this asks to pop the only scene, which leaves it in place and ends
            // the loop.
            st.popScene();
            h.frame();
        }
    }
}

TEST(Stage, CloseSceneIsSafeWhenGoneAndRefusedForTheLast) {
    testkit::Harness h;
    Stage& st = Stage::instance();
    auto bottom = Scene::create();
    st.runScene(bottom);
    auto top = Scene::create();
    st.pushScene(top);
    h.frame();
    st.popScene();
    // `top` still owns the scene, so the pointer is valid here although the stage will have let go
    // of it.
    st.closeScene(top.get());  // popped already when this applies
    h.frame();
    EXPECT_EQ(st.runningScene(), bottom.get());
    // A null scene is ignored and the bottom one stays. The next call names the only scene, which
    // is kept as well but leaves a message in the log.
    st.closeScene(nullptr);
    st.closeScene(bottom.get());
    h.frame();
    EXPECT_EQ(st.runningScene(), bottom.get());
    EXPECT_TRUE(h.logged("refused to close the only scene"));
}

TEST(Stage, ReplaceReleasesTheOldScene) {
    testkit::Harness h;
    Stage& st = Stage::instance();
    Screen::destroyed = 0;
    st.runScene(sceneWith(nullptr));
    // The scene made by sceneWith(nullptr) belongs to the stage alone, so its Screen dies as soon
    // as the replacement is applied.
    st.replaceScene(Scene::create());
    EXPECT_EQ(Screen::destroyed, 0);  // not before the event returns
    h.frame();
    EXPECT_EQ(Screen::destroyed, 1);
    EXPECT_EQ(st.sceneCount(), 1u);
}

// Both a timer and an action are watched. In the first second the 0.5 s timer fires twice and the
// 2 s move covers half of its 100 units. Three covered seconds add nothing, and the second after
// the pop brings the totals to 4 and 100.
TEST(Stage, TimersPauseWhileCoveredAndGoOnAfterPop) {
    testkit::Harness h;
    Stage& st = Stage::instance();
    std::shared_ptr<Screen> bottom;
    st.runScene(sceneWith(&bottom));
    int fired = 0;
    bottom->schedule([&](float) { ++fired; }, 0.5f);
    bottom->runAction(MoveBy::create(2, Vec2(100, 0)));
    h.advance(1.0f);
    EXPECT_EQ(fired, 2);
    st.pushScene(Scene::create());
    h.advance(3.0f);
    EXPECT_EQ(fired, 2);
    // The tolerance of 0.5 allows for the action's progress being cut into frame steps.
    EXPECT_NEAR(bottom->position().x, 50, 0.5);
    st.popScene();
    h.advance(1.0f);
    EXPECT_EQ(fired, 4);
    EXPECT_NEAR(bottom->position().x, 100, 0.5);
}

// A node reaches the stage through itself only while the stage holds its
// scene; timers set while it was off the stage run once it is on, in the
// order they were set.
TEST(Stage, NodesReachTheStageWhileTheirSceneIsHeld) {
    testkit::Harness h;
    Stage& st = Stage::instance();
    auto first = Scene::create();
    auto early = Node::create();
    auto late = Node::create();
    std::string order;
    // `early` sets its timer first but joins the scene last, so the expected "el" tells the order
    // of scheduling from the order in the tree.
    early->schedule([&](float) { order += "e"; }, 0.5f);
    auto child = Node::create();
    child->addChild(late);
    late->schedule([&](float) { order += "l"; }, 0.5f);
    EXPECT_EQ(child->stage(), nullptr);
    // The first scene is held at once: the next line sees the stage without a frame in between.
    st.runScene(first);
    EXPECT_EQ(first->stage(), &st);
    first->addChild(child);
    first->addChild(early);
    // `late` is a grandchild of the scene, and adding its parent was enough to connect it.
    EXPECT_EQ(late->stage(), &st);
    h.advance(0.5f);
    EXPECT_EQ(order, "el");

    // The local pointers keep the removed nodes alive, so stage() can still be asked on them.
    child->removeFromParent();
    EXPECT_EQ(late->stage(), nullptr);
    auto second = Scene::create();
    st.replaceScene(second);
    h.frame();
    // `first` still exists and still has `early` as a child. Both lose the stage because it no
    // longer holds the scene, not because they were destroyed.
    EXPECT_EQ(first->stage(), nullptr);
    EXPECT_EQ(early->stage(), nullptr);
    EXPECT_EQ(second->stage(), &st);
}

TEST(Stage, StoppedLoopRunsNothingAndQueuedWorkWaits) {
    testkit::Harness h;
    Stage& st = Stage::instance();
    std::shared_ptr<Screen> screen;
    st.runScene(sceneWith(&screen));
    int fired = 0, queued = 0;
    screen->scheduleOnce([&](float) { ++fired; }, 0.1f);
    st.stopLoop();
    // The work is posted after the stop, so neither the queue nor the 0.1 s timer may run in the
    // following second, though the timer would have been due long before its end.
    MainQueue::instance().post([&] { ++queued; });
    h.advance(1);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(queued, 0);
    st.startLoop();
    // The stopped second does not count towards the timer, nor is the work lost: each runs exactly
    // once after the restart.
    h.advance(0.2f);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(queued, 1);
}
