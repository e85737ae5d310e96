#pragma once
// The order list "我的订单": a buyer's orders under four state tabs (mode 1)
// or a shop's orders under three (mode 2). Each tab asks the service for the
// orders in that state (type 25 or 251 on "APP_ZEL.aspx", OrderState = the
// tab) and shows one block per order: a header (order id, receiver, "删除"
// on the first tab), a row per dish and a footer with the actions the
// order's state allows (pay again, confirm receipt, review; ship, refuse).
// Every reply rebuilds the whole list. The back button pops the list and
// posts "AfterCheckOrder".
//
// The list reply: entries (one per ordered dish, the dishes of one order
// next to each other) separated by "├1┤", fields by "├0┤":
//   0 order id, 1 state, 2 logistics, 3 waybill, 4 picture path, 5 name,
//   6 unit price, 7 unused, 8 quantity, 9 dish id, 10 shop id, 11 shop name,
//   12 receiver "name:phone:address" (9 to 12 only in entries of 13 fields).
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/net/HttpClient.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "shell/AppStyle.h"
#include "shell/Veg.h"

class MyOrder : public eng::Layer, public eng::ScrollViewDelegate {
public:
    static constexpr int kBuyerMode = 1;
    static constexpr int kMerchantMode = 2;

    // Children of the screen.
    static constexpr int kTopBarTag = 11;
    static constexpr int kTabBarTag = 12;
    static constexpr int kListTag = 20;
    static constexpr int kEmptyTextTag = 110;
    // Children of the list's content: rows by line index, headers by the
    // index of the order's first line, footers by that of its last.
    static constexpr int kHeaderTagBase = 10000;
    static constexpr int kFooterTagBase = 20000;
    // A row's downloaded or cached picture.
    static constexpr int kRowPictureTag = 30;

    static constexpr int kTopBarHeight = style::kTopBarHeight;
    static constexpr int kTabBarHeight = 73;
    static constexpr int kRowHeight = 170;
    static constexpr int kRowGap = 2;
    static constexpr int kHeaderHeight = 186;
    static constexpr int kFooterHeight = 88;
    // Height counted per order: header, footer and 4 units left empty.
    static constexpr int kOrderHeight = 278;

    // Order states.
    static constexpr int kAwaitingPayment = -2;
    static constexpr int kPaid = 0;
    static constexpr int kShipped = 1;
    static constexpr int kReceived = 2;
    static constexpr int kRefused = 99;
    // The buyer's tab of finished orders.
    static constexpr int kFinishedTab = 3;

    static constexpr const char* kScript = "APP_ZEL.aspx";
    static constexpr const char* kEntrySeparator = "├1┤";
    static constexpr const char* kFieldSeparator = "├0┤";

    static std::shared_ptr<eng::Scene> scene(int tab, int mode);
    static std::shared_ptr<MyOrder> create(int tab, int mode);

    MyOrder();
    ~MyOrder() override;
    using eng::Layer::init;
    virtual bool init(int tab, int mode);

    // ---- Reading the list reply ------------------------------------------

    // One entry's line (fields split by "├0┤"; short entries read "" and 0).
    static Veg ParseEntry(const std::string& entry);
    // Every entry's line in reply order; none for the empty reply.
    static std::vector<Veg> ParseLines(const std::string& reply);
    // Orders: one at every change of order id from line to line, starting
    // from the empty id (so a first line without id starts none).
    static int CountOrders(const std::vector<Veg>& lines);
    // The list content's height: 172 per line and 278 per order.
    static int ContentHeight(const std::vector<Veg>& lines);
    // The header's two receiver lines, or none when the receiver text has
    // fewer than three ':'-parts.
    static std::vector<std::string> ReceiverLines(const std::string& receiver);
    // The footer's button texts for an order state, right to left.
    static std::vector<std::string> FooterButtons(int state, int mode);

    // ---- Request bodies ------------------------------------------------------

    static std::string ListBody(int mode, int tab);
    static std::string PayAgainBody(const std::string& orderId);
    static std::string ChangeStateBody(const std::string& orderId, int state);
    static std::string DeleteBody(const std::string& orderId);

    // ---- Handlers ------------------------------------------------------------

    // The white top bar with the title and the back button.
    eng::NodePtr CreateTopInfo();
    void ChangeLabel(eng::Node* sender);
    void LoadInfoCallBack(const std::string& reply);
    eng::NodePtr CreateOneItem(Veg line, int x, int y, int tag);
    void onHttpRequestCompleted(eng::HttpClient* client, const eng::HttpResponsePtr& response);

    void menuCloseCallback(eng::Node* sender);
    void DeleteOneOrder(eng::Node* sender);
    void NeedDelete(eng::Node* sender);
    void DoNothing(eng::Node* sender);
    void DeleteCallBack(const std::string& reply);
    void ClickGoto(eng::Node* sender);
    void ClickJiesuanCallBack(const std::string& reply);
    void QuerenShouhuo(const std::string& reply);
    void QufahuoCallBack(eng::Node* sender);
    void JujueCallBack(eng::Node* sender);
    void FahuoCallBack(const std::string& reply);
    void jjCallBack(const std::string& reply);
    void AfterJiesuan(const std::string& payload);
    void AfterPingjia(const std::string& payload);

    // ---- State, for tests ------------------------------------------------------

    int tab() const { return m_tab; }
    int mode() const { return m_mode; }
    const std::vector<Veg>& lines() const { return m_lines; }
    eng::ScrollView* list() const { return m_scrollView; }
    // The list's content, or nullptr while no list is shown.
    eng::Node* content() const;

private:
    void sendList();
    void observe(const std::string& name, void (MyOrder::*handler)(const std::string&));
    void send(const std::string& body, const std::string& tag);
    // A money or state action (pay again, confirm receipt, ship, refuse,
    // delete): sent only while no action of its kind is pending; its reply or
    // its failure frees the kind again.
    void sendAction(const std::string& body, const char* tag, void (MyOrder::*handler)(const std::string&));
    bool actionPending(const char* tag) const { return m_pendingActions.count(tag) != 0; }
    // The line of the order whose footer holds the tapped button; nullptr
    // for a footer tag outside the current lines.
    const Veg* footerLine(eng::Node* button) const;
    void markTab(int tab);
    void addHeader(eng::Node* content, size_t first, int y);
    void addFooter(eng::Node* content, size_t last, int y);
    void placeRowPicture(eng::Node* row, const eng::SpritePtr& picture);

    int m_topHeight = 0;
    int m_rowHeight = kRowHeight;
    std::vector<std::string> m_buyerTabs;
    std::vector<std::string> m_merchantTabs;
    eng::Size m_winSize;
    eng::Color4 m_white;
    eng::ScrollView* m_scrollView = nullptr;
    int m_tab = 0;
    int m_pageIndex = 0;
    int m_deleteIndex = 0;
    int m_mode = kBuyerMode;
    std::vector<Veg> m_lines;
    // The order the open delete dialog asks about, and the dialog.
    std::string m_deleteOrderId;
    eng::NodePtr m_dialog;
    // The kinds of action whose request is out (their reply names).
    std::set<std::string> m_pendingActions;
    // Set by the back button: the list closes once.
    bool m_closing = false;
};
