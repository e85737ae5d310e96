// The home screen and the position picker with the real Java side: the
// location and place-search calls as the test peer receives them, and the
// answers it sends back from Java threads, through to the feed request and
// the picker's rows and result.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/app/ServiceUrl.h"
#include "tests/support/ServiceStub.h"
#include "tests/support/TestJvm.h"
#include "tests/support/TestPeer.h"
#include "home/ChangeDingWei.h"
#include "home/MainScene.h"
#include "shell/MyNativeHelper.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/platform/Jni.h"
#include "engine/stage/Stage.h"
#include "engine/testing/Harness.h"

namespace {

using testpeer::startJvm;

// Runs the home screen and the position picker against a stub HTTP service and a test peer inside
// a real Java VM. The peer records each call a screen makes to the Java side; the test then fires
// the answer itself and runs the harness until the effect shows as a feed request or as rows in
// the picker. The VM has to be up before the peer is installed, and the service URL has to point
// at the stub before a screen opens. The URL is put back after each test.
class HomeLocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(startJvm());
        testpeer::install();
        // These are globals and would carry the position of an earlier test into this one.
        nowposition.clear();
        nowpos_x.clear();
        nowpos_y.clear();
        useServiceUrl(service.baseUrl());
        service.on("fennory.aspx", "9", {200, "100"});
        service.on("fennory.aspx", "1001", {200, ""});
    }
    void TearDown() override {
        service.stop();
        resetServiceUrl();
    }
    std::vector<std::string> feedBodies() const {
        std::vector<std::string> out;
        for (const auto& r : service.posts("1001")) out.push_back(r.body);
        return out;
    }

    eng::testkit::Harness h;
    stub::ServiceStub service;
};

TEST_F(HomeLocationTest, TheLocatedPositionLoadsTheFeed) {
    auto scene = MainScene::scene();
    eng::Stage::instance().runScene(scene);
    ASSERT_TRUE(h.runUntil([] { return testpeer::callCount() >= 1; })) << "no location call";
    EXPECT_EQ(testpeer::call(0), R"({function:"GetMyLocation",param:"null"})");
    // No feed is asked for until the position is known.
    EXPECT_TRUE(feedBodies().empty());

    ASSERT_TRUE(testpeer::fireLocation("success", "青岛市@青岛市", "香港中路76号@东海西路35号", "五四广场@博物馆",
                                       36.06203f, 120.384428f));
    ASSERT_TRUE(h.runUntil([&] { return !feedBodies().empty(); }));
    // The answer gives the latitude first, but pos_x is the longitude. Six significant digits are
    // sent: 120.384428 becomes 120.384 and 36.06203 becomes 36.062.
    EXPECT_EQ(feedBodies(), std::vector<std::string>{"type=1001&pos_x=120.384&pos_y=36.062"});
    // The address came as a list separated by @, and its first entry is taken.
    EXPECT_EQ(nowposition, "香港中路76号");

    // A later answer overwrites the position and loads again.
    ASSERT_TRUE(testpeer::fireLocation("success", "", "", "", 36.5f, 120.25f));
    ASSERT_TRUE(h.runUntil([&] { return feedBodies().size() == 2; }));
    EXPECT_EQ(feedBodies()[1], "type=1001&pos_x=120.25&pos_y=36.5");
    EXPECT_EQ(nowposition, "");
}

TEST_F(HomeLocationTest, ThePickerSearchesAndReturnsAPlace) {
    eng::Stage::instance().runScene(eng::Scene::create());
    auto s = ChangeDingWei::scene("", "120.384428", "36.062030", 3);
    auto picker = std::dynamic_pointer_cast<ChangeDingWei>(s->children().front());
    eng::Stage::instance().pushScene(s);
    h.frame();
    std::vector<std::string> posts;
    auto listener = eng::Node::create();
    eng::NotificationCenter::instance().observe(listener.get(), "AfterChangeDingWei",
                                                [&](const eng::ObjectPtr& v) { posts.push_back(eng::textOf(v)); });

    auto* box = picker->childByTag(ChangeDingWei::kStripTag)->childByTag(ChangeDingWei::kEditBoxTag).get();
    ASSERT_TRUE(h.typeText(static_cast<eng::EditBox*>(box), "栈"));
    ASSERT_EQ(testpeer::callCount(), 1);
    // The typed text goes out with the city and an @ in front of it.
    EXPECT_EQ(testpeer::call(0), R"({function:"SearchAPlace",param:"青岛@栈"})");

    ASSERT_TRUE(testpeer::firePlaces("success", "青岛市@青岛市", "太平路@东海西路", "栈桥@五四广场",
                                     "36.061958@36.062030", "120.316632@120.384428"));
    ASSERT_TRUE(h.runUntil([&] { return picker->list() != nullptr; }));
    eng::Node* menu = picker->list()->container()->childByTag(ChangeDingWei::kListTag).get();
    ASSERT_EQ(menu->children().size(), 2u);
    auto* first = static_cast<eng::MenuItem*>(menu->children().front().get());
    const eng::Size size = first->contentSize();
    const eng::Vec2 centre = first->toWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
    h.tap(centre.x, centre.y);
    h.frame();
    // Built from the first entry of the name and coordinate lists, with the longitude now before
    // the latitude.
    EXPECT_EQ(posts, std::vector<std::string>{"栈桥|120.316632|36.061958"});

    // The picker is gone: a late answer goes nowhere.
    picker.reset();
    s.reset();
    h.frame();
    // The destroyed picker must leave no callback behind, or the late answer would call into a
    // dead object.
    EXPECT_FALSE(MyNativeHelper::getMyNativeHelper()->m_searchPlaceCallBack);
    ASSERT_TRUE(testpeer::firePlaces("success", "", "", "晚到", "1", "1"));
    h.advance(0.1f);
    EXPECT_EQ(posts.size(), 1u);
}

}  // namespace
