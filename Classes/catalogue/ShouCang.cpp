#include "catalogue/ShouCang.h"

#include "catalogue/CatalogueScreen.h"
#include "catalogue/CatalogueScreens.h"
#include "shell/TopBar.h"
#include "shell/PublicClass.h"
#include "shell/User.h"
#include "engine/input/Touch.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/stage/Stage.h"
#include "engine/scene/Menu.h"

// ---- Building the view ----------------------------------------------------------------

ShouCang::~ShouCang() { eng::NotificationCenter::instance().removeAll(this); }

std::shared_ptr<eng::Scene> ShouCang::scene() {
    auto s = eng::Scene::create();
    if (auto layer = create()) s->addChild(layer);
    return s;
}

std::shared_ptr<ShouCang> ShouCang::create() { return eng::makeInit<ShouCang>(); }

bool ShouCang::init() {
    if (!eng::Layer::init()) return false;
    m_topHeight = 0;
    m_winSize = eng::Stage::instance().winSize();
    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);

    addChild(PublicClass::CreLayerColor(eng::Color4(232, 230, 225, 255), W, H, 0, 0), 1, kBackgroundTag);
    m_topHeight = kTopBarHeight;
    addChild(CreateTopInfo(), 2, kTopBarTag);

    PagedList::Params params = catalogue::listParams(this, m_topHeight, kEmptyText, pageBody);
    params.clip = eng::Rect(0, 0, m_winSize.width, m_winSize.height - kTopBarHeight);
    params.emptyTextY = H - 166;
    // The more row stands under every non-empty first page.
    params.moreAbove = -1;
    MerchantColumn::Column column;
    column.buildCard = [this](const MerchantRecord& record, int tag, int x, int y) -> eng::MenuItemPtr {
        return PublicClass::CreateOneShangjia(record, tag, x, y, &ShouCang::ClickOneShangjia, this,
                                              &ShouCang::onHttpRequestCompleted);
    };
    m_list.setup(this, this, std::move(params), std::move(column));
    m_list.sendFirstPage(pageBody(0));

    catalogue::ignoreKeys(this);
    return true;
}

eng::NodePtr ShouCang::CreateTopInfo() {
    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);
    auto bar = TopBar::create("我的收藏", PublicClass::BindTap(&ShouCang::menuCloseCallback, this), W, H, 2);
    return bar;
}

// ---- Requests ---------------------------------------------------------------------

std::string ShouCang::pageBody(int page) {
    // The user fields are read at the time of the call, so a later page is asked for with whatever
    // the User singleton holds then.
    std::string body = "type=10031";
    PublicClass::AppendField(body, "userid", User::getInstance()->userid);
    PublicClass::AppendField(body, "thisrand", User::getInstance()->thisrand);
    PublicClass::AppendField(body, "pageindex", PublicClass::IntToString(page));
    return body;
}

// ---- Replies -------------------------------------------------------------------

void ShouCang::LoadInfoCallBack(const eng::ObjectPtr& reply) { m_list.LoadInfoCallBack(eng::textOf(reply)); }

void ShouCang::CheckMoreCallBack(const eng::ObjectPtr& reply) { m_list.CheckMoreCallBack(eng::textOf(reply)); }

void ShouCang::onHttpRequestCompleted(eng::HttpClient*, const eng::HttpResponsePtr& response) {
    m_list.onHttpRequestCompleted(response);
}

// ---- Taps ---------------------------------------------------------------------------

void ShouCang::ClickCheckMore(eng::Node*) { m_list.ClickCheckMore(); }

void ShouCang::ClickOneShangjia(eng::Node* sender) {
    // A touch that drags the list can end on a card; the column's drag flag keeps that from
    // opening a merchant.
    if (m_list.m_isMoving) return;
    CatalogueScreens::openMerchant(eng::textOf(sender->userObject()));
}

void ShouCang::menuCloseCallback(eng::Node*) { eng::Stage::instance().closeScene(eng::Node::scene()); }

void ShouCang::onScroll(eng::ScrollView* view) { m_list.onScroll(view); }

void ShouCang::onZoom(eng::ScrollView*) {}
