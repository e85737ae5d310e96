// MainScene: the me tab (account header, messages / cooking / favourites,
// the four order entries, address, wallet, share, merchant centre, service
// phone), its counts badges, the service phone and the merchant status.
#include "catalogue/ShouCang.h"
#include "home/MainScene.h"
#include "merchant/ApplyShangjia.h"
#include "merchant/ShanghuCenter.h"
#include "orders/AdressManage.h"
#include "orders/MyHongBao.h"
#include "orders/MyOrder.h"
#include "shell/CustomMenu.h"
#include "shell/HttpConnect.h"
#include "shell/MyNativeHelper.h"
#include "shell/PublicClass.h"
#include "shell/User.h"
#include "shell/AppStyle.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/platform/MessageBox.h"
#include "engine/stage/Stage.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"

namespace {
const char* const kScript = "fennory.aspx";
const char* const kPhoneTag = "getKefuDianHua";
const char* const kCountsTag = "CreateMeCallBack";
const char* const kStatusTag = "gotoShangHu";
const char* const kOrdersClosed = "AfterCheckOrder";
const char* const kAddressResult = "AfterBackToJieSuan";
const char* const kSignInFirst = "请先登录";
const eng::Color4 kMeBackground(232, 230, 225, 255);

// One tappable picture of the tab. A tag is unique only inside its menu: 11 occurs in all three
// menus, so finding an entry takes both menuTag and tag.
struct Entry {
    int menuTag;
    int tag;
    const char* picture;
    int x;
    int below;  // the top edge's distance below the header
};
// The click handlers switch on these tags, so a changed tag needs the same change there. The list
// rows lie 97 apart: 309, 406, 503, 600, 697.
const Entry kEntries[] = {
    {MainScene::kMeRow1Tag, 11, "res/newnew/xiaoxi.png", 0, 0},
    {MainScene::kMeRow1Tag, 12, "res/newnew/shaichuyi.png", 250, 0},
    {MainScene::kMeRow1Tag, 13, "res/newnew/shoucang.png", 500, 0},
    {MainScene::kMeRow2Tag, 11, "res/newnew/daifukuan.png", 0, 178},
    {MainScene::kMeRow2Tag, 12, "res/newnew/daishouhuo.png", 188, 178},
    {MainScene::kMeRow2Tag, 13, "res/newnew/daipingjia.png", 376, 178},
    {MainScene::kMeRow2Tag, 14, "res/newnew/shouhou.png", 564, 178},
    {MainScene::kMeListTag, 11, "res/newnew/shouhuodizhi.png", 0, 309},
    {MainScene::kMeListTag, 12, "res/newnew/wodeqianbao.png", 0, 406},
    {MainScene::kMeListTag, 13, "res/newnew/fenxiang.png", 0, 503},
    {MainScene::kMeListTag, 14, "res/newnew/shangjiazhongxin.png", 0, 600},
    {MainScene::kMeListTag, 15, "res/newnew/kefudianhua.png", 0, 697},
};

// The counts badges: menu, entry and the badge's place on it.
struct Badge {
    int menuTag;
    int tag;
    int x, y;
};
// The order is that of the reply's fields, since CreateMeCallBack gives field i to badge i. A
// reply of "3|0|2|1" puts 3 on the messages entry, nothing on order entry 11, 2 on entry 12 and 1
// on entry 13.
const Badge kBadges[] = {{MainScene::kMeRow1Tag, 11, 90, 55},
                         {MainScene::kMeRow2Tag, 11, 116, 98},
                         {MainScene::kMeRow2Tag, 12, 116, 98},
                         {MainScene::kMeRow2Tag, 13, 116, 98}};

// The order list's tab for each order entry (none opens tab 1).
int orderTabOf(int tag) {
    switch (tag) {
        case 11: return 0;
        case 12: return 2;
        // Entries 13 and 14 share this tab.
        default: return 3;
    }
}

// Returns void so that the tap handlers, which are void too, can show the message and leave in one
// return statement.
void signInFirst() { eng::msgbox::show(kSignInFirst, ""); }

// Reads the account's values at the moment of the call, so the body has to be built after the
// sign-in it is meant for.
std::string signedInBody(const char* type) {
    std::string body = std::string("type=") + type;
    PublicClass::AppendField(body, "userid", User::getInstance()->userid);
    PublicClass::AppendField(body, "thisrand", User::getInstance()->thisrand);
    return body;
}
}  // namespace

