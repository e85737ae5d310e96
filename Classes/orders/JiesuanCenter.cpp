/*
 * Runs a checkout from the hand-over text the cart passes in: doinit parses it, asks the service
 * about the delivery distance, and builds the page, leaving the item list the height that the rows
 * above and below do not use. The address and delivery-time pages are pushed as scenes and report
 * back by notification. Submitting returns an amount, which ReadAmount checks and startPayment
 * passes to the native payment chosen by m_payType. Both the payment result and the back button
 * end in close, which posts the result once and closes the scene.
 */
#include "orders/JiesuanCenter.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/input/Touch.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/platform/MessageBox.h"
#include "engine/scene/Menu.h"
#include "engine/stage/Stage.h"
#include "orders/AdressManage.h"
#include "orders/ChangeSendTime.h"
#include "orders/OrdersKit.h"
#include "shell/AppStyle.h"
#include "shell/HttpConnect.h"
#include "shell/MyNativeHelper.h"
#include "shell/PictureLoader.h"
#include "shell/PublicClass.h"
#include "shell/User.h"

namespace {
const char* const kScript = "APP_ZEL.aspx";
const char* const kDistanceTag = "julicallback";
const char* const kTimeResult = "ChangeCallBack";
const char* const kAddressResult = "AfterBackToJieSuan";
const char* const kSubmitTag = "ClickJiesuanCallBack";
// GouWuChe observes the same text as kAfterCheckout, so the two constants must stay equal.
const char* const kResult = "AfterJiesuan";

// The marks nest: the first separates sections, the second the items within section 0, and the
// third the fields of one item. Section 1 uses a plain "|" instead.
const char* const kSectionMark = "├2┤";
const char* const kItemMark = "├1┤";
const char* const kFieldMark = "├0┤";

const eng::Color3 kPriceRed(255, 87, 72);

// The options block and settle bar, and each optional row below the list.
constexpr int kBottomBase = 428;
// BottomStackHeight and buildOptionalRows both rely on this step, so the pictures of the optional
// rows have to fit 110 units.
constexpr int kOptionalRow = 110;
constexpr int kRowGap = 2;

// A field read as an amount in yuan, shown with two decimals.
std::string amountOf(const std::vector<std::string>& fields, size_t index) {
    return OrdersKit::Money(PublicClass::ToDouble(PublicClass::Field(fields, index)));
}

// An item's quantity, bounded.
int quantityOf(const std::vector<std::string>& item) {
    // Used for the row text and for the count in the settle bar, so the two treat an extreme value
    // alike.
    return OrdersKit::BoundedQuantity(PublicClass::ToInt(PublicClass::Field(item, 3)));
}

std::string addressText() {
    const User* user = User::getInstance();
    // Only xiaoqu decides whether there is an address: while it is empty the placeholder shows,
    // even if addr holds text.
    return user->xiaoqu.empty() ? std::string(JiesuanCenter::kNoAddressText) : user->xiaoqu + " " + user->addr;
}
}  // namespace

// ---- The hand-over text and the requests ---------------------------------------------

JiesuanCenter::HandOver JiesuanCenter::Parse(const std::string& text) {
    HandOver h;
    std::vector<std::string> sections;
    PublicClass::split(text, kSectionMark, sections);
    std::vector<std::string> lines;
    PublicClass::SplitRecords(PublicClass::Field(sections, 0), kItemMark, lines);
    for (const std::string& line : lines) {
        std::vector<std::string> fields;
        PublicClass::split(line, kFieldMark, fields);
        // Of an item's fields this page reads 0 as the name, 1 as the picture path, 2 as the
        // price, 3 as the quantity and 5 as the merchant id.
        h.items.push_back(std::move(fields));
    }
    // The page uses these by position: 0 and 2 are the header amounts, 3 and 4 the reduction's
    // threshold and cut, 5 the red envelope, 6 the order ids, 7 the settle-bar amount, 8 the shop
    // id for the distance check and 9 the merchant name.
    PublicClass::split(PublicClass::Field(sections, 1), "|", h.shop);
    h.timeList = PublicClass::Field(sections, 2);
    return h;
}

