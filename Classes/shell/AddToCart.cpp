#include "shell/AddToCart.h"

#include <utility>

#include "engine/platform/MessageBox.h"
#include "engine/scene/Label.h"
#include "shell/HttpConnect.h"
#include "shell/ProgramValues.h"
#include "shell/PublicClass.h"
#include "shell/User.h"

std::string AddToCart::body(const std::string& dishId) {
    User* user = User::getInstance();
    std::string body = "type=9";
    PublicClass::AppendField(body, "userid", user->userid);
    PublicClass::AppendField(body, "thisrand", user->thisrand);
    PublicClass::AppendField(body, "ShangPinID", dishId);
    return body;
}

void AddToCart::send(eng::Object* screen, const std::string& dishId, eng::NotificationCenter::Handler onReply) {
    // Registered before the request goes out, because a reply to a screen that does not observe
    // the name is dropped.
    eng::NotificationCenter::instance().observe(screen, kTag, std::move(onReply));
    HttpConnect::sharedHttpConnectUtil()->httpconnect(1, kScript, body(dishId), kTag, screen);
}

int AddToCart::handleReply(eng::Object* screen, const std::string& reply, eng::Node* cartButton) {
    eng::NotificationCenter::instance().remove(screen, kTag);
    const int count = PublicClass::ToInt(reply);
    if (count <= 0) {
        eng::msgbox::show(kFailedText, "");
        return 0;
    }
    eng::msgbox::show(kAddedText, "");
    ordercount = count;
    // A null button or a missing badge skips only the drawing; ordercount already holds the new
    // count.
    auto badge = cartButton ? cartButton->childByTag(PublicClass::kBadgeTag) : nullptr;
    if (badge) {
        if (auto label = badge->childByTagAs<eng::Label>(PublicClass::kBadgeCountTag)) label->setText(reply);
        badge->setVisible(ordercount > 0);
    }
    return count;
}

eng::NodePtr AddToCart::showLoginGate(eng::Node* layer, eng::MenuItem::Handler onCancel,
                                      eng::MenuItem::Handler onOk) {
    auto dialog = PublicClass::CreTanKuang("", kLoginQuestion, std::move(onCancel), std::move(onOk), "");
    return PublicClass::ShowTanKuang(layer, dialog);
}
