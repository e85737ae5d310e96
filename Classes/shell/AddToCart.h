#pragma once
// Adding a dish to the signed-in user's cart (type 9 on "APP_ZEL.aspx"), the
// reply's handling, and the login gate the lists show instead while nobody
// is signed in. Screens keep their own handlers (AddGouwuche,
// AddGouwucheCallBack, ClickGotoLogin, DoNothing, AfterLogin) and call these.
#include <string>

#include "engine/notify/NotificationCenter.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Node.h"

class AddToCart {
public:
    static constexpr const char* kScript = "APP_ZEL.aspx";
    static constexpr const char* kTag = "AddGouwucheCallBack";
    static constexpr const char* kAddedText = "添加购物车成功";
    static constexpr const char* kFailedText = "添加购物车失败";
    static constexpr const char* kLoginQuestion = "您还没有登录，现在去登录？";
    static constexpr const char* kLoginResult = "AfterLogin";

    // "type=9&userid=...&thisrand=...&ShangPinID=..." from User and the dish.
    static std::string body(const std::string& dishId);
    // Observes kTag on `screen` with `onReply` (the screen's
    // AddGouwucheCallBack), then sends the request for the dish.
    static void send(eng::Object* screen, const std::string& dishId, eng::NotificationCenter::Handler onReply);
    // The reply: stops `screen` observing kTag; a count above 0 shows
    // kAddedText, becomes ordercount and the badge of `cartButton` (its child
    // 11, whose child 11 shows the reply as received); anything else shows
    // kFailedText and changes nothing. Gives the count read (0 on failure).
    static int handleReply(eng::Object* screen, const std::string& reply, eng::Node* cartButton);

    // The login gate's dialog on `layer` (PublicClass::ShowTanKuang); the
    // caller keeps the returned dialog to close it.
    static eng::NodePtr showLoginGate(eng::Node* layer, eng::MenuItem::Handler onCancel,
                                      eng::MenuItem::Handler onOk);
};
