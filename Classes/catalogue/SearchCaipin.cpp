/*
 * Shows the results of a keyword search as one of two paged lists, a dish grid or a merchant
 * column. The kind switch changes only m_mode; sendFirstPage copies it into m_listMode, and
 * list(), which receives the replies, the finished downloads and the drag checks, goes by
 * m_listMode. So a newly chosen kind has no effect on the list until a search or a sort change
 * sends a first page. The keyword works the same way: it is read from the edit box only when the
 * search button is tapped. Adding a dish parks its id in m_pendingId and goes through the login
 * gate before the request is sent.
 */
#include "catalogue/SearchCaipin.h"

#include <utility>

#include "catalogue/CatalogueScreens.h"
#include "engine/input/Touch.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/stage/Stage.h"
#include "shell/AddToCart.h"
#include "shell/AppStyle.h"
#include "shell/ProgramValues.h"
#include "shell/PublicClass.h"

namespace {
const std::vector<std::string> kSorts = {"综合", "销量", "评价", "价格"};
const eng::Color3 kOption(186, 179, 145);
}  // namespace

std::shared_ptr<eng::Scene> SearchCaipin::scene(int mode, std::string keyword) {
    auto s = eng::Scene::create();
    // When create gives no layer, the caller still gets a scene, an empty one.
    if (auto layer = create(mode, keyword)) s->addChild(layer);
    return s;
}

std::shared_ptr<SearchCaipin> SearchCaipin::create(int mode, const std::string& keyword) {
    return eng::makeInit<SearchCaipin>(mode, keyword);
}

// The callbacks bound in this class hold a plain pointer to the layer, so its observers must be
// gone when it is.
SearchCaipin::~SearchCaipin() { eng::NotificationCenter::instance().removeAll(this); }

// Looks both nodes up by tag on each call, so it can be used only after init has added the bar and
// its content.
eng::Node* SearchCaipin::topContent() const { return childByTag(kTopBarTag)->childByTag(kTopContentTag).get(); }

// ---- Building the view ----------------------------------------------------------

bool SearchCaipin::init(int mode, const std::string& keyword) {
    if (!eng::Layer::init()) return false;
    // Only 1 means dishes; any other value, 7 for example, becomes 0, so the rest of the code has
    // just two modes to tell apart.
    m_mode = mode == kDishes ? kDishes : kMerchants;
    m_keyword = keyword;
    const eng::Size win = eng::Stage::instance().winSize();
    const int W = static_cast<int>(win.width), H = static_cast<int>(win.height);

    addChild(PublicClass::CreLayerColor(eng::Color4(232, 230, 225, 255), W, H, 0, 0));
    auto bar = PublicClass::CreLayerColor(eng::Color4(255, 255, 255, 255), W, style::kTopBarHeight, 0, H - style::kTopBarHeight);
    // Reads m_mode and m_keyword for the switch and the edit box, so both are set before this
    // call.
    auto content = CreateTopInfo();
    bar->addChild(content, 2, kTopContentTag);
    addChild(bar, 2, kTopBarTag);
    // Lies directly under the top bar: with a window height of 1334 it starts at 1334 - 200 = 1134
    // and its 84 units end at 1218, where the 116 of the top bar begin.
    addChild(PublicClass::CreSortLabelMenu(kSorts, W, 84, 0, H - kTopHeight, m_sort.m_sortIndex,
                                           &SearchCaipin::ChangeSort, this, 0,
                                           eng::Rect(0, 0, static_cast<float>(W), static_cast<float>(H))),
             1, kSortBarTag);

    // What both lists have in common. The callbacks reach the right list through list(), so the
    // same ones serve both; each list then gets its own copy with its texts and request body.
    PagedList::Params params;
    params.topHeight = kTopHeight;
    params.firstPageArrived = [this](const eng::ObjectPtr& r) { LoadInfoCallBack(r); };
    params.nextPageArrived = [this](const eng::ObjectPtr& r) { CheckMoreCallBack(r); };
    params.moreTapped = PublicClass::BindTap(&SearchCaipin::ClickCheckMore, this);
    params.delegate = this;

    PagedList::Params dishParams = params;
    dishParams.emptyText = "附近无此类" + SearchBar::kindName(kDishes);
    // The kind is fixed here instead of being read from m_mode: after the switch is changed
    // without a new search, the dishes on screen still load more dishes. The same holds for the
    // merchants below.
    dishParams.nextPageBody = [this](int page) { return listBody(kDishes, page, true); };
    DishGrid::Grid grid;
    grid.buildCard = [this](const DishRecord& record, int tag, const eng::Rect& clip, int x, int y) -> eng::NodePtr {
        return PublicClass::CreateOneCaiPin2(
            record, tag, clip, x, y,
            PublicClass::BindCard(&SearchCaipin::SelectOneCaipin, this, &SearchCaipin::onHttpRequestCompleted,
                                  &SearchCaipin::AddGouwuche, &SearchCaipin::SelectOneShangjia));
    };
    grid.pictureTapped = PublicClass::BindTap(&SearchCaipin::SelectOneCaipin, this);
    m_dishes.setup(this, this, dishParams, grid);

    PagedList::Params merchantParams = params;
    merchantParams.emptyText = "附近无此类" + SearchBar::kindName(kMerchants);
    merchantParams.moreAbove = 4;
    merchantParams.nextPageBody = [this](int page) { return listBody(kMerchants, page, true); };
    MerchantColumn::Column column;
    column.buildCard = [this](const MerchantRecord& record, int tag, int x, int y) -> eng::MenuItemPtr {
        return PublicClass::CreateOneShangjia(record, tag, x, y, &SearchCaipin::SelectOneShangjia, this,
                                              &SearchCaipin::onHttpRequestCompleted);
    };
    column.failedPicture = "res/newnew/temp.png";
    m_merchants.setup(this, this, merchantParams, column);

    // Both lists must be set up by now, as the request goes out through one of them.
    sendFirstPage(false);

    auto keys = eng::KeyListener::create();
    // A key release does nothing on this screen; it is closed by the back button through
    // menuCloseCallback.
    keys->released = [](eng::Key) {};
    addKeyListener(keys);
    return true;
}

