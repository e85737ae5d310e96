/*
 * Builds a merchant's page in two stages. init puts up the top bar, an empty header and a dish
 * list that is set up but not yet asked for; GetShangjiaInfo then fills the header, adds the two
 * bars and requests the dishes. m_topHeight carries the height used so far from step to step, so
 * the building steps depend on their order. Category and sort taps fetch the first page again, and
 * the banner and the dish pictures share one completion handler. The cart and the favourite share
 * one login gate, each with its own action to run behind it.
 */
#include "catalogue/ShangjiaMain.h"

#include <cstdio>

#include "catalogue/CatalogueScreen.h"
#include "catalogue/CatalogueScreens.h"
#include "catalogue/LoginGate.h"
#include "shell/ProgramValues.h"
#include "shell/TopBar.h"
#include "shell/AddToCart.h"
#include "shell/HttpConnect.h"
#include "shell/PicCache.h"
#include "shell/PictureLoader.h"
#include "shell/PublicClass.h"
#include "shell/User.h"
#include "shell/AppStyle.h"
#include "engine/core/Log.h"
#include "engine/input/Touch.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/stage/Stage.h"
#include "engine/scene/Menu.h"

namespace {

const eng::Color4 kBackground(232, 230, 225, 255);

const char* const kShopScript = "fennory.aspx";
const char* const kToggleScript = "APP_ZEL.aspx";

// The format must take exactly one double: "%0.1f分" with 4.26 gives "4.3分". Text that does not fit
// the 64 bytes is cut off.
std::string formatted(const char* fmt, double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, value);
    return buf;
}

// The heart inside the favourite area: anchored (0, 0) at half the area's
// size less (61, 56), so it sits centred in it.
eng::SpritePtr heartSprite(eng::Node* area, bool filled) {
    // For the area of 123 x 114 made in fillHeader this gives x = 61 - 61 = 0 and y = 57 - 56 = 1.
    const eng::Size s = area->contentSize();
    return PublicClass::CreSprite(filled ? ShangjiaMain::kFilledHeart : ShangjiaMain::kEmptyHeart, 0, 0,
                                  static_cast<int>(s.width / 2) - 61, static_cast<int>(s.height / 2) - 56);
}

// Registers a handler that takes the reply as plain text. It is stored under the target and the
// name, and the same pair removes it again.
void observe(eng::Object* target, const char* name, std::function<void(const std::string&)> handler) {
    eng::NotificationCenter::instance().observe(
        target, name, [handler = std::move(handler)](const eng::ObjectPtr& reply) { handler(eng::textOf(reply)); });
}

}  // namespace

// ---- Building the view ----------------------------------------------------------------

ShangjiaMain::~ShangjiaMain() { eng::NotificationCenter::instance().removeAll(this); }

// The scene stays empty when the layer cannot be made.
std::shared_ptr<eng::Scene> ShangjiaMain::scene(const std::string& shopId) {
    auto s = eng::Scene::create();
    if (auto layer = create(shopId)) s->addChild(layer);
    return s;
}

std::shared_ptr<ShangjiaMain> ShangjiaMain::create(const std::string& shopId) {
    return eng::makeInit<ShangjiaMain>(shopId);
}

bool ShangjiaMain::init(const std::string& shopId) {
    if (!eng::Layer::init()) return false;
    m_shopId = shopId;
    m_topHeight = 0;
    m_winSize = eng::Stage::instance().winSize();
    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);

    addChild(PublicClass::CreLayerColor(kBackground, W, H, 0, 0), 0);
    // From here the value counts the units taken from the top: 116 for the bar, then 116 + 315 =
    // 431 with the header. setupList adds the bars still to come, and buildBars starts from 431.
    m_topHeight = kTopBarHeight;
    buildTopBar();
    buildHeader();
    m_topHeight += kHeaderHeight;
    setupList();

    // Observed before the request is sent, so that the reply cannot arrive without a receiver.
    observe(this, "GetShangjiaInfo", [this](const std::string& r) { GetShangjiaInfo(r); });
    std::string body = "type=1004";
    PublicClass::AppendField(body, "pos_x", nowpos_x);
    PublicClass::AppendField(body, "pos_y", nowpos_y);
    PublicClass::AppendField(body, "shopid", m_shopId);
    PublicClass::AppendField(body, "userid", User::getInstance()->userid);
    HttpConnect::sharedHttpConnectUtil()->httpconnect(1, kShopScript, body, "GetShangjiaInfo", this);

    catalogue::ignoreKeys(this);
    return true;
}

