#pragma once
// The home screen, the root of the scene stack for the whole run: three tabs
// switched by the bottom bar (home feed, ordering, me), the top bar with the
// city, the current position, search and the cart, the loading spinner, the
// version check and the current position (location answer or picker).
//
// Its implementation is split by concern over several sources of the one
// class: MainScene.cpp the shell (this header's first group of handlers),
// the tab sources the feed, the ordering tab and the me tab. The tab
// sources build their layers on a first visit and switch to them with
// showTab(tab), which applies the one tab rule of the bottom bar.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/LoadingSpinner.h"
#include "shell/MerchantColumn.h"
#include "shell/ProgramValues.h"
#include "shell/MyNativeHelper.h"
#include "shell/SortBarRule.h"
#include "shell/Veg.h"
#include "engine/core/Geometry.h"
#include "engine/core/Object.h"
#include "engine/input/Touch.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Texture.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "shell/AppStyle.h"

class MainScene : public eng::Layer, public eng::ScrollViewDelegate, public eng::EditBoxDelegate {
public:
    // ---- Tags and z-orders ------------------------------------------------
    // The screen's tag in its scene (the request transport finds it by it).
    static constexpr int kScreenTag = style::kHomeScreenTag;
    // Tab layers: home (z 1), ordering and me (z 10, made on a first visit).
    static constexpr int kHomeLayerTag = 100;
    static constexpr int kHomeLayerZ = 1;
    static constexpr int kDiancaiLayerTag = 101;
    static constexpr int kMeLayerTag = 102;
    static constexpr int kTabLayerZ = 10;
    // The top bar in the home layer, and the top-info node in the bar.
    static constexpr int kTopBarTag = 11;
    static constexpr int kTopBarZ = 2;
    static constexpr int kTopBarHeight = style::kTopBarHeight;
    static constexpr int kTopInfoTag = 1;
    // Menus of the top-info node: the city button's and the position button's.
    static constexpr int kCityMenuTag = 99;
    static constexpr int kPositionMenuTag = 9;
    static constexpr int kTopButtonZ = 99;
    // The label inside the city and the position button.
    static constexpr int kButtonLabelTag = 11;
    // The bottom bar and its items (home, ordering, me); each item's
    // selected picture is its child 11.
    static constexpr int kBottomBarTag = 30;
    static constexpr int kBottomBarZ = 100;
    static constexpr int kShouyeItemTag = 11;
    static constexpr int kDiancaiItemTag = 12;
    static constexpr int kMeItemTag = 13;
    static constexpr int kSelectedPictureTag = 11;
    // The loading spinner (tag and z).
    static constexpr int kSpinnerTag = style::kHomeSpinnerTag;

    // The version this build is, in hundredths (101 is shown as 1.01).
    static constexpr int kBuiltInVersion = 100;
    // The position button's text while no position is known: 44 blanks.
    static const char* const kNoPositionText;
    // The position label shows at most this many characters, then "...".
    static constexpr size_t kPositionLabelUnits = 15;
    // The login gate's message.
    static constexpr const char* kLoginGateText = "您还没有登录，现在去登录？";

    static std::shared_ptr<eng::Scene> scene();
    static std::shared_ptr<MainScene> create();
    MainScene();
    ~MainScene() override;
    bool init() override;

    // ---- Handlers of the shell (MainScene.cpp) ------------------------------
    // Replies and results; the value is the boxed text.
    void getBanBen(const eng::ObjectPtr& reply);
    void AfterChangeDingWei(const eng::ObjectPtr& position);
    void AfterLogin(const eng::ObjectPtr& value);
    void AfterPopFromAddr(const eng::ObjectPtr& value);
    // The location answer, bound into MyNativeHelper::m_locationCallBack.
    void DealWithMap(std::string status, MyNativeHelper::Texts cities, MyNativeHelper::Texts addresses,
                     MyNativeHelper::Texts names, float first, float second);
    // Taps.
    void clickdownload(eng::Node* sender);
    void ChangePositionCallBack(eng::Node* sender);
    void gotoDingWei2(eng::Node* sender);
    void DoSearch(eng::Node* sender);
    void ClickGouwuche(eng::Node* sender);
    void clicklogin(eng::Node* sender);
    void DoNothing(eng::Node* sender);
    void ClickShouye(eng::Node* sender);
    void menuCloseCallback(eng::Node* sender);
    // Keys (every key is ignored).
    void onKeyReleased(eng::Key key);

    // Delegates: every scroll sets the drag flag; the rest do nothing.
    void onScroll(eng::ScrollView* view) override;
    void onZoom(eng::ScrollView* view) override;
    void editingBegan(eng::EditBox* box) override;
    void editingEnded(eng::EditBox* box) override;
    void textChanged(eng::EditBox* box, const std::string& text) override;
    void returnPressed(eng::EditBox* box) override;

