#include "shell/CustomMenu.h"

std::shared_ptr<CustomMenu> CustomMenu::create(const eng::Rect& clip) {
    auto menu = eng::makeInit<CustomMenu>();
    if (menu) menu->m_clipRect = clip;
    return menu;
}

bool CustomMenu::onTouchBegan(const eng::Touch& touch) {
    m_touchMoved = false;
    // Touches are delivered in world coordinates already.
    if (!m_clipRect.contains(touch.location)) return false;
    return Menu::onTouchBegan(touch);
}

void CustomMenu::onTouchMoved(const eng::Touch&) {
    // The selection is kept: no re-test against the moving touch.
    m_touchMoved = true;
}

void CustomMenu::onTouchEnded(const eng::Touch&) {
    if (state() != State::Tracking) return;
    finishTracking(true);
}
