#pragma once
// The login gate of the catalogue's screens: the dialog "您还没有登录，现在去登录？"
// shown while nobody is signed in, its OK opening the login screen with the
// screen observing "AfterLogin", its cancel closing it. A screen holds one
// and keeps its own handler names (ClickGotoLogin, DoNothing, AfterLogin).
#include "engine/notify/NotificationCenter.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Node.h"

class LoginGate {
public:
    // Shows the dialog on `layer` (one at a time).
    void show(eng::Node* layer, eng::MenuItem::Handler onCancel, eng::MenuItem::Handler onOk);
    // Closes exactly the dialog shown.
    void close();
    // Closes the dialog, observes "AfterLogin" on `screen` and opens the login screen.
    void openLogin(eng::Object* screen, eng::NotificationCenter::Handler afterLogin);
    // Stops `screen` observing "AfterLogin" (the login screen has closed).
    static void loginClosed(eng::Object* screen);

    eng::Node* dialog() const { return m_dialog.get(); }

private:
    eng::Node* m_layer = nullptr;
    eng::NodePtr m_dialog;
};
