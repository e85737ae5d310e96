// Node tree: tags, drawing order, removal with cleanup, space conversions.
#include <gtest/gtest.h>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"
#include "engine/stage/Stage.h"
#include "engine/testing/Harness.h"

using namespace eng;

namespace {

// Reads the children in the order the node holds them, so comparing tags checks that stored order
// directly, without drawing a frame.
std::vector<int> tagsOf(const Node& n) {
    std::vector<int> t;
    for (const auto& c : n.children()) t.push_back(c->tag());
    return t;
}

// Compares within a thousandth of a unit, since scaling and rotation in float rarely give exact
// results.
void expectNear(const Vec2& a, const Vec2& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

}  // namespace

TEST(NodeTree, DrawingOrderIsZThenOrderOfAdding) {
    testkit::Harness h;
    auto root = Node::create();
    root->addChild(Node::create(), 5, 1);
    root->addChild(Node::create(), -1, 2);
    root->addChild(Node::create(), 5, 3);
    root->addChild(Node::create(), 0, 4);
    // Sorted by z the tags are 2 (-1), 4 (0), then 1 and 3, which share z 5 and keep the order
    // they were added in.
    EXPECT_EQ(tagsOf(*root), (std::vector<int>{2, 4, 1, 3}));
    // Raising z from 5 to 10 must reorder a child already in the tree: tag 1 moves past tag 3.
    root->childByTag(1)->setZOrder(10);
    EXPECT_EQ(tagsOf(*root), (std::vector<int>{2, 4, 3, 1}));
}

TEST(NodeTree, ChildByTagGivesTheFirstMatch) {
    testkit::Harness h;
    auto root = Node::create();
    auto a = Node::create();
    auto b = Node::create();
    root->addChild(a, 0, 7);
    root->addChild(b, 0, 7);
    EXPECT_EQ(root->childByTag(7), a);
    // One call removes a single match, so b, with the same tag, becomes the first. The local
    // pointer keeps a alive for the parent check below.
    root->removeChildByTag(7);
    EXPECT_EQ(root->childByTag(7), b);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(root->childByTag(99), nullptr);
}

TEST(NodeTree, RemovalWithCleanupStopsTimersActionsAndListeners) {
    testkit::Harness h;
    auto scene = Scene::create();
    Stage::instance().runScene(scene);
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child);
    scene->addChild(parent, 0, 1);
    int fired = 0;
    child->schedule([&](float) { ++fired; }, 0.1f);
    child->runAction(MoveBy::create(1, Vec2(100, 0)));
    child->addTouchListener(TouchListener::create());
    // The tag belongs to the parent, while the checks are on its child: cleanup has to reach the
    // whole subtree. The local pointer keeps the child alive, so a timer left behind would show up
    // in the count during the second advanced below.
    scene->removeChildByTag(1, true);
    EXPECT_FALSE(child->hasTimers());
    EXPECT_EQ(child->runningActionCount(), 0u);
    EXPECT_TRUE(child->touchListeners().empty());
    h.advance(1);
    EXPECT_EQ(fired, 0);
}

TEST(NodeTree, SpaceConversionThroughAnchorsScalesAndRotation) {
    testkit::Harness h;
    auto parent = Node::create();
    parent->setContentSize(200, 100);
    parent->setAnchor(0.5f, 0.5f);
    parent->setPosition(300, 400);
    parent->setScale(2);
    auto child = Node::create();
    child->setContentSize(10, 10);
    child->setAnchor(0, 0);
    child->setPosition(20, 30);
    parent->addChild(child);
    // Parent's lower-left corner sits at 300 - 200, 400 - 100 after scaling by 2.
    expectNear(parent->toWorldSpace(Vec2(0, 0)), Vec2(100, 300));
    // The child's position is scaled by its parent: 100 + 2 * 20 = 140 and 300 + 2 * 30 = 360.
    expectNear(child->toWorldSpace(Vec2(0, 0)), Vec2(140, 360));
    expectNear(child->toNodeSpace(Vec2(140, 360)), Vec2(0, 0));

    auto rotated = Node::create();
    rotated->setContentSize(10, 10);
    rotated->setAnchor(0, 0);
    rotated->setRotation(90);  // clockwise: +x maps to -y
    expectNear(rotated->toWorldSpace(Vec2(1, 0)), Vec2(0, -1));
    expectNear(rotated->toNodeSpace(rotated->toWorldSpace(Vec2(3, 4))), Vec2(3, 4));
}

TEST(NodeTree, LayerIgnoresItsAnchor) {
    testkit::Harness h;
    auto layer = ColorLayer::create(Color4(1, 2, 3, 255), 100, 50);
    layer->setPosition(10, 20);
    // Were a centre anchor applied to the 100 x 50 layer, this corner would land at (-40, -5).
    expectNear(layer->toWorldSpace(Vec2(0, 0)), Vec2(10, 20));
}

TEST(NodeTree, RectangleContainmentCountsEdgesInside) {
    const Rect r(0, 0, 10, 20);
    struct Case { Vec2 p; bool inside; } cases[] = {
        {{0, 0}, true}, {{10, 20}, true}, {{10, 0}, true}, {{5, 10}, true},
        {{-0.01f, 5}, false}, {{10.01f, 5}, false}, {{5, 20.01f}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(r.contains(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(NodeTree, OpacityCascadesAndHiddenSubtreeIsHidden) {
    testkit::Harness h;
    auto a = Node::create();
    auto b = Node::create();
    a->addChild(b);
    a->setOpacity(128);
    b->setOpacity(128);
    // Opacities multiply as fractions of 255: 128 * 128 / 255 is about 64.25, kept as 64.
    EXPECT_EQ(b->displayedOpacity(), 64);
    a->setVisible(false);
    // Only a was hidden, so the answer for b has to come from its ancestors.
    EXPECT_FALSE(b->visibleInTree());
}

TEST(NodeTree, UserObjectIsKept) {
    testkit::Harness h;
    auto n = Node::create();
    // The explicit length keeps the zero byte and the x after it; built from the bare literal, the
    // string would end at "id".
    n->setUserObject(StringBox::create(std::string("id\0x", 4)));
    EXPECT_EQ(textOf(n->userObject()), std::string("id\0x", 4));
}
