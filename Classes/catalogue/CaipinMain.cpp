/*
 * Shows one dish or set meal as a long scrolling page between a fixed top bar and bottom bar. init
 * draws the bars, registers for the reply and requests the dish; LoadInfoCallBack splits the reply
 * at ^ and has the build methods stack their sections from the top down in m_container. They share
 * m_height and m_used, which grow raises when a section needs more room than its background gives.
 * Once built, the page is held by m_scrollView and reached through container(). Pictures that were
 * not cached arrive later in onHttpRequestCompleted, which finds their place from the request tag.
 */
#include "catalogue/CaipinMain.h"

#include <cstdio>

#include "catalogue/CatalogueScreens.h"
#include "engine/core/Log.h"
#include "engine/input/Touch.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/Stage.h"
#include "engine/ui/ImageView.h"
#include "shell/AddToCart.h"
#include "shell/AppStyle.h"
#include "shell/CustomMenu.h"
#include "shell/HttpConnect.h"
#include "shell/PictureLoader.h"
#include "shell/ProgramValues.h"
#include "shell/PublicClass.h"

namespace {

const eng::Color3 kDark(51, 51, 51);
const eng::Color3 kRed(255, 98, 84);
const eng::Color4 kBackground(232, 230, 225, 255);
const eng::Color4 kWhiteLayer(255, 255, 255, 255);

// For pieces read by position, such as field 17 of the dish reply. It does without the limit of
// recordsOf, since a cut could lose the later fields.
std::vector<std::string> fieldsOf(const std::string& text, const char* separator) {
    std::vector<std::string> f;
    PublicClass::split(text, separator, f);
    return f;
}

// Records that each get a node, at most PublicClass::kMaxRecords of them.
std::vector<std::string> recordsOf(const std::string& text, const char* separator) {
    std::vector<std::string> r;
    PublicClass::SplitRecords(text, separator, r);
    return r;
}

// The format must take exactly one double. 4.56 with "%0.1f分" becomes 4.6分; a result too long for
// buf is cut to 63 bytes.
std::string formatted(const char* format, double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

// A package picture, or an empty node in its place when the package lacks it.
eng::NodePtr picture(const std::string& path, float anchorX, float anchorY, int x, int y) {
    // Callers add children to the result and read its contentSize without a null test, so they
    // depend on getting a node even when the picture cannot be made.
    eng::NodePtr node = PublicClass::CreSprite(path, anchorX, anchorY, x, y);
    if (node) return node;
    node = eng::Node::create();
    node->setAnchor(anchorX, anchorY);
    node->setPosition(static_cast<float>(x), static_cast<float>(y));
    return node;
}

// A text in a box, left and top aligned, grey.
eng::LabelPtr boxedText(const std::string& text, int width, int height, int x, int y) {
    auto label = eng::Label::create(text, "", 28, eng::Size(static_cast<float>(width), static_cast<float>(height)),
                                    eng::HAlign::Left, eng::VAlign::Top);
    label->setColor(style::kTextGrey);
    // x and y are the middle of the box, so callers pass W / 2 to centre it across the page.
    label->setAnchor(0.5f, 0.5f);
    label->setPosition(static_cast<float>(x), static_cast<float>(y));
    return label;
}

// Empty, full or half stars: star l is full when value >= l, half when
// l - 1 < value < l.
void addStars(eng::Node* on, double value, int count, float anchorX, const std::function<eng::Vec2(int)>& at) {
    for (int l = 1; l <= count; ++l) {
        const eng::Vec2 p = at(l);
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        // The empty star is drawn for each l, and a full or half one goes over it. With value 3.5
        // and count 5, stars 1 to 3 are full, star 4 is half because 3.5 > 3, and star 5 stays
        // empty.
        on->addChild(picture("res/newnew/xingnull.png", anchorX, 0.5f, x, y));
        if (value >= l)
            on->addChild(picture("res/newnew/xingfull.png", anchorX, 0.5f, x, y));
        else if (value > l - 1)
            on->addChild(picture("res/newnew/xinghalf.png", anchorX, 0.5f, x, y));
    }
}

// The cached picture of a path, or null (then it is downloaded).
eng::SpritePtr cachedPicture(const std::string& path, float width, float height) {
    // The call needs this flag, but its value is not used: a null result alone tells the callers
    // to start the download.
    bool download = false;
    return PictureLoader::cachedSprite(path, width, height, download);
}

}  // namespace

std::shared_ptr<eng::Scene> CaipinMain::scene(const std::string& dishId) {
    auto s = eng::Scene::create();
    if (auto layer = create(dishId)) s->addChild(layer);
    return s;
}

std::shared_ptr<CaipinMain> CaipinMain::create(const std::string& dishId) {
    return eng::makeInit<CaipinMain>(dishId);
}

CaipinMain::~CaipinMain() { eng::NotificationCenter::instance().removeAll(this); }

// Null until the first reply has built the scroll view, so callers that can run earlier have to
// test the result.
eng::Node* CaipinMain::container() const { return m_scrollView ? m_scrollView->container().get() : nullptr; }

eng::Rect CaipinMain::listClip() const {
    // The area between the bottom bar and the top bar, the same frame that LoadInfoCallBack gives
    // the scroll view. The two must change together, as the menus inside the page are created with
    // this rectangle.
    return eng::Rect(0, static_cast<float>(m_bottomHeight), m_winSize.width,
                     m_winSize.height - static_cast<float>(m_bottomHeight + kTopHeight));
}

// ---- Building the view ----------------------------------------------------------

bool CaipinMain::init(const std::string& dishId) {
    if (!eng::Layer::init()) return false;
    m_dishId = dishId;
    // Set before anything is drawn, since CreateBottomInfo and the build methods take the page
    // width from this member.
    m_winSize = eng::Stage::instance().winSize();
    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);

