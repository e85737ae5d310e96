#pragma once
// The login gate of the catalogue's screens: an action that needs a
// signed-in user runs at once, or the dialog "您还没有登录，现在去登录？" shows
// instead; its OK opens the login screen with the screen observing
// "AfterLogin", its cancel closes it, and a sign-in runs the kept action. A
// screen holds one and keeps its own handler names (ClickGotoLogin,
// DoNothing, AfterLogin), whose bodies call these.
//
//   void List::ClickGouwuche(eng::Node*) { m_gate.guard(this, [] { CatalogueScreens::openCart(); }); }
//   void List::ClickGotoLogin(eng::Node*) { m_gate.openLogin(this); }
//   void List::AfterLogin(const eng::ObjectPtr&) { m_gate.afterLogin(this); }
#include <functional>
#include <utility>

#include "engine/notify/NotificationCenter.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Node.h"
#include "shell/PublicClass.h"

class LoginGate {
public:
    // Runs `action` now while somebody is signed in; otherwise shows the
    // dialog on `layer` and keeps `action` for a sign-in started from it.
    void guard(eng::Node* layer, std::function<void()> action, eng::MenuItem::Handler onCancel,
               eng::MenuItem::Handler onOk);
    // The same with the host's DoNothing and ClickGotoLogin as the buttons.
    template <class Host>
    void guard(Host* host, std::function<void()> action) {
        guard(host, std::move(action), PublicClass::BindTap(&Host::DoNothing, host),
              PublicClass::BindTap(&Host::ClickGotoLogin, host));
    }
    // The login screen has closed: stops `screen` observing "AfterLogin" and,
    // when somebody signed in, runs the kept action once.
    void afterLogin(eng::Object* screen);

    // Shows the dialog on `layer` (one at a time).
    void show(eng::Node* layer, eng::MenuItem::Handler onCancel, eng::MenuItem::Handler onOk);
    // Closes exactly the dialog shown.
    void close();
    // Closes the dialog, observes "AfterLogin" on `screen` and opens the login screen.
    void openLogin(eng::Object* screen, eng::NotificationCenter::Handler afterLogin);
    // The same with the host's AfterLogin as the observer.
    template <class Host>
    void openLogin(Host* host) {
        openLogin(host, [host](const eng::ObjectPtr& value) { host->AfterLogin(value); });
    }
    // Stops `screen` observing "AfterLogin" (the login screen has closed).
    static void loginClosed(eng::Object* screen);

    eng::Node* dialog() const { return m_dialog.get(); }

private:
    eng::Node* m_layer = nullptr;
    eng::NodePtr m_dialog;
    std::function<void()> m_kept;
};
