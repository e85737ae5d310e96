#include "home/MainScene.h"

#include <cstdio>

#include "account/Login.h"
#include "catalogue/Search.h"
#include "home/ChangeCity.h"
#include "home/ChangeDingWei.h"
#include "orders/GouWuChe.h"
#include "shell/HttpConnect.h"
#include "shell/LoadingSpinner.h"
#include "shell/PublicClass.h"
#include "shell/User.h"
#include "shell/AppStyle.h"
#include "engine/core/Utf8.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/stage/Stage.h"

bool islogined = false;
int ordercount = 0;
std::string nowpos_x;
std::string nowpos_y;
std::string nowposition;
std::string nowcity;
std::vector<Veg> selectedgoods;

const char* const MainScene::kNoPositionText = "                                            ";

namespace {
const char* const kScript = "fennory.aspx";
const char* const kVersionTag = "getBanBen";
const char* const kFeedTag = "LoadInfoCallBack";
const char* const kPickerResult = "AfterChangeDingWei";
const char* const kLoginResult = "AfterLogin";
const char* const kAddressResult = "AfterBackToJieSuan";
const char* const kCity = "青岛";

// A menu holding one item, placed at (0, 0).
std::shared_ptr<eng::Menu> menuOf(const eng::MenuItemPtr& item) {
    auto menu = eng::Menu::create({item});
    menu->setAnchor(0, 0);
    menu->setPosition(0, 0);
    return menu;
}
}  // namespace

// ---- Building the view ------------------------------------------------------

std::shared_ptr<eng::Scene> MainScene::scene() {
    auto s = eng::Scene::create();
    if (auto layer = create()) s->addChild(layer, 0, kScreenTag);
    return s;
}

std::shared_ptr<MainScene> MainScene::create() { return eng::makeInit<MainScene>(); }

MainScene::MainScene() = default;

MainScene::~MainScene() {
    // Every observer the shell and the tabs still hold, whatever its name.
    eng::NotificationCenter::instance().removeAll(this);
    MyNativeHelper* bridge = MyNativeHelper::getMyNativeHelper();
    bridge->unbind(bridge->m_locationCallBack, this);
}

bool MainScene::init() {
    if (!eng::Layer::init()) return false;
    selectedgoods.clear();

    m_topHeight = 0;
    m_winSize = eng::Stage::instance().winSize();
    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);

    auto home = PublicClass::CreLayerColor(eng::Color4(232, 230, 225, 255), W, H, 0, 0);
    addChild(home, kHomeLayerZ, kHomeLayerTag);

    m_loading = LoadingSpinner::create("res/newnew/loading.png");
    m_loading->setAnchor(0.5f, 0.5f);
    m_loading->setPosition(static_cast<float>(W / 2), static_cast<float>(H / 2));
    addChild(m_loading, kSpinnerTag, kSpinnerTag);
    m_loading->start();

    m_topHeight = kTopBarHeight;
    auto bar = PublicClass::CreLayerColor(m_topColor, W, m_topHeight, 0, H - m_topHeight);
    home->addChild(bar, kTopBarZ, kTopBarTag);

    nowcity = kCity;

    m_topInfo = createTopInfo();
    bar->addChild(m_topInfo, 2, kTopInfoTag);

    CreateBottomInfo();

    eng::NotificationCenter::instance().observe(this, kVersionTag,
                                                [this](const eng::ObjectPtr& reply) { getBanBen(reply); });
    HttpConnect::sharedHttpConnectUtil()->httpconnect(1, kScript, "type=9", kVersionTag, this);

    auto keys = eng::KeyListener::create();
    keys->released = [this](eng::Key key) { onKeyReleased(key); };
    addKeyListener(keys);
    return true;
}

