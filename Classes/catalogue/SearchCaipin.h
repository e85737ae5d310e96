#pragma once
// The search results: dishes (mode 1) or merchants (mode 0) near the current
// position matching a keyword, as the paged dish grid or the paged merchant
// column under a sort bar. Its top bar searches again: a mode switch with its
// popup, the keyword's edit box, the search button, back and the cart.
#include <memory>
#include <string>

#include "engine/net/HttpRequest.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Node.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ScrollView.h"
#include "catalogue/LoginGate.h"
#include "catalogue/SearchBar.h"
#include "shell/DishGrid.h"
#include "shell/MerchantColumn.h"
#include "shell/SortBarRule.h"

class SearchCaipin : public eng::Layer, public eng::ScrollViewDelegate, public eng::EditBoxDelegate {
public:
    static constexpr int kTopBarTag = 11;
    static constexpr int kTopContentTag = 1;
    static constexpr int kSortBarTag = 13;
    static constexpr int kTopHeight = 200;  // top bar 116, sort bar 84
    static constexpr int kDishes = SearchBar::kDishes;
    static constexpr int kMerchants = SearchBar::kMerchants;

    static std::shared_ptr<eng::Scene> scene(int mode, std::string keyword);
    static std::shared_ptr<SearchCaipin> create(int mode, const std::string& keyword);
    using eng::Layer::init;
    bool init(int mode, const std::string& keyword);
    ~SearchCaipin() override;

    // The list request of the mode for a page; `withPage` false leaves the
    // merchant request without its page index (a dish request always has it).
    std::string listBody(int mode, int page, bool withPage) const;

    eng::NodePtr CreateTopInfo();

    // Replies.
    void LoadInfoCallBack(const eng::ObjectPtr& reply);
    void CheckMoreCallBack(const eng::ObjectPtr& reply);
    void AddGouwucheCallBack(const eng::ObjectPtr& reply);
    void AfterLogin(const eng::ObjectPtr& value);
    void onHttpRequestCompleted(eng::HttpClient* client, const eng::HttpResponsePtr& response);

    // Taps.
    void ChangeSearchLeibieCallBack(eng::Node* sender);
    void ChooseOtherType(eng::Node* sender);
    void DoSearch(eng::Node* sender);
    void ChangeSort(eng::Node* tab);
    void ClickGouwuche(eng::Node* sender);
    void ClickCheckMore(eng::Node* sender);
    void SelectOneCaipin(eng::Node* sender);
    void SelectOneShangjia(eng::Node* sender);
    void AddGouwuche(eng::Node* sender);
    void ClickGotoLogin(eng::Node* sender);
    void DoNothing(eng::Node* sender);
    void menuCloseCallback(eng::Node* sender);

    void onScroll(eng::ScrollView* view) override;

    int mode() const { return m_mode; }
    int listMode() const { return m_listMode; }
    const std::string& keyword() const { return m_keyword; }
    bool popupOpen() const { return m_popupOpen; }
    eng::Node* topContent() const;
    PagedList& list() { return m_listMode == kDishes ? static_cast<PagedList&>(m_dishes) : m_merchants; }
    eng::EditBox* editBox() const { return m_editBox.get(); }
    eng::MenuItem* cartButton() const { return m_cartButton.get(); }
    eng::Node* selector() const { return m_selector.get(); }

private:
    void sendFirstPage(bool withPage);
    void addToCart();

    int m_mode = kDishes;
    int m_listMode = kDishes;  // the mode of the list on screen (or asked for)
    std::string m_keyword;
    SortBarRule m_sort;
    DishGrid m_dishes;
    MerchantColumn m_merchants;
    std::string m_pendingId;
    bool m_popupOpen = false;
    eng::MenuItemPtr m_selector;
    eng::EditBoxPtr m_editBox;
    eng::MenuItemPtr m_cartButton;
    LoginGate m_gate;
};
