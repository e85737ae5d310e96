#pragma once
// What the account screens' tests share: a running opener screen under the
// screen being tried (it counts the "AfterLogin" results it gets), the test
// service, and a user's actions on boxes and buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ScreenTaps.h"
#include "ServiceUrl.h"
#include "account/Login.h"
#include "home/MainScene.h"
#include "shell/User.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/platform/Config.h"
#include "engine/stage/Stage.h"
#include "engine/platform/Store.h"
#include "engine/scene/MenuItem.h"
#include "engine/testing/Harness.h"
#include "engine/ui/EditBox.h"
#include "tests/support/ServiceStub.h"

namespace accounttest {

// The screen that opened the login screen, as the home screen and the
// login gates do: it observes "AfterLogin" just before the push.
class Opener : public eng::Layer {
public:
    static std::shared_ptr<Opener> create() { return std::make_shared<Opener>(); }
    void waitForLogin() {
        eng::NotificationCenter::instance().observe(this, Login::kResultName, [this](const eng::ObjectPtr& value) {
            eng::NotificationCenter::instance().remove(this, Login::kResultName);
            ++results;
            signedInAtResult = islogined;
            hadObject = value != nullptr;
        });
    }
    int results = 0;
    bool signedInAtResult = false;
    bool hadObject = false;
};

class AccountTest : public ::testing::Test {
public:
    void SetUp() override {
        *User::getInstance() = User();
        islogined = false;
        useServiceUrl(stub.baseUrl());
        auto base = eng::Scene::create();
        opener = Opener::create();
        base->addChild(opener);
        eng::Stage::instance().runScene(base);
    }
    void TearDown() override {
        stub.stop();
        resetServiceUrl();
        *User::getInstance() = User();
        islogined = false;
    }

    // Pushes a screen's scene and gives its layer.
    template <class T>
    std::shared_ptr<T> push(const std::shared_ptr<eng::Scene>& scene) {
        eng::Stage::instance().pushScene(scene);
        h.frame();
        return std::dynamic_pointer_cast<T>(scene->children().front());
    }
    std::shared_ptr<Login> openLogin() {
        opener->waitForLogin();
        return push<Login>(Login::scene());
    }
    template <class T>
    bool onTop(const std::shared_ptr<T>& screen) const {
        return screen && eng::Stage::instance().runningScene() == screen->eng::Node::scene();
    }
    bool openerOnTop() const { return eng::Stage::instance().runningScene() == opener->eng::Node::scene(); }

    // A tap in the middle of a node, as a finger would.
    void tapNode(eng::Node* node) {
        ASSERT_NE(node, nullptr);
        screentaps::tapOn(h, node);
        h.frame();
    }
    // The back button of a screen: the picture item in its top bar (tag 11).
    eng::Node* backButtonOf(eng::Node* page) const {
        eng::Node* bar = page ? page->childByTag(11).get() : nullptr;
        if (!bar) return nullptr;
        auto items = h.collect(bar, [](eng::Node* n) { return dynamic_cast<eng::ImageItem*>(n) != nullptr; });
        return items.empty() ? nullptr : items.front();
    }
    // Types into a box and ends its editing with the return key.
    void enter(eng::EditBox* box, const std::string& text) {
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(h.typeText(box, text));
        ASSERT_TRUE(h.pressEnter());
    }
    // Runs frames until `n` message boxes have shown.
    bool waitForMessages(size_t n) {
        return h.runUntil([&] { return h.messages().size() >= n; }, 8);
    }
    // Runs frames until `screen` no longer waits for a reply under `tag`.
    bool waitForReply(const eng::Object* screen, const char* tag) {
        return h.runUntil([&] { return !eng::NotificationCenter::instance().observes(screen, tag); }, 8);
    }
    std::string lastMessage() const { return h.messages().empty() ? std::string() : h.messages().back().text; }

    eng::testkit::Harness h;
    stub::ServiceStub stub;
    std::shared_ptr<Opener> opener;
};

// A complete login reply: 21 fields, distinctive values.
inline std::string loginReply(const std::string& thisrand = "RAND-7f3a9c2e") {
    return "u-1001|7|2.50|王小鲜|13912345678|幸福路8号|3.75|11|12|13|f10|f11|f12|" + thisrand +
           "|f14|98abc||2|阳光小区|120.38|36.07";
}

}  // namespace accounttest