eng::NodePtr SearchCaipin::CreateTopInfo() {
    auto content = eng::Node::create();
    content->setAnchor(0, 0);
    content->setPosition(0, 0);
    const SearchBar::Parts parts = SearchBar::build(
        content.get(), 130, m_mode, 2, m_keyword, m_keyword,
        PublicClass::BindTap(&SearchCaipin::ChangeSearchLeibieCallBack, this),
        PublicClass::BindTap(&SearchCaipin::DoSearch, this), this);
    m_selector = parts.kindSwitch;
    m_editBox = parts.editBox;

    auto back = PublicClass::CreMenuItemByImage("res/all/all_back.png", 0, 0.5f, 0, 58,
                                                &SearchCaipin::menuCloseCallback, this, "");
    m_cartButton = PublicClass::CreGouwuche(&SearchCaipin::ClickGouwuche, this, ordercount);
    // Each button sits in a menu of its own at (0, 0), so the positions given to the buttons count
    // from the content's corner.
    for (const eng::MenuItemPtr& item : {eng::MenuItemPtr(back), m_cartButton}) {
        auto menu = eng::Menu::create({item});
        menu->setAnchor(0, 0);
        menu->setPosition(0, 0);
        content->addChild(menu);
    }
    return content;
}

// ---- Requests -------------------------------------------------------------------

std::string SearchCaipin::listBody(int mode, int page, bool withPage) const {
    const std::string pageText = PublicClass::IntToString(page);
    // The position of the page index depends on the mode. Dishes, page 2: type 1002, position,
    // shucaitype, shopid, paixu, asc, pageindex 2, m, keyword. Merchants, page 2 with withPage:
    // type 1003, position, paixu, asc, keyword, pageindex 2.
    std::string body = mode == kDishes ? "type=1002" : "type=1003";
    PublicClass::AppendField(body, "pos_x", nowpos_x);
    PublicClass::AppendField(body, "pos_y", nowpos_y);
    if (mode == kDishes) {
        // The merchant's page sends the same -1 for its tab "全部", so the search covers every
        // category; shopid -1 names no single merchant.
        PublicClass::AppendField(body, "shucaitype", "-1");
        PublicClass::AppendField(body, "shopid", "-1");
    }
    PublicClass::AppendField(body, "paixu", PublicClass::IntToString(m_sort.m_sortIndex));
    PublicClass::AppendField(body, "asc", PublicClass::IntToString(m_sort.m_ascending));
    if (mode == kDishes) {
        PublicClass::AppendField(body, "pageindex", pageText);
        PublicClass::AppendField(body, "m", "3000");
    }
    PublicClass::AppendField(body, "keyword", m_keyword);
    if (mode == kMerchants && withPage) PublicClass::AppendField(body, "pageindex", pageText);
    return body;
}

