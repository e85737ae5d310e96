// The back office's page: the view, the load request and its reply, the shop
// picture, and listing or unlisting a dish.
#include "merchant/ShanghuCenter.h"

#include <cstdio>

#include "engine/notify/NotificationCenter.h"
#include "engine/platform/Files.h"
#include "engine/stage/Stage.h"
#include "merchant/MerchantPage.h"
#include "shell/AppStyle.h"
#include "shell/CustomMenu.h"
#include "shell/HttpConnect.h"
#include "shell/PicCache.h"
#include "shell/PictureLoader.h"
#include "shell/PublicClass.h"
#include "shell/User.h"

namespace {


std::string decimal(int value) { return PublicClass::IntToString(value); }

// Two decimals, so 12.5 becomes ¥12.50. The largest float prints 39 digits before the point, which
// still fits in the 64 bytes together with the sign and the currency mark.
std::string money(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "¥%0.2f", static_cast<double>(value));
    return text;
}

// The menu's origin sits on its parent's origin, so items are placed in the parent's coordinates.
std::shared_ptr<CustomMenu> clipMenu(const eng::Rect& clip) {
    auto menu = CustomMenu::create(clip);
    menu->setAnchor(0, 0);
    menu->setPosition(0, 0);
    return menu;
}

// A picture that cannot be made is replaced by an empty sprite, so the tagged node exists either
// way. The header card and the settings panel are made here, and their builders use the node found
// by tag without a null check.
void addPicture(eng::Node* parent, const char* path, float ax, float ay, int x, int y, int z, int tag = eng::Node::kNoTag) {
    auto sprite = PublicClass::CreSprite(path, ax, ay, x, y);
    if (!sprite) sprite = eng::Sprite::createEmpty();
    sprite->setAnchor(ax, ay);
    sprite->setPosition(static_cast<float>(x), static_cast<float>(y));
    parent->addChild(sprite, z, tag);
}

}  // namespace

std::shared_ptr<eng::Scene> ShanghuCenter::scene(const std::string& userId) {
    return MerchantPage::sceneOf<ShanghuCenter>(userId);
}

std::shared_ptr<ShanghuCenter> ShanghuCenter::create(const std::string& userId) {
    return eng::makeInit<ShanghuCenter>(userId);
}

// The observers hold a plain pointer to the screen, so they must go before it does, for example
// when the user leaves while a reply is still awaited.
ShanghuCenter::~ShanghuCenter() { eng::NotificationCenter::instance().removeAll(this); }

// ---- View -----------------------------------------------------------------

bool ShanghuCenter::init(const std::string& userId) {
    if (!eng::Layer::init()) return false;
    m_userId = userId;
    // Must come before the frame is built, because CreateTopInfo reads m_winSize.
    m_winSize = eng::Stage::instance().winSize();
    MerchantPage::addFrame(this, m_winSize, CreateTopInfo());
    m_topHeight = MerchantPage::kTopHeight;
    sendLoad();
    return true;
}

eng::NodePtr ShanghuCenter::CreateTopInfo() {
    return MerchantPage::topBar("商户中心", m_winSize,
                                PublicClass::BindTap(&ShanghuCenter::menuCloseCallback, this));
}

// The area under the top bar: a window 1136 high leaves 1020. LoadInfoCallBack gives the scroll
// view the same width and height, so the two must change together.
eng::Rect ShanghuCenter::clipRect() const {
    return eng::Rect(0, 0, m_winSize.width, m_winSize.height - MerchantPage::kTopHeight);
}

// Null until the first load reply has made the scroll view. The lookups below pass that null on,
// and their callers test for it.
eng::Node* ShanghuCenter::content() const { return m_scrollView ? m_scrollView->container().get() : nullptr; }

// The pointer does not own the card. The next load reply removes the whole page, so look the card
// up in each handler instead of storing it.
eng::Node* ShanghuCenter::headerCard() const {
    eng::Node* c = content();
    return c ? c->childByTag(kHeaderTag).get() : nullptr;
}

