#pragma once
// The standard top bar of the pages the home screen opens: white, 116 high
// across the window's top, the title (tag 1, z 1) at 33 points in
// (52, 52, 52) and the back button on the left, both in one node of the bar
// (tag 1; z 1, or the z its screen places it at).
#include <memory>
#include <string>

#include "engine/scene/MenuItem.h"
#include "engine/scene/Node.h"
#include "shell/AppStyle.h"

class TopBar {
public:
    static constexpr int kTag = 11;
    static constexpr int kHeight = style::kTopBarHeight;
    static constexpr int kContentTag = 1;
    static constexpr int kTitleTag = 1;
    static constexpr const char* kBackPicture = "res/all/all_back.png";

    TopBar() = delete;
    // The bar for a window W x H, lower-left corner at (0, H - 116), its
    // content at z `contentZ`.
    static std::shared_ptr<eng::ColorLayer> create(const std::string& title, eng::MenuItem::Handler onBack, int W,
                                                   int H, int contentZ = 1);
};
