/*
 * Keeps the cart screen in step with the service: init builds the bars and asks for the cart,
 * doinit turns the reply into gouwuchegoods and selection flags, and initscene lays out the rows.
 * One index ties the data together: gouwuchegoods[i], m_selectFlags[i] and the row tagged
 * kRowTagBase + i must describe the same line, so a load replaces them together. Taps go from
 * button to row to index, change the local line, and then send a request. Replies come back
 * through notification tags, observed before each request and dropped in the handler. A checkout
 * hands the reply text to JiesuanCenter, and its closing notice reloads the cart.
 */
#include "orders/GouWuChe.h"

#include <climits>

#include "engine/core/Log.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/platform/MessageBox.h"
#include "engine/scene/Menu.h"
#include "engine/stage/Stage.h"
#include "orders/JiesuanCenter.h"
#include "orders/OrdersKit.h"
#include "shell/AppStyle.h"
#include "shell/CustomMenu.h"
#include "shell/HttpConnect.h"
#include "shell/PictureLoader.h"
#include "shell/ProgramValues.h"
#include "shell/PublicClass.h"
#include "shell/User.h"

// Being global, the list outlives the screen. A newly opened cart can still see earlier lines
// until doinit replaces them, but its own m_selectFlags are empty then, which is why several loops
// are bounded by both sizes.
std::vector<Veg> gouwuchegoods;

namespace {
const char* const kScript = "APP_ZEL.aspx";
// The request tags below go both to Observe and to httpconnect, so a shared constant keeps the two
// in agreement.
const char* const kLoadTag = "doinitcallback";
const char* const kQuantityTag = "ComputeMoneyAndCountBack";
const char* const kDeleteTag = "DeleteBack";
const char* const kCheckoutTag = "ClickJiesuanCallBack";
// Not a request tag: JiesuanCenter posts this notice when it closes. The text must equal kResult
// in JiesuanCenter.cpp, or the cart does not reload after a checkout.
const char* const kAfterCheckout = "AfterJiesuan";

const eng::Color4 kBackground(240, 240, 235, 255);
const eng::Color3 kPriceRed(255, 87, 72);

// Quantities shown with two digits sit 15 units further left in their box.
constexpr float kTwoDigitShift = 15.0f;

void moveBy(eng::Node* node, float dx) {
    const eng::Vec2 p = node->position();
    node->setPosition(p.x + dx, p.y);
}
}  // namespace

// ---- Replies and requests ---------------------------------------------------------

Veg GouWuChe::ParseLine(const std::string& line) {
    std::vector<std::string> f;
    // The Veg arguments follow another order than the record. "a.png*Rice*12.5*x*2*77*501*Shop*9"
    // gives name Rice, merchant Shop, price 12.5, merchant id 9, quantity 2 and line id 501; field
    // 3 is not read.
    PublicClass::split(line, "*", f);
    // The price is bounded as a double before it is narrowed to float, so the narrowing works on a
    // limited value.
    const double price = OrdersKit::BoundedMoney(PublicClass::ToDouble(PublicClass::Field(f, 2)));
    return Veg(PublicClass::Field(f, 1), PublicClass::Field(f, 7), static_cast<float>(price), PublicClass::Field(f, 8),
               PublicClass::Field(f, 0), PublicClass::Field(f, 5),
               OrdersKit::BoundedQuantity(PublicClass::ToInt(PublicClass::Field(f, 4))), PublicClass::Field(f, 6));
}

std::vector<Veg> GouWuChe::ParseCart(const std::string& reply) {
    std::vector<Veg> lines;
    if (reply.empty()) return lines;
    std::vector<std::string> pieces;
    PublicClass::SplitRecords(reply, "|", pieces);
    lines.reserve(pieces.size());
    for (const std::string& piece : pieces) lines.push_back(ParseLine(piece));
    return lines;
}