// Must follow the same walk as buildItemList: one row plus gap per item, and one header whenever
// the merchant id changes. Items of merchants 9, 9, 4 need three rows and two headers.
int JiesuanCenter::ItemListHeight(const HandOver& h) {
    int groups = 0;
    std::string previous;
    for (const auto& item : h.items) {
        const std::string shop = PublicClass::Field(item, 5);
        if (shop != previous) {
            ++groups;
            previous = shop;
        }
    }
    return (kRowHeight + kRowGap) * static_cast<int>(h.items.size()) + kHeaderHeight * groups;
}

// A zero or negative amount counts as no red envelope, and the row is then left out entirely.
bool JiesuanCenter::HasRedEnvelope(const HandOver& h) { return PublicClass::ToDouble(PublicClass::Field(h.shop, 5)) > 0; }

bool JiesuanCenter::HasFullReduction(const HandOver& h) {
    // The cut in field 4 decides, not the threshold in field 3.
    return PublicClass::ToDouble(PublicClass::Field(h.shop, 4)) > 0;
}

// Gives 428 with no optional row, 538 with one and 648 with both. buildOptionalRows reaches the
// same figure by stacking, so keep the two in agreement.
int JiesuanCenter::BottomStackHeight(const HandOver& h) {
    return kBottomBase + kOptionalRow * ((HasRedEnvelope(h) ? 1 : 0) + (HasFullReduction(h) ? 1 : 0));
}

std::string JiesuanCenter::DistanceBody(const std::string& shopId) {
    const User* user = User::getInstance();
    std::string body = "type=12";
    PublicClass::AppendField(body, "userid", user->userid);
    PublicClass::AppendField(body, "thisrand", user->thisrand);
    PublicClass::AppendField(body, "shopid", shopId);
    return body;
}

std::string JiesuanCenter::SubmitBody(const std::string& orderIds, const std::string& shopId,
                                      const std::string& sendTime, int payType) {
    const User* user = User::getInstance();
    std::string body = "type=18";
    PublicClass::AppendField(body, "userid", user->userid);
    PublicClass::AppendField(body, "thisrand", user->thisrand);
    // Sent without the space that the page puts between the two parts on screen.
    PublicClass::AppendField(body, "Address", user->xiaoqu + user->addr);
    PublicClass::AppendField(body, "Phone", user->phone);
    PublicClass::AppendField(body, "Info", "");
    PublicClass::AppendField(body, "NickName", user->nickname);
    PublicClass::AppendField(body, "OrderIDs", orderIds);
    PublicClass::AppendField(body, "pos_x", user->pos_x);
    PublicClass::AppendField(body, "pos_y", user->pos_y);
    PublicClass::AppendField(body, "shopid", shopId);
    // The chosen entry carries a label part and a value part; the page displays the first and the
    // service gets the second.
    PublicClass::AppendField(body, "time", OrdersKit::ValuePart(sendTime));
    // m_payType counts from 1, the request from 0: Alipay is sent as 0 and WeChat as 1.
    PublicClass::AppendField(body, "ZhiFuType", PublicClass::IntToString(payType - 1));
    return body;
}

// Accepts only digits with at most one point, and an amount of at least one fen. "12.50" gives
// 1250, while "-5", "1.2.3", "0.00" and an empty text are refused.
bool JiesuanCenter::ReadAmount(const std::string& amount, long long& fen) {
    fen = 0;
    int digits = 0, points = 0;
    for (char c : amount) {
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.') {
            ++points;
        } else {
            return false;
        }
    }
    if (digits == 0 || points > 1) return false;
    // Converted only after the character check, so signs, exponents and stray text never reach the
    // conversion.
    const double yuan = PublicClass::ToDouble(amount);
    const double hundredths = yuan * 100.0;
    // Past 2^63 fen the amount has no integer form.
    if (!(hundredths < 9.2e18)) return false;
    // Rounding is needed because a decimal amount is rarely exact in binary: 19.99 * 100 comes out
    // just below 1999, and cutting it off would charge 1998.
    fen = std::llround(hundredths);
    return fen >= 1;
}

// Joins the parts with "@": amount 12.50, order 501 and user 7 give "12.50@501@7@1". The unit of
// the amount is up to the caller, since the two payment kinds use different ones.
std::string JiesuanCenter::PayParam(const std::string& amount, const std::string& orderIds) {
    return amount + "@" + orderIds + "@" + User::getInstance()->userid + "@1";
}

