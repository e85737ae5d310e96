#include "shell/TopBar.h"

#include "shell/AppStyle.h"
#include "shell/PublicClass.h"

std::shared_ptr<eng::ColorLayer> TopBar::create(const std::string& title, eng::MenuItem::Handler onBack, int W,
                                                int H, int contentZ) {
    auto bar = PublicClass::CreLayerColor(eng::Color4(255, 255, 255, 255), W, kHeight, 0, H - kHeight);
    auto content = eng::Node::create();
    content->setAnchor(0, 0);
    content->setPosition(0, 0);
    content->addChild(PublicClass::CreLabelTTF(title, 33, style::kTextDark, 0.5f, 0.5f, W / 2, kHeight / 2 - 18), 1,
                      kTitleTag);
    auto back = eng::ImageItem::create(kBackPicture, kBackPicture, std::move(onBack));
    back->setAnchor(0, 0.5f);
    back->setPosition(0, kHeight / 2);
    auto menu = eng::Menu::create({back});
    menu->setAnchor(0, 0);
    menu->setPosition(0, 0);
    content->addChild(menu, 1);
    bar->addChild(content, contentZ, kContentTag);
    return bar;
}