// ---- Building the tab ------------------------------------------------------------

void MainScene::ClickMe(eng::Node*) {
    if (!showTab(2)) return;
    if (childByTag(kMeLayerTag)) return;
    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);

    auto layer = PublicClass::CreLayerColor(kMeBackground, W, H, 0, 0);
    addChild(layer, kTabLayerZ, kMeLayerTag);
    auto content = PublicClass::CreLayerColor(kMeBackground, W, kMeContentHeight, 0, 0);
    auto view = PublicClass::CreScrollView(W, H - m_bottomHeight, W, kMeContentHeight, content,
                                           eng::ScrollDirection::Vertical, 0, 0, 0, m_bottomHeight, this);
    layer->addChild(view, 1, kTabScrollViewTag);

    auto header = PublicClass::CreSprite("res/newnew/mebg.png", 0, 1, 0, kMeContentHeight);
    if (!header) header = eng::Sprite::createEmpty();
    content->addChild(header, 1, kMeHeaderTag);
    const int hh = static_cast<int>(header->contentSize().height);
    if (auto avatar = PublicClass::CreSprite("res/newnew/morentouxiang.png", 0.5f, 0.5f, 90, 85))
        header->addChild(avatar);
    showMeName(header.get());

    auto row1 = eng::Menu::create();
    row1->setPosition(0, 0);
    content->addChild(row1, 1, kMeRow1Tag);
    if (auto section = PublicClass::CreSprite("res/newnew/quanbudingdan.png", 0, 1, 0, kMeContentHeight - hh - 88))
        content->addChild(section);
    const eng::Rect clip(0, static_cast<float>(m_bottomHeight), static_cast<float>(W),
                         static_cast<float>(H - m_bottomHeight));
    auto row2 = CustomMenu::create(clip);
    row2->setPosition(0, 0);
    content->addChild(row2, 1, kMeRow2Tag);
    auto list = CustomMenu::create(clip);
    list->setPosition(0, 0);
    content->addChild(list, 1, kMeListTag);

    for (const Entry& e : kEntries) {
        PublicClass::TapFn<MainScene> handler = e.menuTag == kMeRow1Tag   ? &MainScene::clickFirstLabels
                        : e.menuTag == kMeRow2Tag ? &MainScene::clickSecondLabels
                                                  : &MainScene::clickLeftLabels;
        auto item = PublicClass::CreMenuItemByImage(e.picture, 0, 1, e.x, kMeContentHeight - hh - e.below, handler,
                                                    this, "");
        content->childByTag(e.menuTag)->addChild(item, 1, e.tag);
    }
    m_servicePhoneEntry = list->childByTag(kMePhoneEntryTag);
    if (m_servicePhoneEntry)
        m_servicePhoneEntry->addChild(PublicClass::CreLabelTTF(" ", 36, style::kTextDark, 0, 0, 240, 28), 1,
                                      kMePhoneLabelTag);

    eng::NotificationCenter::instance().observe(this, kPhoneTag,
                                                [this](const eng::ObjectPtr& reply) { getKefuDianHua(reply); });
    HttpConnect::sharedHttpConnectUtil()->httpconnect(1, kScript, "type=8", kPhoneTag, this);
}

void MainScene::showMeName(eng::Node* header) {
    header->removeChildByTag(kMeNameTag);
    if (islogined) {
        header->addChild(PublicClass::CreLabelTTF(User::getInstance()->nickname, 30, style::kWhite, 0, 0.5f, 168, 85),
                         1, kMeNameTag);
        return;
    }
    auto signIn =
        PublicClass::CreMenuItemLabel("请点击登录", 36, 0, 0.5f, 168, 82, &MainScene::clicklogin, this, style::kWhite);
    auto menu = eng::Menu::create({signIn});
    menu->setPosition(0, 0);
    header->addChild(menu, 1, kMeNameTag);
}

// Walks from the tab's layer through its scroll view to the container. The result is null until
// ClickMe has built the tab, and the caller does not own it.
eng::Node* MainScene::meContent() const {
    auto layer = childByTag(kMeLayerTag);
    auto view = layer ? layer->childByTagAs<eng::ScrollView>(kTabScrollViewTag) : nullptr;
    return view ? view->container().get() : nullptr;
}