// ---- Building the view ----------------------------------------------------------------

std::shared_ptr<eng::Scene> JiesuanCenter::scene(const std::string& handOver) {
    auto s = eng::Scene::create();
    if (auto layer = create(handOver)) s->addChild(layer);
    return s;
}

std::shared_ptr<JiesuanCenter> JiesuanCenter::create(const std::string& handOver) {
    return eng::makeInit<JiesuanCenter>(handOver);
}

JiesuanCenter::~JiesuanCenter() {
    MyNativeHelper* bridge = MyNativeHelper::getMyNativeHelper();
    // A payment result can arrive after the page is gone, so the bridge must no longer refer to
    // this object.
    bridge->unbind(bridge->m_payCallBack, this);
    eng::NotificationCenter::instance().removeAll(this);
}

bool JiesuanCenter::init(const std::string& handOver) {
    if (!eng::Layer::init()) return false;
    doinit(handOver);
    return true;
}

void JiesuanCenter::CreateTopInfo() {
    addChild(OrdersKit::CreateTopBar("结算中心", &JiesuanCenter::menuCloseCallback, this), 1, OrdersKit::kTopBarTag);
}

void JiesuanCenter::doinit(const std::string& text) {
    m_winSize = eng::Stage::instance().winSize();
    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);
    addChild(PublicClass::CreLayerColor(eng::Color4(232, 230, 225, 255), W, H, 0, 0));
    // The build order matters from here: buildAddressRow adds its height to this value,
    // buildOptionalRows returns where the list may start, and buildItemList needs both and so
    // comes last.
    m_topHeight = OrdersKit::kTopBarHeight;
    CreateTopInfo();

    const HandOver h = Parse(text);
    m_timeList = h.timeList;
    if (!m_timeList.empty()) {
        std::vector<std::string> entries;
        PublicClass::split(m_timeList, "*", entries);
        // The first entry of the "*" list becomes the default delivery time, shown until the user
        // picks another. With an empty list m_sendTime keeps the value it had.
        m_sendTime = PublicClass::Field(entries, 0);
    }
    m_orderIds = PublicClass::Field(h.shop, 6);

    // This shop id comes from the shop section, while the one submitted later is taken from the
    // items in buildItemList.
    sendDistanceCheck(PublicClass::Field(h.shop, 8));

    buildAddressRow();
    buildSettleBar(h);
    buildOptions();
    const int bottom = buildOptionalRows(h);
    buildItemList(h, bottom);

    auto keys = eng::KeyListener::create();
    keys->released = [](eng::Key) {};
    addKeyListener(keys);
}

void JiesuanCenter::buildAddressRow() {
    const User* user = User::getInstance();
    const int H = static_cast<int>(m_winSize.height);
    // From now on the height covers the top bar and the address row, and the row's lower edge lies
    // that far below the window's top. A second call would add the 176 again.
    m_topHeight += 176;
    auto row = PublicClass::CreMenuItemByImage("res/jiesuan/addbg.png", 0, 0, 0, H - m_topHeight,
                                               &JiesuanCenter::ChangeAddress, this, "");
    row->addChild(PublicClass::CreLabelTTF(user->nickname, 32, style::kTextDark, 0, 0.5f, 44, 135), 1, kNameTag);
    row->addChild(PublicClass::CreLabelTTF(user->phone, 32, style::kTextDark, 0, 0.5f, 316, 135), 1, kPhoneTag);
    auto address = eng::Label::create(addressText(), "system", 28, eng::Size(520, 82), eng::HAlign::Left,
                                      eng::VAlign::Top);
    address->setColor(style::kTextGrey);
    address->setAnchor(0, 0);
    address->setPosition(44, 12);
    row->addChild(address, 1, kAddressTextTag);
    // A plain pointer: the menu added below owns the item. AfterPopFromAddr uses it to reach the
    // three labels.
    m_addressItem = row.get();
    auto menu = eng::Menu::create();
    menu->addItem(row, 0, kAddressTag);
    menu->setPosition(0, 0);
    addChild(menu, 1, kAddressTag);
}

