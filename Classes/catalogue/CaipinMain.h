#pragma once
// The dish page: everything the service knows about one dish or set meal,
// loaded by one request (type 1006) and built once when it arrives. A pager
// of up to three pictures with its dots, name, price and sales, the delivery
// guarantee, the rating with its review chips, the feature text (expandable),
// then the ingredients and the cooking steps of a dish or the dishes of a set
// meal, and the shop. The bottom bar opens the shop and the cart and adds the
// dish to the cart, behind the login gate while nobody is signed in.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/LoginGate.h"
#include "engine/net/HttpRequest.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Node.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "shell/AppStyle.h"

class CaipinMain : public eng::Layer, public eng::ScrollViewDelegate {
public:
    static constexpr int kBackgroundTag = 100;
    static constexpr int kTopBarTag = 11;
    static constexpr int kTitleTag = 1;
    static constexpr int kScrollViewTag = 20;
    static constexpr int kBottomBarTag = 80;
    // Sections in the content, top down.
    static constexpr int kPagerTag = 11;
    static constexpr int kInfoTag = 12;
    static constexpr int kGuaranteeTag = 13;
    static constexpr int kRatingTag = 14;
    static constexpr int kFeatureTag = 15;
    static constexpr int kIngredientsTag = 16;  // or the set meal's dishes
    static constexpr int kStepsTag = 17;
    static constexpr int kShopTag = 18;
    // Page dots (5001 + page) and the current page's mark on one of them.
    static constexpr int kDotTagBase = 5001;
    static constexpr int kMarkTag = 5000;
    // In the feature section: the short text, the full text, the expand menu,
    // and the expand and collapse items.
    static constexpr int kShortTextTag = 11;
    static constexpr int kFullTextTag = 13;
    static constexpr int kExpandMenuTag = 10;
    static constexpr int kExpandItemTag = 111;
    static constexpr int kCollapseItemTag = 222;
    // The white list layer of the ingredients, the set meal's row menu and its rows.
    static constexpr int kListLayerTag = 13;
    static constexpr int kRowMenuTag = 11;
    static constexpr int kRowTagBase = 1000;
    // Picture requests: 5000 + pager page, 1000 + set-meal row.
    static constexpr int kPagePictureBase = 5000;
    static constexpr int kRowPictureBase = 1000;

    static constexpr int kTopHeight = style::kTopBarHeight;
    static constexpr int kPagerHeight = 752;
    static constexpr int kBottomHeight = 88;

    static std::shared_ptr<eng::Scene> scene(const std::string& dishId);
    static std::shared_ptr<CaipinMain> create(const std::string& dishId);
    using eng::Layer::init;
    bool init(const std::string& dishId);
    ~CaipinMain() override;

    // Builders.
    void CreateBottomInfo();
    eng::MenuItemPtr CreBaohancaipin(const std::string& row, int x, int y, int pictureTag);
    eng::NodePtr CrePinglun(const std::string& chip, float anchorX, float anchorY, int x, int y);

    // Replies and events.
    void LoadInfoCallBack(const eng::ObjectPtr& reply);
    void AddGouwucheCallBack(const eng::ObjectPtr& reply);
    void AfterLogin(const eng::ObjectPtr& value);
    void onHttpRequestCompleted(eng::HttpClient* client, const eng::HttpResponsePtr& response);
    void pageViewEvent(eng::PageView* sender, eng::PageEvent event);
    void page_activity(eng::Widget* sender, eng::TouchEventType type);

    // Taps.
    void ClickCheckAll(eng::Node* sender);
    void ClickOneCaipin(eng::Node* sender);
    void JinruShanghu(eng::Node* sender);
    void ClickGouwuche(eng::Node* sender);
    void AddGouwuche(eng::Node* sender);
    void ClickGotoLogin(eng::Node* sender);
    void DoNothing(eng::Node* sender);
    void menuCloseCallback(eng::Node* sender);

    void onScroll(eng::ScrollView* view) override;

    // State the tests read.
    bool isSetMeal() const { return m_isTaocan == 1; }
    const std::string& shopId() const { return m_shopId; }
    int featureHeight() const { return m_featureHeight; }
    int pendingAction() const { return m_pendingAction; }
    eng::ScrollView* scrollView() const { return m_scrollView.get(); }
    eng::Node* container() const;
    eng::PageView* pageView() const { return m_pageView.get(); }
    eng::MenuItem* cartButton() const { return m_cartButton.get(); }
    const std::vector<std::string>& pictures() const { return m_pictures; }
    const std::vector<std::string>& rows() const { return m_rows; }

private:
    // Section `tag` with its background picture, placed below the sections
    // so far; `height` is the room it takes.
    eng::Node* addSection(int tag, const std::string& picture, int height);
    // More room below the section `tag` (sections 11 up to it and the dots move).
    void grow(int tag, int by);
    // Moves sections 11 to `lastTag` and the page dots up by dy.
    void moveSections(int lastTag, int dy);
    void buildPager(const std::vector<std::string>& f);
    void buildInfo(const std::vector<std::string>& f);
    void buildGuarantee();
    void buildRating(const std::vector<std::string>& f);
    void buildFeature(const std::vector<std::string>& f);
    void buildIngredients(const std::vector<std::string>& f);
    void buildSteps(const std::vector<std::string>& f);
    void buildSetMeal(const std::vector<std::string>& f);
    void buildShop(const std::vector<std::string>& f);
    void addToCart();
    // Runs `run` now, or after a sign-in through the gate (`action` is its
    // kind: 0 add this dish, 1 open the cart).
    void gate(int action, std::function<void()> run);
    // Where the page's menus take touches: the visible list between the bars.
    eng::Rect listClip() const;

    std::string m_dishId;
    eng::Size m_winSize;
    int m_topHeight = 0;
    int m_pagerHeight = kPagerHeight;
    int m_bottomHeight = kBottomHeight;
    int m_isTaocan = 1;
    bool m_isMoving = false;
    eng::ScrollViewPtr m_scrollView;
    std::shared_ptr<eng::PageView> m_pageView;
    eng::MenuItemPtr m_cartButton;
    int m_featureHeight = 0;
    int m_pendingAction = -1;  // 0 add this dish, 1 open the cart
    std::string m_shopId;
    std::vector<std::string> m_pictures;
    std::vector<std::string> m_rows;
    // Building: the content, its height and the height used so far.
    eng::NodePtr m_container;
    int m_height = 0;
    int m_used = 0;
    LoginGate m_gate;
};