    auto background = PublicClass::CreLayerColor(kBackground, W, H, 0, 0);
    addChild(background, 1, kBackgroundTag);

    auto back = PublicClass::CreMenuItemByImage("res/all/all_back.png", 0, 0.5f, 0, H - 58,
                                                &CaipinMain::menuCloseCallback, this, "");
    auto backMenu = eng::Menu::create({back});
    backMenu->setAnchor(0, 0);
    backMenu->setPosition(0, 0);
    // The back button hangs on the background and not on the bar, so it needs the higher order 10
    // to be drawn over the bar, which has order 1.
    background->addChild(backMenu, 10);

    m_topHeight = kTopHeight;
    auto bar = PublicClass::CreLayerColor(kWhiteLayer, W, kTopHeight, 0, H - kTopHeight);
    bar->addChild(PublicClass::CreLabelTTF("菜品", 33, style::kTextDark, 0.5f, 0.5f, W / 2, 40), 1, kTitleTag);
    background->addChild(bar, 1, kTopBarTag);

    CreateBottomInfo();

    // Registered before the request goes out, so the reply cannot come in unheard. The name must
    // be the same here, in the request and in the remove call of LoadInfoCallBack.
    eng::NotificationCenter::instance().observe(this, "LoadInfoCallBack",
                                                [this](const eng::ObjectPtr& r) { LoadInfoCallBack(r); });
    // The id is encoded so that a character such as & in it does not end the field early.
    HttpConnect::sharedHttpConnectUtil()->httpconnect(1, "fennory.aspx",
                                                      "type=1006&ShuCaiID=" + PublicClass::UrlEncode(m_dishId),
                                                      "LoadInfoCallBack", this);

    auto keys = eng::KeyListener::create();
    keys->released = [](eng::Key) {};
    addKeyListener(keys);
    return true;
}

void CaipinMain::CreateBottomInfo() {
    const int W = static_cast<int>(m_winSize.width);
    auto shop = PublicClass::CreMenuItemByImage("res/caipin/jinrushangjia.png", 0, 0, 0, 0,
                                                &CaipinMain::JinruShanghu, this, "");
    // The cart button starts where the shop button ends, so the shop button has to exist first.
    // The add button is placed by its right edge at W instead and does not depend on the other
    // two.
    m_cartButton = PublicClass::CreMenuItemByImage("res/caipin/gouwuche_shangjia.png", 0, 0,
                                                   static_cast<int>(shop->contentSize().width), 0,
                                                   &CaipinMain::ClickGouwuche, this, "");
    auto badge = picture("res/newnew/quan.png", 0.5f, 0.5f, 114, 65);
    // With ordercount 0 the badge is still made and only hidden, so it is there to be found by its
    // tag and shown once the cart holds something.
    badge->setVisible(ordercount >= 1);
    auto count = eng::Label::create(PublicClass::IntToString(ordercount), "", 20);
    count->setColor(style::kWhite);
    count->setPosition(badge->contentSize().width / 2, badge->contentSize().height / 2);
    badge->addChild(count, 1, PublicClass::kBadgeCountTag);
    m_cartButton->addChild(badge, 1, PublicClass::kBadgeTag);
    auto add = PublicClass::CreMenuItemByImage("res/caipin/addgouwuche.png", 1, 0, W, 0, &CaipinMain::AddGouwuche,
                                               this, "");
    auto menu = eng::Menu::create({shop, m_cartButton, add});
    menu->setAnchor(0, 0);
    menu->setPosition(0, 0);
    addChild(menu, 1, kBottomBarTag);
}

// ---- Handling the dish reply ----------------------------------------------------