void JiesuanCenter::buildSettleBar(const HandOver& h) {
    long long count = 0;
    // Summed as long long and bounded before display, so many large quantities cannot overflow the
    // number shown.
    for (const auto& item : h.items) count += quantityOf(item);
    auto bar = PublicClass::CreMenuItemByImage("res/jiesuan/jiesuanbg.png", 0, 0, 0, 0, &JiesuanCenter::ClickJiesuan,
                                               this, "");
    // The amount is taken from the hand-over text and not summed from the rows.
    bar->addChild(PublicClass::CreLabelTTF(amountOf(h.shop, 7), 30, style::kPriceRed, 0, 0.5f, 112, 44));
    bar->addChild(PublicClass::CreLabelTTF(PublicClass::IntToString(OrdersKit::BoundedQuantity(count)), 26,
                                           style::kTextGrey, 0, 0.5f, 350, 44));
    auto menu = eng::Menu::create({bar});
    menu->setPosition(0, 0);
    addChild(menu, 1, kSettleMenuTag);
}

void JiesuanCenter::buildOptions() {
    const int W = static_cast<int>(m_winSize.width);
    auto block = PublicClass::CreSpriteOrEmpty("res/jiesuan/threebg.png", 0, 0, 0, 88);
    block->addChild(PublicClass::CreLabelTTF(OrdersKit::LabelPart(m_sendTime), 30, style::kTextDark, 0, 0.5f, 155, 284),
                    1, kTimeLabelTag);
    auto time = PublicClass::CreMenuItemByImage("res/jiesuan/songhuoanniubg.png", 1, 0, W, 233,
                                                &JiesuanCenter::ChangeSendTime, this, "");
    auto alipay = PublicClass::CreMenuItemByImage("res/jiesuan/xuanzebg.png", 1, 0, W, 122,
                                                  &JiesuanCenter::ChangeChargeType, this, "");
    auto wechat = PublicClass::CreMenuItemByImage("res/jiesuan/xuanzebg.png", 1, 0, W, 13,
                                                  &JiesuanCenter::ChangeChargeType, this, "");
    // Both choices carry a mark from the start, and choosing only switches visibility. The mark
    // visible here has to agree with the starting value of m_payType.
    alipay->addChild(PublicClass::CreSpriteOrEmpty("res/jiesuan/selected.png", 0.5f, 0.5f, 308, 48), 1, kMarkTag);
    auto wechatMark = PublicClass::CreSpriteOrEmpty("res/jiesuan/selected.png", 0.5f, 0.5f, 308, 48);
    wechatMark->setVisible(false);
    wechat->addChild(wechatMark, 1, kMarkTag);
    auto menu = eng::Menu::create();
    menu->addItem(time, 0, kTimeButtonTag);
    menu->addItem(alipay, 0, kAlipayTag);
    menu->addItem(wechat, 0, kWechatTag);
    menu->setPosition(0, 0);
    block->addChild(menu, 1, kOptionsMenuTag);
    addChild(block, 1, kOptionsTag);
}

int JiesuanCenter::buildOptionalRows(const HandOver& h) {
    // Rows stack upwards from the options block. If only the reduction applies, it takes the lower
    // place at 428, and the value returned is then 538.
    int y = kBottomBase;
    if (HasRedEnvelope(h)) {
        auto row = PublicClass::CreSpriteOrEmpty("res/jiesuan/hongbaobg.png", 0, 0, 0, static_cast<float>(y));
        row->addChild(PublicClass::CreLabelTTF(amountOf(h.shop, 5), 30, style::kPriceRed, 0, 0.5f, 168, 50));
        addChild(row, 1);
        y += kOptionalRow;
    }
    if (HasFullReduction(h)) {
        auto row = PublicClass::CreSpriteOrEmpty("res/jiesuan/manjianbg.png", 0, 0, 0, static_cast<float>(y));
        char text[160];
        // The text is cut at the buffer's size, so an absurdly large amount is shortened and does
        // not write past the end.
        std::snprintf(text, sizeof text, "满¥%0.2f减¥%0.2f", PublicClass::ToDouble(PublicClass::Field(h.shop, 3)),
                      PublicClass::ToDouble(PublicClass::Field(h.shop, 4)));
        row->addChild(PublicClass::CreLabelTTF(text, 30, style::kPriceRed, 0, 0.5f, 168, 50));
        addChild(row, 1);
        y += kOptionalRow;
    }
    return y;
}

