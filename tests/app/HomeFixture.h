#pragma once
// The home screen under test: the real screen on the test service, with the
// version check answered and a known position, so the feed request follows
// at once; native calls and the screens pushed over it are recorded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "home/MainScene.h"
#include "ServiceUrl.h"
#include "shell/User.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/platform/NativeCalls.h"
#include "engine/stage/Stage.h"
#include "engine/testing/Harness.h"
#include "tests/support/ServiceStub.h"

class HomeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        useServiceUrl(stub.baseUrl());
        eng::nativecalls::setObserver([this](const std::string& c) { calls.push_back(c); });
        eng::Stage::instance().setSceneObserver([this](const char* what, eng::Scene*) {
            if (std::string(what) == "push") ++pushes;
        });
        stub.on("fennory.aspx", "9", {200, "100"});
        nowposition = "青岛市市南区";
        nowpos_x = "120.38";
        nowpos_y = "36.06";
    }
    void TearDown() override {
        stub.stop();
        eng::nativecalls::setObserver(nullptr);
        eng::Stage::instance().setSceneObserver(nullptr);
        resetServiceUrl();
        islogined = false;
        nowposition.clear();
        nowpos_x.clear();
        nowpos_y.clear();
        *User::getInstance() = User();
    }

    // Runs the home screen; its version request is answered, so its feed
    // request (type 1001) is on its way when this returns.
    void start() {
        eng::Stage::instance().runScene(MainScene::scene());
        home = dynamic_cast<MainScene*>(h.scene()->childByTag(MainScene::kScreenTag).get());
        ASSERT_NE(home, nullptr);
        ASSERT_TRUE(h.runUntil([&] { return requestsOf("1001") > 0; }));
    }
    // Hands a reply to a handler as the transport does.
    static eng::ObjectPtr boxed(const std::string& text) { return eng::StringBox::create(text); }

    size_t requestsOf(const std::string& type) const { return stub.posts(type).size(); }
    std::vector<std::string> bodiesOf(const std::string& type) const {
        std::vector<std::string> out;
        for (const auto& r : stub.posts(type)) out.push_back(r.body);
        return out;
    }
    std::vector<std::string> gets() const {
        std::vector<std::string> out;
        for (const auto& r : stub.requests())
            if (r.method == "GET") out.push_back(r.path.substr(1));
        return out;
    }
    // Lets replies and pictures already asked for arrive.
    void settle(float seconds = 0.3f) {
        h.runUntil([] { return false; }, seconds);
        h.frame();
    }
    bool observes(const char* name) const { return eng::NotificationCenter::instance().observes(home, name); }

    eng::testkit::Harness h;
    stub::ServiceStub stub;
    MainScene* home = nullptr;
    std::vector<std::string> calls;
    int pushes = 0;
};
