#pragma once
// What the catalogue screens' tests share: dish records as the service
// sends them, the screen on top of the stack, a tap on a node's middle, and
// the rows of the failure table (the network alert; the late reply: the
// screen closes while its first reply is on the way, it is gone and nothing
// shows).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/notify/NotificationCenter.h"
#include "engine/scene/Label.h"
#include "engine/stage/Stage.h"
#include "engine/testing/Harness.h"
#include "tests/support/FailureCases.h"

namespace catalogue_test {

// Dish record: name|merchant|distance|price|merchant id|picture|dish id|stock|regular price.
inline std::string dish(int i, int stock = 5) {
    return "菜" + std::to_string(i) + "|店|100|12|s" + std::to_string(i) + "||d" + std::to_string(i) + "|" +
           std::to_string(stock) + "|12";
}
inline std::string dishes(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? "*" : "") + dish(i);
    return out;
}

// The screen layer of the running scene, as T (null when it is another).
template <class T>
T* running() {
    eng::Scene* scene = eng::Stage::instance().runningScene();
    return scene && !scene->children().empty() ? dynamic_cast<T*>(scene->children().front().get()) : nullptr;
}

inline void tapNode(eng::testkit::Harness& h, eng::Node* n) {
    ASSERT_NE(n, nullptr);
    const eng::Vec2 c = n->toWorldSpace(eng::Vec2(n->contentSize().width / 2, n->contentSize().height / 2));
    h.tap(c.x, c.y);
}

// Pops the running screen while its reply is late; it must be gone and
// nothing must show when the reply lands.
inline void expectLateReplyDropped(eng::testkit::Harness& h, eng::Node* screen) {
    std::weak_ptr<eng::Object> alive = screen->weak_from_this();
    eng::Stage::instance().popScene();
    h.frame();
    h.runUntil([] { return false; }, static_cast<float>(stub::kLateReplySeconds) + 0.4f);
    EXPECT_TRUE(alive.expired());
    EXPECT_TRUE(h.messages().empty());
}

// Runs until the screen's first reply has been handled or the network alert
// has shown.
inline void settleFirstReply(eng::testkit::Harness& h, eng::Object* screen, const char* tag = "LoadInfoCallBack") {
    h.runUntil([&] { return !h.messages().empty() || !eng::NotificationCenter::instance().observes(screen, tag); },
               8);
}

// The transport failed: one network alert, and the screen still waits for
// its reply.
inline void expectNetworkAlert(eng::testkit::Harness& h, eng::Object* screen, const char* tag = "LoadInfoCallBack") {
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].text, "您当前网络环境不给力哦");
    EXPECT_EQ(h.messages()[0].title, "提示");
    EXPECT_TRUE(eng::NotificationCenter::instance().observes(screen, tag)) << "the observer stays";
}

// The shared top bar as the screen places it: bar 11 at the window's top,
// its content (tag 1) at z `contentZ`, the title tag 1, z 1 in the content.
inline void expectTopBar(eng::Node* screen, const std::string& title, int contentZ) {
    eng::Node* bar = screen->childByTag(11).get();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->position(), eng::Vec2(0, 1334 - 116));
    eng::Node* content = bar->childByTag(1).get();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->zOrder(), contentZ);
    auto* label = dynamic_cast<eng::Label*>(content->childByTag(1).get());
    ASSERT_NE(label, nullptr) << "the title is the content's child 1";
    EXPECT_EQ(label->text(), title);
    EXPECT_EQ(label->zOrder(), 1);
}

}  // namespace catalogue_test
