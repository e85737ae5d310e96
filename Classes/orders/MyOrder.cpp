/*
 * Shows the orders of one tab, for a buyer or a merchant, and runs the actions on them: pay again,
 * ship, refuse, confirm receipt, review and delete. A list request is built from m_mode and m_tab;
 * its reply becomes m_lines, one entry per ordered dish, and LoadInfoCallBack draws a header and a
 * footer around each run of lines with the same order id. Node tags carry indices into m_lines,
 * which is how taps and downloaded pictures find their line again, so the lines and the nodes must
 * be replaced together. Actions go through sendAction, which allows one request per tag at a time,
 * and a successful one fetches the list anew. After m_closing is set, replies are dropped.
 */
#include "orders/MyOrder.h"

#include <cstdio>

#include "engine/notify/NotificationCenter.h"
#include "engine/platform/MessageBox.h"
#include "engine/scene/Label.h"
#include "engine/stage/Stage.h"
#include "orders/JiesuanCenter.h"
#include "orders/OrdersKit.h"
#include "orders/PingJia.h"
#include "shell/AppStyle.h"
#include "shell/CustomMenu.h"
#include "shell/HttpConnect.h"
#include "shell/PictureLoader.h"
#include "shell/PublicClass.h"
#include "shell/User.h"

namespace {

const eng::Color3 kPriceRed(255, 87, 72);
const eng::Color4 kBackground(232, 230, 225, 255);
const eng::Color4 kContentColour(240, 240, 235, 255);

constexpr const char* kPayAgain = "去付款";
constexpr const char* kConfirmReceipt = "确认到货";
constexpr const char* kReview = "去评价";
constexpr const char* kShip = "去发货";
constexpr const char* kRefuse = "拒绝订单";

void say(const std::string& text) { eng::msgbox::show(text, ""); }

// The result is cut at 63 characters, the buffer less its terminator.
std::string formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The common start of every request body here; callers append their own fields after it.
std::string signedInBody(int type) {
    std::string body = "type=" + PublicClass::IntToString(type);
    PublicClass::AppendField(body, "userid", User::getInstance()->userid);
    PublicClass::AppendField(body, "thisrand", User::getInstance()->thisrand);
    return body;
}

}  // namespace

// When create returns null, the scene is still returned, only without a layer.
std::shared_ptr<eng::Scene> MyOrder::scene(int tab, int mode) {
    auto s = eng::Scene::create();
    if (auto layer = create(tab, mode)) s->addChild(layer);
    return s;
}

std::shared_ptr<MyOrder> MyOrder::create(int tab, int mode) { return eng::makeInit<MyOrder>(tab, mode); }

MyOrder::MyOrder()
    : m_buyerTabs{"待付款", "待发货", "待收货", "已完结"},
      m_merchantTabs{"待发货", "配送中", "已完成"},
      m_white(255, 255, 255, 255) {}

// The observers capture this, so they must not outlive the layer.
MyOrder::~MyOrder() { eng::NotificationCenter::instance().removeAll(this); }

// ---- Reading the list reply ----------------------------------------------------

Veg MyOrder::ParseEntry(const std::string& entry) {
    // A short entry still gives a line: with 12 fields, 0 to 8 are read as usual while 9 to 12 are
    // passed as empty strings, since 12 is the highest index needed.
    std::vector<std::string> f;
    PublicClass::split(entry, kFieldSeparator, f);
    auto field = [&](size_t i) { return PublicClass::Field(f, i); };
    // The dish, shop and receiver fields count only in a whole entry.
    auto late = [&](size_t i) { return f.size() >= 13 ? field(i) : std::string(); };
    // The arguments follow the order of Veg's constructor, not that of the entry, which is why the
    // indices jump. Swapping two of the strings would still compile.
    return Veg(field(5), late(11), PublicClass::ToFloat(field(6)), late(10), field(4), late(9),
               PublicClass::ToInt(field(8)), field(0), field(2), field(3), PublicClass::ToInt(field(1)), late(12));
}