// Counts a header whenever the merchant id differs from the line before, not once per distinct
// merchant: ids A, A, B, A give 4 * 211 + 3 * 59 + 100 = 1121. initscene decides on headers with
// the same test, so the two must change together or the rows no longer fit the container.
int GouWuChe::ContentHeight(const std::vector<Veg>& lines) {
    int headers = 0;
    std::string previous;
    for (const Veg& line : lines) {
        if (line.shopid != previous) {
            ++headers;
            previous = line.shopid;
        }
    }
    return kItemHeight * static_cast<int>(lines.size()) + kHeaderHeight * headers + 100;
}

// The account fields are read when the body is built, so a reload carries whatever user id and
// thisrand the User object holds at that moment.
std::string GouWuChe::CartBody() {
    const User* user = User::getInstance();
    std::string body = "type=8";
    PublicClass::AppendField(body, "userid", user->userid);
    PublicClass::AppendField(body, "thisrand", user->thisrand);
    return body;
}

// The number is the new total for the line, not a difference. The same request also deletes:
// DeleteOneShangpin sends it with 0.
std::string GouWuChe::QuantityBody(const std::string& orderId, int num) {
    const User* user = User::getInstance();
    std::string body = "type=13";
    PublicClass::AppendField(body, "userid", user->userid);
    PublicClass::AppendField(body, "thisrand", user->thisrand);
    PublicClass::AppendField(body, "OrderDetailID", orderId);
    PublicClass::AppendField(body, "Num", PublicClass::IntToString(num));
    return body;
}

std::string GouWuChe::CheckoutBody(const std::vector<Veg>& lines) {
    std::string ids;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) ids += "|";
        ids += lines[i].orderid;
    }
    const User* user = User::getInstance();
    std::string body = "type=15";
    PublicClass::AppendField(body, "userid", user->userid);
    PublicClass::AppendField(body, "thisrand", user->thisrand);
    PublicClass::AppendField(body, "OrderDetailIDs", ids);
    return body;
}