void JiesuanCenter::buildItemList(const HandOver& h, int bottom) {
    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);
    m_rowHeight = kRowHeight;
    const int C = ItemListHeight(h);
    auto content = PublicClass::CreLayerColor(eng::Color4(240, 240, 235, 255), W, C, 0, 0);
    const std::string merchant = PublicClass::Field(h.shop, 9);
    // Works like the cart's layout, from the top edge down: each element is placed at the cursor
    // minus its own height, and then the cursor moves.
    int cursor = C;
    std::string previous;
    for (size_t i = 0; i < h.items.size(); ++i) {
        const auto& item = h.items[i];
        // Kept as a member because submitting needs it: after the loop it holds the last item's
        // merchant id, which ClickJiesuan sends.
        m_shopId = PublicClass::Field(item, 5);
        if (m_shopId != previous) {
            auto header = PublicClass::CreSpriteOrEmpty("res/jiesuan/shanghubg.png", 0, 0, 0, static_cast<float>(cursor - kHeaderHeight));
            // The name and the amounts come from the shop section, so they are the same in every
            // header.
            header->addChild(PublicClass::CreLabelTTF(merchant, 28, style::kTextDark, 0, 0.5f, 120, 26));
            // The two amounts are centred on their places, right of the captions the picture holds.
            header->addChild(PublicClass::CreLabelTTF(amountOf(h.shop, 0), 28, style::kPriceRed, 0.5f, 0.5f, 475, 26));
            header->addChild(PublicClass::CreLabelTTF(amountOf(h.shop, 2), 28, style::kPriceRed, 0.5f, 0.5f, 670, 26));
            content->addChild(header);
            cursor -= kHeaderHeight;
        }
        previous = m_shopId;
        const int index = static_cast<int>(i);
        // The index serves as the row's tag and goes out with the picture request, which is how
        // the download finds the row again.
        content->addChild(CreateOneItem(item, 0, cursor - m_rowHeight, index), 1, index);
        cursor -= m_rowHeight + kRowGap;
    }
    // The view fills what the upper and lower parts leave, and its lower edge sits on top of the
    // options or the last optional row.
    auto scroll = PublicClass::CreScrollView(W, H - m_topHeight - bottom, W, C, content,
                                             eng::ScrollDirection::Vertical, 0, 0, 0, bottom, this);
    // Not owning: the scroll view lives as a child of this layer.
    m_scrollView = scroll.get();
    addChild(scroll, 1, kListTag);
}

eng::NodePtr JiesuanCenter::CreateOneItem(const std::vector<std::string>& item, int x, int y, int index) {
    auto row = PublicClass::CreLayerColor(m_white, static_cast<int>(m_winSize.width), kRowHeight, x, y);
    row->addChild(PublicClass::CreLabelTTF(PublicClass::Field(item, 0), 30, style::kTextDark, 0, 0.5f, 165, 84));
    row->addChild(PublicClass::CreLabelTTF(amountOf(item, 2), 30, kPriceRed, 0, 0.5f, 487, 84));
    row->addChild(PublicClass::CreLabelTTF("X" + PublicClass::IntToString(quantityOf(item)), 28, style::kTextGrey, 0,
                                           0.5f, 487, 40));
    const std::string path = PublicClass::Field(item, 1);
    bool download = false;
    if (auto picture = OrdersKit::CachedPicture(path, 79, 79, download)) {
        picture->setPosition(55, 22);
        row->addChild(picture);
    } else if (download) {
        PublicClass::GetPicByHttp(path, index, &JiesuanCenter::onHttpRequestCompleted, this);
    }
    return row;
}

// ---- Requests ----------------------------------------------------------------------------

void JiesuanCenter::sendDistanceCheck(const std::string& shopId) {
    // The observer has to be in place before the request goes out.
    OrdersKit::Observe(this, kDistanceTag, &JiesuanCenter::julicallback);
    HttpConnect::sharedHttpConnectUtil()->httpconnect(1, kScript, DistanceBody(shopId), kDistanceTag, this);
}

// ---- Replies -----------------------------------------------------------------------------