eng::Node* ShanghuCenter::settingsPanel() const {
    eng::Node* c = content();
    return c ? c->childByTag(kSettingsTag).get() : nullptr;
}

// Row tags start at 1000, clear of the tags 11 to 13 of the other content children; index 3 is tag
// 1003.
eng::Node* ShanghuCenter::dishRow(int index) const {
    eng::Node* c = content();
    return c ? c->childByTag(kFirstRowTag + index).get() : nullptr;
}

// A node of another type gives null through the cast, just like a missing one.
eng::EditBox* ShanghuCenter::settingsBox(int tag) const {
    eng::Node* panel = settingsPanel();
    return panel ? dynamic_cast<eng::EditBox*>(panel->childByTag(tag).get()) : nullptr;
}

// Creates the header card and the settings panel as bare pictures, so it has to run before
// buildHeaderCard and buildSettingsPanel fill them.
void ShanghuCenter::buildUpperPart(eng::Node* content, int H, const std::vector<std::string>& shop) {
    const eng::Rect clip = clipRect();
    // Anchored at its bottom edge, while the next picture is anchored at its top edge at the same
    // height, so the two meet at H - 355.
    addPicture(content, "res/shanghumain/tixian.png", 0, 0, 0, H - 355, 1, kHeaderTag);
    addPicture(content, "res/newnew/quanbudingdan.png", 0, 1, 0, H - 355, 0);

    auto orders = clipMenu(clip);
    const char* pictures[] = {"res/newnew/shanghu_daifahuo.png", "res/newnew/shanghu_peisongzhong.png",
                              "res/newnew/shanghu_yiwancheng.png"};
    // The buttons stand at x 0, 250 and 500 with tags 11, 12 and 13; clickSecondLabels turns the
    // tag back into the tab number, so the order here matters.
    for (int i = 0; i < 3; ++i) {
        auto button = PublicClass::CreMenuItemByImage(pictures[i], 0, 1, 250 * i, H - 445,
                                                      &ShanghuCenter::clickSecondLabels, this, "");
        // Badges for the orders to ship ([9]) and in delivery ([10]).
        const int count = i < 2 ? PublicClass::ToInt(PublicClass::Field(shop, 9 + i)) : 0;
        // Only a positive count gets a badge, and the third button is always given 0.
        if (count > 0) button->addChild(PublicClass::CreateJiaoBiao(count, 0.5f, 0.5f, 116, 98), 1, kBadgeTag);
        orders->addItem(button, 1, kToShipTag + i);
    }
    content->addChild(orders, 1, kOrderMenuTag);

    // The panel's bottom edge is at H - 967 and the rows begin at H - 977 (kUpperHeight), which
    // leaves a gap of 10.
    addPicture(content, "res/shanghumain/qipeisong.png", 0, 0, 0, H - 967, 1, kSettingsTag);
}

void ShanghuCenter::buildHeaderCard(eng::Node* card, const std::vector<std::string>& shop) {
    const int W = static_cast<int>(m_winSize.width);
    const eng::Rect clip = clipRect();

    m_shopNameLabel = PublicClass::CreLabelTTF(PublicClass::Field(shop, 1), 36, style::kWhite, 0, 0.5f, 168, 280);
    card->addChild(m_shopNameLabel, 11);

    auto openClose = clipMenu(clip);
    auto button = PublicClass::CreMenuItemByImage("res/shanghumain/buttonbg.png", 1, 0.5f, W - 42, 280,
                                                  &ShanghuCenter::ClickDaYang, this, "");
    const bool closed = PublicClass::ToInt(PublicClass::Field(shop, 12)) == 1;
    const eng::Size size = button->contentSize();
    m_openCloseLabel = PublicClass::CreLabelTTF(closed ? "立即开张" : "立即打烊", 28, style::kWhite, 0.5f, 0.5f,
                                                static_cast<int>(size.width / 2), static_cast<int>(size.height / 2));
    button->addChild(m_openCloseLabel, 11, 11);
    openClose->addItem(button, 0, kOpenCloseTag);
    card->addChild(openClose, 38);

    card->addChild(PublicClass::CreLabelTTF(decimal(PublicClass::ToInt(PublicClass::Field(shop, 2))), 32,
                                            style::kTextDark, 0, 0.5f, 325, 160),
                   1, kBalanceTag);
    const std::string prefill = decimal(PublicClass::ToInt(PublicClass::Field(shop, 11)));
    card->addChild(PublicClass::CreEditbox(100, 42, nullptr, 310, 55, style::kTextDark, style::kTextDark, 24, 32, 32,
                                           prefill, prefill, eng::InputFlag::Sensitive, eng::ReturnType::Done, this,
                                           eng::InputMode::Numeric),
                   1, kWithdrawBoxTag);

    auto withdraw = clipMenu(clip);
    withdraw->addItem(PublicClass::CreMenuItemByImage("res/shanghumain/shenqingtixian.png", 1, 0.5f, W - 42, 60,
                                                      &ShanghuCenter::ClickTixian, this, ""),
                      0, kWithdrawTag);
    card->addChild(withdraw, 99);
}