std::vector<Veg> MyOrder::ParseLines(const std::string& reply) {
    std::vector<Veg> lines;
    // Splitting an empty text would yield one blank entry, and so a blank line in the list; the
    // early return keeps "no orders" empty.
    if (reply.empty()) return lines;
    std::vector<std::string> entries;
    PublicClass::SplitRecords(reply, kEntrySeparator, entries);
    lines.reserve(entries.size());
    for (const auto& e : entries) lines.push_back(ParseEntry(e));
    return lines;
}

// Counts runs of equal ids, not distinct ids: A, A, B gives 2, but A, B, A gives 3.
// LoadInfoCallBack opens a header on the same change of id, so the count matches the headers it
// draws.
int MyOrder::CountOrders(const std::vector<Veg>& lines) {
    int orders = 0;
    std::string previous;
    for (const auto& line : lines) {
        if (line.orderid != previous) ++orders;
        previous = line.orderid;
    }
    return orders;
}

// Must agree with the steps LoadInfoCallBack takes downwards, or the rows would not end at y 0.
// Three lines in two orders take three rows with their gaps and two times kOrderHeight, which
// therefore has to cover one header plus one footer.
int MyOrder::ContentHeight(const std::vector<Veg>& lines) {
    return (kRowHeight + kRowGap) * static_cast<int>(lines.size()) + kOrderHeight * CountOrders(lines);
}

// "Li:555:Road 1" gives "收货人：Li    555" and "Road 1". With fewer than three parts the result is
// empty and the header leaves both lines out, so callers must test for empty before indexing.
std::vector<std::string> MyOrder::ReceiverLines(const std::string& receiver) {
    std::vector<std::string> parts;
    PublicClass::split(receiver, ":", parts);
    if (parts.size() < 3) return {};
    return {"收货人：" + parts[0] + "    " + parts[1], parts[2]};
}

// The order of the texts is the order on screen, starting at the right edge. The texts also select
// the tap handler in addFooter, so a new button needs a look there too. An empty result means a
// footer without a menu.
std::vector<std::string> MyOrder::FooterButtons(int state, int mode) {
    if (mode == kBuyerMode) {
        if (state == kAwaitingPayment) return {kPayAgain};
        if (state == kShipped) return {kConfirmReceipt};
        if (state == kReceived) return {kReview};
        return {};
    }
    if (mode == kMerchantMode && state == kPaid) return {kShip, kRefuse};
    return {};
}

// ---- Request bodies ----------------------------------------------------------------

std::string MyOrder::ListBody(int mode, int tab) {
    // Any mode other than kBuyerMode asks for the merchant list. The tab's index is sent unchanged
    // as OrderState, so reordering the tab texts would change what each tab loads.
    std::string body = signedInBody(mode == kBuyerMode ? 25 : 251);
    PublicClass::AppendField(body, "pageindex", "0");
    PublicClass::AppendField(body, "OrderState", PublicClass::IntToString(tab));
    return body;
}

std::string MyOrder::PayAgainBody(const std::string& orderId) {
    std::string body = signedInBody(22);
    PublicClass::AppendField(body, "orderid", orderId);
    return body;
}

// The state is the one the order should move to, not the one it is in: callers pass kShipped,
// kRefused or kReceived.
std::string MyOrder::ChangeStateBody(const std::string& orderId, int state) {
    std::string body = signedInBody(26);
    PublicClass::AppendField(body, "OrderID", orderId);
    PublicClass::AppendField(body, "OrderState", PublicClass::IntToString(state));
    return body;
}

std::string MyOrder::DeleteBody(const std::string& orderId) {
    std::string body = signedInBody(24);
    PublicClass::AppendField(body, "OrderID", orderId);
    return body;
}

// ---- Building the view -----------------------------------------------------------