void CaipinMain::LoadInfoCallBack(const eng::ObjectPtr& reply) {
    // The observer serves one reply; building the page again would take a new registration as well
    // as a new request.
    eng::NotificationCenter::instance().remove(this, "LoadInfoCallBack");
    eng::Node* background = childByTag(kBackgroundTag).get();
    background->removeChildByTag(kScrollViewTag);
    const std::vector<std::string> f = fieldsOf(eng::textOf(reply), "^");
    // Decided before the heights and sections below, because a set meal has a shorter info section
    // and a list of dishes where a single dish has ingredients and steps.
    m_isTaocan = PublicClass::Field(f, 21) == "4" ? 1 : 0;

    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);
    // The sums follow the order of the sections from the pager down to the shop: 1998 for a set
    // meal and 2340 for a single dish. They have to match the heights passed to addSection,
    // otherwise the last section does not end at 0. Longer texts are added later by grow.
    m_height = isSetMeal() ? 752 + 122 + 142 + 265 + 235 + 258 + 224 : 752 + 182 + 142 + 265 + 235 + 234 + 306 + 224;
    m_used = 0;
    m_container = PublicClass::CreLayerColor(kBackground, W, m_height, 0, 0);

    buildPager(f);
    buildInfo(f);
    buildGuarantee();
    buildRating(f);
    buildFeature(f);
    if (isSetMeal()) {
        buildSetMeal(f);
    } else {
        buildIngredients(f);
        buildSteps(f);
    }
    buildShop(f);

    // Created after all sections, because grow may have raised m_height and the scroll range must
    // cover the final value.
    m_scrollView = PublicClass::CreScrollView(W, H - m_bottomHeight - kTopHeight, W, m_height, m_container,
                                              eng::ScrollDirection::Vertical, 0, 0, 0, m_bottomHeight, this);
    background->addChild(m_scrollView, 1, kScrollViewTag);
    // From here on m_container is null, which makes moveSections work on the scroll view's
    // container instead.
    m_container.reset();
}

eng::Node* CaipinMain::addSection(int tag, const std::string& file, int height) {
    // y counts from the bottom of the page, so a section's lower edge is what remains after the
    // used part and its own height. With m_height 2340 and 752 used, a section of 182 goes to
    // 1406, and the next one ends right below it.
    auto section = picture(file, 0, 0, 0, m_height - m_used - height);
    m_container->addChild(section, 1, tag);
    m_used += height;
    return section.get();
}

void CaipinMain::moveSections(int lastTag, int dy) {
    // While the page is being built no scroll view holds it yet, so m_container comes first; after
    // that the taps reach the same node through container().
    eng::Node* content = m_container ? m_container.get() : container();
    if (!content) return;
    for (const auto& child : content->children()) {
        const int tag = child->tag();
        // Works by tag range, so section tags have to rise from the top of the page to the bottom:
        // a section tagged out of order would stay behind or move wrongly. Tags above kMarkTag
        // move whatever lastTag is.
        if ((tag >= kPagerTag && tag <= lastTag) || tag > kMarkTag) {
            const eng::Vec2 p = child->position();
            child->setPosition(p.x, static_cast<float>(static_cast<int>(p.y) + dy));
        }
    }
}

void CaipinMain::grow(int tag, int by) {
    // Raising both by the same amount keeps m_height - m_used unchanged, so the next section lands
    // where it would have been anyway. The sections already placed, the one named by tag included,
    // move up and leave a gap of that size below it for the overhanging content.
    m_used += by;
    m_height += by;
    m_container->setContentSize(m_winSize.width, static_cast<float>(m_height));
    moveSections(tag, by);
}

