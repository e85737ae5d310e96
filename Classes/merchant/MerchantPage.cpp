#include "merchant/MerchantPage.h"

#include "engine/platform/MessageBox.h"
#include "shell/PublicClass.h"
#include "shell/TopBar.h"
#include "shell/User.h"

void MerchantPage::addFrame(eng::Node* screen, const eng::Size& win, const eng::NodePtr& topBar) {
    const int W = static_cast<int>(win.width), H = static_cast<int>(win.height);
    screen->addChild(PublicClass::CreLayerColor(eng::Color4(242, 240, 234, 255), W, H, 0, 0), 1, kBackgroundTag);
    if (topBar) screen->addChild(topBar, 1, TopBar::kTag);
}

eng::NodePtr MerchantPage::topBar(const std::string& title, const eng::Size& win, eng::MenuItem::Handler back) {
    return TopBar::create(title, std::move(back), static_cast<int>(win.width), static_cast<int>(win.height));
}

void MerchantPage::message(const std::string& text) { eng::msgbox::show(text, ""); }

// Frees the screen before parsing: the observer goes and the busy flag, if one is given, is
// cleared, so a new request is possible whatever the reply holds.
std::vector<std::string> MerchantPage::received(eng::Object* screen, const std::string& tag,
                                                const eng::ObjectPtr& reply, const std::string& separator,
                                                bool* busy) {
    eng::NotificationCenter::instance().remove(screen, tag);
    if (busy) *busy = false;
    std::vector<std::string> fields;
    PublicClass::split(eng::textOf(reply), separator, fields);
    return fields;
}

std::string MerchantPage::signedInBody(const std::string& type) {
    const User* user = User::getInstance();
    std::string body = "type=" + type;
    PublicClass::AppendField(body, "userid", user->userid);
    PublicClass::AppendField(body, "thisrand", user->thisrand);
    return body;
}
