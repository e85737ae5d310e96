// The notification centre.
#include <gtest/gtest.h>

#include "engine/notify/NotificationCenter.h"
#include "engine/testing/Harness.h"

using namespace eng;

namespace {
// Registers handlers with the shared notification centre, posts to them and checks who was called.
// A registration is identified by its target together with a name: post goes to all targets under
// the name, postTo to a single one, and its result tells whether that target had a handler. Values
// travel as objects and are read back with textOf. Targets are handed over as plain pointers, so
// the shared_ptr held by each test decides how long an observer lives.
struct Target : Object {
    std::vector<std::string> got;
};
}  // namespace

TEST(Notifications, PostReachesEveryObserverOfTheName) {
    testkit::Harness h;
    auto& nc = NotificationCenter::instance();
    auto a = std::make_shared<Target>(), b = std::make_shared<Target>();
    nc.observe(a.get(), "n", [&](const ObjectPtr& v) { a->got.push_back(textOf(v)); });
    nc.observe(b.get(), "n", [&](const ObjectPtr& v) { b->got.push_back(textOf(v)); });
    // Registered under a second name for the same target, to show that a post of "n" doesn't reach
    // it.
    nc.observe(b.get(), "other", [&](const ObjectPtr&) { b->got.push_back("other"); });
    nc.post("n", StringBox::create("x"));
    EXPECT_EQ(a->got, std::vector<std::string>{"x"});
    EXPECT_EQ(b->got, std::vector<std::string>{"x"});
}

TEST(Notifications, ObservingTwiceDeliversOnce) {
    testkit::Harness h;
    auto& nc = NotificationCenter::instance();
    auto a = std::make_shared<Target>();
    int calls = 0;
    nc.observe(a.get(), "n", [&](const ObjectPtr&) { ++calls; });
    // Same target and name as above. Both handlers count alike, so the test leaves open which of
    // the two is kept.
    nc.observe(a.get(), "n", [&](const ObjectPtr&) { ++calls; });
    nc.post("n");
    EXPECT_EQ(calls, 1);
}

TEST(Notifications, DestroyedObserverIsNeverCalled) {
    testkit::Harness h;
    auto& nc = NotificationCenter::instance();
    int calls = 0;
    {
        auto a = std::make_shared<Target>();
        nc.observe(a.get(), "n", [&](const ObjectPtr&) { ++calls; });
    }  // never removed itself
    nc.post("n");
    // The new target may be given the memory the destroyed one had, so an equal address must not
    // revive the old registration.
    auto b = std::make_shared<Target>();
    EXPECT_FALSE(nc.postTo(b.get(), "n"));
    EXPECT_EQ(calls, 0);
}

TEST(Notifications, PostToOneTargetOnly) {
    testkit::Harness h;
    auto& nc = NotificationCenter::instance();
    auto a = std::make_shared<Target>(), b = std::make_shared<Target>();
    nc.observe(a.get(), "LoadInfoCallBack", [&](const ObjectPtr& v) { a->got.push_back(textOf(v)); });
    nc.observe(b.get(), "LoadInfoCallBack", [&](const ObjectPtr& v) { b->got.push_back(textOf(v)); });
    EXPECT_TRUE(nc.postTo(b.get(), "LoadInfoCallBack", StringBox::create("for b")));
    // a is registered, but under a different name, so nothing is delivered and the result is
    // false.
    EXPECT_FALSE(nc.postTo(a.get(), "another name"));
    EXPECT_TRUE(a->got.empty());
    EXPECT_EQ(b->got, std::vector<std::string>{"for b"});
}

TEST(Notifications, HandlersMayAddAndRemoveObservers) {
    testkit::Harness h;
    auto& nc = NotificationCenter::instance();
    auto a = std::make_shared<Target>(), b = std::make_shared<Target>(), c = std::make_shared<Target>();
    nc.observe(a.get(), "n", [&](const ObjectPtr&) {
        a->got.push_back("a");
        // Removes the handler that is running. The lines below still use its captures, so it has
        // to stay alive until it returns.
        nc.remove(a.get(), "n");
        nc.removeAll(b.get());
        nc.observe(c.get(), "n", [&](const ObjectPtr&) { c->got.push_back("c"); });
    });
    nc.observe(b.get(), "n", [&](const ObjectPtr&) { b->got.push_back("b"); });
    nc.post("n");
    EXPECT_EQ(a->got.size(), 1u);
    EXPECT_TRUE(b->got.empty());  // removed before its turn
    EXPECT_TRUE(c->got.empty());  // registered after the post started
    // The second post sees the changes made during the first: a and b are gone, and c is called
    // for the first time.
    nc.post("n");
    EXPECT_EQ(a->got.size(), 1u);
    EXPECT_EQ(c->got.size(), 1u);
}

TEST(Notifications, StringBoxKeepsEveryByte) {
    // Seven bytes with a zero and an invalid UTF-8 byte among them: the box must neither cut nor
    // sanitise its content.
    const std::string bytes("a\0b\xff\xe2\x94\x9c", 7);
    auto box = StringBox::create(bytes);
    EXPECT_EQ(textOf(box), bytes);
    EXPECT_EQ(textOf(nullptr), "");
}