void ShangjiaMain::buildTopBar() {
    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);
    auto bar = TopBar::create("商家主页", PublicClass::BindTap(&ShangjiaMain::menuCloseCallback, this), W, H, 2);
    // Z 2 keeps the top bar over the header and the two bars, which are added with z 1.
    addChild(bar, 2, kTopBarTag);
    m_cartButton = catalogue::addCartButton(bar.get(), PublicClass::BindTap(&ShangjiaMain::ClickGouwuche, this));
}

void ShangjiaMain::setupList() {
    // The list lies under the header and the two bars built with the merchant reply.
    PagedList::Params params = catalogue::listParams(this, m_topHeight + kCategoryBarHeight + kSortBarHeight,
                                                     kEmptyText, [this](int page) { return listBody(page); });
    // The list's top height above is 431 + 68 + 84 = 583. buildBars reaches the same 583 when it
    // has placed both bars, so a change to either height constant moves the bars and the list
    // together.
    DishGrid::Grid grid;
    grid.cellHeight = kCellHeight;
    // The last place is for a tap on the merchant, which the search results fill; the cards here
    // already belong to the merchant shown, so there is none.
    const PublicClass::CardHandlers handlers =
        PublicClass::BindCard<ShangjiaMain>(&ShangjiaMain::SelectOneCaipin, this, &ShangjiaMain::onHttpRequestCompleted,
                                            &ShangjiaMain::AddGouwuche, nullptr);
    // Cards are built long after this method has returned, so the handlers are captured by value.
    grid.buildCard = [handlers](const DishRecord& record, int tag, const eng::Rect& clip, int x, int y) {
        return PublicClass::CreateOneCaiPin3(record, tag, clip, x, y, handlers);
    };
    // Downloaded pictures show 350 x 315 from (0, 110) and go into the cache.
    grid.picturePosition = eng::Vec2(0, 110);
    grid.pictureSize = eng::Size(350, 315);
    grid.pictureTapped = handlers.dish;
    grid.savePictures = true;
    m_list.setup(this, this, std::move(params), std::move(grid));
}

void ShangjiaMain::buildHeader() {
    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);
    // The lower edge of the header: with a window height of 1334 it is 1334 - 116 - 315 = 903.
    m_header = PublicClass::CreLayerColor(eng::Color4(255, 255, 255, 255), W, kHeaderHeight, 0,
                                          H - kTopBarHeight - kHeaderHeight);
    addChild(m_header, 1, kHeaderTag);
    // The shade has z 2 and the banner z 1, so the shade covers the banner however late the
    // download brings it.
    if (auto shade = PublicClass::CreSprite("res/shangjia/shangjiabg.png", 0, 0, 0, 0))
        m_header->addChild(shade, 2, kHeaderShadeTag);
}

