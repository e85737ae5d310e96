// Timers and actions under the manual clock.
#include <gtest/gtest.h>

#include "engine/action/Action.h"
#include "engine/stage/Stage.h"
#include "engine/testing/Harness.h"

using namespace eng;

namespace {
// Puts one node on a running scene for the timer and action tests, which then step the manual
// clock. The harness is declared first, so it is constructed before the scene and node and
// destroyed after them. The tree and the fixture both own the node, so a test that wants it gone
// must remove it and reset `node` as well.
struct Fixture : ::testing::Test {
    testkit::Harness h;
    std::shared_ptr<Scene> scene = Scene::create();
    std::shared_ptr<Node> node = Node::create();
    void SetUp() override {
        Stage::instance().runScene(scene);
        scene->addChild(node, 0, 1);
    }
};
}  // namespace

using Timers = Fixture;
using Actions = Fixture;

TEST_F(Timers, OneShotFiresOnceWithElapsedTime) {
    std::vector<float> calls;
    node->scheduleOnce([&](float e) { calls.push_back(e); }, 3.0f);
    h.advance(2.9f);
    EXPECT_TRUE(calls.empty());
    h.advance(0.2f);
    ASSERT_EQ(calls.size(), 1u);
    // The handler gets the time since scheduling, which may run slightly past 3.0 because timers
    // fire on frame steps.
    EXPECT_NEAR(calls[0], 3.0f, 0.02f);
    h.advance(5);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(Timers, RepeatingUnscheduleOneOrAll) {
    int a = 0, b = 0;
    const int ida = node->schedule([&](float) { ++a; }, 1.0f);
    node->schedule([&](float) { ++b; }, 0.5f);
    // The extra 0.01 s keeps the check clear of the tick due at exactly 2.0. By then the 1 s timer
    // has fired twice and the 0.5 s timer four times.
    h.advance(2.01f);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 4);
    node->unschedule(ida);
    h.advance(1.0f);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 6);
    node->unscheduleAll();
    h.advance(1.0f);
    EXPECT_EQ(b, 6);
}

TEST_F(Timers, HandlerMayRemoveItsOwnNode) {
    int fired = 0;
    node->schedule([&](float) {
        ++fired;
        node->removeFromParent();
        // After the removal this drops the test's reference too, so the node has neither owner
        // left while its own handler is still running.
        node.reset();
    }, 0.1f);
    h.advance(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(Actions, SequenceOfMoveDelayFadeAndCall) {
    node->setOpacity(0);
    std::vector<std::string> seen;
    // The steps end at 1.0 s, 4.0 s and 4.2 s, and then the call runs. The checks fall at 0.5 s
    // (half of 255), 1.0 s, 4.1 s (half of -750) and 4.3 s.
    node->runAction(Sequence::create({
        fadeIn(1.0f),
        Delay::create(3.0f),
        MoveTo::create(0.2f, Vec2(-750, 0)),
        CallFunc::create([&](Node* n) { seen.push_back("done at x=" + std::to_string(static_cast<int>(n->position().x))); }),
    }));
    h.advance(0.5f);
    EXPECT_NEAR(node->opacity(), 128, 2);
    h.advance(0.5f);
    EXPECT_EQ(node->opacity(), 255);
    h.advance(3.1f);
    EXPECT_NEAR(node->position().x, -375, 5);
    h.advance(0.2f);
    EXPECT_EQ(seen, std::vector<std::string>{"done at x=-750"});
    EXPECT_EQ(node->runningActionCount(), 0u);
}

TEST_F(Actions, RepeatForeverRotatesUntilStopped) {
    node->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
    h.advance(2.5f);
    // 2.5 turns of 360 give 900: the angle adds up over the rounds and is not wrapped.
    EXPECT_NEAR(node->rotation(), 900, 1);
    node->stopAllActions();
    h.advance(1);
    EXPECT_NEAR(node->rotation(), 900, 1);
}

TEST_F(Actions, CallMayRemoveItsOwnNode) {
    std::weak_ptr<Node> weak = node;
    node->runAction(Sequence::create({Delay::create(0.1f), CallFunc::create([](Node* n) { n->removeFromParent(); })}));
    // Only the scene owns the node now, so the removal inside the action must free it. An action
    // or list still holding it would keep `weak` alive.
    node.reset();
    h.advance(0.5f);
    EXPECT_TRUE(weak.expired());
}