void CaipinMain::buildPager(const std::vector<std::string>& f) {
    const int W = static_cast<int>(m_winSize.width);
    std::string joined;
    for (size_t i = 0; i < 3; ++i) {
        const std::string path = PublicClass::Field(f, i);
        // Empty paths are left out, so pages and dots are numbered without gaps: "a", "", "c" are
        // joined to "a*c" and become pages 0 and 1.
        if (path.empty()) continue;
        joined += (joined.empty() ? "" : "*") + path;
    }
    m_pictures = fieldsOf(joined, "*");
    const int n = static_cast<int>(m_pictures.size());

    m_pageView = eng::PageView::create(eng::Size(static_cast<float>(W), static_cast<float>(m_pagerHeight)));
    m_pageView->setAnchor(0, 0);
    m_pageView->setPosition(0, static_cast<float>(m_height - m_pagerHeight));
    m_pageView->setCustomScrollThreshold(10);
    m_pageView->setEventListener([this](eng::PageView* v, eng::PageEvent e) { pageViewEvent(v, e); });
    m_container->addChild(m_pageView, 10, kPagerTag);

    // Centres a row of dots 25 apart. With W 720, three dots start at 360 - 25 = 335 and stand at
    // 335, 360 and 385; two start at 360 - 12 = 348 and stand at 348 and 373.
    const int x0 = n % 2 == 1 ? W / 2 - ((n - 1) / 2) * 25 : W / 2 - (n / 2 - 1) * 25 - 12;
    for (int j = 0; j < n; ++j) {
        auto dot = picture("res/newnew/ballnull.png", 0.5f, 0.5f, x0 + 25 * j, m_height - m_pagerHeight + 30);
        m_container->addChild(dot, 50, kDotTagBase + j);
        // The mark for the current page is a child of its dot, so it moves along when moveSections
        // shifts the dots. The first dot has it at the start.
        if (j == 0) {
            const eng::Size s = dot->contentSize();
            dot->addChild(picture("res/newnew/ball.png", 0.5f, 0.5f, static_cast<int>(s.width / 2),
                                  static_cast<int>(s.height / 2)),
                          50, kMarkTag);
        }
    }

    const eng::Size pageSize(static_cast<float>(W), static_cast<float>(m_pagerHeight));
    for (int k = 0; k < n; ++k) {
        auto page = eng::Layout::create(pageSize);
        auto image = eng::ImageView::create();
        image->setNineSliceEnabled(true);
        image->setContentSize(pageSize);
        image->setPosition(pageSize.width / 2, pageSize.height / 2);
        image->setTouchEnabled(true);
        image->setSwallowTouches(true);
        image->setTouchEventListener([this](eng::Widget* w, eng::TouchEventType t) { page_activity(w, t); });
        page->addChild(image, 15, k);
        m_pageView->addPage(page);
        const std::string& path = m_pictures[static_cast<size_t>(k)];
        if (path.empty()) continue;
        if (auto cached = cachedPicture(path, pageSize.width, pageSize.height)) {
            cached->setPosition(0, 0);
            // Order 20 puts the picture over the image view, which has order 15. A downloaded
            // picture is added in the same way.
            page->addChild(cached, 20);
        } else {
            // The index travels in the request tag, and onHttpRequestCompleted takes it out again
            // by subtracting kPagePictureBase.
            PublicClass::GetPicByHttp(path, kPagePictureBase + k, &CaipinMain::onHttpRequestCompleted, this);
        }
    }
    m_used += m_pagerHeight;
}

void CaipinMain::buildInfo(const std::vector<std::string>& f) {
    const int W = static_cast<int>(m_winSize.width);
    const bool set = isSetMeal();
    eng::Node* s = addSection(kInfoTag, set ? "res/caipin/taocanbg.png" : "res/caipin/caipininfo_bg.png",
                              set ? 122 : 182);
    const int y1 = set ? 88 : 149, y2 = set ? 44 : 102;
    s->addChild(PublicClass::CreLabelTTF(PublicClass::Field(f, 3), 34, kDark, 0, 0.5f, 30, y1));
    s->addChild(PublicClass::CreLabelTTF("¥" + PublicClass::Field(f, 4), 30, kRed, 0, 0.5f, 30, y2));
    s->addChild(PublicClass::CreLabelTTF("销量" + PublicClass::Field(f, 5), 30, style::kTextGrey, 1, 0.5f, W - 52, y2));
    // The set meal background is 60 lower than the other one and has no room for the third line
    // with difficulty, time and taste.
    if (set) return;
    s->addChild(PublicClass::CreLabelTTF("难度：", 28, kDark, 0, 0.5f, 30, 38));
    addStars(s, PublicClass::ToDouble(PublicClass::Field(f, 14)), 3, 0.5f,
             [](int l) { return eng::Vec2(static_cast<float>(39 * l + 73), 38); });
    s->addChild(PublicClass::CreLabelTTF("时间：" + PublicClass::Field(f, 13) + "min", 30, kDark, 0.5f, 0.5f, W / 2,
                                         38));
    s->addChild(PublicClass::CreLabelTTF("口味:" + PublicClass::Field(f, 23), 30, kDark, 1, 0.5f, W - 50, 38));
}

void CaipinMain::buildGuarantee() {
    eng::Node* s = addSection(kGuaranteeTag, "res/caipin/baozhangbg.png", 142);
    s->addChild(PublicClass::CreLabelTTF("配送：即时送达", 30, kDark, 0, 0.5f, 30, 105));
    s->addChild(PublicClass::CreLabelTTF("保障", 30, kDark, 0, 0.5f, 30, 42));
}

void CaipinMain::buildRating(const std::vector<std::string>& f) {
    const int W = static_cast<int>(m_winSize.width);
    eng::Node* s = addSection(kRatingTag, "res/caipin/pingjiabg.png", 265);
    const double rating = PublicClass::ToDouble(PublicClass::Field(f, 7));
    addStars(s, rating, 5, 0, [](int m) { return eng::Vec2(static_cast<float>(26 * m + 4), 220); });
    s->addChild(PublicClass::CreLabelTTF(formatted("%0.1f分", rating), 28, kRed, 0, 0.5f, 183, 220));
    s->addChild(
        PublicClass::CreLabelTTF(PublicClass::IntToString(PublicClass::ToInt(PublicClass::Field(f, 6))) + "人评价", 30,
                                 style::kTextGrey, 1, 0.5f, W - 50, 220));
    const std::string chips = PublicClass::Field(f, 8);
    if (chips.empty()) return;
    const std::vector<std::string> records = recordsOf(chips, "*");
    int x = 30;
    for (size_t i = 0; i < records.size(); ++i) {
        // Three chips make a row. Chips 0 to 2 stand at y 134 and chips 3 to 5 at 58, and x goes
        // back to 30 at the start of a row. Within a row x advances by the real chip width plus
        // 10.
        if (i % 3 == 0) x = 30;
        const int y = 134 - 76 * static_cast<int>(i / 3);
        auto chip = CrePinglun(records[i], 0, 0.5f, x, y);
        x += static_cast<int>(chip->contentSize().width) + 10;
        s->addChild(chip);
    }
}