void ShangjiaMain::fillHeader(const std::vector<std::string>& f) {
    eng::Node* header = m_header.get();
    // A picture that cannot be made is left out, and the rest of the header is still built.
    auto add = [header](const eng::NodePtr& node, int z = 2) {
        if (node) header->addChild(node, z);
    };
    add(PublicClass::CreSprite("res/shangjia/dianjia.png", 0.5f, 0.5f, 70, 135));
    add(PublicClass::CreLabelTTF(PublicClass::Field(f, 0), 34, style::kWhite, 0, 0.5f, 95, 135));

    const double r = PublicClass::ToDouble(PublicClass::Field(f, 1));
    // Star i is full from a rating of i, half for anything above i - 1, otherwise empty. A rating
    // of 3.5 gives three full stars, a half one (3.5 > 3) and an empty one (3.5 is not above 4);
    // 3.1 looks the same. The centres run from x 70 to 182 in steps of 28.
    for (int i = 1; i <= 5; ++i) {
        const int x = 28 * i + 42;
        add(PublicClass::CreSprite("res/newnew/xingnull.png", 0.5f, 0.5f, x, 78), 0);
        if (r >= i)
            add(PublicClass::CreSprite("res/newnew/xingfull.png", 0.5f, 0.5f, x, 78));
        else if (r > i - 1)
            add(PublicClass::CreSprite("res/newnew/xinghalf.png", 0.5f, 0.5f, x, 78));
    }
    add(PublicClass::CreLabelTTF(formatted("%0.1f分", r), 26, style::kWhite, 0.5f, 0.5f, 250, 78));
    add(PublicClass::CreLabelTTF(
        "销量：" + PublicClass::IntToString(PublicClass::ToInt(PublicClass::Field(f, 2))) + "份", 26, style::kWhite, 0,
        0.5f, 315, 78));

    // The area itself is fully transparent; what the user sees is the heart setHeart puts into it.
    // Its menu has z 20, above everything else in the header.
    m_favButton = PublicClass::CreMenuItemLayerTouming(eng::Color4(0, 0, 0, 0), 123, 114, 588, 74, "",
                                                       &ShangjiaMain::doshoucang, this);
    auto favMenu = eng::Menu::create({m_favButton});
    favMenu->setPosition(0, 0);
    header->addChild(favMenu, 20);
    // Needs the area made just above. Without a login the heart is empty whatever field 10 says.
    setHeart(islogined && PublicClass::Field(f, 10) == "1");

    auto distance =
        PublicClass::CreLabelTTF("距离：" + PublicClass::Field(f, 3) + "m", 24, style::kWhite, 1, 0.5f, 730, 78);
    add(distance);
    // The icon ends 10 units left of the distance text: for a text 80 wide, which runs from 650 to
    // 730, its right edge is at 640.
    add(PublicClass::CreSprite("res/shangjia/juli.png", 1, 0.5f, 720 - static_cast<int>(distance->contentSize().width),
                               78));
    add(PublicClass::CreLabelTTF("营业：" + PublicClass::Field(f, 4) + ":00-" + PublicClass::Field(f, 5) + ":00", 24,
                                 style::kWhite, 0, 0.5f, 60, 30));

    // The terms line, laid right to left from x 730 by the labels' widths:
    // 起送价¥[6],配送费¥[7],满[8]免外送费.
    const std::pair<std::string, eng::Color3> terms[] = {
        {",满" + PublicClass::Field(f, 8) + "免外送费", style::kWhite},
        {"¥" + PublicClass::Field(f, 7), style::kAccent},
        {",配送费", style::kWhite},
        {"¥" + PublicClass::Field(f, 6), style::kAccent},
        {"起送价", style::kWhite},
    };
    // The right edge of the next label. After a first label 150 wide it moves from 730 to 580, so
    // the terms join without gaps, and the array must hold them last part first.
    int right = 730;
    for (const auto& term : terms) {
        auto label = PublicClass::CreLabelTTF(term.first, 24, term.second, 1, 0.5f, right, 30);
        add(label);
        right -= static_cast<int>(label->contentSize().width);
    }
}

void ShangjiaMain::setHeart(bool filled) {
    // There is no area to draw in before the merchant reply has built it.
    if (!m_favButton) return;
    // The old heart goes first, or the two pictures would lie on top of each other.
    m_favButton->removeChildByTag(kHeartTag);
    if (auto heart = heartSprite(m_favButton.get(), filled)) m_favButton->addChild(heart, 1, kHeartTag);
}

bool ShangjiaMain::showBanner(const eng::TexturePtr& picture) {
    // A missing picture or header gives false, which makes GetShangjiaInfo download the banner.
    auto banner = picture && m_header ? eng::Sprite::createWithTexture(picture) : nullptr;
    if (!banner) return false;
    const eng::Size s = banner->contentSize();
    // The sizes are divisors below, so an empty picture is refused.
    if (s.width <= 0 || s.height <= 0) return false;
    // Stretches to exactly 750 x 315 without keeping the proportions: a picture of 375 x 210 is
    // scaled by 2 across and 1.5 up.
    banner->setScaleX(750 / s.width);
    banner->setScaleY(315 / s.height);
    banner->setAnchor(0.5f, 0.5f);
    banner->setPosition(m_winSize.width / 2, kHeaderHeight / 2.0f);
    // Removed only after the new picture has passed the checks, so a bad one leaves the current
    // banner in place.
    m_header->removeChildByTag(kBannerTag);
    m_header->addChild(banner, 1, kBannerTag);
    return true;
}

