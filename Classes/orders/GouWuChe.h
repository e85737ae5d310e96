#pragma once
// The cart: the signed-in buyer's cart lines as the service keeps them, one
// row per line under a header per merchant, with selection, quantities,
// delete, the totals of the selected lines and the start of a checkout.
//
// Opened by GouWuChe::scene(); the back button only pops it. A checkout it
// starts posts "AfterJiesuan" when it closes, and the cart loads again.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ScrollView.h"
#include "shell/Veg.h"
#include "engine/net/HttpClient.h"

// The lines of the last cart reply, in reply order; line i is row 10 + i.
extern std::vector<Veg> gouwuchegoods;

class GouWuChe : public eng::Layer, public eng::ScrollViewDelegate, public eng::EditBoxDelegate {
public:
    // Tags the handlers find things by.
    static constexpr int kTitleTag = 1;
    static constexpr int kListTag = 20;        // the list, or the empty text
    static constexpr int kBottomBarTag = 30;
    static constexpr int kQuanxuanTag = 11;    // bottom-bar items
    static constexpr int kHejiTag = 12;
    static constexpr int kJiesuanTag = 13;
    static constexpr int kRowTagBase = 10;     // row of line i: 10 + i
    static constexpr int kRowMenuTag = 5;
    static constexpr int kSelectTag = 10;      // row-menu items
    static constexpr int kMinusTag = 11;
    static constexpr int kPlusTag = 12;
    static constexpr int kMarkTag = 101;       // on the selection button
    static constexpr int kQuantityBoxTag = 3;
    static constexpr int kItemHeight = 211;
    static constexpr int kHeaderHeight = 59;
    static constexpr int kBottomHeight = 89;
    // The highest quantity a line can have.
    static constexpr int kMaxQuantity = 200;

    static constexpr const char* kEmptyText = "购物车内暂无商品";
    static constexpr const char* kOneMerchantText = "每次结算只能选择一家商户";
    static constexpr const char* kDeleteText = "确定要删除该商品吗？";

    static std::shared_ptr<eng::Scene> scene();
    static std::shared_ptr<GouWuChe> create();
    bool init() override;
    ~GouWuChe() override;

    // ---- Replies and requests (plain functions) -------------------------------
    // One cart line: fields by '*' (picture, name, price, -, quantity, dish
    // id, line id, merchant name, merchant id); missing fields read "" or 0.
    static Veg ParseLine(const std::string& line);
    // A whole cart reply, lines by '|'; the empty reply is an empty cart.
    static std::vector<Veg> ParseCart(const std::string& reply);
    // The list's content height: 211 per line, 59 per merchant header, 100.
    static int ContentHeight(const std::vector<Veg>& lines);
    // Bodies of the cart (type 8), quantity (type 13) and checkout-start
    // (type 15, line ids joined by '|') requests.
    static std::string CartBody();
    static std::string QuantityBody(const std::string& orderId, int num);
    static std::string CheckoutBody(const std::vector<Veg>& lines);
    // A quantity box's text as a quantity: its leading ASCII digits (0 when
    // there are none, so "-5" reads 0), at most INT_MAX.
    static int ReadQuantity(const std::string& text);
    // The message a checkout-start reply gives instead of opening the
    // checkout; "" when the reply is a hand-over text.
    static std::string CheckoutStartMessage(const std::string& reply);

    // ---- The screen --------------------------------------------------------------
    eng::Node* CreateTopInfo();
    void CreateBottomInfo();
    void doinit(const std::string& reply);
    void initscene();
    eng::NodePtr CreateOneItem(const Veg& line, int x, int y, int tag);
    // The list's view in the window: between the top bar and the bottom bar.
    eng::Rect listView() const;
    void onHttpRequestCompleted(eng::HttpClient* client, const eng::HttpResponsePtr& response);
    void menuCloseCallback(eng::Node* sender);

    void selectedOneCaipin(eng::Node* sender);
    void ClickQuanxuan(eng::Node* sender);
    void ComputeMoney();
    void JianTheNum(eng::Node* sender);
    void AddTheNum(eng::Node* sender);
    void ComputeMoneyAndCount(int index);
    void ComputeMoneyAndCountBack(const std::string& reply);
    void DeleteOneShangpin(eng::Node* sender);
    void DeleteBack(const std::string& reply);
    void DoNothing(eng::Node* sender);

    void ClickJiesuan(eng::Node* sender);
    void ClickJiesuanCallBack(const std::string& reply);
    void AfterJiesuan(const std::string& payload);

    // Scroll-view and edit-box delegate.
    void onScroll(eng::ScrollView* view) override;
    void editingBegan(eng::EditBox* box) override;
    void editingEnded(eng::EditBox* box) override;

    // State tests and the runner read.
    const std::vector<int>& selectFlags() const { return m_selectFlags; }
    eng::Label* totalLabel() const { return m_totalLabel.get(); }
    eng::Label* countLabel() const { return m_countLabel.get(); }
    eng::ScrollView* scrollView() const { return m_scrollView.get(); }
    // The list's row of line i, or null.
    eng::Node* row(int index) const;
    eng::Node* deleteDialog() const { return m_deleteDialog.get(); }

private:
    void sendCartRequest();
    // Line index of the row holding a row-menu button; -1 when none.
    int lineOfButton(eng::Node* sender) const;
    // Index of the line with this line id in gouwuchegoods, or -1.
    static int lineWithId(const std::string& orderId);
    void setMark(int index, bool on);
    void setQuantityText(eng::EditBox* box, int num);
    eng::EditBox* quantityBox(int index) const;

    int m_topHeight = 0;
    int m_itemHeight = kItemHeight;
    int m_bottomHeight = kBottomHeight;
    eng::Size m_winSize;
    bool m_isTouchMoved = false;
    std::vector<int> m_selectFlags;
    eng::LabelPtr m_totalLabel;
    eng::LabelPtr m_countLabel;
    std::vector<std::string> m_keptOrderIds;
    eng::ScrollViewPtr m_scrollView;
    int m_deleteIndex = -1;
    // The line id the delete dialog was opened for, and the dialog.
    std::string m_deleteOrderId;
    eng::NodePtr m_deleteDialog;
    // The box being edited and the line id it showed when editing began.
    std::weak_ptr<eng::Object> m_editBox;
    bool m_editing = false;
    std::string m_editOrderId;
};
