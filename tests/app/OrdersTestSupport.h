#pragma once
// What the order list, review form and coupon list tests share: a signed-in
// user whose sign-in value needs encoding, the service stub, a screen pushed
// over a plain first scene, taps on nodes, the scene changes and the results
// posted.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ServiceUrl.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/stage/Stage.h"
#include "engine/scene/Node.h"
#include "engine/testing/Harness.h"
#include "shell/User.h"
#include "tests/support/ServiceStub.h"

namespace orderstest {

// Every result the three screens post or receive, with its payload.
struct Posted {
    std::string name;
    std::string payload;
};

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        useServiceUrl(stub.baseUrl());
        User::getInstance()->userid = "u 7";
        User::getInstance()->thisrand = "r+1/2";
        eng::Stage::instance().runScene(eng::Scene::create());
        eng::Stage::instance().setSceneObserver(
            [this](const char* what, eng::Scene*) { sceneChanges.push_back(what); });
        for (const char* name : {"AfterCheckOrder", "AfterPingjia", "AfterJiesuan"}) {
            eng::NotificationCenter::instance().observe(listener.get(), name, [this, name](const eng::ObjectPtr& v) {
                posted.push_back({name, eng::textOf(v)});
            });
        }
    }
    void TearDown() override {
        stub.stop();
        resetServiceUrl();
        *User::getInstance() = User();
    }

    // Pushes a scene and runs the frame that shows it.
    void push(const std::shared_ptr<eng::Scene>& scene) {
        eng::Stage::instance().pushScene(scene);
        h.frame();
    }
    // Runs until `screen` no longer waits for the reply `name`.
    bool answered(eng::Object* screen, const std::string& name) {
        return h.runUntil([&] { return !eng::NotificationCenter::instance().observes(screen, name); }, 8) &&
               (h.frame(), true);
    }
    // Lets `seconds` of real time pass, frames running (replies land).
    void idle(float seconds) {
        h.runUntil([] { return false; }, seconds);
    }
    // Taps the middle of a node, as a finger would.
    void tapNode(const eng::Node* node) {
        ASSERT_NE(node, nullptr);
        const eng::Size s = node->contentSize();
        const eng::Vec2 world = node->toWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
        h.tap(world.x, world.y);
        h.frame();
    }
    // The POSTs the stub received, in order.
    std::vector<stub::RecordedRequest> posts() const {
        std::vector<stub::RecordedRequest> out;
        for (auto& r : stub.requests())
            if (r.method == "POST") out.push_back(r);
        return out;
    }
    std::vector<std::string> messageTexts() const {
        std::vector<std::string> out;
        for (const auto& m : h.messages()) out.push_back(m.text);
        return out;
    }
    size_t postedCount(const std::string& name) const {
        size_t n = 0;
        for (const auto& p : posted) n += p.name == name;
        return n;
    }

    eng::testkit::Harness h;
    stub::ServiceStub stub;
    std::vector<std::string> sceneChanges;
    std::vector<Posted> posted;
    std::shared_ptr<eng::Object> listener = std::make_shared<eng::Object>();
};

}  // namespace orderstest
