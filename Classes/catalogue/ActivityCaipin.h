#pragma once
// The dishes of one promotion ("活动"): the top bar (back, cart) over the
// paged dish grid of large dish cards. A card's picture opens the dish, its
// cart icon adds the dish, its merchant line opens the merchant's page. The
// cart button and adding to the cart both ask a signed-out user to log in.
#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Node.h"
#include "engine/ui/ScrollView.h"
#include "catalogue/LoginGate.h"
#include "shell/DishGrid.h"
#include "shell/AppStyle.h"

class ActivityCaipin : public eng::Layer, public eng::ScrollViewDelegate {
public:
    static constexpr int kBackgroundTag = 100;
    static constexpr int kTopBarTag = 11;
    static constexpr int kTopBarHeight = style::kTopBarHeight;
    static constexpr int kCellHeight = 501;
    static constexpr const char* kEmptyText = "暂无此类商品";

    ~ActivityCaipin() override;
    static std::shared_ptr<eng::Scene> scene(const std::string& activityId);
    static std::shared_ptr<ActivityCaipin> create(const std::string& activityId);
    using eng::Layer::init;  // the plain one stays reachable
    virtual bool init(const std::string& activityId);

    // The top bar: title, back button and cart button.
    eng::NodePtr CreateTopInfo();

    // The grid.
    void LoadInfoCallBack(const eng::ObjectPtr& reply);
    void ClickCheckMore(eng::Node* sender);
    void CheckMoreCallBack(const eng::ObjectPtr& reply);
    void SelectOneCaipin(eng::Node* sender);
    void ClickOneShangjia(eng::Node* sender);
    void onHttpRequestCompleted(eng::HttpClient* client, const eng::HttpResponsePtr& response);
    // Adding to the cart and the login gate.
    void AddGouwuche(eng::Node* sender);
    void AddGouwucheCallBack(const eng::ObjectPtr& reply);
    void ClickGotoLogin(eng::Node* sender);
    void AfterLogin(const eng::ObjectPtr& value);
    void DoNothing(eng::Node* sender);
    // Top bar.
    void ClickGouwuche(eng::Node* sender);
    void menuCloseCallback(eng::Node* sender);

    void onScroll(eng::ScrollView* view) override;
    void onZoom(eng::ScrollView* view) override;

    // The list request of page `page`.
    std::string listBody(int page) const;
    const DishGrid& list() const { return m_list; }
    eng::MenuItem* cartButton() const { return m_cartButton.get(); }

private:
    void addToCart();

    int m_topHeight = 0;
    eng::Size m_winSize;
    std::string m_activityId;
    std::string m_pendingId;
    std::shared_ptr<eng::MenuItem> m_cartButton;
    // The grid with its state (page index, joined replies, drag flag, view).
    DishGrid m_list;
    LoginGate m_gate;
};
