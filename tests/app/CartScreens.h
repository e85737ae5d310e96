#pragma once
// What the cart, checkout, delivery-time and address screen tests share: the
// stub service, a fresh User with a sign-in value that needs encoding, taps
// on nodes, and the requests of one type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenTaps.h"
#include "ServiceUrl.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/stage/Stage.h"
#include "engine/testing/Harness.h"
#include "home/MainScene.h"
#include "orders/GouWuChe.h"
#include "shell/User.h"
#include "tests/support/FailureCases.h"
#include "tests/support/ServiceStub.h"

namespace carttest {

constexpr const char* kScript = "APP_ZEL.aspx";
// The two buttons of a dialog on a 750 x 1334 window.
constexpr float kDialogCancelX = 195, kDialogOkX = 495, kDialogButtonY = 542;

// One cart line of the service's reply.
inline std::string cartLine(const std::string& id, const std::string& shop, const std::string& price, int num,
                            const std::string& picture = "") {
    return picture + "*菜" + id + "*" + price + "*x*" + std::to_string(num) + "*d" + id + "*" + id + "*店" + shop +
           "*" + shop;
}

// The signed-in user's stored delivery address.
inline void giveAddress() {
    User* u = User::getInstance();
    u->nickname = "张三";
    u->phone = "13800138000";
    u->xiaoqu = "花园小区";
    u->addr = "3号楼";
    u->pos_x = "120.1";
    u->pos_y = "30.2";
}

// A checkout hand-over text: items (name, picture, price, quantity, merchant
// id), the shop fields and the delivery-time list.
struct Item {
    std::string name, picture, price, quantity, shop;
};
inline std::string handOver(const std::vector<Item>& items, const std::vector<std::string>& shop,
                            const std::string& times) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        if (i > 0) text += "├1┤";
        text += it.name + "├0┤" + it.picture + "├0┤" + it.price + "├0┤" + it.quantity + "├0┤-├0┤" + it.shop;
    }
    text += "├2┤";
    for (size_t i = 0; i < shop.size(); ++i) text += (i > 0 ? "|" : "") + shop[i];
    return text + "├2┤" + times;
}

// Records the results a screen posts under one name.
class ResultWatcher : public eng::Layer {
public:
    static std::shared_ptr<ResultWatcher> watching(const std::string& name) {
        auto w = std::make_shared<ResultWatcher>();
        ResultWatcher* raw = w.get();
        eng::NotificationCenter::instance().observe(
            raw, name, [raw](const eng::ObjectPtr& value) { raw->results.push_back(eng::textOf(value)); });
        return w;
    }
    std::vector<std::string> results;
};

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        useServiceUrl(stub.baseUrl());
        *User::getInstance() = User();
        User::getInstance()->userid = "42";
        User::getInstance()->thisrand = "r+1";
        gouwuchegoods.clear();
        selectedgoods.clear();
        eng::Stage::instance().runScene(eng::Scene::create());
    }
    void TearDown() override {
        stub.stop();
        resetServiceUrl();
        *User::getInstance() = User();
    }

    // The running scene's screen, as T.
    template <class T>
    T* top() const {
        eng::Scene* s = h.scene();
        return s && !s->children().empty() ? dynamic_cast<T*>(s->children().front().get()) : nullptr;
    }
    void push(const std::shared_ptr<eng::Scene>& scene) {
        eng::Stage::instance().pushScene(scene);
        h.frame();
    }
    // A tap at the middle of a node.
    void tapNode(eng::Node* node) {
        ASSERT_NE(node, nullptr);
        screentaps::tapOn(h, node);
    }
    // The POSTs of one type so far.
    std::vector<stub::RecordedRequest> posts(const std::string& type) const { return stub.posts(type); }
    bool waitForPosts(const std::string& type, size_t n) {
        return h.runUntil([&] { return posts(type).size() >= n; }, 10);
    }
    // Runs frames for a while, so that replies already on their way land.
    void settle(float seconds = 0.3f) { h.runUntil([] { return false; }, seconds); }
    std::vector<std::string> messageTexts() const {
        std::vector<std::string> out;
        for (const auto& m : h.messages()) out.push_back(m.text);
        return out;
    }

    eng::testkit::Harness h;
    stub::ServiceStub stub;
};

}  // namespace carttest
