/*
 * Turns one touch into the choice of a menu item. A touch that begins on a usable item moves the
 * state from Waiting to Tracking; while it moves, the selection follows the item under it, and its
 * end activates the item still selected. Cancelling or cleanup drops the selection without
 * activating anything.
 */
#include "engine/scene/Menu.h"

namespace eng {

std::shared_ptr<Menu> Menu::create() { return makeInit<Menu>(); }

std::shared_ptr<Menu> Menu::create(std::initializer_list<MenuItemPtr> items) {
    auto menu = create();
    if (menu)
        for (const auto& item : items) menu->addItem(item);
    return menu;
}

bool Menu::init() {
    setIgnoresAnchor(true);
    setAnchor(0.5f, 0.5f);
    setContentSize(Scene::windowSize());
    listener_ = TouchListener::create();
    listener_->swallow = false;
    listener_->began = [this](const Touch& t) { return onTouchBegan(t); };
    listener_->moved = [this](const Touch& t) { onTouchMoved(t); };
    listener_->ended = [this](const Touch& t) { onTouchEnded(t); };
    listener_->cancelled = [this](const Touch& t) { onTouchCancelled(t); };
    addTouchListener(listener_);
    return true;
}

bool Menu::acceptsTouch() const {
    if (state_ != State::Waiting || !enabled_) return false;
    return visibleInTree();
}

MenuItemPtr Menu::itemAt(const Vec2& world) const {
    const auto& kids = children();
    // Children are tried from last to first, so where two items overlap the later one gets the
    // touch.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto item = std::dynamic_pointer_cast<MenuItem>(*it);
        if (!item || !item->visible() || !item->isEnabled()) continue;
        if (item->containsWorldPoint(world)) return item;
    }
    return nullptr;
}

void Menu::selectItem(const MenuItemPtr& item) {
    // The selection is held weakly: an item destroyed during the touch locks to null and is not
    // unselected.
    auto previous = selected_.lock();
    if (previous == item) return;
    if (previous) previous->unselect();
    selected_ = item;
    if (item) item->select();
}

void Menu::finishTracking(bool activate) {
    // Activating an item may drop the last outside reference to this menu, so one is held until
    // the return. Selection and state are reset first, so code run by the item finds the menu
    // Waiting.
    auto keep = weak_from_this().lock();
    auto item = selected_.lock();
    selected_.reset();
    state_ = State::Waiting;
    if (!item) return;
    item->unselect();
    // An item taken out of the menu during the touch no longer answers it.
    if (activate && item->parent() == this) item->activate();
}

bool Menu::onTouchBegan(const Touch& touch) {
    if (!acceptsTouch()) return false;
    auto item = itemAt(touch.location);
    if (!item) return false;
    state_ = State::Tracking;
    selectItem(item);
    return true;
}

void Menu::onTouchMoved(const Touch& touch) {
    if (state_ != State::Tracking) return;
    // Off every item this selects null but tracking goes on, so sliding back selects again.
    selectItem(itemAt(touch.location));
}

void Menu::onTouchEnded(const Touch&) {
    if (state_ != State::Tracking) return;
    finishTracking(true);
}

void Menu::onTouchCancelled(const Touch&) {
    if (state_ != State::Tracking) return;
    finishTracking(false);
}

void Menu::cleanup() {
    Node::cleanup();
    if (auto item = selected_.lock()) item->unselect();
    selected_.reset();
    state_ = State::Waiting;
}

}  // namespace eng