bool MyOrder::init(int tab, int mode) {
    if (!eng::Layer::init()) return false;
    m_tab = tab;
    m_mode = mode;
    m_winSize = eng::Stage::instance().winSize();
    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);

    addChild(PublicClass::CreLayerColor(kBackground, W, H, 0, 0), 0);

    // m_topHeight adds up the bars above the list: the top bar here, the tab bar further down. The
    // list and the empty text are placed by the sum, so both steps must come before a reply is
    // drawn.
    m_topHeight = kTopBarHeight;
    addChild(CreateTopInfo(), 1, kTopBarTag);

    const eng::Rect clip(0, 0, static_cast<float>(W), static_cast<float>(H));
    const int barY = H - kTopBarHeight - kTabBarHeight;
    // The chosen tab set must match the mode given to ListBody, because the tab index means a
    // different state in each: index 1 is "待发货" for a buyer and "配送中" for a merchant.
    auto tabs = mode == kBuyerMode
                    ? PublicClass::CreLabelMenuInOrder(m_buyerTabs, W, kTabBarHeight, 0, barY, m_tab,
                                                       &MyOrder::ChangeLabel, this, clip)
                    : PublicClass::CreLabelMenuInOrder2(m_merchantTabs, W, kTabBarHeight, 0, barY, m_tab,
                                                        &MyOrder::ChangeLabel, this, clip);
    addChild(tabs, 1, kTabBarTag);
    m_topHeight += kTabBarHeight;

    sendList();

    // The device back key is ignored.
    auto keys = eng::KeyListener::create();
    keys->released = [](eng::Key) {};
    addKeyListener(keys);
    return true;
}

eng::NodePtr MyOrder::CreateTopInfo() {
    return OrdersKit::CreateTopBar("我的订单", &MyOrder::menuCloseCallback, this);
}

// Null until a list with orders has been drawn, and again after an empty reply.
eng::Node* MyOrder::content() const { return m_scrollView ? m_scrollView->container().get() : nullptr; }

// ---- Sending requests ----------------------------------------------------------------

void MyOrder::observe(const std::string& name, void (MyOrder::*handler)(const std::string&)) {
    eng::NotificationCenter::instance().observe(this, name, [this, name, handler](const eng::ObjectPtr& value) {
        // The pending mark goes first, even when the layer is closing, so the handler itself may
        // already send the same action again.
        m_pendingActions.erase(name);
        if (!m_closing) (this->*handler)(eng::textOf(value));
    });
}

void MyOrder::send(const std::string& body, const std::string& tag) {
    HttpConnect::sharedHttpConnectUtil()->httpconnect(1, kScript, body, tag, this);
}

// A repeated tap finds its tag in m_pendingActions and is dropped before anything is registered or
// sent. The mark comes off in two ways: by the reply, through observe, or by the callback handed
// to httpconnect. Without the second, a request that brings no reply would block the action for as
// long as the page is open.
void MyOrder::sendAction(const std::string& body, const char* tag, void (MyOrder::*handler)(const std::string&)) {
    if (!m_pendingActions.insert(tag).second) return;
    observe(tag, handler);
    const std::string name = tag;
    HttpConnect::sharedHttpConnectUtil()->httpconnect(1, kScript, body, tag, this,
                                                      [this, name] { m_pendingActions.erase(name); });
}

void MyOrder::sendList() {
    m_pageIndex = 0;
    // The body is built from m_tab at once, so callers must set the new tab before calling this.
    observe("LoadInfoCallBack", &MyOrder::LoadInfoCallBack);
    send(ListBody(m_mode, m_tab), "LoadInfoCallBack");
}

// ---- The list reply ------------------------------------------------------------------

