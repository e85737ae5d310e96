#pragma once
// The coupon list "我的红包": the signed-in user's coupons (type 10 on
// "fennory.aspx"), read once, one card each: the amount, the minimum order
// and the period of validity; a coupon in state "0" is greyed. Only the back
// button is tappable; it pops the list and posts nothing.
//
// The reply: coupons separated by '*', fields by '|': [2] amount as shown,
// [3] state, [6] minimum order in yuan, [7] first and [8] last day.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/ui/ScrollView.h"
#include "shell/AppStyle.h"

class MyHongBao : public eng::Layer, public eng::ScrollViewDelegate {
public:
    static constexpr int kBackgroundTag = 100;
    static constexpr int kTopBarTag = 11;
    static constexpr int kListTag = 20;
    // A card in the list's content, and its amount parts.
    static constexpr int kCardTag = 2;
    static constexpr int kSignTag = 2;
    static constexpr int kAmountTag = 3;
    static constexpr int kDecimalsTag = 4;
    static constexpr int kMinimumTag = 5;
    static constexpr int kValidityTag = 6;

    static constexpr int kTopBarHeight = style::kTopBarHeight;
    static constexpr int kCardHeight = 214;
    static constexpr const char* kScript = "fennory.aspx";

    // What one coupon shows, and where its amount parts start.
    struct Card {
        std::string amount;
        std::string minimum;   // "·满%d元可用"
        std::string validity;  // "·%s至%s"
        bool greyed = false;
        eng::Color3 textColour;
        eng::Color3 amountColour;
    };
    static Card ReadCard(const std::string& coupon);
    // The coupons of a reply (the empty reply is one empty coupon).
    static std::vector<std::string> Coupons(const std::string& reply);
    // x of the sign, the amount and the decimals, placed from x 55 by the
    // widths of the parts before them.
    static std::vector<float> AmountXs(float signWidth, float amountWidth);
    static std::string ListBody();

    static std::shared_ptr<eng::Scene> scene(const std::string& kind);
    static std::shared_ptr<MyHongBao> create(const std::string& kind);

    ~MyHongBao() override;
    using eng::Layer::init;
    virtual bool init(const std::string& kind);

    // The white top bar with the title and the back button.
    eng::NodePtr CreateTopInfo();
    void LoadInfoCallBack(const std::string& reply);
    void menuCloseCallback(eng::Node* sender);

    const std::string& kind() const { return m_kind; }
    eng::ScrollView* list() const { return m_scrollView; }

private:
    eng::NodePtr CreateCard(const std::string& coupon, int y);

    int m_topHeight = 0;
    eng::Size m_winSize;
    eng::Color4 m_topColor = eng::Color4(255, 255, 255, 255);
    eng::ScrollView* m_scrollView = nullptr;
    // The scene argument, kept and not sent.
    std::string m_kind;
    bool m_closing = false;
};