    // ---- Home feed (MainSceneFeed.cpp) ------------------------------------------
    // Nodes of the feed: its scroll view in the home layer, and in its
    // container the banner and activity strips (dots at marker + 1 + i, the
    // marker a child of the current page's dot), the category strip and the
    // recommended rows' menu.
    static constexpr int kTabScrollViewTag = 20;
    static constexpr int kBannerViewTag = 9851;
    static constexpr int kBannerMarkerTag = 5000;
    static constexpr int kActivityViewTag = 7738;
    static constexpr int kActivityMarkerTag = 6000;
    static constexpr int kCategoryStripTag = 12;
    static constexpr int kRecommendMenuTag = 14;
    static constexpr int kRecommendRowTagBase = 10000;
    // Picture download tags by slot, and how many slots each range holds:
    // ordering-tab cards 1000 + i, banner pages 5000 + i, activity pages
    // 6000 + i, recommended rows 10000 + i.
    static constexpr int kCardPictureTagBase = 1000;
    static constexpr int kBannerPictureTagBase = 5000;
    static constexpr int kActivityPictureTagBase = 6000;
    static constexpr int kMaxBanners = 1000;
    static constexpr int kMaxActivities = 4000;
    static constexpr int kMaxCards = 4000;

    // The feed reply: rebuilds the feed from scratch (an empty reply only
    // removes it).
    void LoadInfoCallBack(const eng::ObjectPtr& reply);
    // One recommended row, tagged 10000 + index.
    std::shared_ptr<eng::LabelItem> CreateOneItem2(const std::string& record, int index);
    // Page turns of both strips move their marker.
    void pageViewEvent(eng::PageView* sender, eng::PageEvent event);
    // Touches of a page's picture: a tap (3 moves at most) opens its promotion.
    void page_activity(eng::Widget* sender, eng::TouchEventType type);
    // "Activity_end" ("page|strip tag"): pushes the tapped promotion.
    void Activity_end(const eng::ObjectPtr& payload);
    void ChooseLabel(eng::Node* sender);
    void ChooseOneItem(eng::Node* sender);
    // The auto-paging timer, every second while a feed has activity pages.
    void Move(float elapsed);
    // Downloads a picture for slot `tag`; only its answer is placed there.
    void GetPicByHttp(const std::string& path, int tag);
    void onHttpRequestCompleted(eng::HttpClient* client, const eng::HttpResponsePtr& response);
    // The time of day in milliseconds (debug timing).
    static double getMillSecond();
    // The x of the first of `count` dots 25 apart centred on a strip `width` wide.
    static int dotsStartX(int count, int width);

    // ---- Ordering tab (MainSceneDiancai.cpp) -------------------------------------------
    // In the tab's layer: the sort bar (128 high, at the top) and the list's
    // scroll view (20) or its empty text (110).
    static constexpr int kSortBarTag = 13;
    static constexpr int kSortBarHeight = 128;

    void ClickDiancai(eng::Node* sender);
    void CreateDiancai(const eng::ObjectPtr& reply);
    void ClickCheckMore(eng::Node* sender);
    void ClickCheckMoreCallBack(const eng::ObjectPtr& reply);
    void ClickOneShangjia(eng::Node* sender);
    void ChangeSort(eng::Node* sender);
    // The merchant-list request for page `page` under the kept sort.
    std::string diancaiBody(int page) const;

    // ---- Me tab (MainSceneMe.cpp) ---------------------------------------------------
    // The content (1334 high) of the tab's scroll view holds the header (its
    // name or sign-in text 70), row 1 (menu 2), row 2 (menu 3) and the list
    // (menu 4); an entry's badge is its child 11, the phone label the child
    // 11 of list entry 15.
    static constexpr int kMeContentHeight = 1334;
    static constexpr int kMeHeaderTag = 1;
    static constexpr int kMeNameTag = 70;
    static constexpr int kMeRow1Tag = 2;
    static constexpr int kMeRow2Tag = 3;
    static constexpr int kMeListTag = 4;
    static constexpr int kMePhoneEntryTag = 15;
    static constexpr int kMePhoneLabelTag = 11;
    static constexpr int kMeBadgeTag = 11;
    // A service-phone reply longer than this (in bytes), or holding a control
    // character, is ignored; any other text is shown and dialled as sent.
    static constexpr size_t kMaxPhoneLength = 96;

    void ClickMe(eng::Node* sender);
    void clickFirstLabels(eng::Node* sender);
    void clickSecondLabels(eng::Node* sender);
    void clickLeftLabels(eng::Node* sender);
    void callTel2(eng::Node* sender);
    void getKefuDianHua(const eng::ObjectPtr& reply);
    void CreateMeCallBack(const eng::ObjectPtr& reply);
    void gotoShangHu(const eng::ObjectPtr& reply);
    void AfterCheckOrder(const eng::ObjectPtr& value);
    static bool isPhoneText(const std::string& text);

