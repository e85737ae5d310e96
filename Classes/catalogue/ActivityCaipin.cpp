/*
 * Connects one promotion's dish list to the shared paged grid and the login gate. The screen
 * supplies the request body, the card builder and the tap handlers; m_list gets the list and
 * picture replies and the scroll events passed on. Taps on a card are dropped while the grid is
 * being dragged. Cart actions go through m_gate, which is handed the action itself so that it can
 * run it once the user is signed in.
 */
#include "catalogue/ActivityCaipin.h"

#include "catalogue/CatalogueScreen.h"
#include "catalogue/CatalogueScreens.h"
#include "catalogue/LoginGate.h"
#include "shell/ProgramValues.h"
#include "shell/AddToCart.h"
#include "shell/TopBar.h"
#include "shell/PublicClass.h"
#include "engine/input/Touch.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/stage/Stage.h"
#include "engine/scene/Menu.h"

// ---- Building the view ----------------------------------------------------------------

ActivityCaipin::~ActivityCaipin() { eng::NotificationCenter::instance().removeAll(this); }

std::shared_ptr<eng::Scene> ActivityCaipin::scene(const std::string& activityId) {
    auto s = eng::Scene::create();
    if (auto layer = create(activityId)) s->addChild(layer);
    return s;
}

std::shared_ptr<ActivityCaipin> ActivityCaipin::create(const std::string& activityId) {
    return eng::makeInit<ActivityCaipin>(activityId);
}

bool ActivityCaipin::init(const std::string& activityId) {
    if (!eng::Layer::init()) return false;
    // Stored before anything is requested, because listBody reads it for every page, the first one
    // included.
    m_activityId = activityId;
    m_topHeight = 0;
    m_winSize = eng::Stage::instance().winSize();
    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);

    addChild(PublicClass::CreLayerColor(eng::Color4(232, 230, 225, 255), W, H, 0, 0), 1, kBackgroundTag);
    // Must be set before listParams, which takes it for the layout of the list.
    m_topHeight = kTopBarHeight;
    addChild(CreateTopInfo(), 2, kTopBarTag);

    // The grid gets a function instead of a finished body, so each call of it builds the request
    // anew for its page, with the position values of that moment.
    PagedList::Params params =
        catalogue::listParams(this, m_topHeight, kEmptyText, [this](int page) { return listBody(page); });
    DishGrid::Grid grid;
    grid.cellHeight = kCellHeight;
    const PublicClass::CardHandlers handlers =
        PublicClass::BindCard(&ActivityCaipin::SelectOneCaipin, this, &ActivityCaipin::onHttpRequestCompleted,
                              &ActivityCaipin::AddGouwuche, &ActivityCaipin::ClickOneShangjia);
    // The handlers are captured by value: the grid keeps this builder for cards made long after
    // init has returned, when a reference to the local would be dangling.
    grid.buildCard = [handlers](const DishRecord& record, int tag, const eng::Rect& clip, int x, int y) {
        return PublicClass::CreateOneCaiPin2(record, tag, clip, x, y, handlers);
    };
    grid.picturePosition = eng::Vec2(10, 182);
    grid.pictureSize = eng::Size(350, 315);
    // The picture shares the dish handler of its card, so both lead to the same page.
    grid.pictureTapped = handlers.dish;
    grid.savePictures = false;
    // Both objects are moved away here and must not be read afterwards. The setup has to come
    // before the first request, whose reply needs the builder and the layout. Pages count from 0.
    m_list.setup(this, this, std::move(params), std::move(grid));
    m_list.sendFirstPage(listBody(0));

    catalogue::ignoreKeys(this);
    return true;
}

eng::NodePtr ActivityCaipin::CreateTopInfo() {
    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);
    auto bar = TopBar::create("活动", PublicClass::BindTap(&ActivityCaipin::menuCloseCallback, this), W, H, 2);
    // Besides filling the bar, this sets m_cartButton, which AddGouwucheCallBack hands on when a
    // dish has been added.
    m_cartButton = catalogue::addCartButton(bar.get(), PublicClass::BindTap(&ActivityCaipin::ClickGouwuche, this));
    return bar;
}