eng::NodePtr CaipinMain::CrePinglun(const std::string& record, float anchorX, float anchorY, int x, int y) {
    const std::vector<std::string> f = fieldsOf(record, "|");
    auto chip = picture("res/pingjia/labelbg3.png", anchorX, anchorY, x, y);
    const eng::Size s = chip->contentSize();
    // A record "1|味道好|12" gives the red text "味道好 12"; with any other first field the same text is
    // grey.
    const eng::Color3 colour = PublicClass::Field(f, 0) == "1" ? kRed : style::kTextGrey;
    chip->addChild(PublicClass::CreLabelTTF(PublicClass::Field(f, 1) + " " + PublicClass::Field(f, 2), 30, colour,
                                            0.5f, 0.5f, static_cast<int>(s.width / 2),
                                            static_cast<int>(s.height / 2)));
    return chip;
}

void CaipinMain::buildFeature(const std::vector<std::string>& f) {
    const int W = static_cast<int>(m_winSize.width);
    eng::Node* s = addSection(kFeatureTag, isSetMeal() ? "res/caipin/taocantese.png" : "res/caipin/tesebg.png", 235);
    auto strip = PublicClass::CreLayerColor(kWhiteLayer, W, 70, 0, 65);
    strip->addChild(boxedText(PublicClass::Field(f, 24), 680, 70, W / 2, 40));
    s->addChild(strip, 1, kShortTextTag);

    const std::string full = PublicClass::Field(f, 9);
    // An estimate from the length in bytes, not characters. 400 bytes give 5 * 35 + 100 = 275.
    // ClickCheckAll uses the stored value to work out how far the page has to stretch.
    m_featureHeight = static_cast<int>(full.size() / 72) * 35 + 100;
    const int hf = m_featureHeight;
    // The top edge stays at 135, level with the top of the short strip at 65 + 70, whatever the
    // height. At 275 the layer starts at -140 and hangs below the section by that much.
    auto layer = PublicClass::CreLayerColor(kWhiteLayer, W, hf, 0, 135 - hf);
    layer->addChild(boxedText(full, 680, hf, W / 2, hf / 2));
    auto collapseMenu = CustomMenu::create(listClip());
    collapseMenu->setAnchor(0, 0);
    collapseMenu->setPosition(0, 0);
    auto collapse = PublicClass::CreMenuItemLabel("收起 ^", 30, 0.5f, 0.5f, W / 2, 28, &CaipinMain::ClickCheckAll, this,
                                                  style::kTextGrey);
    // Both items call ClickCheckAll, which tells them apart by tag. This one sits inside the full
    // text layer, so it appears and disappears with it, while the other has a menu of its own that
    // must be hidden separately.
    collapseMenu->addItem(collapse, 0, kCollapseItemTag);
    layer->addChild(collapseMenu);
    layer->setVisible(false);
    s->addChild(layer, 1, kFullTextTag);

    auto expandMenu = CustomMenu::create(listClip());
    expandMenu->setAnchor(0, 0);
    expandMenu->setPosition(0, 0);
    auto expand = PublicClass::CreMenuItemLabel("点击展开全部", 30, 0.5f, 0.5f, W / 2 - 30, 28,
                                                &CaipinMain::ClickCheckAll, this, style::kTextGrey);
    expandMenu->addItem(expand, 0, kExpandItemTag);
    s->addChild(expandMenu, 1, kExpandMenuTag);
}