void MyOrder::LoadInfoCallBack(const std::string& reply) {
    eng::NotificationCenter::instance().remove(this, "LoadInfoCallBack");
    // Everything belonging to the previous list goes together. m_scrollView is a plain pointer
    // into the removed view and would dangle, and old m_lines would let indices refer to rows that
    // are gone.
    removeChildByTag(kListTag);
    removeChildByTag(kEmptyTextTag);
    m_scrollView = nullptr;
    m_lines.clear();

    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);
    if (reply.empty()) {
        addChild(
            PublicClass::CreLabelTTF("暂无此类订单", 34, style::kTextGrey, 0.5f, 0.5f, W / 2, H - m_topHeight - 50), 1,
            kEmptyTextTag);
        return;
    }
    m_lines = ParseLines(reply);

    const int C = ContentHeight(m_lines);
    auto content = PublicClass::CreLayerColor(kContentColour, W, C, 0, 0);
    // y starts at the top of the content and is lowered by each piece. Since nodes are placed by
    // their bottom edge, a piece's height is subtracted to get its position.
    int y = C;
    std::string previous;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Veg& line = m_lines[i];
        // For the ids A, A, B this gives header 0, rows 0 and 1, footer 1, then header 2, row 2,
        // footer 2: headers are numbered by an order's first line, footers by its last.
        if (line.orderid != previous) {
            addHeader(content.get(), i, y - kHeaderHeight);
            y -= kHeaderHeight;
        }
        previous = line.orderid;
        // The row's tag is its index in m_lines; onHttpRequestCompleted relies on this to find the
        // row for a picture.
        const int tag = static_cast<int>(i);
        content->addChild(CreateOneItem(line, 0, y - kRowHeight, tag), 1, tag);
        y -= kRowHeight + kRowGap;
        // Looks one line ahead to close the order. The test for the end of the list comes first,
        // so the index i + 1 is never read past the end.
        if (i + 1 == m_lines.size() || m_lines[i + 1].orderid != line.orderid) {
            addFooter(content.get(), i, y - kFooterHeight);
            y -= kFooterHeight;
        }
    }

    auto view = PublicClass::CreScrollView(W, H - m_topHeight, W, C, content, eng::ScrollDirection::Vertical, 0, 0,
                                           0, 0, this);
    m_scrollView = view.get();
    addChild(view, 1, kListTag);
}

void MyOrder::addHeader(eng::Node* content, size_t first, int y) {
    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);
    const Veg& line = m_lines[first];
    auto header = PublicClass::CreSpriteOrEmpty("res/order/dingdanbg.png", 0, 0, 0, static_cast<float>(y));
    header->addChild(PublicClass::CreLabelTTF("订单：" + line.orderid, 26, style::kTextGrey, 0, 0.5f, 35, 138));
    // Empty when the receiver text is incomplete; the header then shows the order number alone.
    const auto receiver = ReceiverLines(line.receiver);
    if (!receiver.empty()) {
        header->addChild(PublicClass::CreLabelTTF(receiver[0], 28, style::kTextDark, 0, 0.5f, 35, 84));
        header->addChild(PublicClass::CreLabelTTF(receiver[1], 28, style::kTextDark, 0, 0.5f, 35, 30));
    }
    // The delete button appears on the first tab only.
    if (m_tab == 0) {
        auto remove = PublicClass::CreMenuItemLabel("删除", 28, 0, 0.5f, 455, 138, &MyOrder::DeleteOneOrder, this,
                                                    style::kAccent);
        // The line's index travels with the button as text, and DeleteOneOrder turns it back into
        // a number.
        remove->setUserObject(eng::StringBox::create(PublicClass::IntToString(static_cast<int>(first))));
        auto menu = CustomMenu::create(eng::Rect(0, 0, static_cast<float>(W), static_cast<float>(H - m_topHeight)));
        menu->setAnchor(0, 0);
        menu->setPosition(0, 0);
        menu->addItem(remove);
        header->addChild(menu);
    }
    content->addChild(header, 1, kHeaderTagBase + static_cast<int>(first));
}

void MyOrder::addFooter(eng::Node* content, size_t last, int y) {
    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);
    const Veg& line = m_lines[last];
    auto footer = PublicClass::CreLayerColor(m_white, W, kFooterHeight, 0, y);
    // The order's last line stands for the whole order: its state selects the buttons, and the
    // footer's tag leads back to it.
    const auto buttons = FooterButtons(line.orderstate, m_mode);
    if (!buttons.empty()) {
        auto menu = CustomMenu::create(eng::Rect(0, 0, static_cast<float>(W), static_cast<float>(H - m_topHeight)));
        menu->setAnchor(0, 0);
        menu->setPosition(0, 0);
        for (size_t b = 0; b < buttons.size(); ++b) {
            const std::string& text = buttons[b];
            // Ship and refuse have handlers of their own. Every other text shares ClickGoto, which
            // decides by the order's state instead of the text.
            eng::MenuItem::Handler handler = text == kShip     ? PublicClass::BindTap(&MyOrder::QufahuoCallBack, this)
                                             : text == kRefuse ? PublicClass::BindTap(&MyOrder::JujueCallBack, this)
                                                               : PublicClass::BindTap(&MyOrder::ClickGoto, this);
            // The item is anchored at its right edge, so the first button ends at the screen's
            // right side and the second 300 further left: at a width of 720, 720 and 420.
            auto button = PublicClass::CreMenuItemByImageWithFontSize("res/order/gobg.png", 1, 0,
                                                                      W - 300 * static_cast<int>(b), 0, handler, 30,
                                                                      text);
            button->setUserObject(eng::StringBox::create(line.orderid));
            menu->addItem(button);
        }
        footer->addChild(menu);
    }
    content->addChild(footer, 1, kFooterTagBase + static_cast<int>(last));
}

