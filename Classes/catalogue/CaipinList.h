#pragma once
// The dishes of one category near the current position: a category bar and
// a sort bar under the top bar, then the paged dish grid (type 1002). A
// card's picture opens the dish page, its merchant line the merchant's page,
// its cart icon adds the dish; adding and the top bar's cart button need a
// signed-in user, else the login gate offers to sign in and repeats the
// action after a successful login.
#include <memory>
#include <string>

#include "engine/net/HttpRequest.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Node.h"
#include "engine/ui/ScrollView.h"
#include "catalogue/LoginGate.h"
#include "shell/DishGrid.h"
#include "shell/SortBarRule.h"

class CaipinList : public eng::Layer, public eng::ScrollViewDelegate {
public:
    static constexpr int kTopBarTag = 11;
    static constexpr int kCategoryBarTag = 12;
    static constexpr int kSortBarTag = 13;
    static constexpr int kTopHeight = 351;  // top bar 116, category bar 151, sort bar 84
    static constexpr int kCellHeight = 501;
    static constexpr const char* kTitle = "菜品分类";
    static constexpr const char* kEmptyText = "暂无此类商品";

    // Category 0 荤菜, 1 素菜, 2 汤羹, 3 凉菜, 4 套餐.
    static std::shared_ptr<eng::Scene> scene(int category);
    static std::shared_ptr<CaipinList> create(int category);
    using eng::Layer::init;
    bool init(int category);
    ~CaipinList() override;

    // The list request's body for a page, with the screen's category and sort.
    std::string listBody(int page) const;

    // Replies.
    void LoadInfoCallBack(const eng::ObjectPtr& reply);
    void CheckMoreCallBack(const eng::ObjectPtr& reply);
    void AddGouwucheCallBack(const eng::ObjectPtr& reply);
    void AfterLogin(const eng::ObjectPtr& value);
    void onHttpRequestCompleted(eng::HttpClient* client, const eng::HttpResponsePtr& response);

    // Taps.
    void ClickCheckMore(eng::Node* sender);
    void ChangeLabel(eng::Node* tab);
    void ChangeSort(eng::Node* tab);
    void SelectOneCaipin(eng::Node* sender);
    void ClickOneShangjia(eng::Node* sender);
    void AddGouwuche(eng::Node* sender);
    void ClickGouwuche(eng::Node* sender);
    void ClickGotoLogin(eng::Node* sender);
    void DoNothing(eng::Node* sender);
    void menuCloseCallback(eng::Node* sender);

    void onScroll(eng::ScrollView* view) override;

    DishGrid& list() { return m_list; }
    int category() const { return m_category; }
    const SortBarRule& sort() const { return m_sort; }
    const std::string& pendingId() const { return m_pendingId; }
    eng::MenuItem* cartButton() const { return m_cartButton.get(); }

private:
    void sendFirstPage();
    void addToCart();

    int m_category = 0;
    SortBarRule m_sort;
    DishGrid m_list;
    std::string m_pendingId;  // the dish its cart icon was tapped on last
    eng::MenuItemPtr m_cartButton;
    LoginGate m_gate;
};