void JiesuanCenter::onHttpRequestCompleted(eng::HttpClient*, const eng::HttpResponsePtr& response) {
    if (!response || !response->succeeded()) {
        eng::log::write("response failed");
        return;
    }
    auto row = [this, tag = OrdersKit::RequestedTag(response)]() -> eng::Node* {
        // The row is looked up when the picture is to be placed, not stored beforehand. The list
        // is built once per page, so a tag keeps naming the same item.
        return m_scrollView && m_scrollView->container() ? m_scrollView->container()->childByTag(tag).get() : nullptr;
    };
    OrdersKit::WhenRowPicture(response, this, row, 79, 79, [](eng::Node* r, const eng::SpritePtr& picture) {
        picture->setPosition(52, 22);
        r->addChild(picture);
    });
}

void JiesuanCenter::julicallback(const std::string& reply) {
    OrdersKit::Forget(this, kDistanceTag);
    // The error codes must be tested before the reply is read as a number: as a distance, "-1"
    // lies below the limit and would pass without a message.
    if (reply == "-1") {
        eng::msgbox::show("数据错误！", "");
        return;
    }
    if (reply == "-2") {
        eng::msgbox::show("不能购买自己的菜品！", "");
        return;
    }
    if (PublicClass::ToDouble(reply) > kMaxDistance) {
        // An earlier distance dialog is closed first, so the member refers to the one on screen.
        PublicClass::CloseTanKuang(this, m_distanceDialog);
        m_distanceDialog = PublicClass::ShowTanKuang(
            this, PublicClass::CreTanKuang("", "您的送货地址超出配送范围，是否切换？", &JiesuanCenter::DoNothing,
                                           &JiesuanCenter::ChangeAddress, this, this, ""));
    }
}

void JiesuanCenter::ChangeCallBack(const std::string& entry) {
    OrdersKit::Forget(this, kTimeResult);
    // The whole entry is stored, because SubmitBody later needs its value part while the label
    // shows only the label part.
    m_sendTime = entry;
    if (auto block = childByTag(kOptionsTag))
        if (auto label = block->childByTagAs<eng::Label>(kTimeLabelTag)) label->setText(OrdersKit::LabelPart(entry));
}

void JiesuanCenter::AfterPopFromAddr(const std::string&) {
    OrdersKit::Forget(this, kAddressResult);
    if (!m_addressItem) return;
    // The notice's text is ignored and the labels are refilled from User, so the address page has
    // to update User before it posts.
    const User* user = User::getInstance();
    if (auto l = m_addressItem->childByTagAs<eng::Label>(kNameTag)) l->setText(user->nickname);
    if (auto l = m_addressItem->childByTagAs<eng::Label>(kPhoneTag)) l->setText(user->phone);
    if (auto l = m_addressItem->childByTagAs<eng::Label>(kAddressTextTag)) l->setText(user->xiaoqu + " " + user->addr);
}

void JiesuanCenter::ClickJiesuanCallBack(const std::string& reply) {
    OrdersKit::Forget(this, kSubmitTag);
    // Released before the reply is examined, so that after a refusal the user can correct the
    // address and submit again.
    m_isSubmitting = 0;
    // The codes are compared exactly and ReadAmount refuses blanks, so surrounding white space has
    // to go first.
    const std::string r = OrdersKit::Trim(reply);
    if (r == "-1") {
        eng::msgbox::show("送货地址不在5公里内，请重新修改地址或更换商家", "");
        return;
    }
    if (r == "-2") {
        eng::msgbox::show("不能购买自己的菜品", "");
        return;
    }
    long long fen = 0;
    // Whatever is neither a known code nor a valid amount stops here, an empty reply included, and
    // no payment starts.
    if (!ReadAmount(r, fen)) {
        eng::msgbox::show("数据错误", "");
        return;
    }
    startPayment(r, fen);
}

void JiesuanCenter::startPayment(const std::string& amount, long long fen) {
    // Set before the native call: from here on ClickJiesuan ignores taps, even though
    // m_isSubmitting has already been released.
    m_payStarted = true;
    MyNativeHelper* bridge = MyNativeHelper::getMyNativeHelper();
    // Bound before the payment starts, so its result finds a receiver.
    bridge->bind(bridge->m_payCallBack, this, &JiesuanCenter::PayCallBack);
    if (m_payType == 1) {
        eng::log::debug("%s", "支付宝支付开始");
        // Alipay gets the amount as the service wrote it, in yuan, and WeChat gets whole fen:
        // "12.50" here, "1250" below.
        bridge->RunNativeFunctionWithOutReturn(MyNativeHelper::kAliPay, PayParam(amount, m_orderIds));
    } else {
        eng::log::debug("%s", "微信支付开始");
        bridge->RunNativeFunctionWithOutReturn(MyNativeHelper::kWechatPay,
                                               PayParam(std::to_string(fen), m_orderIds));
    }
}