void ShanghuCenter::buildSettingsPanel(eng::Node* panel, const std::vector<std::string>& shop) {
    const int W = static_cast<int>(m_winSize.width);
    struct BoxSpec {
        int tag;
        std::string text;
        int x, y;
    };
    const BoxSpec boxes[] = {
        {kHoursFromTag, PublicClass::Field(shop, 4), 188, 340},
        {kHoursToTag, PublicClass::Field(shop, 5), 383, 340},
        {kMinimumTag, decimal(PublicClass::ToInt(PublicClass::Field(shop, 6))), 188, 242},
        {kFeeTag, decimal(PublicClass::ToInt(PublicClass::Field(shop, 7))), 188, 142},
        {kFreeTag, decimal(PublicClass::ToInt(PublicClass::Field(shop, 8))), 188, 42},
    };
    for (const BoxSpec& b : boxes) {
        panel->addChild(
            PublicClass::CreEditbox(100, 42, nullptr, static_cast<float>(b.x), static_cast<float>(b.y),
                                    style::kTextDark, style::kTextDark, 24, 32, 32, b.text, b.text,
                                    eng::InputFlag::Sensitive, eng::ReturnType::Done, this, eng::InputMode::Numeric),
            1, b.tag);
    }
    auto menu = clipMenu(clipRect());
    const std::pair<int, int> buttons[] = {
        {kHoursButtonTag, 340}, {kMinimumButtonTag, 242}, {kFeeButtonTag, 142}, {kFreeButtonTag, 42}};
    for (const auto& [tag, y] : buttons)
        menu->addItem(PublicClass::CreMenuItemByImage("res/shanghumain/xiugai.png", 1, 0.5f, W - 42, y,
                                                      &ShanghuCenter::ClickXiugai, this, ""),
                      0, tag);
    panel->addChild(menu, 1);
}

// The picture shows the action on offer, so a dish on sale gets the unlist picture. The tag is the
// index into m_dishes that ManageXiaJia reads, and both the row builder and XiajiaCallBack make
// the button here to keep that true.
eng::NodePtr ShanghuCenter::listButton(int index, bool onSale) {
    auto button = PublicClass::CreMenuItemByImage(onSale ? kUnlistPicture : kListPicture, 1, 0.5f,
                                                  static_cast<int>(m_winSize.width) - 42, 50,
                                                  &ShanghuCenter::ManageXiaJia, this, "");
    button->setTag(index);
    return button;
}