// Null when the tab is not built or the menu has no such entry, so callers test the result before
// using it.
eng::Node* MainScene::meEntry(int menuTag, int tag) const {
    eng::Node* content = meContent();
    auto menu = content ? content->childByTag(menuTag) : nullptr;
    return menu ? menu->childByTag(tag).get() : nullptr;
}

// ---- Requests ------------------------------------------------------------------

void MainScene::sendMeCounts() {
    // The observer lasts for one reply: CreateMeCallBack removes it, and each new request
    // registers it again.
    eng::NotificationCenter::instance().observe(this, kCountsTag,
                                                [this](const eng::ObjectPtr& reply) { CreateMeCallBack(reply); });
    HttpConnect::sharedHttpConnectUtil()->httpconnect(1, kScript, signedInBody("5"), kCountsTag, this);
}

// The step of a sign-in started from the me tab's header: the name, the
// counts and the cart badge.
void MainScene::meAfterLogin() {
    // With the tab not built there is no name to replace, but the counts request and the cart
    // badge still follow.
    if (eng::Node* content = meContent())
        if (auto header = content->childByTag(kMeHeaderTag)) showMeName(header.get());
    sendMeCounts();
    setCartBadge(User::getInstance()->cartcount);
}

// ---- Replies --------------------------------------------------------------------

void MainScene::getKefuDianHua(const eng::ObjectPtr& reply) {
    // Removed before the text is looked at, so a refused reply ends the observation too.
    eng::NotificationCenter::instance().remove(this, kPhoneTag);
    const std::string phone = eng::textOf(reply);
    // Text that cannot be a phone number, such as an error message, is dropped here and the label
    // and the stored number stay as they were.
    if (!isPhoneText(phone)) return;
    m_servicePhone = phone;
    if (m_servicePhoneEntry)
        if (auto label = m_servicePhoneEntry->childByTagAs<eng::Label>(kMePhoneLabelTag)) label->setText(phone);
}

bool MainScene::isPhoneText(const std::string& text) {
    if (text.size() > kMaxPhoneLength) return false;
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return false;
    }
    return true;
}

void MainScene::CreateMeCallBack(const eng::ObjectPtr& reply) {
    eng::NotificationCenter::instance().remove(this, kCountsTag);
    // The counts can arrive while the tab is not built, as after a sign-in, and then there are no
    // entries to mark.
    if (!childByTag(kMeLayerTag)) return;
    std::vector<std::string> f;
    PublicClass::split(eng::textOf(reply), "|", f);
    for (size_t i = 0; i < sizeof kBadges / sizeof kBadges[0]; ++i) {
        eng::Node* entry = meEntry(kBadges[i].menuTag, kBadges[i].tag);
        if (!entry) continue;
        // The old badge goes first in every case. A count of 0 then leaves the entry plain, and
        // repeated replies do not pile badges up.
        entry->removeChildByTag(kMeBadgeTag);
        const int count = PublicClass::ToInt(PublicClass::Field(f, i));
        if (count > 0)
            entry->addChild(PublicClass::CreateJiaoBiao(count, 0.5f, 0.5f, kBadges[i].x, kBadges[i].y), 1,
                            kMeBadgeTag);
    }
}

// Chooses the merchant screen from fields 1 and 2, which are also stored in the account. Type 1
// opens a first application, 98 with state 1 the centre, and 98 with state 2 the form for a
// rejected application. The rest, for instance 98 with state 0, counts as under review.
void MainScene::gotoShangHu(const eng::ObjectPtr& reply) {
    eng::NotificationCenter::instance().remove(this, kStatusTag);
    std::vector<std::string> f;
    PublicClass::split(eng::textOf(reply), "|", f);
    User* user = User::getInstance();
    user->usertype = PublicClass::ToInt(PublicClass::Field(f, 1));
    user->applystate = PublicClass::ToInt(PublicClass::Field(f, 2));
    if (user->usertype == 1) {
        openMerchantApplication(0);
    } else if (user->usertype == 98 && user->applystate == 1) {
        openMerchantCentre(user->userid);
    } else if (user->usertype == 98 && user->applystate == 2) {
        eng::msgbox::show("您的审核未通过，请重新申请", "");
        openMerchantApplication(2);
    } else {
        eng::msgbox::show("您的申请正在审核中", "");
        openMerchantApplication(1);
    }
}

// The value is not read: its arrival alone is the signal to fetch the counts again.
void MainScene::AfterCheckOrder(const eng::ObjectPtr&) {
    eng::NotificationCenter::instance().remove(this, kOrdersClosed);
    sendMeCounts();
}