int GouWuChe::ReadQuantity(const std::string& text) {
    long long value = 0;
    // Reading stops at the first character that is not a digit, so "12a" reads 12 and an empty box
    // reads 0.
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        // Checked after every digit, so value is at most INT_MAX before the next multiplication
        // and a long long cannot overflow, however long the text. "3000000000" returns INT_MAX.
        if (value > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(value);
}

std::string GouWuChe::CheckoutStartMessage(const std::string& reply) {
    if (reply.empty()) return "订单生成失败";
    std::vector<std::string> f;
    // Only the text before the first '|' is compared with the codes. "-4|Tea" therefore yields the
    // name Tea followed by the off-shelf message.
    PublicClass::split(reply, "|", f);
    const std::string code = PublicClass::Field(f, 0);
    if (code == "-1") return "您的送货地址超出商家送货范围（5公里），请重新选择地址或更换商家";
    if (code == "-2") return "订单生成失败";
    if (code == "-3") return "商家已经打烊，无法提交订单";
    if (code == "-4") return PublicClass::Field(f, 1) + "商品已下架";
    // The caller takes the empty string as leave to open the checkout with this very reply.
    return std::string();
}

// ---- Building the view ---------------------------------------------------------------

std::shared_ptr<eng::Scene> GouWuChe::scene() {
    auto s = eng::Scene::create();
    // If create gives no layer, the scene is still returned, just without content.
    if (auto layer = create()) s->addChild(layer);
    return s;
}

std::shared_ptr<GouWuChe> GouWuChe::create() { return eng::makeInit<GouWuChe>(); }

// Replies and the checkout notice are observed with this layer as target. Removing them here keeps
// a late one from calling into a destroyed object.
GouWuChe::~GouWuChe() { eng::NotificationCenter::instance().removeAll(this); }

bool GouWuChe::init() {
    if (!eng::Layer::init()) return false;
    // The size has to be known before the bars are built, because CreateBottomInfo and listView
    // compute from it.
    m_winSize = eng::Stage::instance().winSize();
    addChild(PublicClass::CreLayerColor(kBackground, static_cast<int>(m_winSize.width),
                                        static_cast<int>(m_winSize.height), 0, 0));
    m_topHeight = OrdersKit::kTopBarHeight;
    CreateTopInfo();
    CreateBottomInfo();
    // Sent last because the reply leads to ComputeMoney, which writes to the two bottom-bar labels
    // without testing them for null.
    sendCartRequest();
    return true;
}

eng::Node* GouWuChe::CreateTopInfo() {
    auto bar = OrdersKit::CreateTopBar("我的购物车", &GouWuChe::menuCloseCallback, this);
    addChild(bar, 1, OrdersKit::kTopBarTag);
    // The returned pointer is borrowed: the bar, now a child of this layer, keeps the title node
    // alive.
    return bar->childByTag(OrdersKit::kTitleNodeTag).get();
}

void GouWuChe::CreateBottomInfo() {
    const int W = static_cast<int>(m_winSize.width);
    auto all = PublicClass::CreMenuItemByImage("res/gouwuche/quanxuan.png", 0, 0, 0, 0, &GouWuChe::ClickQuanxuan,
                                               this, "");
    // The totals panel starts where the select-all picture ends, so its position follows that
    // picture's width.
    const int allWidth = static_cast<int>(all->contentSize().width);
    auto panel = PublicClass::CreMenuItemByImage("res/gouwuche/heji.png", 0, 0, allWidth, 0,
                                                 eng::MenuItem::Handler(), "");
    // The panel is a menu item without a handler, used for its picture and as parent of the
    // labels. Disabling it keeps it from reacting to taps.
    panel->setEnabled(false);
    auto settle = PublicClass::CreMenuItemByImage("res/gouwuche/jiesuan.png", 1, 0, W, 0, &GouWuChe::ClickJiesuan,
                                                  this, "");

    m_totalLabel = PublicClass::CreLabelTTF("¥0.00", 30, style::kPriceRed, 0, 0.5f, 83, 56);
    panel->addChild(m_totalLabel, 1);
    m_countLabel = PublicClass::CreLabelTTF("0件", 26, style::kTextGrey, 0, 0.5f, 135, 24);
    panel->addChild(m_countLabel, 1);
    panel->addChild(PublicClass::CreLabelTTF("(不包含运费)", 26, style::kTextDark, 1, 0.5f,
                                             static_cast<int>(panel->contentSize().width) - 10, 56),
                    0);

    auto bar = eng::Menu::create();
    bar->addItem(all, 0, kQuanxuanTag);
    bar->addItem(panel, 0, kHejiTag);
    bar->addItem(settle, 0, kJiesuanTag);
    bar->setPosition(0, 0);
    addChild(bar, 100, kBottomBarTag);
}

// Rebuilds the whole list from gouwuchegoods. m_selectFlags must already hold one entry per line,
// since both the totals and the marks drawn by CreateOneItem are read from it.
void GouWuChe::initscene() {
    removeChildByTag(kListTag);
    m_scrollView = nullptr;
    ComputeMoney();
    // The kept ids serve a single reload: doinit has already turned them into flags. Left in
    // place, they would bring this selection back at a later load.
    m_keptOrderIds.clear();

    const int W = static_cast<int>(m_winSize.width);
    const int H = ContentHeight(gouwuchegoods);
    auto container = PublicClass::CreLayerColor(kBackground, W, H, 0, 0);
    // y is the upper edge of the free space and moves down. With two lines of one merchant H is
    // 581, the header sits at 522 and the rows at 311 and 100, which leaves the extra 100 units
    // below the last row.
    int y = H;
    std::string previous;
    for (size_t i = 0; i < gouwuchegoods.size(); ++i) {
        const Veg& line = gouwuchegoods[i];
        if (line.shopid != previous) {
            auto header = PublicClass::CreSpriteOrEmpty("res/gouwuche/shanghubg.png", 0, 0, 0, static_cast<float>(y - kHeaderHeight));
            header->addChild(PublicClass::CreLabelTTF(line.shopname, 28, style::kTextDark, 0, 0.5f, 120, 26));
            container->addChild(header);
            y -= kHeaderHeight;
            previous = line.shopid;
        }
        // row() finds a line by this tag, and the picture download carries it along, so it has to
        // follow the index in gouwuchegoods.
        const int tag = kRowTagBase + static_cast<int>(i);
        container->addChild(CreateOneItem(line, 0, y - m_itemHeight, tag), 1, tag);
        y -= m_itemHeight;
    }

    const eng::Rect view = listView();
    m_scrollView = PublicClass::CreScrollView(W, static_cast<int>(view.size.height), W, H, container,
                                              eng::ScrollDirection::Vertical, 0, 0, 0, m_bottomHeight, this);
    addChild(m_scrollView, 1, kListTag);
}

// Both the scroll view's height and the touch area of each row menu come from this rectangle, so
// changing a bar height adjusts the two together.
eng::Rect GouWuChe::listView() const {
    const int viewHeight = static_cast<int>(m_winSize.height) - m_topHeight - m_bottomHeight;
    return eng::Rect(0, static_cast<float>(m_bottomHeight), m_winSize.width, static_cast<float>(viewHeight));
}

// Builds a row that is not yet in the list; the caller adds it. The selection mark is therefore
// drawn here from the flags and not through setMark, which looks the row up in m_scrollView, still
// null at this point.
eng::NodePtr GouWuChe::CreateOneItem(const Veg& line, int x, int y, int tag) {
    const int i = tag - kRowTagBase;
    auto rowNode = PublicClass::CreSpriteOrEmpty("res/gouwuche/caipinbg.png", 0, 0, static_cast<float>(x), static_cast<float>(y));
    rowNode->addChild(PublicClass::CreLabelTTF(line.name, 30, style::kTextGrey, 0, 0.5f, 262, 151));
    rowNode->addChild(PublicClass::CreLabelTTF(OrdersKit::Money(line.price), 30, kPriceRed, 0, 0.5f, 634, 151));

    auto select = PublicClass::CreMenuItemByImage("res/gouwuche/select.png", 0, 0, 0, 12,
                                                  &GouWuChe::selectedOneCaipin, this, "");
    auto minus = PublicClass::CreMenuItemByImage("res/gouwuche/jian.png", 0, 0, 544, 12, &GouWuChe::JianTheNum,
                                                 this, "");
    auto plus = PublicClass::CreMenuItemByImage("res/gouwuche/add.png", 0, 0, 680, 12, &GouWuChe::AddTheNum, this,
                                                "");
    // The row's buttons take a touch only inside the list's view, not under
    // the bars.
    auto menu = CustomMenu::create(listView());
    menu->addItem(select, 0, kSelectTag);
    menu->addItem(minus, 0, kMinusTag);
    menu->addItem(plus, 0, kPlusTag);
    menu->setPosition(0, 0);
    rowNode->addChild(menu, 1, kRowMenuTag);
    if (i >= 0 && static_cast<size_t>(i) < m_selectFlags.size() && m_selectFlags[i] == 1)
        select->addChild(PublicClass::CreSpriteOrEmpty("res/newnew/quan.png", 0.5f, 0.5f, 47, 98), 1, kMarkTag);

    const std::string num = PublicClass::IntToString(line.num);
    auto box =
        PublicClass::CreEditbox(60, 35, nullptr, 635, 56, style::kTextGrey, style::kTextGrey, 5, 30, 30, num, num,
                                eng::InputFlag::Sensitive, eng::ReturnType::Done, this, eng::InputMode::Numeric);
    rowNode->addChild(box, 1, kQuantityBoxTag);

    bool download = false;
    // There are three outcomes: a cached picture is placed at once, a missing one is requested
    // when download was set, and otherwise the row stays without a picture.
    if (auto picture = OrdersKit::CachedPicture(line.picurl, 145, 145, download)) {
        picture->setPosition(85, 34);
        rowNode->addChild(picture, 2);
    } else if (download) {
        // The tag travels with the request and is all that leads onHttpRequestCompleted back to
        // this row's index.
        PublicClass::GetPicByHttp(line.picurl, tag, &GouWuChe::onHttpRequestCompleted, this);
    }
    return rowNode;
}

// ---- Requests ---------------------------------------------------------------------------

void GouWuChe::sendCartRequest() {
    // Observing comes before sending, so that the reply finds its handler in place.
    OrdersKit::Observe(this, kLoadTag, &GouWuChe::doinit);
    HttpConnect::sharedHttpConnectUtil()->httpconnect(1, kScript, CartBody(), kLoadTag, this);
}

void GouWuChe::ComputeMoneyAndCount(int index) {
    // Sends the quantity stored in gouwuchegoods, so callers must write the new number there
    // first. Nothing is totalled here; that waits for ComputeMoneyAndCountBack.
    if (index < 0 || static_cast<size_t>(index) >= gouwuchegoods.size()) return;
    OrdersKit::Observe(this, kQuantityTag, &GouWuChe::ComputeMoneyAndCountBack);
    HttpConnect::sharedHttpConnectUtil()->httpconnect(
        1, kScript, QuantityBody(gouwuchegoods[index].orderid, gouwuchegoods[index].num), kQuantityTag, this);
}

// ---- Replies ------------------------------------------------------------------------------

void GouWuChe::doinit(const std::string& reply) {
    OrdersKit::Forget(this, kLoadTag);
    // Selection, lines and flags are emptied together, because flags left from the old cart would
    // point at other lines of the new one.
    selectedgoods.clear();
    gouwuchegoods.clear();
    m_selectFlags.clear();
    removeChildByTag(kListTag);
    m_scrollView = nullptr;
    if (reply.empty()) {
        addChild(PublicClass::CreLabelTTF(kEmptyText, 34, style::kTextGrey, 0.5f, 0.5f,
                                          static_cast<int>(m_winSize.width / 2),
                                          static_cast<int>(m_winSize.height) - m_topHeight - 50),
                 1, kListTag);
        return;
    }
    gouwuchegoods = ParseCart(reply);
    for (const Veg& line : gouwuchegoods) {
        bool kept = false;
        // Matches by line id, not by index, because lines can shift between loads. If 501 goes
        // from 501, 502, 503, a kept 503 moves from index 2 to 1 and is marked there.
        for (const std::string& id : m_keptOrderIds) kept = kept || id == line.orderid;
        m_selectFlags.push_back(kept ? 1 : 0);
    }
    initscene();
}

void GouWuChe::onHttpRequestCompleted(eng::HttpClient*, const eng::HttpResponsePtr& response) {
    // Without a scroll view there is no row to receive the picture, for example after a reload
    // that came back empty.
    if (!response || !response->succeeded() || !m_scrollView) return;
    const int i = OrdersKit::RequestedTag(response) - kRowTagBase;
    // Tags are reused by every load: place the picture only on a row that
    // still shows the line it was asked for.
    auto rowNode = [this, i, path = OrdersKit::RequestedPath(response)]() -> eng::Node* {
        eng::Node* r = m_scrollView ? row(i) : nullptr;
        // The order of the test matters: row(i) returns null for an index out of range, so
        // gouwuchegoods[i] is read only for a valid one.
        return r && gouwuchegoods[i].picurl == path ? r : nullptr;
    };
    OrdersKit::WhenRowPicture(response, this, rowNode, 145, 145, [](eng::Node* r, const eng::SpritePtr& picture) {
        // Same place and size as for a cached picture in CreateOneItem; change both together, or
        // rows will differ by how their picture arrived.
        picture->setPosition(85, 34);
        r->addChild(picture, 2);
    });
}

void GouWuChe::ComputeMoneyAndCountBack(const std::string& reply) {
    OrdersKit::Forget(this, kQuantityTag);
    // The totals change only once the service has accepted the quantity with "1".
    if (reply == "1") ComputeMoney();
}

void GouWuChe::DeleteBack(const std::string& reply) {
    OrdersKit::Forget(this, kDeleteTag);
    if (reply != "1") return;
    // The ids are collected before the reload, since doinit clears both lists they come from. If
    // the deleted line was selected, its id simply matches nothing in the new reply.
    for (size_t i = 0; i < gouwuchegoods.size() && i < m_selectFlags.size(); ++i)
        if (m_selectFlags[i] == 1) m_keptOrderIds.push_back(gouwuchegoods[i].orderid);
    sendCartRequest();
}

void GouWuChe::ClickJiesuanCallBack(const std::string& reply) {
    OrdersKit::Forget(this, kCheckoutTag);
    const std::string message = CheckoutStartMessage(reply);
    if (!message.empty()) {
        eng::msgbox::show(message, "");
        return;
    }
    // Registered before the scene is pushed, so the notice posted when the checkout closes finds
    // its handler.
    OrdersKit::Observe(this, kAfterCheckout, &GouWuChe::AfterJiesuan);
    eng::Stage::instance().pushScene(JiesuanCenter::scene(reply));
}

void GouWuChe::AfterJiesuan(const std::string&) {
    OrdersKit::Forget(this, kAfterCheckout);
    // The payload is ignored: paid or not, the cart starts again with nothing selected. The labels
    // are reset here because an empty reply makes doinit return before ComputeMoney could do it.
    m_keptOrderIds.clear();
    m_totalLabel->setText("¥0.00");
    m_countLabel->setText("0件");
    sendCartRequest();
}

// ---- Taps -------------------------------------------------------------------------------------

void GouWuChe::menuCloseCallback(eng::Node*) { eng::Stage::instance().closeScene(eng::Node::scene()); }

// The pointer is borrowed from the list and becomes invalid when the list is rebuilt, so look the
// row up again after a load instead of storing it.
eng::Node* GouWuChe::row(int index) const {
    if (!m_scrollView || !m_scrollView->container() || index < 0 ||
        static_cast<size_t>(index) >= gouwuchegoods.size())
        return nullptr;
    return m_scrollView->container()->childByTag(kRowTagBase + index).get();
}

int GouWuChe::lineOfButton(eng::Node* sender) const {
    if (!sender || !sender->parent() || !sender->parent()->parent()) return -1;
    // A button's parent is the row menu, and the menu's parent is the row. Comparing with row(i)
    // below rejects a node outside the current list, and also a negative index, for which row
    // gives null.
    eng::Node* rowNode = sender->parent()->parent();
    const int i = rowNode->tag() - kRowTagBase;
    if (row(i) != rowNode || static_cast<size_t>(i) >= m_selectFlags.size()) return -1;
    return i;
}

int GouWuChe::lineWithId(const std::string& orderId) {
    for (size_t i = 0; i < gouwuchegoods.size(); ++i)
        if (gouwuchegoods[i].orderid == orderId) return static_cast<int>(i);
    return -1;
}

eng::EditBox* GouWuChe::quantityBox(int index) const {
    eng::Node* rowNode = row(index);
    // An index of -1 passes through row as null, so the plus and minus handlers can use the result
    // of lineOfButton directly and test only the box.
    return rowNode ? dynamic_cast<eng::EditBox*>(rowNode->childByTag(kQuantityBoxTag).get()) : nullptr;
}

void GouWuChe::setMark(int index, bool on) {
    eng::Node* rowNode = row(index);
    eng::Node* menu = rowNode ? rowNode->childByTag(kRowMenuTag).get() : nullptr;
    eng::Node* button = menu ? menu->childByTag(kSelectTag).get() : nullptr;
    if (button) {
        // Removing first keeps a single mark when the line was already selected.
        button->removeChildByTag(kMarkTag);
        if (on) button->addChild(PublicClass::CreSpriteOrEmpty("res/newnew/quan.png", 0.5f, 0.5f, 47, 98), 1, kMarkTag);
    }
    // The flag is set even when no row was found, but without a bounds check: the index must lie
    // within m_selectFlags.
    m_selectFlags[index] = on ? 1 : 0;
}

void GouWuChe::setQuantityText(eng::EditBox* box, int num) {
    const std::string text = PublicClass::IntToString(num);
    // Text and placeholder change together, so a box emptied by the user shows the current
    // quantity and not an earlier one.
    box->setText(text);
    box->setPlaceholder(text);
}

void GouWuChe::ComputeMoney() {
    double total = 0.0;
    long long count = 0;
    for (size_t i = 0; i < gouwuchegoods.size() && i < m_selectFlags.size(); ++i) {
        if (m_selectFlags[i] != 1) continue;
        const Veg& line = gouwuchegoods[i];
        // Selected lines of 3 at 12.5 and 1 at 8 give a total of 45.5 and a count of 4. Quantity
        // and price are bounded again here because the stored numbers can come from taps and
        // typing.
        total += static_cast<double>(OrdersKit::BoundedQuantity(line.num)) * OrdersKit::BoundedMoney(line.price);
        count += OrdersKit::BoundedQuantity(line.num);
    }
    m_totalLabel->setText(OrdersKit::Money(total));
    m_countLabel->setText(PublicClass::IntToString(OrdersKit::BoundedQuantity(count)) + "件");
}

void GouWuChe::selectedOneCaipin(eng::Node* sender) {
    const int i = lineOfButton(sender);
    if (i < 0) return;
    if (m_selectFlags[i] == 1) {
        setMark(i, false);
    } else {
        setMark(i, true);
        // The line just tapped wins: selected lines of other merchants are unmarked. The flag
        // delays the message until after the loop, so it appears once however many lines were
        // cleared.
        bool cleared = false;
        for (size_t j = 0; j < gouwuchegoods.size(); ++j) {
            if (m_selectFlags[j] == 1 && gouwuchegoods[j].shopid != gouwuchegoods[i].shopid) {
                setMark(static_cast<int>(j), false);
                cleared = true;
            }
        }
        if (cleared) eng::msgbox::show(kOneMerchantText, "");
    }
    ComputeMoney();
}

void GouWuChe::ClickQuanxuan(eng::Node*) {
    for (size_t i = 0; i < m_selectFlags.size(); ++i)
        if (m_selectFlags[i] == 0) setMark(static_cast<int>(i), true);
    ComputeMoney();
}

void GouWuChe::JianTheNum(eng::Node* sender) {
    // A touch that scrolled the list must not change a quantity; onScroll keeps this flag.
    if (m_isTouchMoved) return;
    const int i = lineOfButton(sender);
    eng::EditBox* box = quantityBox(i);
    if (!box) return;
    int num = ReadQuantity(box->text());
    // At 1, or with no readable digits, the quantity is not lowered; the user is asked whether to
    // delete the line.
    if (num <= 1) {
        m_deleteIndex = i;
        // The id is what the delete request will send, so it still names the right line if the
        // indexes change while the dialog is open.
        m_deleteOrderId = gouwuchegoods[i].orderid;
        PublicClass::CloseTanKuang(this, m_deleteDialog);
        m_deleteDialog = PublicClass::ShowTanKuang(
            this, PublicClass::CreTanKuang("", kDeleteText, &GouWuChe::DoNothing, &GouWuChe::DeleteOneShangpin, this,
                                           this, ""));
        return;
    }
    if (num == 10) moveBy(box, kTwoDigitShift);
    num -= 1;
    setQuantityText(box, num);
    gouwuchegoods[i].num = num;
    ComputeMoneyAndCount(i);
}

void GouWuChe::AddTheNum(eng::Node* sender) {
    if (m_isTouchMoved) return;
    const int i = lineOfButton(sender);
    eng::EditBox* box = quantityBox(i);
    if (!box) return;
    int num = ReadQuantity(box->text());
    if (num == 9) moveBy(box, -kTwoDigitShift);
    // Comparing before adding caps 199 and above at 200, and avoids adding 1 to the INT_MAX that
    // ReadQuantity can return.
    num = num >= kMaxQuantity - 1 ? kMaxQuantity : num + 1;
    setQuantityText(box, num);
    gouwuchegoods[i].num = num;
    ComputeMoneyAndCount(i);
}

void GouWuChe::DeleteOneShangpin(eng::Node*) {
    // The dialog goes away before the checks, so it closes even when the line no longer exists.
    PublicClass::CloseTanKuang(this, m_deleteDialog);
    m_deleteDialog = nullptr;
    // The dialog acts on the line it was opened for, and only while the
    // cart still holds it (a reload may have moved or dropped it).
    if (m_deleteIndex < 0 || lineWithId(m_deleteOrderId) < 0) return;
    OrdersKit::Observe(this, kDeleteTag, &GouWuChe::DeleteBack);
    // Quantity 0 asks for the deletion. The local line stays until DeleteBack receives "1" and
    // reloads the cart.
    HttpConnect::sharedHttpConnectUtil()->httpconnect(1, kScript, QuantityBody(m_deleteOrderId, 0), kDeleteTag, this);
}

void GouWuChe::DoNothing(eng::Node*) {
    PublicClass::CloseTanKuang(this, m_deleteDialog);
    m_deleteDialog = nullptr;
}

void GouWuChe::ClickJiesuan(eng::Node*) {
    // Rebuilt at every tap, so lines from a checkout that was refused earlier are not sent again.
    selectedgoods.clear();
    for (size_t i = 0; i < gouwuchegoods.size() && i < m_selectFlags.size(); ++i)
        if (m_selectFlags[i] == 1) selectedgoods.push_back(gouwuchegoods[i]);
    if (selectedgoods.empty()) return;
    OrdersKit::Observe(this, kCheckoutTag, &GouWuChe::ClickJiesuanCallBack);
    HttpConnect::sharedHttpConnectUtil()->httpconnect(1, kScript, CheckoutBody(selectedgoods), kCheckoutTag, this);
}

// ---- Delegates ----------------------------------------------------------------------------------

void GouWuChe::onScroll(eng::ScrollView* view) { m_isTouchMoved = view && view->isTouchMoved(); }

void GouWuChe::editingBegan(eng::EditBox* box) {
    m_editBox = eng::weakOf(box);
    m_editing = false;
    m_editOrderId.clear();
    eng::Node* rowNode = box ? box->parent() : nullptr;
    // The box is a direct child of the row, unlike the buttons, which sit one level deeper in the
    // row menu.
    const int i = rowNode ? rowNode->tag() - kRowTagBase : -1;
    if (rowNode && row(i) == rowNode) {
        m_editing = true;
        // The line id is remembered, not the index, so that editingEnded can tell whether the row
        // still shows the same line.
        m_editOrderId = gouwuchegoods[i].orderid;
    }
}

void GouWuChe::editingEnded(eng::EditBox* box) {
    // Only the box whose editing began may finish it. The weak reference gives null if that box
    // has been destroyed, and then nothing matches.
    if (!box || !m_editing || m_editBox.lock().get() != box) return;
    eng::Node* rowNode = box->parent();
    const int t = rowNode ? rowNode->tag() : -1;
    const int i = t - kRowTagBase;
    // The row must still be in the list and show the line editing began on.
    if (!rowNode || row(i) != rowNode || gouwuchegoods[i].orderid != m_editOrderId) return;
    // Cleared at once, so a second end for the same edit changes nothing.
    m_editing = false;

    // The old number is needed to see whether the digit count changed: 5 to 12 moves the box left,
    // 12 to 5 moves it back, and 12 to 30 leaves it.
    const int old = gouwuchegoods[i].num;
    int typed = ReadQuantity(box->text());
    if (typed >= 10 && old <= 9) moveBy(box, -kTwoDigitShift);
    if (typed <= 9 && old >= 10) moveBy(box, kTwoDigitShift);
    if (typed > kMaxQuantity - 1) {
        // The text is written out as a literal, so a change to kMaxQuantity has to be repeated
        // here.
        box->setText("200");
        typed = kMaxQuantity;
    }
    gouwuchegoods[i].num = typed;
    ComputeMoneyAndCount(i);
}