void ShanghuCenter::buildDishRow(eng::Node* content, int H, int index) {
    std::vector<std::string> f;
    PublicClass::split(m_dishes[static_cast<size_t>(index)], "|", f);
    auto row = PublicClass::CreSprite("res/shanghumain/onebg.png", 0, 0, 0, H - 1077 - kRowHeight * index);
    if (!row) {
        row = eng::Sprite::createEmpty(eng::Size(m_winSize.width, kRowHeight));
        row->setPosition(0, static_cast<float>(H - 1077 - kRowHeight * index));
    }
    content->addChild(row, 1, kFirstRowTag + index);

    auto name = PublicClass::CreLabelTTF(PublicClass::Field(f, 1), 30, style::kTextDark, 0, 0.5f, 46, 50);
    row->addChild(name);
    const float price = PublicClass::ToFloat(PublicClass::Field(f, 2));
    const float regular = PublicClass::ToFloat(PublicClass::Field(f, 3));
    const int priceX = 46 + static_cast<int>(name->contentSize().width) + 20;
    auto priceLabel = PublicClass::CreLabelTTF(money(price), 30, style::kPriceRed, 0, 0.5f, priceX, 50);
    row->addChild(priceLabel);
    if (price != regular) {
        const int regularX = priceX + static_cast<int>(priceLabel->contentSize().width) + 10;
        auto regularLabel = PublicClass::CreLabelTTF(money(regular), 30, style::kTextGrey, 0, 0.5f, regularX, 50);
        row->addChild(regularLabel);
        row->addChild(PublicClass::CreLayerColor(style::kStrikeLine,
                                                 static_cast<int>(regularLabel->contentSize().width), 2, regularX, 50),
                      2);
    }
    auto menu = clipMenu(clipRect());
    menu->addChild(listButton(index, PublicClass::Field(f, 4) != "-1"), 1, index);
    row->addChild(menu, 1, kRowMenuTag);
}

// ---- Requests ---------------------------------------------------------------

void ShanghuCenter::sendLoad() {
    // Sent without a busy flag, so a transport failure has nothing to undo and the page stays as
    // it was.
    std::string body = MerchantPage::signedInBody("1005");
    PublicClass::AppendField(body, "shopid", User::getInstance()->userid);
    MerchantPage::send(this, "fennory.aspx", body, "GetShangjiaInfo", &ShanghuCenter::LoadInfoCallBack);
}

// ---- Load reply -----------------------------------------------------------------

void ShanghuCenter::LoadInfoCallBack(const eng::ObjectPtr& reply) {
    const std::vector<std::string> sections = MerchantPage::received(this, "GetShangjiaInfo", reply, "^");
    std::vector<std::string> shop, records;
    PublicClass::split(PublicClass::Field(sections, 0), "|", shop);
    PublicClass::SplitRecords(PublicClass::Field(sections, 1), "*", records);
    // An empty record is no dish (an empty section splits into one).
    m_dishes.clear();
    for (std::string& r : records)
        if (!r.empty()) m_dishes.push_back(std::move(r));

    if (auto old = childByTag(kScrollTag)) removeChild(old.get());
    m_scrollView.reset();
    m_openCloseLabel.reset();
    m_shopNameLabel.reset();
    m_touchMoved = false;

    const int W = static_cast<int>(m_winSize.width);
    const int n = static_cast<int>(m_dishes.size());
    const int H = kRowHeight * n + kUpperHeight;
    auto content = PublicClass::CreLayerColor(eng::Color4(232, 230, 225, 255), W, H, 0, 0);
    buildUpperPart(content.get(), H, shop);

    m_scrollView = PublicClass::CreScrollView(W, static_cast<int>(m_winSize.height) - MerchantPage::kTopHeight, W, H,
                                              content, eng::ScrollDirection::Vertical, 0, 0, 0, 0, this);
    addChild(m_scrollView, 10, kScrollTag);

    m_shopPic = PublicClass::Field(shop, 0);
    m_balanceCents = CentsOf(PublicClass::Field(shop, 2));
    buildHeaderCard(content->childByTag(kHeaderTag).get(), shop);
    buildSettingsPanel(content->childByTag(kSettingsTag).get(), shop);
    showShopPicture();
    for (int i = 0; i < n; ++i) buildDishRow(content.get(), H, i);
}

// ---- Shop picture -----------------------------------------------------------------

void ShanghuCenter::showShopPicture() {
    if (m_shopPic.empty()) return;
    bool download = false;
    // A cached file that cannot be read, or is no picture, is fetched again.
    if (placeShopPicture(PictureLoader::cached(m_shopPic, download))) return;
    PictureLoader::download(m_shopPic, kShopPictureRequest, &ShanghuCenter::onHttpRequestCompleted, this);
}

