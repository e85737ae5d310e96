// Touch dispatch: order from the top, claiming, swallowing, cancelling and
// handlers that change the tree.
#include <gtest/gtest.h>

#include "engine/stage/Stage.h"
#include "engine/stage/TouchDispatcher.h"
#include "engine/testing/Harness.h"

using namespace eng;

namespace {

// Runs one scene and gathers what the listeners hear as "name:event" strings in a shared log, so a
// single comparison checks both who was told and in what order.
struct Touches : ::testing::Test {
    testkit::Harness h;
    std::shared_ptr<Scene> scene = Scene::create();
    std::vector<std::string> log;
    void SetUp() override { Stage::instance().runScene(scene); }

    // The handlers outlive this call, so they copy `name` and `claim`. `claim` is what began
    // returns: true asks for the rest of the touch.
    std::shared_ptr<TouchListener> listen(const std::shared_ptr<Node>& n, const std::string& name,
                                          bool claim, bool swallow) {
        auto l = TouchListener::create();
        l->swallow = swallow;
        l->began = [this, name, claim](const Touch&) { log.push_back(name + ":began"); return claim; };
        l->moved = [this, name](const Touch&) { log.push_back(name + ":moved"); };
        l->ended = [this, name](const Touch&) { log.push_back(name + ":ended"); };
        l->cancelled = [this, name](const Touch&) { log.push_back(name + ":cancelled"); };
        n->addTouchListener(l);
        return l;
    }
};

}  // namespace

TEST_F(Touches, AskedFromTheTopAndSwallowingHidesTheTouchBelow) {
    auto low = Node::create(), mid = Node::create(), high = Node::create();
    // The nodes are added out of order on purpose, so that the z order (10, 5, 1) and not the
    // order of adding decides who is asked first.
    scene->addChild(high, 10);
    scene->addChild(low, 1);
    scene->addChild(mid, 5);
    listen(low, "low", true, false);
    listen(mid, "mid", true, true);
    listen(high, "high", true, false);
    h.tap(5, 5);
    // `high` claims without swallowing, so `mid` is still asked. `mid` claims and swallows, so
    // `low` hears nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"high:began", "mid:began", "high:ended", "mid:ended"}));
}

TEST_F(Touches, OnlyClaimingListenersGetTheRestOfTheTouch) {
    auto a = Node::create(), b = Node::create();
    scene->addChild(a, 1);
    scene->addChild(b, 2);
    listen(a, "a", true, false);
    listen(b, "b", false, false);
    h.drag(0, 0, 10, 0, 1);
    // `b` is on top and asked first, but its refusal leaves the touch to `a` and brings it no
    // further events. The single drag step gives one moved.
    EXPECT_EQ(log, (std::vector<std::string>{"b:began", "a:began", "a:moved", "a:ended"}));
}

TEST_F(Touches, HiddenNodesTakeNoTouch) {
    auto parent = Node::create(), child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    listen(child, "child", true, false);
    // The listener sits on the child, which is itself visible; a hidden ancestor is enough to keep
    // touches away.
    parent->setVisible(false);
    h.tap(1, 1);
    EXPECT_TRUE(log.empty());
}

TEST_F(Touches, CancelForChosenListeners) {
    auto a = Node::create(), b = Node::create();
    scene->addChild(a, 1, 1);
    scene->addChild(b, 2, 2);
    listen(a, "a", true, false);
    listen(b, "b", true, false);
    h.press(1, 1);
    // The predicate picks `a` by its tag in the middle of the touch. `a` is told of the cancel at
    // once and hears no more, while `b` goes on to the end.
    TouchDispatcher::instance().cancelFor([](Node* n, const TouchListener&) { return n->tag() == 1; });
    h.moveTo(2, 2);
    h.release();
    EXPECT_EQ(log, (std::vector<std::string>{"b:began", "a:began", "a:cancelled", "b:moved", "b:ended"}));
}

TEST_F(Touches, HandlerMayRemoveItsOwnNodeAndReplaceTheScene) {
    auto n = Node::create();
    scene->addChild(n, 0, 3);
    auto l = TouchListener::create();
    std::weak_ptr<Node> weak = n;
    Scene* sc = scene.get();
    // Capturing the raw pointer avoids a cycle: the scene owns the node, the node its listener,
    // and the listener this closure.
    l->began = [sc](const Touch&) {
        sc->removeChildByTag(3);
        Stage::instance().replaceScene(Scene::create());
        return true;
    };
    // began claims the touch, yet this must not run, because the node has left the tree by the
    // time of the release.
    l->ended = [this](const Touch&) { log.push_back("ended after removal"); };
    n->addTouchListener(l);
    n.reset();
    l.reset();
    Scene* before = scene.get();
    scene.reset();
    h.tap(1, 1);
    EXPECT_TRUE(weak.expired());
    // `before` is only compared, never followed. The new scene was created while the old one still
    // existed, so the two addresses cannot be the same.
    EXPECT_NE(Stage::instance().runningScene(), before);
    EXPECT_TRUE(log.empty());
}

TEST_F(Touches, KeyListenersHearReleasedKeys) {
    auto n = Node::create();
    scene->addChild(n);
    std::vector<Key> keys;
    auto k = KeyListener::create();
    k->released = [&](Key key) { keys.push_back(key); };
    n->addKeyListener(k);
    h.key(Key::Back);
    h.key(Key::Backspace);
    // Back and Backspace must arrive as separate keys, in the order they were released.
    EXPECT_EQ(keys, (std::vector<Key>{Key::Back, Key::Backspace}));
}
