#pragma once
// The approved merchant's back office: one scrolling page built from the shop
// reply (type 1005): the header card (picture, name, open/close, balance and
// withdrawal), the order buttons with their badges, the settings panel and a
// row per dish with its list/unlist button. Every load reply rebuilds the
// whole page; the actions (ShanghuCenterActions.cpp) each send one request.
//
// Only one request of each action is out at a time: a tap while it is out
// does nothing; the reply, or the transport's failure, frees the action.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Texture.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ScrollView.h"

class ShanghuCenter : public eng::Layer, public eng::EditBoxDelegate, public eng::ScrollViewDelegate {
public:
    // Children of the screen.
    static constexpr int kScrollTag = 20;
    // Children of the content.
    static constexpr int kHeaderTag = 11;
    static constexpr int kOrderMenuTag = 12;
    static constexpr int kSettingsTag = 13;
    static constexpr int kFirstRowTag = 1000;
    // Order buttons in the order menu: to ship, in delivery, done.
    static constexpr int kToShipTag = 11;
    static constexpr int kInDeliveryTag = 12;
    static constexpr int kDoneTag = 13;
    static constexpr int kBadgeTag = 11;
    // Children of the header card.
    static constexpr int kBalanceTag = 90;
    static constexpr int kWithdrawBoxTag = 100;
    static constexpr int kOpenCloseTag = 12;
    static constexpr int kWithdrawTag = 11;
    static constexpr int kShopPictureTag = 80;
    // Children of the settings panel: the boxes and the modify buttons.
    static constexpr int kHoursFromTag = 101;
    static constexpr int kHoursToTag = 102;
    static constexpr int kMinimumTag = 103;
    static constexpr int kFeeTag = 104;
    static constexpr int kFreeTag = 105;
    static constexpr int kHoursButtonTag = 11;
    static constexpr int kMinimumButtonTag = 13;
    static constexpr int kFeeButtonTag = 14;
    static constexpr int kFreeButtonTag = 15;
    // A dish row's menu; its button is tagged with the row's index.
    static constexpr int kRowMenuTag = 88;
    // The shop picture's download.
    static constexpr int kShopPictureRequest = 9999;
    // Height of the page above the dish rows, and of a row.
    static constexpr int kUpperHeight = 977;
    static constexpr int kRowHeight = 100;

    static constexpr const char* kListPicture = "res/shanghumain/shangjia.png";
    static constexpr const char* kUnlistPicture = "res/shanghumain/xiajia.png";

    static std::shared_ptr<eng::Scene> scene(const std::string& userId);
    static std::shared_ptr<ShanghuCenter> create(const std::string& userId);
    ~ShanghuCenter() override;
    using eng::Layer::init;  // the plain one stays reachable
    virtual bool init(const std::string& userId);

    // Scroll-view delegate: keeps whether the current touch has moved.
    void onScroll(eng::ScrollView* view) override;

    eng::NodePtr CreateTopInfo();
    void menuCloseCallback(eng::Node* sender);
    void LoadInfoCallBack(const eng::ObjectPtr& reply);
    void onHttpRequestCompleted(eng::HttpClient* client, const eng::HttpResponsePtr& response);
    void ManageXiaJia(eng::Node* sender);
    void XiajiaCallBack(const eng::ObjectPtr& reply);

    // Shop actions.
    void clickSecondLabels(eng::Node* sender);
    void AfterCheckOrder(const eng::ObjectPtr& object);
    void ClickDaYang(eng::Node* sender);
    void DaYangCallBack(const eng::ObjectPtr& reply);
    void ClickTixian(eng::Node* sender);
    void TixianCallBack(const eng::ObjectPtr& reply);
    void ClickXiugai(eng::Node* sender);
    void XiugaiCallBack(const eng::ObjectPtr& reply);

    // Cents of a decimal text (the balance, a withdrawal), rounded; texts
    // beyond the type's range give its nearest end.
    static long long CentsOf(const std::string& text);

    // For tests and the runner.
    const std::vector<std::string>& dishes() const { return m_dishes; }
    long long balanceCents() const { return m_balanceCents; }
    eng::ScrollView* scrollView() const { return m_scrollView.get(); }
    eng::Node* content() const;
    eng::Node* headerCard() const;
    eng::Node* settingsPanel() const;
    eng::Node* dishRow(int index) const;

private:
    void sendLoad();
    void buildUpperPart(eng::Node* content, int H, const std::vector<std::string>& shop);
    void buildHeaderCard(eng::Node* card, const std::vector<std::string>& shop);
    void buildSettingsPanel(eng::Node* panel, const std::vector<std::string>& shop);
    void buildDishRow(eng::Node* content, int H, int index);
    void showShopPicture();
    // Places a decoded shop picture on the header card; false when the
    // bytes are no picture or there is no card.
    bool placeShopPicture(const eng::TexturePtr& picture);
    eng::NodePtr listButton(int index, bool onSale);
    eng::EditBox* settingsBox(int tag) const;
    eng::Rect clipRect() const;

    int m_topHeight = 0;
    std::string m_userId;
    eng::Size m_winSize;
    eng::Color4 m_topColor{255, 255, 255, 255};
    // The withdrawable balance in cents of reply field [2].
    long long m_balanceCents = 0;
    int m_xiugaiTag = 0;
    int m_xiajiaIndex = -1;
    std::string m_shopPic;
    std::vector<std::string> m_dishes;
    eng::ScrollViewPtr m_scrollView;
    bool m_touchMoved = false;
    eng::LabelPtr m_openCloseLabel;
    eng::LabelPtr m_shopNameLabel;

    // The dish whose list/unlist request is out; its reply changes the row
    // showing that dish now, wherever it is.
    std::string m_xiajiaDishId;
    bool m_xiajiaBusy = false;
    bool m_dayangBusy = false;
    bool m_tixianBusy = false;
    // One settings request at a time over the four modify buttons.
    bool m_xiugaiBusy = false;
};
