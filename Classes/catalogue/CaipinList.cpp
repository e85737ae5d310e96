/*
 * Puts the screen together and passes most of the work on: m_list pages and draws the grid, m_gate
 * holds back actions that need a login, and CatalogueScreens opens other pages. What stays here is
 * the state a request is built from, m_category and m_sort, which listBody reads anew for each
 * page. A tap on either bar works on that state first and then asks for page 0 again. Replies come
 * back through callbacks bound to this object and go on as text to m_list or AddToCart.
 */
#include "catalogue/CaipinList.h"

#include <vector>

#include "catalogue/CatalogueScreens.h"
#include "engine/input/Touch.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/scene/Menu.h"
#include "engine/stage/Stage.h"
#include "shell/AddToCart.h"
#include "shell/ProgramValues.h"
#include "shell/PublicClass.h"
#include "shell/TopBar.h"

namespace {
const std::vector<std::string> kCategories = {"荤菜", "素菜", "汤羹", "凉菜", "套餐"};
const std::vector<std::string> kSorts = {"综合", "销量", "评价", "价格"};
}  // namespace

std::shared_ptr<eng::Scene> CaipinList::scene(int category) {
    auto s = eng::Scene::create();
    // When create returns null the scene is still returned, just without a layer.
    if (auto layer = create(category)) s->addChild(layer);
    return s;
}

std::shared_ptr<CaipinList> CaipinList::create(int category) { return eng::makeInit<CaipinList>(category); }

// The lambdas in this file capture a bare this pointer, so observers registered for the object
// have to go before the object does.
CaipinList::~CaipinList() { eng::NotificationCenter::instance().removeAll(this); }

// ---- Building the view ----------------------------------------------------------

bool CaipinList::init(int category) {
    if (!eng::Layer::init()) return false;
    m_category = category;
    const eng::Size win = eng::Stage::instance().winSize();
    const int W = static_cast<int>(win.width), H = static_cast<int>(win.height);

    addChild(PublicClass::CreLayerColor(eng::Color4(232, 230, 225, 255), W, H, 0, 0));

    auto bar = TopBar::create(kTitle, PublicClass::BindTap(&CaipinList::menuCloseCallback, this), W, H);
    m_cartButton = PublicClass::CreGouwuche(&CaipinList::ClickGouwuche, this, ordercount);
    auto cartMenu = eng::Menu::create({m_cartButton});
    cartMenu->setAnchor(0, 0);
    cartMenu->setPosition(0, 0);
    bar->childByTag(TopBar::kContentTag)->addChild(cartMenu, 1);
    addChild(bar, 1, kTopBarTag);

    const eng::Rect window(0, 0, static_cast<float>(W), static_cast<float>(H));
    // The bars stack down from the top edge. With H 1280 and a top bar of 116, this one sits at
    // 1280 - 116 - 151 = 1013 and the sort bar at 1280 - 351 = 929, which is 1013 - 84. kTopHeight
    // must stay the sum of the three heights, or the bars overlap or leave a gap.
    addChild(PublicClass::CreLabelMenu(kCategories, W, 151, 0, H - TopBar::kHeight - 151, m_category,
                                       &CaipinList::ChangeLabel, this, window),
             1, kCategoryBarTag);
    addChild(PublicClass::CreSortLabelMenu(kSorts, W, 84, 0, H - kTopHeight, m_sort.m_sortIndex,
                                           &CaipinList::ChangeSort, this, 0, window),
             1, kSortBarTag);

    PagedList::Params params;
    params.topHeight = kTopHeight;
    params.emptyText = kEmptyText;
    // listBody runs when a page is wanted, not now, so later pages are asked for with the category
    // and sort in force at that moment.
    params.nextPageBody = [this](int page) { return listBody(page); };
    params.firstPageArrived = [this](const eng::ObjectPtr& r) { LoadInfoCallBack(r); };
    params.nextPageArrived = [this](const eng::ObjectPtr& r) { CheckMoreCallBack(r); };
    params.moreTapped = PublicClass::BindTap(&CaipinList::ClickCheckMore, this);
    params.delegate = this;
    DishGrid::Grid grid;
    grid.cellHeight = kCellHeight;
    grid.buildCard = [this](const DishRecord& record, int tag, const eng::Rect& clip, int x, int y) -> eng::NodePtr {
        return PublicClass::CreateOneCaiPin2(
            record, tag, clip, x, y,
            PublicClass::BindCard(&CaipinList::SelectOneCaipin, this, &CaipinList::onHttpRequestCompleted,
                                  &CaipinList::AddGouwuche, &CaipinList::ClickOneShangjia));
    };
    grid.pictureTapped = PublicClass::BindTap(&CaipinList::SelectOneCaipin, this);
    m_list.setup(this, this, params, grid);

    // Comes after setup, which gives m_list the callbacks and the grid that the reply will need.
    sendFirstPage();

    auto keys = eng::KeyListener::create();
    keys->released = [](eng::Key) {};
    addKeyListener(keys);
    return true;
}