void CaipinMain::buildIngredients(const std::vector<std::string>& f) {
    const int W = static_cast<int>(m_winSize.width);
    eng::Node* s = addSection(kIngredientsTag, "res/caipin/shicaibg.png", 234);
    std::string text;
    // Main and auxiliary ingredients become one list, with the kind in front of each name: "a,b"
    // and "c" turn into "1|a*1|b*0|c".
    for (const auto& piece : recordsOf(PublicClass::Field(f, 10), ",")) text += "1|" + piece + "*";
    const std::vector<std::string> auxiliary = recordsOf(PublicClass::Field(f, 11), ",");
    for (size_t i = 0; i < auxiliary.size(); ++i) text += (i ? "*0|" : "0|") + auxiliary[i];
    const std::vector<std::string> entries = recordsOf(text, "*");

    // 44 for each entry and 30 for the gaps. Three entries give 162, so the section grows by 18
    // and the list starts at -18. Two give 118, which is raised to the 144 the background already
    // offers.
    int h = 44 * static_cast<int>(entries.size()) + 30;
    if (h < 145)
        h = 144;
    else
        grow(kIngredientsTag, h - 144);
    auto list = PublicClass::CreLayerColor(kWhiteLayer, W, h, 0, 144 - h);
    s->addChild(list, 1, kListLayerTag);
    int y = h, previous = -1;
    for (const auto& entry : entries) {
        const std::vector<std::string> e = fieldsOf(entry, "|");
        // An entry without a name, such as an empty one after a closing *, has fewer than two
        // pieces and gets no line.
        if (e.size() < 2) continue;
        const int kind = PublicClass::ToInt(e[0]);
        // The heading is written only when the kind changes, on the same line as the first name of
        // that kind. This relies on the main ingredients all coming before the auxiliary ones.
        if (kind != previous) {
            y -= 10;
            list->addChild(
                PublicClass::CreLabelTTF(kind == 1 ? "主料：" : "辅料：", 30, style::kTextDark, 0, 0.5f, 30, y - 22));
            previous = kind;
        }
        list->addChild(PublicClass::CreLabelTTF(e[1], 30, style::kTextGrey, 0, 0.5f, 112, y - 22));
        y -= 44;
    }
}

void CaipinMain::buildSteps(const std::vector<std::string>& f) {
    const int W = static_cast<int>(m_winSize.width);
    eng::Node* s = addSection(kStepsTag, "res/caipin/buzhoubg.png", 306);
    const std::string steps = PublicClass::Field(f, 12);
    const std::vector<std::string> pieces = recordsOf(steps, "|");
    std::string text;
    for (const auto& p : pieces) text += p + "\n";
    // Counts one line for each step and another for each full 72 bytes of the whole field. 300
    // bytes in 5 steps give (4 + 5) * 30 = 270, so the section grows by 70 and the layer starts at
    // -70. Up to 200 the background is high enough.
    const int h = (static_cast<int>(steps.size() / 72) + static_cast<int>(pieces.size())) * 30;
    if (h > 200) grow(kStepsTag, h - 200);
    auto layer = PublicClass::CreLayerColor(kWhiteLayer, W, h, 0, 200 - h);
    layer->addChild(boxedText(text, 680, h, W / 2, h / 2));
    s->addChild(layer, 1);
}

void CaipinMain::buildSetMeal(const std::vector<std::string>& f) {
    eng::Node* s = addSection(kIngredientsTag, "res/caipin/baohancaipin.png", 258);
    // Kept in a member because onHttpRequestCompleted looks up a row's picture path again when the
    // download ends.
    m_rows = recordsOf(PublicClass::Field(f, 15), "*");
    const int n = static_cast<int>(m_rows.size());
    const int h = 160 * n;
    if (h > 160) grow(kIngredientsTag, h - 160);
    auto menu = CustomMenu::create(listClip());
    menu->setAnchor(0, 0);
    // Rows are 160 high and stacked from the bottom of the menu, so the first record gets the
    // largest y. With three rows h is 480 and the menu starts at -320; row 0 at 320 inside it then
    // lies at 0 in the section, and row 2 at -320.
    menu->setPosition(0, static_cast<float>(160 - h));
    s->addChild(menu, 2, kRowMenuTag);
    for (int k = 0; k < n; ++k)
        if (auto row = CreBaohancaipin(m_rows[static_cast<size_t>(k)], 0, (n - k - 1) * 160, kRowPictureBase + k))
            menu->addItem(row, 1, kRowTagBase + k);
}

eng::MenuItemPtr CaipinMain::CreBaohancaipin(const std::string& record, int x, int y, int pictureTag) {
    // The caller leaves out a null row but keeps its place, so the other rows stay at their
    // computed heights.
    if (record.empty()) return nullptr;
    const std::vector<std::string> f = fieldsOf(record, "|");
    const int W = static_cast<int>(m_winSize.width);
    auto row = PublicClass::CreMenuItemLayerTouming(kWhiteLayer, W, 160, x, y, "",
                                                    PublicClass::BindTap(&CaipinMain::ClickOneCaipin, this));
    const std::string id = PublicClass::Field(f, 5);
    row->setUserObject(eng::StringBox::create(id));
    if (!id.empty()) {
        if (auto cached = cachedPicture(id, 230, 128)) {
            // Size, anchor and position are the same as for a downloaded row picture in
            // onHttpRequestCompleted and should be changed in both places.
            cached->setAnchor(0, 0.5f);
            cached->setPosition(35, 80);
            row->addChild(cached);
        } else {
            PublicClass::GetPicByHttp(id, pictureTag, &CaipinMain::onHttpRequestCompleted, this);
        }
    }
    row->addChild(PublicClass::CreLabelTTF(PublicClass::Field(f, 0), 30, style::kTextGrey, 0, 0.5f, 285, 122));
    row->addChild(PublicClass::CreLabelTTF("单价", 30, style::kTextGrey, 0, 0.5f, 285, 63));
    row->addChild(PublicClass::CreLabelTTF(formatted("¥ %0.2f", PublicClass::ToDouble(PublicClass::Field(f, 3))), 30,
                                           eng::Color3(251, 100, 0), 0, 0.5f, 376, 63));
    return row;
}