eng::NodePtr MainScene::createTopInfo() {
    const int W = static_cast<int>(m_winSize.width);
    auto info = eng::Sprite::createEmpty();
    info->setAnchor(0, 0);
    info->setPosition(0, 0);

    m_cityButton =
        PublicClass::CreMenuItemByImage("res/newnew/locate.png", 0, 0, 0, 0, &MainScene::ChangePositionCallBack, this, "");
    m_cityButton->addChild(PublicClass::CreLabelTTF(nowcity, 32, m_cityColor, 0.5f, 0.5f, 48, 41), 1,
                           kButtonLabelTag);
    info->addChild(menuOf(m_cityButton), kTopButtonZ, kCityMenuTag);

    m_positionButton =
        PublicClass::CreMenuItemLabel(nowposition.empty() ? std::string(kNoPositionText) : nowposition, 32, 0.5f, 0.5f,
                                      W / 2, 39, &MainScene::gotoDingWei2, this, style::kTextDark);
    info->addChild(menuOf(m_positionButton), kTopButtonZ, kPositionMenuTag);

    auto search = eng::ImageItem::create("res/newnew/search.png", "res/newnew/search.png",
                                         PublicClass::BindTap(&MainScene::DoSearch, this));
    search->setAnchor(0, 0);
    search->setPosition(550, 0);
    info->addChild(menuOf(search));

    m_gouwucheButton = PublicClass::CreGouwuche(&MainScene::ClickGouwuche, this, ordercount);
    info->addChild(menuOf(m_gouwucheButton));
    return info;
}

void MainScene::CreateBottomInfo() {
    const int W = static_cast<int>(m_winSize.width);
    struct Item {
        int tag;
        const char* picture;
        const char* selected;
        float anchorX;
        int x;
        PublicClass::TapFn<MainScene> handler;
    };
    // The ordering and me items are wired by their tabs' sources.
    const Item items[] = {
        {kShouyeItemTag, "res/newnew/main_shouye.png", "res/newnew/main_shouye_selected.png", 0, 0,
         &MainScene::ClickShouye},
        {kDiancaiItemTag, "res/newnew/main_diancai.png", "res/newnew/main_diancai_selected.png", 0.5f, W / 2,
         &MainScene::ClickDiancai},
        {kMeItemTag, "res/newnew/main_wo.png", "res/newnew/main_wo_selected.png", 1, W, &MainScene::ClickMe},
    };
    auto bar = eng::Menu::create();
    bar->setAnchor(0, 0);
    bar->setPosition(0, 0);
    for (const Item& it : items) {
        auto item = PublicClass::CreMenuItemByImage(it.picture, it.anchorX, 0, it.x, 0, it.handler, this, "");
        const eng::Size s = item->contentSize();
        if (auto selected = PublicClass::CreSprite(it.selected, 0.5f, 0.5f, static_cast<int>(s.width / 2),
                                                   static_cast<int>(s.height / 2))) {
            selected->setVisible(it.tag == kShouyeItemTag);
            item->addChild(selected, 1, kSelectedPictureTag);
        }
        bar->addItem(item, 1, it.tag);
    }
    addChild(bar, kBottomBarZ, kBottomBarTag);
}

// ---- Requests -----------------------------------------------------------------

void MainScene::sendFeedRequest() {
    eng::NotificationCenter::instance().observe(this, kFeedTag,
                                                [this](const eng::ObjectPtr& reply) { LoadInfoCallBack(reply); });
    std::string body = "type=1001";
    PublicClass::AppendField(body, "pos_x", nowpos_x);
    PublicClass::AppendField(body, "pos_y", nowpos_y);
    HttpConnect::sharedHttpConnectUtil()->httpconnect(1, kScript, body, kFeedTag, this);
}

void MainScene::hideSpinner() {
    if (m_loading) m_loading->setVisible(false);
}

// ---- Replies ------------------------------------------------------------------

std::string MainScene::versionTitle(int code) {
    char title[64];
    std::snprintf(title, sizeof title, "发现新版本V%0.2f", code / 100.0);
    return title;
}