// ---- Requests -------------------------------------------------------------------

std::string CaipinList::listBody(int page) const {
    std::string body = "type=1002";
    PublicClass::AppendField(body, "pos_x", nowpos_x);
    PublicClass::AppendField(body, "pos_y", nowpos_y);
    PublicClass::AppendField(body, "shucaitype", PublicClass::IntToString(m_category));
    PublicClass::AppendField(body, "shopid", "-1");
    PublicClass::AppendField(body, "paixu", PublicClass::IntToString(m_sort.m_sortIndex));
    PublicClass::AppendField(body, "asc", PublicClass::IntToString(m_sort.m_ascending));
    PublicClass::AppendField(body, "pageindex", PublicClass::IntToString(page));
    PublicClass::AppendField(body, "m", "3000");
    return body;
}

void CaipinList::sendFirstPage() { m_list.sendFirstPage(listBody(0)); }

void CaipinList::addToCart() {
    AddToCart::send(this, m_pendingId, [this](const eng::ObjectPtr& r) { AddGouwucheCallBack(r); });
}

// ---- Replies --------------------------------------------------------------------

void CaipinList::LoadInfoCallBack(const eng::ObjectPtr& reply) { m_list.LoadInfoCallBack(eng::textOf(reply)); }

void CaipinList::CheckMoreCallBack(const eng::ObjectPtr& reply) { m_list.CheckMoreCallBack(eng::textOf(reply)); }

void CaipinList::AddGouwucheCallBack(const eng::ObjectPtr& reply) {
    AddToCart::handleReply(this, eng::textOf(reply), m_cartButton.get());
}

void CaipinList::AfterLogin(const eng::ObjectPtr&) { m_gate.afterLogin(this); }

void CaipinList::onHttpRequestCompleted(eng::HttpClient*, const eng::HttpResponsePtr& response) {
    m_list.onHttpRequestCompleted(response);
}

// ---- Taps -----------------------------------------------------------------------

void CaipinList::onScroll(eng::ScrollView* view) { m_list.onScroll(view); }

void CaipinList::ClickCheckMore(eng::Node*) { m_list.ClickCheckMore(); }

void CaipinList::ChangeLabel(eng::Node* tab) {
    // Only a true answer leads to a request, so a tap that MoveMark turns down leaves the loaded
    // list as it is.
    if (!SortBarRule::MoveMark(tab, m_category)) return;
    sendFirstPage();
}

void CaipinList::ChangeSort(eng::Node* tab) {
    if (m_sort.tap(tab) == SortBarRule::Change::None) return;
    sendFirstPage();
}

void CaipinList::SelectOneCaipin(eng::Node* sender) {
    // While m_list reports movement a tap is dropped, so a drag across the cards does not open a
    // page. The other card taps make the same test.
    if (m_list.m_isMoving || !sender) return;
    CatalogueScreens::openDish(eng::textOf(sender->userObject()));
}

void CaipinList::ClickOneShangjia(eng::Node* sender) {
    if (m_list.m_isMoving || !sender) return;
    CatalogueScreens::openMerchant(eng::textOf(sender->userObject()));
}

void CaipinList::AddGouwuche(eng::Node* sender) {
    if (m_list.m_isMoving || !sender) return;
    // Stored before guard, because the add may run only after a login, when the tapped card is no
    // longer at hand. addToCart then reads the id from here, and a later tap on another card
    // replaces it.
    m_pendingId = eng::textOf(sender->userObject());
    m_gate.guard(this, [this] { addToCart(); });
}

void CaipinList::ClickGouwuche(eng::Node*) {
    m_gate.guard(this, [] { CatalogueScreens::openCart(); });
}

void CaipinList::ClickGotoLogin(eng::Node*) { m_gate.openLogin(this); }

void CaipinList::DoNothing(eng::Node*) { m_gate.close(); }

// The static scene(int) of this class hides the inherited scene(), so the base class has to be
// named to get the scene this layer is in.
void CaipinList::menuCloseCallback(eng::Node*) { eng::Stage::instance().closeScene(eng::Node::scene()); }
