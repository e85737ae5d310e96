#include "merchant/MerchantPage.h"

#include "engine/platform/MessageBox.h"
#include "engine/scene/Menu.h"
#include "shell/PublicClass.h"
#include "shell/User.h"

void MerchantPage::addFrame(eng::Node* screen, const eng::Size& win, const eng::NodePtr& topInfo) {
    const int W = static_cast<int>(win.width), H = static_cast<int>(win.height);
    screen->addChild(PublicClass::CreLayerColor(eng::Color4(242, 240, 234, 255), W, H, 0, 0), 1, kBackgroundTag);
    auto bar = PublicClass::CreLayerColor(eng::Color4(255, 255, 255, 255), W, kTopHeight, 0, H - kTopHeight);
    screen->addChild(bar, 1, kTopBarTag);
    if (topInfo) {
        topInfo->setAnchor(0, 0);
        topInfo->setPosition(0, 0);
        bar->addChild(topInfo, 1, kTopInfoTag);
    }
}

eng::SpritePtr MerchantPage::topInfo(const std::string& title, float width, eng::MenuItem::Handler back) {
    auto info = eng::Sprite::createEmpty(eng::Size(width, kTopHeight));
    const int middle = kTopHeight / 2 - 18;
    info->addChild(PublicClass::CreLabelTTF(title, 33, eng::Color3(52, 52, 52), 0.5f, 0.5f,
                                            static_cast<int>(width / 2), middle));
    auto backItem = PublicClass::CreMenuItemByImage("res/all/all_back.png", 0, 0.5f, 0, middle, std::move(back), "");
    auto menu = eng::Menu::create({backItem});
    menu->setPosition(0, 0);
    info->addChild(menu, 1);
    return info;
}

void MerchantPage::message(const std::string& text) { eng::msgbox::show(text, ""); }

std::string MerchantPage::signedInBody(const std::string& type) {
    const User* user = User::getInstance();
    std::string body = "type=" + type;
    PublicClass::AppendField(body, "userid", user->userid);
    PublicClass::AppendField(body, "thisrand", user->thisrand);
    return body;
}