void CaipinMain::buildShop(const std::vector<std::string>& f) {
    const int W = static_cast<int>(m_winSize.width);
    eng::Node* s = addSection(kShopTag, "res/caipin/shangjiabg.png", 224);
    // Remembered for JinruShanghu, since the shop button is in the bottom bar, outside the page
    // built here.
    m_shopId = PublicClass::Field(f, 17);
    s->addChild(PublicClass::CreLabelTTF(PublicClass::Field(f, 16), 32, style::kTextDark, 0, 0.5f, 176, 155));
    const struct {
        int x;
        std::string figure;
        const char* caption;
    } columns[] = {
        {124, formatted("%0.1f", PublicClass::ToDouble(PublicClass::Field(f, 18))), "评分"},
        {360, PublicClass::IntToString(PublicClass::ToInt(PublicClass::Field(f, 19))), "销量"},
        {W - 155, PublicClass::IntToString(PublicClass::ToInt(PublicClass::Field(f, 20))), "在售菜品"},
    };
    // The first two columns have a fixed x, while the third is measured from the right edge and
    // moves with the screen width. Figures pass through a number first, so a score of "4.56" shows
    // as 4.6.
    for (const auto& c : columns) {
        s->addChild(PublicClass::CreLabelTTF(c.figure, 32, style::kTextDark, 0.5f, 0.5f, c.x, 62));
        s->addChild(PublicClass::CreLabelTTF(c.caption, 28, style::kTextDark, 0.5f, 0.5f, c.x, 33));
    }
}

// ---- Pictures and pages -----------------------------------------------------------

void CaipinMain::onHttpRequestCompleted(eng::HttpClient*, const eng::HttpResponsePtr& response) {
    if (!response || !response->request()) return;
    const std::string tag = response->request()->tag();
    eng::log::debug("%s completed", tag.c_str());
    eng::log::debug("response code: %ld", response->statusCode());
    // A failed download ends here without another try; the page stays as it was built, without
    // that picture.
    if (!response->succeeded()) {
        eng::log::debug("response failed");
        eng::log::debug("error buffer: %s", response->errorText().c_str());
        return;
    }
    const int t = PublicClass::ToInt(tag);
    const std::string url = response->request()->url();
    // The ranges are told apart by their lower bound only, so kPagePictureBase has to be the
    // larger of the two and be tested first.
    if (t >= kPagePictureBase) {
        const size_t k = static_cast<size_t>(t - kPagePictureBase);
        // The reply counts only if its index still exists and its address is still the one listed
        // there. The test runs before m_pictures[k] is read and is also handed to whenDecoded, as
        // decoding takes time in which the list may change.
        auto wanted = [this, k, url] { return k < m_pictures.size() && url == dataIP + m_pictures[k]; };
        if (!wanted()) return;
        PictureLoader::whenDecoded(response, m_pictures[k], PictureLoader::kSave, this, wanted,
                                   [this, k](const eng::TexturePtr& picture) {
                                       auto sprite = PictureLoader::stretched(picture, m_winSize.width,
                                                                              static_cast<float>(m_pagerHeight));
                                       // The page is looked up only now, when the picture is
                                       // ready, and a picture that could not be made or has no
                                       // page is dropped.
                                       if (!sprite || !m_pageView) return;
                                       if (auto page = m_pageView->page(k)) {
                                           sprite->setPosition(0, 0);
                                           page->addChild(sprite, 20);
                                       }
                                   });
    } else if (t >= kRowPictureBase) {
        const size_t k = static_cast<size_t>(t - kRowPictureBase);
        auto rowPath = [this, k] {
            return k < m_rows.size() ? PublicClass::Field(fieldsOf(m_rows[k], "|"), 5) : std::string();
        };
        auto wanted = [rowPath, url] { return url == dataIP + rowPath(); };
        if (!wanted()) return;
        PictureLoader::whenDecoded(response, rowPath(), PictureLoader::kSave, this, wanted,
                                   [this, t](const eng::TexturePtr& picture) {
                                       auto sprite = PictureLoader::stretched(picture, 230, 128);
                                       eng::Node* content = container();
                                       eng::Node* section =
                                           content ? content->childByTag(kIngredientsTag).get() : nullptr;
                                       eng::Node* menu = section ? section->childByTag(kRowMenuTag).get() : nullptr;
                                       eng::Node* row = menu ? menu->childByTag(t).get() : nullptr;
                                       if (!row || !sprite) return;
                                       sprite->setAnchor(0, 0.5f);
                                       sprite->setPosition(35, 80);
                                       row->addChild(sprite);
                                   });
    }
}