void JiesuanCenter::PayCallBack(int status, int, std::string) {
    // The first result settles the payment: later ones find the slot empty.
    MyNativeHelper* bridge = MyNativeHelper::getMyNativeHelper();
    bridge->unbind(bridge->m_payCallBack, this);
    // The user may have left by the back button while the payment ran; the result has been posted
    // by then and is not posted again.
    if (m_closed) return;
    // Only status 200 counts as paid. It must be stored before close, which posts m_paid.
    if (status == 200) m_paid = 1;
    close(m_paid == 1 ? "支付成功！" : "支付失败！");
}

// ---- Taps ------------------------------------------------------------------------------------

void JiesuanCenter::close(const char* payMessage) {
    if (m_closed) return;
    // Set before posting, so a handler or a late payment result that leads back here finds the
    // page closed and does nothing.
    m_closed = true;
    // The cart hears of the end before the scene closes. Leaving by the back button posts too,
    // with whatever m_paid holds.
    eng::NotificationCenter::instance().post(kResult, eng::StringBox::create(PublicClass::IntToString(m_paid)));
    // Without a message the page closes silently, as it does from the back button.
    if (payMessage) eng::msgbox::show(payMessage, "支付状态");
    eng::Stage::instance().closeScene(eng::Node::scene());
}

void JiesuanCenter::menuCloseCallback(eng::Node*) { close(); }

// Serves both the address row and the second button of the distance dialog.
void JiesuanCenter::ChangeAddress(eng::Node*) {
    OrdersKit::Observe(this, kAddressResult, &JiesuanCenter::AfterPopFromAddr);
    eng::Stage::instance().pushScene(AdressManage::scene(1));
}

void JiesuanCenter::ChangeSendTime(eng::Node*) {
    OrdersKit::Observe(this, kTimeResult, &JiesuanCenter::ChangeCallBack);
    // Although this method has the same name, ChangeSendTime before "::" means the class, because
    // name lookup there ignores functions. The current choice goes along with the list.
    eng::Stage::instance().pushScene(ChangeSendTime::scene(m_sendTime, m_timeList));
}

void JiesuanCenter::ChangeChargeType(eng::Node* sender) {
    if (!sender || !sender->parent()) return;
    // Relies on the two items being tagged 11 and 12, which gives pay types 1 and 2.
    const int n = sender->tag() - 10;
    // Tapping the current choice must stop here, because the last line flips the type without
    // looking at which item was tapped.
    if (n == m_payType) return;
    if (auto mark = sender->childByTag(kMarkTag)) mark->setVisible(true);
    // The tags add up to 23, so 23 - 11 finds 12 and the reverse. 3 - m_payType below swaps 1 and
    // 2 in the same way.
    if (auto other = sender->parent()->childByTag(23 - sender->tag()))
        if (auto mark = other->childByTag(kMarkTag)) mark->setVisible(false);
    m_payType = 3 - m_payType;
}

// Only dismisses the distance dialog; the address stays, and the user can still submit.
void JiesuanCenter::DoNothing(eng::Node*) {
    PublicClass::CloseTanKuang(this, m_distanceDialog);
    m_distanceDialog = nullptr;
}

void JiesuanCenter::ClickJiesuan(eng::Node*) {
    // One submit at a time, and no second payment once one has started.
    if (m_isSubmitting == 1 || m_payStarted || m_closed) return;
    m_isSubmitting = 1;
    OrdersKit::Observe(this, kSubmitTag, &JiesuanCenter::ClickJiesuanCallBack);
    // Everything is read at the tap, so the latest address, delivery time and payment type go into
    // the request.
    HttpConnect::sharedHttpConnectUtil()->httpconnect(1, kScript, SubmitBody(m_orderIds, m_shopId, m_sendTime, m_payType),
                                                      kSubmitTag, this);
}