eng::NodePtr MyOrder::CreateOneItem(Veg line, int x, int y, int tag) {
    const int W = static_cast<int>(m_winSize.width);
    // The list steps down by kRowHeight per row, so m_rowHeight has to agree with it for the rows
    // to fill their places.
    auto row = PublicClass::CreLayerColor(m_white, W, m_rowHeight, x, y);
    row->addChild(PublicClass::CreLabelTTF(line.name, 30, style::kTextDark, 0, 0.5f, 220, 132));
    row->addChild(PublicClass::CreLabelTTF(formatted("¥%0.2f", line.price), 30, kPriceRed, 0, 0.5f, 634, 132));
    row->addChild(
        PublicClass::CreLabelTTF("X" + PublicClass::IntToString(line.num), 28, style::kTextGrey, 0, 0.5f, 634, 30));
    // CachedPicture either returns the picture or reports through this flag whether to fetch it.
    // With neither, the row stays without a picture.
    bool download = false;
    if (auto picture = OrdersKit::CachedPicture(line.picurl, 145, 143, download)) {
        placeRowPicture(row.get(), picture);
    } else if (download) {
        // The row's tag goes along with the request, so the response can tell which row asked.
        PublicClass::GetPicByHttp(line.picurl, tag, &MyOrder::onHttpRequestCompleted, this);
    }
    return row;
}

void MyOrder::placeRowPicture(eng::Node* row, const eng::SpritePtr& picture) {
    picture->setAnchor(0, 0.5f);
    picture->setPosition(35, static_cast<float>(m_rowHeight / 2));
    // Taking off an earlier picture first keeps a row at one picture however often this runs.
    row->removeChildByTag(kRowPictureTag);
    row->addChild(picture, 1, kRowPictureTag);
}

void MyOrder::onHttpRequestCompleted(eng::HttpClient*, const eng::HttpResponsePtr& response) {
    if (!response || !response->succeeded() || !response->request()) return;
    // Row tags are reused by every reload: the picture goes only to a row
    // that still shows a line with the path it was asked for.
    const int index = PublicClass::ToInt(response->request()->tag());
    // A lookup is handed on instead of a row pointer, which a reload could leave dangling. It
    // holds copies of the index and the path but reads m_lines and the content afresh at each
    // call, and gives null when the list is gone, the index is out of range or the line now shows
    // another picture.
    auto row = [this, index, path = OrdersKit::RequestedPath(response)]() -> eng::Node* {
        eng::Node* rows = content();
        if (!rows || index < 0 || static_cast<size_t>(index) >= m_lines.size()) return nullptr;
        if (m_lines[static_cast<size_t>(index)].picurl != path) return nullptr;
        return rows->childByTag(index).get();
    };
    OrdersKit::WhenRowPicture(response, this, row, 145, 143,
                              [this](eng::Node* r, const eng::SpritePtr& picture) { placeRowPicture(r, picture); });
}

// ---- Tabs ------------------------------------------------------------------------------

