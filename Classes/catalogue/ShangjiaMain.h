#pragma once
// A merchant's page: the top bar (back, cart), the header with the banner,
// name, rating, sales, distance, hours, delivery terms and the favourite
// heart, then the category bar, the sort bar and the merchant's dishes in
// the paged dish grid.
//
// Made with a merchant id, it sends only the merchant request (type 1004);
// its reply builds the header, the bars and asks for the first page of
// dishes (type 1002). The heart toggles the favourite (type 16) for a
// signed-in user and offers login otherwise.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Node.h"
#include "engine/ui/ScrollView.h"
#include "catalogue/LoginGate.h"
#include "shell/DishGrid.h"
#include "shell/SortBarRule.h"
#include "shell/AppStyle.h"

class ShangjiaMain : public eng::Layer, public eng::ScrollViewDelegate {
public:
    // Screen children.
    static constexpr int kTopBarTag = 11;
    static constexpr int kHeaderTag = 90;
    static constexpr int kCategoryBarTag = 12;
    static constexpr int kSortBarTag = 13;
    // Header children: its shade picture and the banner.
    static constexpr int kHeaderShadeTag = 90;
    static constexpr int kBannerTag = 1;
    // The favourite area's heart.
    static constexpr int kHeartTag = 1;
    // The banner's picture request.
    static constexpr int kBannerPictureTag = 9999;

    static constexpr int kTopBarHeight = style::kTopBarHeight;
    static constexpr int kHeaderHeight = 315;
    static constexpr int kCategoryBarHeight = 68;
    static constexpr int kSortBarHeight = 84;
    static constexpr int kCellHeight = 429;
    static constexpr const char* kEmptyText = "无此类菜品";

    static constexpr const char* kFilledHeart = "res/shangjia/shoucang.png";
    static constexpr const char* kEmptyHeart = "res/shangjia/notshoucang.png";

    ~ShangjiaMain() override;
    static std::shared_ptr<eng::Scene> scene(const std::string& shopId);
    static std::shared_ptr<ShangjiaMain> create(const std::string& shopId);
    using eng::Layer::init;  // the plain one stays reachable
    virtual bool init(const std::string& shopId);

    // Replies.
    void GetShangjiaInfo(const std::string& reply);
    // The dish grid.
    void LoadInfoCallBack(const eng::ObjectPtr& reply);
    void ClickCheckMore(eng::Node* sender);
    void CheckMoreCallBack(const eng::ObjectPtr& reply);
    void SelectOneCaipin(eng::Node* sender);
    // Adding a dish to the cart and its login gate.
    void AddGouwuche(eng::Node* sender);
    void AddGouwucheCallBack(const eng::ObjectPtr& reply);
    void ClickGotoLogin(eng::Node* sender);
    void AfterLogin(const eng::ObjectPtr& value);
    void AddShouCang(const std::string& reply);
    // The favourite and its login gate.
    void doshoucang(eng::Node* sender);
    void ClickGotoLogin2(eng::Node* sender);
    void AfterLogin2(const eng::ObjectPtr& value);
    // The bars.
    void ChangeLabel(eng::Node* sender);
    void ChangeSort(eng::Node* sender);
    // Top bar.
    void ClickGouwuche(eng::Node* sender);
    void menuCloseCallback(eng::Node* sender);
    // The cancel of both login dialogs.
    void DoNothing(eng::Node* sender);
    // Pictures: the banner (tag 9999) and the dish cards.
    void onHttpRequestCompleted(eng::HttpClient* client, const eng::HttpResponsePtr& response);

    void onScroll(eng::ScrollView* view) override;
    void onZoom(eng::ScrollView* view) override;

    // State, for the screen's tests.
    int topHeight() const { return m_topHeight; }
    int shucaitype() const { return m_shucaitype; }
    int paixu() const { return m_sort.m_sortIndex; }
    int asc() const { return m_sort.m_ascending; }
    const DishGrid& list() const { return m_list; }
    // The dish list request of page `page`.
    std::string listBody(int page) const;
    eng::Node* header() const { return m_header.get(); }
    eng::MenuItem* favButton() const { return m_favButton.get(); }
    eng::MenuItem* cartButton() const { return m_cartButton.get(); }

private:
    void buildTopBar();
    void buildHeader();
    // The header's rows from the merchant reply's fields.
    void fillHeader(const std::vector<std::string>& f);
    // Shows the picture as the banner; false without one.
    bool showBanner(const eng::TexturePtr& picture);
    void setHeart(bool filled);
    void setupList();
    void buildBars();
    void sendToggle();
    void requestFirstPage();

    int m_topHeight = 0;
    std::string m_shopId;
    std::string m_shopInfo;
    std::vector<std::string> m_categories{"全部", "荤菜", "素菜", "汤羹", "凉菜", "套餐"};
    std::vector<std::string> m_sortNames{"综合", "销量", "评价", "价格"};
    eng::Size m_winSize;
    std::shared_ptr<eng::MenuItem> m_cartButton;
    std::shared_ptr<eng::MenuItem> m_favButton;
    int m_shucaitype = 0;
    // The marked sort tab ("paixu") and its direction ("asc").
    SortBarRule m_sort;
    eng::NodePtr m_header;
    // The dish grid with its state (page index, joined replies, drag flag, view).
    DishGrid m_list;
    std::string m_pendingId;
    // The login dialog of adding a dish and of the favourite.
    LoginGate m_gate;
    // A favourite toggle is on its way: further taps wait for its answer.
    bool m_togglePending = false;
    // The banner path ([9] of the merchant reply) while its download was asked for.
    std::string m_bannerPath;
};