void ShangjiaMain::buildBars() {
    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);
    const eng::Rect clip(0, 0, m_winSize.width, m_winSize.height);
    // With m_topHeight 431 the categories start at H - 499; after adding 68 the sort bar starts at
    // H - 583. Each call adds to m_topHeight again, so this may run only once per page.
    auto categories = PublicClass::CreLabelMenuInShangjia(m_categories, W, kCategoryBarHeight, 0,
                                                          H - m_topHeight - kCategoryBarHeight, m_shucaitype,
                                                          &ShangjiaMain::ChangeLabel, this, clip);
    addChild(categories, 1, kCategoryBarTag);
    m_topHeight += kCategoryBarHeight;
    auto sorts = PublicClass::CreSortLabelMenu(m_sortNames, W, kSortBarHeight, 0, H - m_topHeight - kSortBarHeight,
                                               m_sort.m_sortIndex, &ShangjiaMain::ChangeSort, this, 0, clip);
    addChild(sorts, 1, kSortBarTag);
    m_topHeight += kSortBarHeight;
}

// ---- Requests ---------------------------------------------------------------------

std::string ShangjiaMain::listBody(int page) const {
    std::string body = "type=1002";
    PublicClass::AppendField(body, "pos_x", nowpos_x);
    PublicClass::AppendField(body, "pos_y", nowpos_y);
    // The tabs count from 0 and the request from -1: "全部" (0) sends -1, "荤菜" (1) sends 0, "套餐" (5)
    // sends 4.
    PublicClass::AppendField(body, "shucaitype", PublicClass::IntToString(m_shucaitype - 1));
    PublicClass::AppendField(body, "shopid", m_shopId);
    PublicClass::AppendField(body, "paixu", PublicClass::IntToString(m_sort.m_sortIndex));
    PublicClass::AppendField(body, "asc", PublicClass::IntToString(m_sort.m_ascending));
    PublicClass::AppendField(body, "pageindex", PublicClass::IntToString(page));
    PublicClass::AppendField(body, "m", "3000");
    return body;
}

void ShangjiaMain::requestFirstPage() { m_list.sendFirstPage(listBody(0)); }

void ShangjiaMain::sendToggle() {
    if (m_togglePending) return;
    // Cleared in AddShouCang and in the callback handed to httpconnect below; if it stayed set,
    // the heart would ignore every further tap.
    m_togglePending = true;
    observe(this, "AddShouCang", [this](const std::string& r) { AddShouCang(r); });
    std::string body = "type=16";
    PublicClass::AppendField(body, "userid", User::getInstance()->userid);
    PublicClass::AppendField(body, "thisrand", User::getInstance()->thisrand);
    PublicClass::AppendField(body, "shopid", m_shopId);
    HttpConnect::sharedHttpConnectUtil()->httpconnect(1, kToggleScript, body, "AddShouCang", this,
                                                      [this] { m_togglePending = false; });
}

// ---- Replies -------------------------------------------------------------------

void ShangjiaMain::GetShangjiaInfo(const std::string& reply) {
    // The reply is taken once: a second run would add the header rows and the bars again and push
    // m_topHeight further down.
    eng::NotificationCenter::instance().remove(this, "GetShangjiaInfo");
    m_shopInfo = reply;
    std::vector<std::string> f;
    // Fields by place: 0 name, 1 rating, 2 sales, 3 distance in metres, 4 and 5 opening and
    // closing hour, 6 minimum order, 7 delivery fee, 8 sum for free delivery, 9 banner path, 10
    // favourite when "1".
    PublicClass::split(reply, "|", f);

    const std::string bannerPath = PublicClass::Field(f, 9);
    if (!bannerPath.empty()) {
        bool download = false;
        // A cached banner that cannot be read or shown is downloaded again.
        if (!showBanner(PictureLoader::cached(bannerPath, download))) {
            // Set before the download starts, because the completion handler knows the banner by
            // this path. It stays empty when the cached banner was shown, and then every finished
            // download goes to the grid.
            m_bannerPath = bannerPath;
            PictureLoader::download(bannerPath, kBannerPictureTag, &ShangjiaMain::onHttpRequestCompleted, this);
        }
    }
    fillHeader(f);
    buildBars();
    requestFirstPage();
}

void ShangjiaMain::LoadInfoCallBack(const eng::ObjectPtr& reply) { m_list.LoadInfoCallBack(eng::textOf(reply)); }

void ShangjiaMain::CheckMoreCallBack(const eng::ObjectPtr& reply) { m_list.CheckMoreCallBack(eng::textOf(reply)); }

void ShangjiaMain::AddGouwucheCallBack(const eng::ObjectPtr& reply) {
    AddToCart::handleReply(this, eng::textOf(reply), m_cartButton.get());
}