void MyOrder::markTab(int tab) {
    // Changes the highlight only; m_tab and the list are left to the caller. The highlight is an
    // overlay on the item, shown on the chosen tab and hidden on the others.
    auto bar = childByTag(kTabBarTag);
    auto menu = bar ? bar->childByTag(PublicClass::kOrderMenuTag) : nullptr;
    if (!menu) return;
    for (const auto& item : menu->children()) {
        if (auto overlay = item->childByTag(PublicClass::kTabHighlightTag))
            overlay->setVisible(item->tag() == PublicClass::kTabTagBase + tab);
    }
}

void MyOrder::ChangeLabel(eng::Node* sender) {
    const int n = sender->tag() - PublicClass::kTabTagBase;
    // Tapping the current tab does nothing, so it is no way to reload the list.
    if (n == m_tab) return;
    markTab(n);
    m_tab = n;
    sendList();
}

// ---- Order actions ---------------------------------------------------------------------

const Veg* MyOrder::footerLine(eng::Node* button) const {
    // Climbs from the button to its menu to the footer, the nesting addFooter builds; another
    // layer in between would break it. A footer tagged kFooterTagBase + 4 leads to m_lines[4]. The
    // pointer returned is into m_lines and holds only until the next list reply, so callers use it
    // at once and do not keep it.
    eng::Node* menu = button ? button->parent() : nullptr;
    eng::Node* footer = menu ? menu->parent() : nullptr;
    if (!footer) return nullptr;
    const int index = footer->tag() - kFooterTagBase;
    if (index < 0 || static_cast<size_t>(index) >= m_lines.size()) return nullptr;
    return &m_lines[static_cast<size_t>(index)];
}

void MyOrder::ClickGoto(eng::Node* sender) {
    const Veg* line = footerLine(sender);
    if (!line) return;
    // The same handler serves three buttons, told apart by the state; an order in any other state
    // is ignored.
    if (line->orderstate == kAwaitingPayment) {
        sendAction(PayAgainBody(line->orderid), "ClickJiesuanCallBack", &MyOrder::ClickJiesuanCallBack);
    } else if (line->orderstate == kShipped) {
        sendAction(ChangeStateBody(line->orderid, kReceived), "QuerenShouhuo", &MyOrder::QuerenShouhuo);
    } else if (line->orderstate == kReceived) {
        // Registered before the page is pushed, so that its result finds a listener.
        observe("AfterPingjia", &MyOrder::AfterPingjia);
        eng::Stage::instance().pushScene(PingJia::scene(line->orderid));
    }
}

void MyOrder::ClickJiesuanCallBack(const std::string& reply) {
    eng::NotificationCenter::instance().remove(this, "ClickJiesuanCallBack");
    std::vector<std::string> f;
    PublicClass::split(reply, "|", f);
    const std::string code = PublicClass::Field(f, 0);
    // The size test comes first, so a reply without a '|' counts as a failed order even if it is
    // just "-1". "-4|Rice" reports "Rice商品已下架". A first field that is none of these codes means
    // success, and the whole reply is handed to the checkout as it stands.
    if (f.size() < 2 || code == "-2") {
        say("订单生成失败");
    } else if (code == "-1") {
        say("您的送货地址超出商家送货范围（5公里），请重新选择地址或更换商家");
    } else if (code == "-3") {
        say("商家已经打烊，无法提交订单");
    } else if (code == "-4") {
        say(PublicClass::Field(f, 1) + "商品已下架");
    } else {
        observe("AfterJiesuan", &MyOrder::AfterJiesuan);
        eng::Stage::instance().pushScene(JiesuanCenter::scene(reply));
    }
}


void MyOrder::QuerenShouhuo(const std::string& reply) {
    eng::NotificationCenter::instance().remove(this, "QuerenShouhuo");
    // The reply counts as success when it reads as a positive number.
    if (PublicClass::ToInt(reply) <= 0) {
        say("确认收货失败");
        return;
    }
    say("确认收货成功");
    // Moves to the finished tab by hand instead of through ChangeLabel, which would skip the
    // reload if that tab were already current. m_tab has to be set before sendList reads it.
    markTab(kFinishedTab);
    m_tab = kFinishedTab;
    sendList();
}