// ---- Requests ---------------------------------------------------------------------

std::string ActivityCaipin::listBody(int page) const {
    // Within one screen only the position and pageindex can differ from page to page; the other
    // fields are fixed, so that successive pages continue the same list.
    std::string body = "type=1002";
    PublicClass::AppendField(body, "ActivityID", m_activityId);
    PublicClass::AppendField(body, "pos_x", nowpos_x);
    PublicClass::AppendField(body, "pos_y", nowpos_y);
    PublicClass::AppendField(body, "shucaitype", "-1");
    PublicClass::AppendField(body, "shopid", "-1");
    PublicClass::AppendField(body, "paixu", "0");
    PublicClass::AppendField(body, "asc", "0");
    PublicClass::AppendField(body, "pageindex", PublicClass::IntToString(page));
    PublicClass::AppendField(body, "m", "3000");
    PublicClass::AppendField(body, "keyword", "");
    return body;
}

// ---- Replies -------------------------------------------------------------------

void ActivityCaipin::LoadInfoCallBack(const eng::ObjectPtr& reply) { m_list.LoadInfoCallBack(eng::textOf(reply)); }

void ActivityCaipin::CheckMoreCallBack(const eng::ObjectPtr& reply) { m_list.CheckMoreCallBack(eng::textOf(reply)); }

void ActivityCaipin::AddGouwucheCallBack(const eng::ObjectPtr& reply) {
    AddToCart::handleReply(this, eng::textOf(reply), m_cartButton.get());
}

void ActivityCaipin::onHttpRequestCompleted(eng::HttpClient*, const eng::HttpResponsePtr& response) {
    m_list.onHttpRequestCompleted(response);
}

// ---- Taps ---------------------------------------------------------------------------

void ActivityCaipin::ClickCheckMore(eng::Node*) { m_list.ClickCheckMore(); }

void ActivityCaipin::SelectOneCaipin(eng::Node* sender) {
    // A finger that lifts after a drag can end on a card; the flag keeps that from opening a dish.
    // The other two card taps check it too.
    if (m_list.m_isMoving) return;
    CatalogueScreens::openDish(eng::textOf(sender->userObject()));
}

void ActivityCaipin::ClickOneShangjia(eng::Node* sender) {
    if (m_list.m_isMoving) return;
    CatalogueScreens::openMerchant(eng::textOf(sender->userObject()));
}

void ActivityCaipin::AddGouwuche(eng::Node* sender) {
    if (m_list.m_isMoving) return;
    // The id is copied before the gate is asked, since addToCart may run only after a login, long
    // after this tap and its sender. It holds one id: a tap on another dish replaces it.
    m_pendingId = eng::textOf(sender->userObject());
    m_gate.guard(this, [this] { addToCart(); });
}

void ActivityCaipin::ClickGouwuche(eng::Node*) {
    // This action captures nothing, as opening the cart needs no state of this screen.
    m_gate.guard(this, [] { CatalogueScreens::openCart(); });
}

void ActivityCaipin::addToCart() {
    AddToCart::send(this, m_pendingId, [this](const eng::ObjectPtr& r) { AddGouwucheCallBack(r); });
}

void ActivityCaipin::ClickGotoLogin(eng::Node*) { m_gate.openLogin(this); }

// The value that comes with the notification isn't looked at; the gate decides what happens to the
// waiting action.
void ActivityCaipin::AfterLogin(const eng::ObjectPtr&) { m_gate.afterLogin(this); }

void ActivityCaipin::DoNothing(eng::Node*) { m_gate.close(); }

// The class declares a static scene(activityId) that hides the inherited scene(), hence the
// qualified call.
void ActivityCaipin::menuCloseCallback(eng::Node*) { eng::Stage::instance().closeScene(eng::Node::scene()); }

// The screen is the scroll delegate, so the grid learns of movement only through this call;
// without it m_list couldn't follow its own view.
void ActivityCaipin::onScroll(eng::ScrollView* view) { m_list.onScroll(view); }

void ActivityCaipin::onZoom(eng::ScrollView*) {}
