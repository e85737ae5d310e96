#pragma once
// A menu that takes a touch only when it begins inside a clip rectangle
// (world coordinates, design units, edges inside), normally the visible area
// of the scroll view the menu scrolls in, so items scrolled out of view do
// not take touches meant for the controls around the list.
//
// Once it has taken a touch, the item the touch began on stays selected
// however far the touch moves and is activated when it ends. The scroll
// view holding the menu cancels the touch when it starts dragging, so an
// item where a drag began is not activated; the screens also ignore taps
// while their scroll view reports a moved touch.
#include <memory>

#include "engine/core/Geometry.h"
#include "engine/scene/Menu.h"

class CustomMenu : public eng::Menu {
public:
    // An empty menu holding `clip`; nullptr when the menu cannot be made.
    static std::shared_ptr<CustomMenu> create(const eng::Rect& clip);

    ~CustomMenu() override = default;

    // Where a touch must begin to be taken; set once, never updated.
    eng::Rect m_clipRect;
    // False when a touch begins, true once it moves.
    bool m_touchMoved = false;

protected:
    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch& touch) override;
    void onTouchEnded(const eng::Touch& touch) override;
};