void MyOrder::QufahuoCallBack(eng::Node* sender) {
    const Veg* line = footerLine(sender);
    if (!line) return;
    // The merchant's step moves the order to kShipped, the state in which FooterButtons offers the
    // buyer "确认到货".
    sendAction(ChangeStateBody(line->orderid, kShipped), "FahuoCallBack", &MyOrder::FahuoCallBack);
}

void MyOrder::JujueCallBack(eng::Node* sender) {
    const Veg* line = footerLine(sender);
    if (!line) return;
    sendAction(ChangeStateBody(line->orderid, kRefused), "jjCallBack", &MyOrder::jjCallBack);
}

void MyOrder::FahuoCallBack(const std::string& reply) {
    eng::NotificationCenter::instance().remove(this, "FahuoCallBack");
    // Unlike a failed receipt, a failed shipment shows no message; the list simply stays as it is.
    // Refusing an order behaves the same way.
    if (PublicClass::ToInt(reply) <= 0) return;
    say("确认发货成功");
    sendList();
}

void MyOrder::jjCallBack(const std::string& reply) {
    eng::NotificationCenter::instance().remove(this, "jjCallBack");
    if (PublicClass::ToInt(reply) <= 0) return;
    say("拒绝订单成功");
    sendList();
}

// ---- Delete ----------------------------------------------------------------------------

void MyOrder::DeleteOneOrder(eng::Node* sender) {
    // While a delete is under way no new dialog opens, so m_deleteOrderId keeps naming the order
    // that was sent.
    if (actionPending("DeleteCallBack")) return;
    const int index = PublicClass::ToInt(eng::textOf(sender->userObject()));
    if (index < 0 || static_cast<size_t>(index) >= m_lines.size()) return;
    m_deleteIndex = index;
    // The order is taken now: a list reply while the dialog is open may put
    // another order at this index.
    m_deleteOrderId = m_lines[static_cast<size_t>(index)].orderid;
    // Closes a dialog that is still open before showing the next, so m_dialog refers to the one on
    // screen.
    PublicClass::CloseTanKuang(this, m_dialog);
    m_dialog = PublicClass::ShowTanKuang(
        this, PublicClass::CreTanKuang("", "确实要删除该订单吗？", &MyOrder::DoNothing, &MyOrder::NeedDelete, this,
                                       this, ""));
}

void MyOrder::DoNothing(eng::Node*) {
    PublicClass::CloseTanKuang(this, m_dialog);
    m_dialog = nullptr;
}

void MyOrder::NeedDelete(eng::Node*) {
    PublicClass::CloseTanKuang(this, m_dialog);
    m_dialog = nullptr;
    // The list may have been replaced while the dialog was open. If the order is no longer in it,
    // nothing is sent.
    bool listed = false;
    for (const auto& line : m_lines) listed = listed || line.orderid == m_deleteOrderId;
    if (!listed) return;
    m_pageIndex = 0;
    sendAction(DeleteBody(m_deleteOrderId), "DeleteCallBack", &MyOrder::DeleteCallBack);
}

void MyOrder::DeleteCallBack(const std::string& reply) {
    eng::NotificationCenter::instance().remove(this, "DeleteCallBack");
    // Success is the exact text "1" here, not any positive number as in the state changes.
    if (reply != "1") {
        say("订单删除失败");
        return;
    }
    say("订单删除成功");
    sendList();
}

// ---- Results and closing -----------------------------------------------------------------

void MyOrder::AfterJiesuan(const std::string& payload) {
    eng::NotificationCenter::instance().remove(this, "AfterJiesuan");
    // The checkout posts "1" only after a payment; with "0" nothing has changed on this page and
    // the list is kept.
    if (payload == "1") sendList();
}

void MyOrder::AfterPingjia(const std::string& payload) {
    eng::NotificationCenter::instance().remove(this, "AfterPingjia");
    if (payload == "1") sendList();
}

void MyOrder::menuCloseCallback(eng::Node*) {
    if (m_closing) return;
    // Set before the scene closes: it stops a second tap from closing another scene or posting
    // again, and makes observe drop replies that arrive later.
    m_closing = true;
    eng::Stage::instance().closeScene(eng::Node::scene());
    eng::NotificationCenter::instance().post("AfterCheckOrder");
}
