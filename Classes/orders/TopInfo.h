#pragma once
// The content of a screen's white top bar: the title centred at 33 points in
// (52, 52, 52), half the bar height minus 18 up, and the back button
// "res/all/all_back.png" at the left edge, centred on the bar's height.
#include <memory>
#include <string>

#include "engine/scene/Menu.h"
#include "engine/scene/Node.h"
#include "shell/PublicClass.h"

class TopInfo {
public:
    TopInfo() = delete;

    static constexpr int kTitleTag = 2;
    static constexpr int kBackMenuTag = 11;

    // A node of no size at (0, 0) holding the title and the back button.
    static eng::NodePtr create(const std::string& title, int barWidth, int barHeight, eng::MenuItem::Handler back) {
        auto node = eng::Node::create();
        node->setAnchor(0, 0);
        node->setPosition(0, 0);
        node->addChild(PublicClass::CreLabelTTF(title, 33, eng::Color3(52, 52, 52), 0.5f, 0.5f, barWidth / 2,
                                                barHeight / 2 - 18),
                       1, kTitleTag);
        auto button = PublicClass::CreMenuItemByImage("res/all/all_back.png", 0, 0.5f, 0, barHeight / 2,
                                                      std::move(back), "");
        auto menu = eng::Menu::create({button});
        menu->setAnchor(0, 0);
        menu->setPosition(0, 0);
        node->addChild(menu, 1, kBackMenuTag);
        return node;
    }
};