void SearchCaipin::sendFirstPage(bool withPage) {
    // Must come first: list() chooses by m_listMode, and the other way round the new kind's
    // request would go out through the old kind's list.
    m_listMode = m_mode;
    list().sendFirstPage(listBody(m_mode, 0, withPage));
}

void SearchCaipin::addToCart() {
    // The id is read when the request is sent, which may be after a login, so it comes from the
    // member and not from the tapped node.
    AddToCart::send(this, m_pendingId, [this](const eng::ObjectPtr& r) { AddGouwucheCallBack(r); });
}

// ---- Replies --------------------------------------------------------------------

void SearchCaipin::LoadInfoCallBack(const eng::ObjectPtr& reply) { list().LoadInfoCallBack(eng::textOf(reply)); }

void SearchCaipin::CheckMoreCallBack(const eng::ObjectPtr& reply) { list().CheckMoreCallBack(eng::textOf(reply)); }

void SearchCaipin::AddGouwucheCallBack(const eng::ObjectPtr& reply) {
    AddToCart::handleReply(this, eng::textOf(reply), m_cartButton.get());
}

void SearchCaipin::AfterLogin(const eng::ObjectPtr&) { m_gate.afterLogin(this); }

void SearchCaipin::onHttpRequestCompleted(eng::HttpClient*, const eng::HttpResponsePtr& response) {
    list().onHttpRequestCompleted(response);
}

// ---- Taps -----------------------------------------------------------------------

void SearchCaipin::onScroll(eng::ScrollView* view) {
    // The layer is the scroll delegate of both lists, so both are told and not just the one list()
    // gives.
    m_dishes.onScroll(view);
    m_merchants.onScroll(view);
}

void SearchCaipin::ChangeSearchLeibieCallBack(eng::Node*) {
    // The nodes in the content decide whether the popup is open; m_popupOpen only follows for
    // popupOpen().
    if (SearchBar::isOpen(topContent())) {
        m_popupOpen = false;
        SearchBar::close(topContent(), m_selector.get());
        return;
    }
    m_popupOpen = true;
    SearchBar::open(topContent(), m_selector.get(), PublicClass::BindTap(&SearchCaipin::ChooseOtherType, this),
                    kOption);
}

void SearchCaipin::ChooseOtherType(eng::Node* sender) {
    topContent()->removeChildByTag(SearchBar::kCatcherTag);
    // The option is read before close takes the popup down. No request is sent here, so the list
    // on screen stays until the next search or sort change.
    m_mode = SearchBar::choose(sender, m_mode, m_selector.get(), m_editBox.get());
    m_popupOpen = false;
    SearchBar::close(topContent(), m_selector.get());
}

void SearchCaipin::DoSearch(eng::Node*) {
    // Text typed but not searched for never reaches a sort or next-page request, because those use
    // m_keyword.
    m_keyword = m_editBox->text();
    sendFirstPage(false);
}

void SearchCaipin::ChangeSort(eng::Node* tab) {
    const SortBarRule::Change change = m_sort.tap(tab);
    if (change == SortBarRule::Change::None) return;
    // Loads m_mode, so after a change of the switch a sort tap also brings up the new kind, still
    // with the old keyword. For merchants the page index 0 is sent only with Toggled.
    sendFirstPage(change == SortBarRule::Change::Toggled);
}

void SearchCaipin::ClickGouwuche(eng::Node*) { CatalogueScreens::openCart(); }

void SearchCaipin::ClickCheckMore(eng::Node*) { list().ClickCheckMore(); }

void SearchCaipin::SelectOneCaipin(eng::Node* sender) {
    // A touch that belongs to a drag must not open a dish; the tapped node carries the dish id as
    // its user object.
    if (list().m_isMoving || !sender) return;
    CatalogueScreens::openDish(eng::textOf(sender->userObject()));
}

void SearchCaipin::SelectOneShangjia(eng::Node* sender) {
    if (list().m_isMoving || !sender) return;
    CatalogueScreens::openMerchant(eng::textOf(sender->userObject()));
}

void SearchCaipin::AddGouwuche(eng::Node* sender) {
    if (list().m_isMoving || !sender) return;
    m_pendingId = eng::textOf(sender->userObject());
    m_gate.guard(this, [this] { addToCart(); });
}

void SearchCaipin::ClickGotoLogin(eng::Node*) { m_gate.openLogin(this); }

void SearchCaipin::DoNothing(eng::Node*) { m_gate.close(); }

void SearchCaipin::menuCloseCallback(eng::Node*) { eng::Stage::instance().closeScene(eng::Node::scene()); }