std::string MainScene::versionMessage(const std::string& notes) {
    std::vector<std::string> lines;
    PublicClass::split(notes, "|", lines);
    std::string message;
    for (const std::string& line : lines) message += line + "\n";
    return message;
}

void MainScene::getBanBen(const eng::ObjectPtr& reply) {
    eng::NotificationCenter::instance().remove(this, kVersionTag);
    std::vector<std::string> fields;
    PublicClass::split(eng::textOf(reply), "*", fields);
    const int code = PublicClass::ToInt(PublicClass::Field(fields, 0));
    const std::string url = PublicClass::Field(fields, 2);
    // Only an https address goes to the installer.
    if (code > m_banben && url.compare(0, 8, "https://") == 0 && url.size() > 8) {
        m_downloadUrl = url;
        showDialog(PublicClass::CreTanKuangWithAnNiuString(
            versionTitle(code), versionMessage(PublicClass::Field(fields, 1)), &MainScene::DoNothing,
            &MainScene::clickdownload, this, this, "", "暂不更新", "下载新版"));
    }
    if (nowposition.empty()) {
        MyNativeHelper* bridge = MyNativeHelper::getMyNativeHelper();
        bridge->bind(bridge->m_locationCallBack, this, &MainScene::DealWithMap);
        bridge->RunNativeFunctionWithOutReturn(MyNativeHelper::kGetMyLocation, "null");
    } else {
        sendFeedRequest();
    }
}

std::string MainScene::positionLabelText(const std::string& place) {
    if (place.empty()) return kNoPositionText;
    size_t i = 0, units = 0;
    while (i < place.size() && units < kPositionLabelUnits) {
        uint32_t cp = 0;
        // A byte that starts no valid character counts alone.
        const size_t length = eng::decodeUtf8(place, i, cp);
        i += length ? length : 1;
        ++units;
    }
    return i < place.size() ? place.substr(0, i) + "..." : place;
}

void MainScene::showPosition() {
    if (!m_positionButton) return;
    m_positionButton->setText(positionLabelText(nowposition));
}

void MainScene::DealWithMap(std::string, MyNativeHelper::Texts, MyNativeHelper::Texts addresses,
                            MyNativeHelper::Texts, float first, float second) {
    nowpos_x = PublicClass::FloatToString(second);
    nowpos_y = PublicClass::FloatToString(first);
    nowposition = PublicClass::Field(addresses, 0);
    if (m_cityButton)
        if (auto label = m_cityButton->childByTagAs<eng::Label>(kButtonLabelTag)) label->setText(nowcity);
    showPosition();
    sendFeedRequest();
    // The ordering tab lists merchants for a position; it is made again.
    rebuildDiancai();
}

void MainScene::AfterChangeDingWei(const eng::ObjectPtr& position) {
    eng::NotificationCenter::instance().remove(this, kPickerResult);
    std::vector<std::string> fields;
    PublicClass::split(eng::textOf(position), "|", fields);
    m_isDingWei = false;
    nowposition = PublicClass::Field(fields, 0);
    nowpos_x = PublicClass::Field(fields, 1);
    nowpos_y = PublicClass::Field(fields, 2);
    showPosition();
    sendFeedRequest();
    rebuildDiancai();
}

void MainScene::AfterLogin(const eng::ObjectPtr&) {
    eng::NotificationCenter::instance().remove(this, kLoginResult);
    if (!islogined) return;
    if (m_currentTab == 0) {
        setCartBadge(User::getInstance()->cartcount);
        pushCart();
    } else if (childByTag(kMeLayerTag)) {
        meAfterLogin();
    }
}

void MainScene::AfterPopFromAddr(const eng::ObjectPtr&) {
    eng::NotificationCenter::instance().remove(this, kAddressResult);
}