// ---- Taps --------------------------------------------------------------------------

void MainScene::clickFirstLabels(eng::Node* sender) {
    if (m_isMoved || !sender) return;
    // Holds for the whole row, so a signed-out user is asked to sign in even for the entry that
    // only shows a message.
    if (!islogined) return signInFirst();
    switch (sender->tag()) {
        case 11:
            // Cleared at once, without asking the service. The next counts reply puts it back if
            // its count is still above 0.
            sender->removeChildByTag(kMeBadgeTag);
            // The messages and the wallet open the same screen; kind "2" stands for the messages
            // entry and "1" for the wallet entry.
            openCoupons("2");
            break;
        case 12: eng::msgbox::show("晒厨艺正在开发中，敬请期待！", ""); break;
        case 13: openFavourites(); break;
        default: break;
    }
}

void MainScene::clickSecondLabels(eng::Node* sender) {
    if (m_isMoved || !sender) return;
    if (!islogined) return signInFirst();
    openOrders(orderTabOf(sender->tag()));
}

void MainScene::clickLeftLabels(eng::Node* sender) {
    if (m_isMoved || !sender) return;
    const int tag = sender->tag();
    // Sharing (13) and the service phone (15) stay open to signed-out users.
    const bool gated = tag == 11 || tag == 12 || tag == 14;
    if (gated && !islogined) return signInFirst();
    switch (tag) {
        case 11: openAddressForm(); break;
        case 12: openCoupons("1"); break;
        case 13: MyNativeHelper::getMyNativeHelper()->RunNativeFunctionWithOutReturn(MyNativeHelper::kOneKeyShare, "null"); break;
        case 14:
            // This tap opens no screen itself. gotoShangHu picks one when the status reply
            // arrives.
            eng::NotificationCenter::instance().observe(this, kStatusTag,
                                                        [this](const eng::ObjectPtr& r) { gotoShangHu(r); });
            HttpConnect::sharedHttpConnectUtil()->httpconnect(1, kScript, signedInBody("6"), kStatusTag, this);
            break;
        case 15:
            // The number is read when callTel2 runs, not here, so one that arrives while the
            // question is showing is still used.
            showDialog(PublicClass::CreTanKuang("", "是否要拨打客服电话？", &MainScene::DoNothing, &MainScene::callTel2, this,
                                                this, ""));
            break;
        default: break;
    }
}

// DoNothing runs ahead of the number test, so the step behind the other button is taken even when
// nothing can be dialled.
void MainScene::callTel2(eng::Node*) {
    if (m_isMoved) return;
    DoNothing(nullptr);
    // A lone space passes isPhoneText, so it has to be turned away here along with the empty
    // number.
    if (m_servicePhone.empty() || m_servicePhone == " ") return;
    MyNativeHelper::getMyNativeHelper()->RunNativeFunctionWithOutReturn(MyNativeHelper::kCallTel, m_servicePhone);
}

// ---- Screens of the me tab ---------------------------------------------------------

void MainScene::openCoupons(const std::string& kind) { eng::Stage::instance().pushScene(MyHongBao::scene(kind)); }

void MainScene::openFavourites() { eng::Stage::instance().pushScene(ShouCang::scene()); }

void MainScene::openOrders(int tab) {
    // Has to be in place before the list is shown, or its notification could be missed.
    // AfterCheckOrder removes it again.
    eng::NotificationCenter::instance().observe(this, kOrdersClosed,
                                                [this](const eng::ObjectPtr& value) { AfterCheckOrder(value); });
    eng::Stage::instance().pushScene(MyOrder::scene(tab, 1));
}

void MainScene::openAddressForm() {
    // Registered ahead of the push so that AfterPopFromAddr gets the address screen's result.
    eng::NotificationCenter::instance().observe(this, kAddressResult,
                                                [this](const eng::ObjectPtr& value) { AfterPopFromAddr(value); });
    eng::Stage::instance().pushScene(AdressManage::scene(2));
}

// Mode 1 gives a form without a submit button; mode 2 makes it take the shop type and place name
// from the prefill.
void MainScene::openMerchantApplication(int mode) { eng::Stage::instance().pushScene(ApplyShangjia::scene(mode)); }

void MainScene::openMerchantCentre(const std::string& userId) {
    eng::Stage::instance().pushScene(ShanghuCenter::scene(userId));
}
