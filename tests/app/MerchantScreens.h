#pragma once
// What the merchant screens' tests share: the harness and a loopback service,
// a signed-in user whose id and sign-in value need encoding, a base screen
// under the screen tested, taps on nodes, and the requests sent.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScreenTaps.h"
#include "ServiceUrl.h"
#include "engine/stage/Stage.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"
#include "shell/User.h"
#include "tests/support/ServiceStub.h"

namespace merchanttest {

constexpr const char* kUserId = "u&7";
constexpr const char* kThisRand = "r=1";
// The same two values as they stand in a body.
constexpr const char* kSignedIn = "&userid=u%267&thisrand=r%3D1";

class MerchantScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        useServiceUrl(service.baseUrl());
        *User::getInstance() = User();
        User::getInstance()->userid = kUserId;
        User::getInstance()->thisrand = kThisRand;
        base = eng::Scene::create();
        eng::Stage::instance().runScene(base);
        h.frame();
    }
    void TearDown() override {
        service.stop();
        resetServiceUrl();
        *User::getInstance() = User();
    }

    // Pushes the scene and gives its screen layer.
    template <class T>
    T* push(const std::shared_ptr<eng::Scene>& scene) {
        eng::Stage::instance().pushScene(scene);
        h.frame();
        return scene->children().empty() ? nullptr : dynamic_cast<T*>(scene->children().front().get());
    }
    bool onBase() const { return eng::Stage::instance().runningScene() == base.get(); }

    // A tap at the middle of a node, as a finger would do it.
    void tap(eng::Node* node) {
        ASSERT_NE(node, nullptr);
        screentaps::tapOn(h, node);
        h.frame();
    }

    // The back button of a screen's top bar (tag 11).
    eng::Node* backButton(eng::Node* screen) const {
        eng::Node* bar = screen ? screen->childByTag(11).get() : nullptr;
        if (!bar) return nullptr;
        auto items = h.collect(bar, [](eng::Node* n) { return dynamic_cast<eng::MenuItem*>(n) != nullptr; });
        return items.empty() ? nullptr : items.front();
    }

    // POSTs so far of a script and type ("" for a body without a type).
    std::vector<stub::RecordedRequest> posts(const std::string& script, const std::string& type) const {
        std::vector<stub::RecordedRequest> out;
        for (const auto& r : service.posts(type))
            if (r.script() == script) out.push_back(r);
        return out;
    }
    std::vector<std::string> messageTexts() const {
        std::vector<std::string> out;
        for (const auto& m : h.messages()) out.push_back(m.text);
        return out;
    }

    eng::testkit::Harness h;
    stub::ServiceStub service;
    std::shared_ptr<eng::Scene> base;
};

inline std::string fileOf(const eng::Node* node) {
    auto* sprite = dynamic_cast<const eng::Sprite*>(node);
    if (sprite) return sprite->file();
    auto* item = dynamic_cast<const eng::SpriteItem*>(node);
    return item ? fileOf(item->normalFace().get()) : std::string();
}

}  // namespace merchanttest