void CaipinMain::pageViewEvent(eng::PageView* sender, eng::PageEvent event) {
    if (event != eng::PageEvent::Turning || !sender) return;
    eng::Node* content = container();
    if (!content) return;
    // The search stops at the first missing tag, which works because buildPager numbers the dots
    // from 0 without gaps. The mark is taken off all of them first, so no knowledge of the
    // previous page is needed.
    for (int j = 0;; ++j) {
        auto dot = content->childByTag(kDotTagBase + j);
        if (!dot) break;
        dot->removeChildByTag(kMarkTag);
    }
    auto dot = content->childByTag(kDotTagBase + sender->currentPageIndex());
    if (!dot) return;
    const eng::Size s = dot->contentSize();
    dot->addChild(picture("res/newnew/ball.png", 0.5f, 0.5f, static_cast<int>(s.width / 2),
                          static_cast<int>(s.height / 2)),
                  50, kMarkTag);
}

// A touch on a pager picture has no effect.
void CaipinMain::page_activity(eng::Widget*, eng::TouchEventType) {}

// ---- Taps -----------------------------------------------------------------------

void CaipinMain::onScroll(eng::ScrollView* view) { m_isMoving = view && view->isTouchMoved(); }

void CaipinMain::ClickCheckAll(eng::Node* sender) {
    if (m_isMoving || !sender || !m_scrollView) return;
    const int tag = sender->tag();
    if (tag != kExpandItemTag && tag != kCollapseItemTag) return;
    eng::Node* content = container();
    eng::Node* section = content->childByTag(kFeatureTag).get();
    if (!section) return;
    // The difference between the full text and the 135 units above the section's lower edge. A
    // full height of 275 gives 140 when opening and -140 when closing, so the two taps cancel out
    // exactly.
    const int d = (tag == kExpandItemTag ? 1 : -1) * (m_featureHeight - 135);
    const eng::Vec2 offset = m_scrollView->contentOffset();
    // The sections from the feature text upwards are about to move up by d inside the page.
    // Lowering the offset by d makes up for it: they stay where they are on the screen, and what
    // lies below slides down instead.
    m_scrollView->setContentOffset(eng::Vec2(offset.x, offset.y - static_cast<float>(d)));
    const eng::Size size = content->contentSize();
    const eng::Size grown(size.width, size.height + static_cast<float>(d));
    content->setContentSize(grown);
    // The scroll view is told the new size as well as the content node, so that its range takes in
    // the added height.
    m_scrollView->setContainerSize(grown);
    moveSections(kFeatureTag, d);
    const bool expanded = tag == kExpandItemTag;
    if (auto full = section->childByTag(kFullTextTag)) full->setVisible(expanded);
    if (auto strip = section->childByTag(kShortTextTag)) strip->setVisible(!expanded);
    if (auto menu = section->childByTag(kExpandMenuTag)) menu->setVisible(!expanded);
}

void CaipinMain::ClickOneCaipin(eng::Node* sender) {
    if (m_isMoving || !sender) return;
    CatalogueScreens::openDish(eng::textOf(sender->userObject()));
}

void CaipinMain::JinruShanghu(eng::Node*) {
    if (m_isMoving) return;
    CatalogueScreens::openMerchant(m_shopId);
}

void CaipinMain::ClickGouwuche(eng::Node*) { gate(1, [] { CatalogueScreens::openCart(); }); }

void CaipinMain::AddGouwuche(eng::Node*) { gate(0, [this] { addToCart(); }); }

void CaipinMain::addToCart() {
    // The id belongs to the page and is set in init, so nothing about the tap has to be remembered
    // while the user logs in.
    AddToCart::send(this, m_dishId, [this](const eng::ObjectPtr& r) { AddGouwucheCallBack(r); });
}

void CaipinMain::gate(int action, std::function<void()> run) {
    // Noted only when the user is not logged in: 1 for opening the cart, 0 for adding the dish.
    // The action itself goes to m_gate in either case.
    if (!islogined) m_pendingAction = action;
    m_gate.guard(this, std::move(run));
}

void CaipinMain::ClickGotoLogin(eng::Node*) { m_gate.openLogin(this); }

void CaipinMain::DoNothing(eng::Node*) { m_gate.close(); }

void CaipinMain::AfterLogin(const eng::ObjectPtr&) { m_gate.afterLogin(this); }

void CaipinMain::AddGouwucheCallBack(const eng::ObjectPtr& reply) {
    // The cart button is passed along because it carries the badge with the count.
    AddToCart::handleReply(this, eng::textOf(reply), m_cartButton.get());
}

// The static scene(dishId) hides the inherited scene(), so the call names eng::Node to get the
// running scene of this layer.
void CaipinMain::menuCloseCallback(eng::Node*) { eng::Stage::instance().closeScene(eng::Node::scene()); }