void MainScene::setCartBadge(int count) {
    if (!m_gouwucheButton) return;
    auto badge = m_gouwucheButton->childByTag(PublicClass::kBadgeTag);
    if (!badge) return;
    if (auto label = badge->childByTagAs<eng::Label>(PublicClass::kBadgeCountTag))
        label->setText(PublicClass::IntToString(count));
    badge->setVisible(count > 0);
}

// ---- Taps ---------------------------------------------------------------------

void MainScene::showDialog(const eng::NodePtr& dialog) {
    PublicClass::CloseTanKuang(this, m_dialog);
    m_dialog = PublicClass::ShowTanKuang(this, dialog);
}

void MainScene::DoNothing(eng::Node*) {
    PublicClass::CloseTanKuang(this, m_dialog);
    m_dialog.reset();
}

void MainScene::clickdownload(eng::Node*) {
    // The installer gets the address once; the dialog stays until "暂不更新".
    if (m_updateSent || m_downloadUrl.empty()) return;
    m_updateSent = true;
    MyNativeHelper::getMyNativeHelper()->RunNativeFunctionWithOutReturn(MyNativeHelper::kUpdate, m_downloadUrl);
}

void MainScene::ChangePositionCallBack(eng::Node*) { eng::Stage::instance().pushScene(ChangeCity::scene()); }

void MainScene::gotoDingWei2(eng::Node*) {
    m_isDingWei = true;
    eng::NotificationCenter::instance().observe(
        this, kPickerResult, [this](const eng::ObjectPtr& position) { AfterChangeDingWei(position); });
    eng::Stage::instance().pushScene(ChangeDingWei::scene(nowposition, nowpos_x, nowpos_y, 3));
}

void MainScene::DoSearch(eng::Node*) { eng::Stage::instance().pushScene(Search::scene("")); }

void MainScene::ClickGouwuche(eng::Node*) {
    if (islogined) {
        pushCart();
        return;
    }
    showDialog(PublicClass::CreTanKuang("", kLoginGateText, &MainScene::DoNothing, &MainScene::clicklogin, this, this,
                                        ""));
}

void MainScene::clicklogin(eng::Node*) {
    if (m_isMoved) return;
    DoNothing(nullptr);
    eng::NotificationCenter::instance().observe(this, kLoginResult,
                                                [this](const eng::ObjectPtr& value) { AfterLogin(value); });
    eng::Stage::instance().pushScene(Login::scene());
}

void MainScene::pushCart() { eng::Stage::instance().pushScene(GouWuChe::scene()); }

void MainScene::ClickShouye(eng::Node*) { showTab(0); }

bool MainScene::showTab(int tab) {
    if (tab == m_currentTab) return false;
    m_currentTab = tab;
    const int layers[] = {kHomeLayerTag, kDiancaiLayerTag, kMeLayerTag};
    const int items[] = {kShouyeItemTag, kDiancaiItemTag, kMeItemTag};
    auto bar = childByTag(kBottomBarTag);
    for (int i = 0; i < 3; ++i) {
        if (auto layer = childByTag(layers[i])) layer->setVisible(i == tab);
        if (!bar) continue;
        if (auto item = bar->childByTag(items[i]))
            if (auto selected = item->childByTag(kSelectedPictureTag)) selected->setVisible(i == tab);
    }
    return true;
}

void MainScene::menuCloseCallback(eng::Node*) {}

void MainScene::onKeyReleased(eng::Key key) {
    if (key == eng::Key::Back || key == eng::Key::Backspace) menuCloseCallback(nullptr);
}

void MainScene::onScroll(eng::ScrollView* view) {
    if (view) m_isMoved = view->isTouchMoved();
    m_diancaiList.onScroll(view);
}

void MainScene::onZoom(eng::ScrollView*) {}
void MainScene::editingBegan(eng::EditBox*) {}
void MainScene::editingEnded(eng::EditBox*) {}
void MainScene::textChanged(eng::EditBox*, const std::string&) {}
void MainScene::returnPressed(eng::EditBox*) {}
