/*
 * Decides between running an action at once and parking it behind a dialog until a sign-in. One
 * action and one dialog are held at a time: guard fills both, openLogin trades the dialog for the
 * login screen, and afterLogin collects the action.
 */
#include "catalogue/LoginGate.h"

#include <utility>

#include "account/Login.h"
#include "engine/stage/Stage.h"
#include "shell/AddToCart.h"
#include "shell/ProgramValues.h"
#include "shell/PublicClass.h"

void LoginGate::guard(eng::Node* layer, std::function<void()> action, eng::MenuItem::Handler onCancel,
                      eng::MenuItem::Handler onOk) {
    if (islogined) {
        if (action) action();
        return;
    }
    m_kept = std::move(action);
    show(layer, std::move(onCancel), std::move(onOk));
}

void LoginGate::afterLogin(eng::Object* screen) {
    loginClosed(screen);
    if (!islogined) return;
    // Emptied before the call, so an action that comes back through guard can park a new one
    // without losing it.
    std::function<void()> action = std::move(m_kept);
    m_kept = nullptr;
    if (action) action();
}

void LoginGate::show(eng::Node* layer, eng::MenuItem::Handler onCancel, eng::MenuItem::Handler onOk) {
    close();
    m_layer = layer;
    m_dialog = AddToCart::showLoginGate(layer, std::move(onCancel), std::move(onOk));
}

// Leaves m_kept in place, because openLogin closes the dialog before the sign-in that will run the
// action.
void LoginGate::close() {
    PublicClass::CloseTanKuang(m_layer, m_dialog);
    m_dialog.reset();
}

void LoginGate::openLogin(eng::Object* screen, eng::NotificationCenter::Handler afterLogin) {
    close();
    eng::NotificationCenter::instance().observe(screen, AddToCart::kLoginResult, std::move(afterLogin));
    eng::Stage::instance().pushScene(Login::scene());
}

void LoginGate::loginClosed(eng::Object* screen) {
    eng::NotificationCenter::instance().remove(screen, AddToCart::kLoginResult);
}