bool ShanghuCenter::placeShopPicture(const eng::TexturePtr& picture) {
    eng::Node* card = headerCard();
    if (!card) return false;
    auto sprite = PictureLoader::stretched(picture, 100, 100);
    if (!sprite) return false;
    sprite->setPosition(38, 231);
    card->removeChildByTag(kShopPictureTag);
    card->addChild(sprite, 0, kShopPictureTag);
    return true;
}

void ShanghuCenter::onHttpRequestCompleted(eng::HttpClient*, const eng::HttpResponsePtr& response) {
    if (!PicCache::completedWith(response, kShopPictureRequest)) return;
    // Only while the page still shows that shop picture; only what decodes
    // is shown and kept.
    if (!response->request()) return;
    auto wanted = [this, url = response->request()->url()] {
        return !m_shopPic.empty() && url == dataIP + m_shopPic && headerCard();
    };
    if (!wanted()) return;
    PictureLoader::whenDecoded(response, m_shopPic, PictureLoader::kSave, this, wanted,
                               [this](const eng::TexturePtr& picture) { placeShopPicture(picture); });
}

// ---- Listing and unlisting -------------------------------------------------------------

void ShanghuCenter::onScroll(eng::ScrollView* view) { m_touchMoved = view && view->isTouchMoved(); }

void ShanghuCenter::ManageXiaJia(eng::Node* sender) {
    // Lifting the finger after a scroll must not count as a tap, hence the check of m_touchMoved.
    if (m_touchMoved || m_xiajiaBusy || !sender) return;
    const int i = sender->tag();
    if (i < 0 || static_cast<size_t>(i) >= m_dishes.size()) return;
    std::vector<std::string> f;
    PublicClass::split(m_dishes[static_cast<size_t>(i)], "|", f);
    m_xiajiaIndex = i;
    // The id is kept besides the index because a reload may move the dish to another row. The busy
    // flag keeps a second tap from overwriting it while the request is out.
    m_xiajiaDishId = PublicClass::Field(f, 0);
    // The body names the dish but not the wanted state; the new state is taken from the reply.
    std::string body = MerchantPage::signedInBody("10051");
    PublicClass::AppendField(body, "shucaiid", m_xiajiaDishId);
    MerchantPage::send(this, "fennory.aspx", body, "XiajiaCallBack", &ShanghuCenter::XiajiaCallBack, &m_xiajiaBusy);
}

void ShanghuCenter::XiajiaCallBack(const eng::ObjectPtr& reply) {
    const std::vector<std::string> f = MerchantPage::received(this, "XiajiaCallBack", reply, "*", &m_xiajiaBusy);
    if (PublicClass::Field(f, 0) != "1") {
        MerchantPage::message("操作失败");
        return;
    }
    // "1*1" means the dish is now listed; "1*" with anything else means it is unlisted.
    const bool onSale = PublicClass::Field(f, 1) == "1";
    MerchantPage::message(onSale ? "上架成功" : "下架成功");
    // The row that shows the dish now (the page may have been rebuilt since).
    for (size_t i = 0; i < m_dishes.size(); ++i) {
        std::vector<std::string> d;
        PublicClass::split(m_dishes[i], "|", d);
        if (PublicClass::Field(d, 0) != m_xiajiaDishId) continue;
        eng::Node* row = dishRow(static_cast<int>(i));
        eng::NodePtr menu = row ? row->childByTag(kRowMenuTag) : nullptr;
        if (!menu) return;
        // The old button is removed before its successor takes the same tag, otherwise the row
        // would hold two buttons.
        menu->removeChildByTag(static_cast<int>(i));
        menu->addChild(listButton(static_cast<int>(i), onSale), 1, static_cast<int>(i));
        return;
    }
}

void ShanghuCenter::menuCloseCallback(eng::Node*) { eng::Stage::instance().closeScene(eng::Node::scene()); }
