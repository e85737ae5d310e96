/*
 * Fetches the signed-in user's coupons once and shows them as a scrolling column of cards. init
 * draws the background and top bar, registers the reply handler and then sends the request.
 * LoadInfoCallBack cuts the reply into coupon strings, derives the content height from their
 * number and has CreateCard turn each into a card, with ReadCard doing the parsing. m_closing ties
 * the two ends together: once the back button has set it, a late reply builds nothing.
 */
#include "orders/MyHongBao.h"

#include <cstdio>

#include "engine/notify/NotificationCenter.h"
#include "engine/stage/Stage.h"
#include "orders/OrdersKit.h"
#include "shell/AppStyle.h"
#include "shell/HttpConnect.h"
#include "shell/PublicClass.h"
#include "shell/User.h"

namespace {

const eng::Color4 kBackground(242, 242, 242, 255);
const eng::Color4 kContentColour(232, 230, 225, 255);
const eng::Color3 kGreyAmount(135, 134, 134);
constexpr float kAmountLeft = 55;

}  // namespace

// Works by field position. Only the exact text "0" in field 3 greys the card, and the minimum
// passes through ToInt, so it shows as a whole number. For example "a|b|5|0|x|x|30|d1|d2" gives
// amount "5", greyed, "·满30元可用" and "·d1至d2".
MyHongBao::Card MyHongBao::ReadCard(const std::string& coupon) {
    std::vector<std::string> f;
    PublicClass::split(coupon, "|", f);
    Card card;
    card.amount = PublicClass::Field(f, 2);
    card.greyed = PublicClass::Field(f, 3) == "0";
    card.minimum = "·满" + PublicClass::IntToString(PublicClass::ToInt(PublicClass::Field(f, 6))) + "元可用";
    card.validity = "·" + PublicClass::Field(f, 7) + "至" + PublicClass::Field(f, 8);
    card.textColour = card.greyed ? style::kTextGrey : style::kTextDark;
    card.amountColour = card.greyed ? kGreyAmount : style::kAccent;
    return card;
}

std::vector<std::string> MyHongBao::Coupons(const std::string& reply) {
    std::vector<std::string> coupons;
    PublicClass::SplitRecords(reply, "*", coupons);
    return coupons;
}

// With a sign 20 wide and an amount 90 wide the parts start at 55, 75 and 165, so a longer amount
// pushes the decimals right without overlapping them.
std::vector<float> MyHongBao::AmountXs(float signWidth, float amountWidth) {
    return {kAmountLeft, kAmountLeft + signWidth, kAmountLeft + signWidth + amountWidth};
}

std::string MyHongBao::ListBody() {
    std::string body = "type=10";
    PublicClass::AppendField(body, "userid", User::getInstance()->userid);
    PublicClass::AppendField(body, "thisrand", User::getInstance()->thisrand);
    return body;
}

std::shared_ptr<eng::Scene> MyHongBao::scene(const std::string& kind) {
    auto s = eng::Scene::create();
    if (auto layer = create(kind)) s->addChild(layer);
    return s;
}

std::shared_ptr<MyHongBao> MyHongBao::create(const std::string& kind) { return eng::makeInit<MyHongBao>(kind); }

// The registered handler captures this, so it has to be gone before the object is.
MyHongBao::~MyHongBao() { eng::NotificationCenter::instance().removeAll(this); }

// ---- Building the view -----------------------------------------------------------

bool MyHongBao::init(const std::string& kind) {
    if (!eng::Layer::init()) return false;
    m_kind = kind;
    m_winSize = eng::Stage::instance().winSize();
    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);

    addChild(PublicClass::CreLayerColor(kBackground, W, H, 0, 0), 1, kBackgroundTag);
    m_topHeight = kTopBarHeight;
    addChild(CreateTopInfo(), 1, kTopBarTag);

    // Registered before the request goes out, so the reply finds its handler.
    eng::NotificationCenter::instance().observe(this, "LoadInfoCallBack", [this](const eng::ObjectPtr& reply) {
        if (!m_closing) LoadInfoCallBack(eng::textOf(reply));
    });
    HttpConnect::sharedHttpConnectUtil()->httpconnect(1, kScript, ListBody(), "LoadInfoCallBack", this);

    // The device back key is ignored.
    auto keys = eng::KeyListener::create();
    keys->released = [](eng::Key) {};
    addKeyListener(keys);
    return true;
}

eng::NodePtr MyHongBao::CreateTopInfo() {
    return OrdersKit::CreateTopBar("我的红包", &MyHongBao::menuCloseCallback, this);
}

// ---- The reply ---------------------------------------------------------------------------

void MyHongBao::LoadInfoCallBack(const std::string& reply) {
    // The list is read once, so the handler is taken off with the first reply.
    eng::NotificationCenter::instance().remove(this, "LoadInfoCallBack");
    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);
    const auto coupons = Coupons(reply);
    const int contentHeight = kCardHeight * static_cast<int>(coupons.size());
    auto content = PublicClass::CreLayerColor(kContentColour, W, contentHeight, 0, 0);
    for (size_t i = 0; i < coupons.size(); ++i) {
        // The y axis points up, so the first coupon gets the highest y. Three coupons make a
        // content height of 642 and cards at 428, 214 and 0.
        const int y = contentHeight - kCardHeight * static_cast<int>(i + 1);
        content->addChild(CreateCard(coupons[i], y), 2, kCardTag);
    }
    removeChildByTag(kListTag);
    auto view = PublicClass::CreScrollView(W, H - m_topHeight, W, contentHeight, content,
                                           eng::ScrollDirection::Vertical, 0, 0, 0, 0, this);
    // A plain pointer for list(); addChild below hands the view to the node tree, which keeps it
    // alive.
    m_scrollView = view.get();
    addChild(view, 1, kListTag);
}

eng::NodePtr MyHongBao::CreateCard(const std::string& coupon, int y) {
    const Card c = ReadCard(coupon);
    auto card = PublicClass::CreSpriteOrEmpty("res/newnew/hongbaoback.png", 0, 0, 0, static_cast<float>(y));
    auto sign = PublicClass::CreLabelTTF("¥", 36, c.amountColour, 0, 0, 0, 65);
    auto amount = PublicClass::CreLabelTTF(c.amount, 82, c.amountColour, 0, 0, 0, 55);
    auto decimals = PublicClass::CreLabelTTF(".0", 36, c.amountColour, 0, 0, 0, 65);
    // The three labels are created at x 0 because their widths are known only once they exist;
    // they are moved into place here.
    const auto xs = AmountXs(sign->contentSize().width, amount->contentSize().width);
    sign->setPosition(xs[0], 65);
    amount->setPosition(xs[1], 55);
    decimals->setPosition(xs[2], 65);
    card->addChild(sign, 2, kSignTag);
    card->addChild(amount, 2, kAmountTag);
    card->addChild(decimals, 2, kDecimalsTag);
    card->addChild(PublicClass::CreLabelTTF(c.minimum, 34, c.textColour, 0, 0.5f, 270, 140), 0, kMinimumTag);
    card->addChild(PublicClass::CreLabelTTF(c.validity, 34, c.textColour, 0, 0.5f, 270, 80), 0, kValidityTag);
    return card;
}

// ---- Taps --------------------------------------------------------------------------------

void MyHongBao::menuCloseCallback(eng::Node*) {
    // A second tap while the scene is closing must not close another one.
    if (m_closing) return;
    m_closing = true;
    eng::Stage::instance().closeScene(eng::Node::scene());
}