void ShangjiaMain::AddShouCang(const std::string& reply) {
    eng::NotificationCenter::instance().remove(this, "AddShouCang");
    m_togglePending = false;
    // The heart follows the server's answer instead of flipping on the tap: "1" fills it, any
    // other reply empties it.
    setHeart(reply == "1");
}

void ShangjiaMain::onHttpRequestCompleted(eng::HttpClient*, const eng::HttpResponsePtr& response) {
    // The banner is the download of tag 9999 for the banner path; any other
    // (a dish card's, card 9999's too) goes to the grid.
    const eng::HttpRequestPtr request = response ? response->request() : nullptr;
    // The url is compared as well because a dish card can have the tag 9999 too. Without a
    // response or request this is false, and the list gets the call.
    const bool banner = request && PublicClass::ToInt(request->tag()) == kBannerPictureTag &&
                        !m_bannerPath.empty() && request->url() == dataIP + m_bannerPath;
    if (!banner) {
        m_list.onHttpRequestCompleted(response);
        return;
    }
    if (!PicCache::logCompletion(response)) return;
    // Asked again when the picture is decoded, which can be later than this call, so the url is
    // copied into the check.
    auto wanted = [this, url = request->url()] { return !m_bannerPath.empty() && url == dataIP + m_bannerPath && m_header; };
    PictureLoader::whenDecoded(response, m_bannerPath, PictureLoader::kSave, this, wanted,
                               [this](const eng::TexturePtr& picture) { showBanner(picture); });
}

// ---- Taps ---------------------------------------------------------------------------

void ShangjiaMain::ClickCheckMore(eng::Node*) { m_list.ClickCheckMore(); }

void ShangjiaMain::SelectOneCaipin(eng::Node* sender) {
    // Part of a drag, not a tap: nothing is opened.
    if (m_list.m_isMoving) return;
    CatalogueScreens::openDish(eng::textOf(sender->userObject()));
}

void ShangjiaMain::AddGouwuche(eng::Node* sender) {
    if (m_list.m_isMoving) return;
    // Kept in the member because the request may go out only after a login, when the tapped node
    // no longer matters.
    m_pendingId = eng::textOf(sender->userObject());
    m_gate.guard(this, [this] {
        AddToCart::send(this, m_pendingId, [this](const eng::ObjectPtr& r) { AddGouwucheCallBack(r); });
    });
}

void ShangjiaMain::ClickGotoLogin(eng::Node*) { m_gate.openLogin(this); }

void ShangjiaMain::AfterLogin(const eng::ObjectPtr&) { m_gate.afterLogin(this); }

void ShangjiaMain::doshoucang(eng::Node*) {
    // The favourite brings its own cancel and login handlers, while the cart calls guard without
    // any; both share m_gate, so DoNothing closes either dialog.
    m_gate.guard(this, [this] { sendToggle(); }, PublicClass::BindTap(&ShangjiaMain::DoNothing, this),
                 PublicClass::BindTap(&ShangjiaMain::ClickGotoLogin2, this));
}

void ShangjiaMain::ClickGotoLogin2(eng::Node*) {
    // Passes its own continuation, so that a login started from the heart comes back through
    // AfterLogin2.
    m_gate.openLogin(this, [this](const eng::ObjectPtr& v) { AfterLogin2(v); });
}

void ShangjiaMain::AfterLogin2(const eng::ObjectPtr&) { m_gate.afterLogin(this); }


void ShangjiaMain::DoNothing(eng::Node*) { m_gate.close(); }

void ShangjiaMain::ChangeLabel(eng::Node* sender) {
    // MoveMark gets m_shucaitype by reference, so the new tab is already in place when listBody
    // reads it.
    if (SortBarRule::MoveMark(sender, m_shucaitype)) requestFirstPage();
}

void ShangjiaMain::ChangeSort(eng::Node* sender) {
    // Every kind of change sends the same request here, since this page's list body always carries
    // its page index.
    if (m_sort.tap(sender) != SortBarRule::Change::None) requestFirstPage();
}

void ShangjiaMain::ClickGouwuche(eng::Node*) { CatalogueScreens::openCart(); }

void ShangjiaMain::menuCloseCallback(eng::Node*) { eng::Stage::instance().closeScene(eng::Node::scene()); }

void ShangjiaMain::onScroll(eng::ScrollView* view) { m_list.onScroll(view); }

// Nothing on this page depends on the zoom.
void ShangjiaMain::onZoom(eng::ScrollView*) {}
