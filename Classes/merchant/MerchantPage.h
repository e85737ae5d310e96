#pragma once
// What the merchant screens share: the background under the standard top
// bar, the message box with an empty title, and the
// request step that observes the reply's name, sends, and frees a busy flag
// when the transport fails.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Node.h"
#include "shell/AppStyle.h"
#include "shell/HttpConnect.h"

class MerchantPage {
public:
    MerchantPage() = delete;

    static constexpr int kBackgroundTag = 100;
    static constexpr int kTopHeight = style::kTopBarHeight;

    // Adds to the screen the background (242, 240, 234) of the window's size
    // (z 1, tag 100) and its top bar (z 1, tag 11).
    static void addFrame(eng::Node* screen, const eng::Size& win, const eng::NodePtr& topBar);
    // The standard top bar with the title and the back button.
    static eng::NodePtr topBar(const std::string& title, const eng::Size& win, eng::MenuItem::Handler back);

    // The engine's message box with an empty title.
    static void message(const std::string& text);

    // Observes `tag` on the screen with `handler` and sends `body` to
    // `script`. With `busy`, the flag is set now and cleared again when the
    // transport fails (the reply's handler clears it otherwise).
    template <class T>
    static void send(T* screen, const std::string& script, const std::string& body, const std::string& tag,
                     void (T::*handler)(const eng::ObjectPtr& reply), bool* busy = nullptr) {
        eng::NotificationCenter::instance().observe(
            screen, tag, [screen, handler](const eng::ObjectPtr& reply) { (screen->*handler)(reply); });
        HttpConnect::FailureCallback onFailure;
        if (busy) {
            *busy = true;
            // Runs only while the screen is alive, so the flag is still there.
            onFailure = [busy] { *busy = false; };
        }
        HttpConnect::sharedHttpConnectUtil()->httpconnect(1, script, body, tag, screen, std::move(onFailure));
    }

    // The first step of a reply's handler: stops observing `tag`, frees the
    // busy flag and splits the reply's text on `separator`.
    static std::vector<std::string> received(eng::Object* screen, const std::string& tag, const eng::ObjectPtr& reply,
                                             const std::string& separator, bool* busy = nullptr);

    // A new scene holding a new screen T made with its factory.
    template <class T, class Arg>
    static std::shared_ptr<eng::Scene> sceneOf(const Arg& arg) {
        auto s = eng::Scene::create();
        if (auto layer = T::create(arg)) s->addChild(layer);
        return s;
    }

    // "type=N&userid=...&thisrand=..." of the signed-in user, values encoded.
    static std::string signedInBody(const std::string& type);
};
