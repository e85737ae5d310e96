#pragma once
// A menu: a window-sized node whose origin is at its position (the anchor is
// ignored) holding tappable items as direct children. Its touch listener
// takes one touch at a time and never swallows, so a scroll view beneath
// still gets a touch that begins on an item.
//
// Waiting: a touch that begins on a visible, enabled item (inside the
// item's own rectangle) selects it and the menu starts tracking. Moving
// re-tests and moves the selection; ending unselects and activates the
// selected item; a cancelled touch unselects without activation.
// Subclasses may override the touch steps and reuse the helpers below.
#include <initializer_list>
#include <memory>

#include "engine/input/Touch.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Node.h"

namespace eng {

class Menu : public Node {
public:
    enum class State { Waiting, Tracking };

    static std::shared_ptr<Menu> create();
    static std::shared_ptr<Menu> create(std::initializer_list<MenuItemPtr> items);
    bool init() override;

    void addItem(const MenuItemPtr& item, int z = 0, int tag = kNoTag) { addChild(item, z, tag); }

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    State state() const { return state_; }
    // The item the current touch has selected, or nullptr.
    MenuItemPtr selectedItem() const { return selected_.lock(); }

    void cleanup() override;

protected:
    virtual bool onTouchBegan(const Touch& touch);
    virtual void onTouchMoved(const Touch& touch);
    virtual void onTouchEnded(const Touch& touch);
    virtual void onTouchCancelled(const Touch& touch);

    // Whether a touch may begin now: waiting, the menu enabled and visible,
    // every ancestor visible.
    bool acceptsTouch() const;
    // The topmost visible, enabled item whose rectangle holds the world
    // point, or nullptr.
    MenuItemPtr itemAt(const Vec2& world) const;
    // Moves the selection (unselecting the previous item); null clears it.
    void selectItem(const MenuItemPtr& item);
    void setState(State s) { state_ = s; }
    // Unselects, goes back to waiting and activates the item (when it is
    // still in this menu); the menu survives the item's handler.
    void finishTracking(bool activate);

    const std::shared_ptr<TouchListener>& touchListener() const { return listener_; }

private:
    std::shared_ptr<TouchListener> listener_;
    std::weak_ptr<MenuItem> selected_;
    State state_ = State::Waiting;
    bool enabled_ = true;
};

using MenuPtr = std::shared_ptr<Menu>;

}  // namespace eng