    // ---- Builders and steps the tab sources share -----------------------------
    eng::NodePtr createTopInfo();
    void CreateBottomInfo();
    // The tab rule: false (nothing changed) when `tab` is already current;
    // otherwise makes it current, hides the other tab layers, shows its layer
    // when it exists and marks its bottom item. A tab whose layer does not
    // exist yet builds it after this call.
    bool showTab(int tab);
    // Observes "LoadInfoCallBack" and sends the feed request for the current
    // position.
    void sendFeedRequest();
    // Hides the loading spinner and stops it turning.
    void hideSpinner();
    // Shows `dialog` above every other child, closing the one shown before;
    // DoNothing closes it.
    void showDialog(const eng::NodePtr& dialog);
    // Puts `count` on the top bar's cart badge, shown when above 0, hidden
    // otherwise.
    void setCartBadge(int count);
    // The text the position label shows for a place text: at most 15
    // characters (UTF-8 code points, a stray byte counting as one), "..."
    // after a cut; the 44 blanks for an empty text.
    static std::string positionLabelText(const std::string& place);
    // The update dialog's title and message for a version reply's code and
    // release notes ('|'-separated lines).
    static std::string versionTitle(int code);
    static std::string versionMessage(const std::string& notes);

    // ---- State (constructor values; the tab sources use it too) -------------
    // Shell.
    int m_banben = kBuiltInVersion;   // the built-in version code
    std::string m_downloadUrl;        // the newer version's https address
    bool m_updateSent = false;        // the update call went out once
    eng::Size m_winSize;              // taken when the screen is made
    int m_topHeight = 0;              // 116 once the top bar is built
    bool m_isMoved = false;           // drag flag: the touch under way moved a scroll view
    int m_currentTab = 0;             // 0 home, 1 ordering, 2 me
    bool m_isDingWei = false;         // from the position button until the picker's result
    eng::Color4 m_topColor{255, 255, 255, 255};
    eng::Color3 m_cityColor{255, 78, 82};
    eng::NodePtr m_topInfo;
    std::shared_ptr<LoadingSpinner> m_loading;
    std::shared_ptr<eng::ImageItem> m_gouwucheButton;
    std::shared_ptr<eng::ImageItem> m_cityButton;
    std::shared_ptr<eng::LabelItem> m_positionButton;
    int m_bottomHeight = 90;          // kept free for the bottom bar by the tabs' scroll views
    eng::NodePtr m_dialog;            // the one dialog shown, or null

    // Home feed.
    int m_bannerHeight = 380;
    int m_categoryHeight = 151;
    int m_activityHeight = 191;
    int m_recommendHeight = 360;
    std::vector<std::string> m_categoryNames{"荤菜", "素菜", "汤羹", "凉菜", "套餐"};
    std::vector<std::string> m_bannerRecords;
    std::vector<std::string> m_activityRecords;
    std::vector<std::string> m_recommendRecords;
    std::shared_ptr<eng::PageView> m_bannerPageView;
    std::shared_ptr<eng::PageView> m_activityPageView;
    eng::ScrollViewPtr m_feedScrollView;
    int m_tickCount = 0;
    int m_bannerPage = 0;
    int m_activityPage = 0;
    int m_bannerPeriod = 5;
    int m_activityPeriod = 4;
    int m_tapMoveCount = 0;

    // Ordering tab: the sort kept for the life of the screen, and its list.
    std::vector<std::string> m_sortLabels{"综合", "销量", "评价", "价格"};
    SortBarRule m_sort;
    MerchantColumn m_diancaiList;

    // Me tab.
    std::string m_servicePhone;
    eng::NodePtr m_servicePhoneEntry;

private:
    // Feed.
    struct StripLayout {
        int height;
        int bottom;          // the strip's lower edge in the container
        float threshold;     // page-turn threshold
        int viewTag;
        int markerTag;       // dots are markerTag + 1 + i
        int pictureTagBase;
        int maxDots;
        int maxDownloads;    // records beyond it have no download tag
    };
    void addStrip(eng::Node* container, const std::vector<std::string>& records, const StripLayout& strip);
    void addMarker(eng::Node* dot, int markerTag);
    void removeFeed();
    void startAutoPaging();
    void placeRowPicture(int tag, const eng::TexturePtr& texture);
    void placePagePicture(const std::shared_ptr<eng::PageView>& view, int index, int height,
                          const eng::TexturePtr& texture);
    void openActivityPicture(const std::string& path);
    void openActivityDishes(const std::string& id);
    int m_moveTimer = 0;
    bool m_tapRefused = false;                   // the touch began outside the feed's view
    std::map<int, std::string> m_wantedPictures;  // slot tag -> the path its download is for

    // Ordering tab.
    // Builds the tab's layer and asks for its first page.
    void buildDiancai();
    // After a position change: the tab is dropped, and made again at once
    // when it is the tab showing.
    void rebuildDiancai();
    void setupDiancaiList();
    void showKeptPriceArrow(eng::Node* bar);
    bool m_diancaiReady = false;

    // Me tab.
    void showMeName(eng::Node* header);
    eng::Node* meContent() const;
    eng::Node* meEntry(int menuTag, int tag) const;
    void sendMeCounts();
    void meAfterLogin();
    void openCoupons(const std::string& kind);
    void openFavourites();
    void openOrders(int tab);
    void openAddressForm();
    void openMerchantApplication(int mode);
    void openMerchantCentre(const std::string& userId);

    // The position label and the button's tap area for nowposition.
    void showPosition();
    void pushCart();
};
