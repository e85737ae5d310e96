// The dish page: the request, the single-dish and set-meal layouts, the
// sections' growth, expanding the feature text, the pager's dots and
// pictures, the login gate of its bottom bar, and the dish request under
// every failure of the table.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PictureBytes.h"
#include "CatalogueTestKit.h"
#include "ServiceUrl.h"
#include "account/Login.h"
#include "catalogue/CaipinMain.h"
#include "catalogue/ShangjiaMain.h"
#include "orders/GouWuChe.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/platform/Files.h"
#include "engine/stage/Stage.h"
#include "engine/scene/Label.h"
#include "engine/testing/Harness.h"
#include "home/MainScene.h"
#include "shell/CustomMenu.h"
#include "shell/PicCache.h"
#include "shell/PublicClass.h"
#include "shell/User.h"
#include "tests/support/FailureCases.h"
#include "tests/support/ServiceStub.h"

using namespace eng;

namespace {

// The window size the clip checks count with. The bottom bar takes y 0 to 88 and the top bar the
// upper 116, so the space between them is 1334 - 204 = 1130 high.
constexpr int W = 750, H = 1334;

// A dish reply: 25 '^'-fields, the given ones set.
std::string reply(const std::vector<std::pair<int, std::string>>& set) {
    // Indexes 0 to 24 are valid; a larger one in `set` would write past the vector.
    std::vector<std::string> f(25);
    // A later pair for the same index overwrites an earlier one, which plainDish() relies on to
    // let a test replace its defaults.
    for (const auto& [i, v] : set) f[static_cast<size_t>(i)] = v;
    std::string out;
    // The separator goes before each field but the first, so 25 fields give 24 '^' even when they
    // are empty.
    for (size_t i = 0; i < f.size(); ++i) out += (i ? "^" : "") + f[i];
    return out;
}

// A single dish with small lists (no section grows).
std::string plainDish(std::vector<std::pair<int, std::string>> more = {}) {
    // Field 21 is "1", so this takes the single-dish layout. Its one ingredient fits the base
    // height of 2340, against which the growth tests measure.
    std::vector<std::pair<int, std::string>> f = {{3, "红烧肉"}, {4, "28.00"}, {5, "120"}, {6, "8"},
                                                   {7, "4.5"},   {10, "五花肉"}, {16, "老张家常菜"}, {17, "101"},
                                                   {21, "1"}};
    // The extra pairs go behind the defaults so that they win in reply(): plainDish({{10, "a,b"}})
    // replaces 五花肉 instead of being replaced by it.
    f.insert(f.end(), more.begin(), more.end());
    return reply(f);
}

// Matches the whole text, not a part of it, and returns an empty vector when nothing matches, so
// callers can use it to check for absence too.
std::vector<Node*> labelsWith(testkit::Harness& h, Node* from, const std::string& text) {
    return h.collect(from, [&](Node* n) {
        auto* l = dynamic_cast<Label*>(n);
        return l && l->text() == text;
    });
}

// Opens the page on a stubbed service. A test calls open() first, since section(), sectionY() and
// bottomItem() all read the page pointer it sets.
class CaipinMainTest : public ::testing::Test {
protected:
    // The bare scene stays at the bottom of the stage, so popping a page leaves something running
    // and the next open() starts from the same state.
    void SetUp() override {
        useServiceUrl(service.baseUrl());
        Stage::instance().runScene(Scene::create());
        islogined = false;
        ordercount = 0;
    }
    // The login flag, the cart count and the user outlive a test, so values left here would change
    // the gate and the badge of the next one.
    void TearDown() override {
        resetServiceUrl();
        islogined = false;
        ordercount = 0;
        User::getInstance()->userid.clear();
        User::getInstance()->thisrand.clear();
    }
    // The reply must be registered before the scene is pushed, because the page sends its request
    // by itself. The scroll view is built only once a reply has been handled, so waiting for it
    // means the sections are there when open() returns.
    CaipinMain* open(const std::string& text, const std::string& id = "d1") {
        service.on("fennory.aspx", "1006", {200, text});
        Stage::instance().pushScene(CaipinMain::scene(id));
        h.frame();
        page = catalogue_test::running<CaipinMain>();
        EXPECT_NE(page, nullptr);
        EXPECT_TRUE(h.runUntil([&] { return page->scrollView() != nullptr; }));
        return page;
    }
    // Gives null for a section the layout does not have, which the layout and dot tests check for.
    // sectionY() therefore needs a section that exists.
    Node* section(int tag) { return page->container()->childByTag(tag).get(); }
    float sectionY(int tag) { return section(tag)->position().y; }
    void tapNode(Node* n) { catalogue_test::tapNode(h, n); }
    // The index is the order of the bar's children: 0 the shop, 1 the cart, 2 add to cart.
    Node* bottomItem(size_t i) { return page->childByTag(CaipinMain::kBottomBarTag)->children()[i].get(); }

    // Members are destroyed in reverse order, so the service goes before the harness.
    testkit::Harness h;
    stub::ServiceStub service;
    // Not owned: the page belongs to its scene on the stage, so after popScene() it must not be
    // used until open() sets it again.
    CaipinMain* page = nullptr;
};

// ---- Request and layouts -------------------------------------------------------

TEST_F(CaipinMainTest, OneRequestCarriesTheDishIdEncoded) {
    // A raw '&' in the id would end the value and start another form field, so it must arrive as
    // %26, and the space as '+'.
    open(plainDish(), "d 1&2");
    ASSERT_EQ(service.requestCount(), 1u);
    EXPECT_EQ(service.requests()[0].body, "type=1006&ShuCaiID=d+1%262");
    EXPECT_EQ(service.requests()[0].script(), "fennory.aspx");
}

// The kind is compared as text: "04" and " 4" would equal 4 as numbers, yet they get the
// single-dish layout.
TEST_F(CaipinMainTest, OnlyTheKindFourGivesTheSetMealLayout) {
    const struct {
        const char* kind;
        bool setMeal;
        int height;
    } rows[] = {{"4", true, 1998}, {"04", false, 2340}, {" 4", false, 2340}, {"", false, 2340}, {"1", false, 2340}};
    for (const auto& r : rows) {
        // Gives both a set-meal row in field 15 and an ingredient in field 10, so that the kind
        // alone decides which layout is built.
        open(reply({{21, r.kind}, {15, "套餐一|||18.5||p/1.png"}, {10, "肉"}}));
        EXPECT_EQ(page->isSetMeal(), r.setMeal) << r.kind;
        EXPECT_EQ(page->container()->contentSize().height, r.height) << r.kind;
        EXPECT_EQ(sectionY(CaipinMain::kShopTag), 0) << "the shop ends the page";
        // Positions count up from the container's bottom, so the pager's place depends on the page
        // height: 1998 - 752 = 1246 for a set meal, 2340 - 752 = 1588 for a single dish.
        EXPECT_EQ(sectionY(CaipinMain::kPagerTag), r.height - 752) << r.kind;
        EXPECT_EQ(section(CaipinMain::kStepsTag) != nullptr, !r.setMeal) << r.kind;
        EXPECT_EQ(labelsWith(h, section(CaipinMain::kInfoTag), "难度：").empty(), r.setMeal) << r.kind;
        Stage::instance().popScene();
        h.frame();
    }
}

TEST_F(CaipinMainTest, SectionsGrowForTheirListsAndMoveTheSectionsAbove) {
    // Ingredients "a,b" and "c": three entries, a list of 162, 18 more.
    open(plainDish({{10, "a,b"}, {11, "c"}}));
    // The list of 162 is 18 more than the 144 the base height has room for, giving 2358. The pager
    // above it rises by the same 18, to 1606.
    EXPECT_EQ(page->container()->contentSize().height, 2340 + 18);
    EXPECT_EQ(sectionY(CaipinMain::kPagerTag), 2340 + 18 - 752);
    EXPECT_EQ(sectionY(CaipinMain::kStepsTag), 224) << "sections below the growing one stay";
    Node* list = section(CaipinMain::kIngredientsTag)->childByTag(CaipinMain::kListLayerTag).get();
    EXPECT_EQ(list->contentSize().height, 162);
    auto main = labelsWith(h, list, "主料："), aux = labelsWith(h, list, "辅料：");
    ASSERT_EQ(main.size(), 1u);
    ASSERT_EQ(aux.size(), 1u);
    // A heading shares its line with the first entry of its group, so "主料：" and "a" have the same
    // y.
    EXPECT_EQ(main[0]->position().y, labelsWith(h, list, "a")[0]->position().y);
    // "b" ends one group and "c" starts the next, so the distance is 44 for the line plus 10 for
    // the new heading.
    EXPECT_EQ(labelsWith(h, list, "b")[0]->position().y - labelsWith(h, list, "c")[0]->position().y, 54)
        << "a new heading sits 10 lower than a plain next line";
    Stage::instance().popScene();
    h.frame();

    // Steps of 720 bytes in eight pieces: (10 + 8) * 30 = 540, 340 more.
    std::string steps;
    // Seven pieces of 89 and one of 90 make 713 bytes, and the seven '|' between them bring the
    // total to 720. The assertion below guards this sum, as the expected height depends on the
    // byte count.
    for (int i = 0; i < 8; ++i) steps += (i ? "|" : "") + std::string(i == 7 ? 90 : 89, 'x');
    ASSERT_EQ(steps.size(), 720u);
    open(plainDish({{12, steps}}));
    EXPECT_EQ(page->container()->contentSize().height, 2340 + 340);
    // The growing section moves up by its own growth as well, from 224 to 564. The ingredients
    // above it go from 530 to 870, while the shop below stays at 0.
    EXPECT_EQ(sectionY(CaipinMain::kStepsTag), 224 + 340);
    EXPECT_EQ(sectionY(CaipinMain::kIngredientsTag), 224 + 306 + 340);
    EXPECT_EQ(sectionY(CaipinMain::kShopTag), 0);
    Stage::instance().popScene();
    h.frame();

    // A set meal of three rows: 320 more, rows at 0, -160, -320 in their section.
    open(reply({{21, "4"}, {15, "一|||10||p/1.png*二|||12.5||p/2.png*三|||9||p/3.png"}}));
    // The base height of 1998 already holds one row, so three rows add two times 160.
    EXPECT_EQ(page->container()->contentSize().height, 1998 + 320);
    Node* rows = section(CaipinMain::kIngredientsTag);
    Node* menu = rows->childByTag(CaipinMain::kRowMenuTag).get();
    for (int k = 0; k < 3; ++k) {
        Node* row = menu->childByTag(1000 + k).get();
        ASSERT_NE(row, nullptr);
        // The row is a child of the menu, not of the section, so its origin goes through world
        // space to be compared in the section's coordinates wherever the menu sits.
        EXPECT_EQ(rows->toNodeSpace(row->toWorldSpace(Vec2(0, 0))).y, -160.0f * k) << k;
        EXPECT_EQ(textOf(row->userObject()), "p/" + std::to_string(k + 1) + ".png");
    }
    // The record says 12.5; prices are shown with two decimals.
    EXPECT_EQ(labelsWith(h, menu, "¥ 12.50").size(), 1u);
}

TEST_F(CaipinMainTest, ExpandingTheFeatureTextChangesThePageByItsByteLength) {
    const struct {
        size_t bytes;
        int hf;
    } rows[] = {{100, 135}, {40, 100}, {500, 310}};
    for (const auto& r : rows) {
        open(plainDish({{9, std::string(r.bytes, 'x')}, {24, "短"}}));
        EXPECT_EQ(page->featureHeight(), r.hf);
        // The growth is signed: 500 bytes give 310 - 135 = 175 more, 100 bytes change nothing, and
        // 40 bytes give 100 - 135 = -35, so expanding a short text makes the page lower.
        const int d = r.hf - 135;
        // Read before the click, so that the checks below compare changes and collapsing can be
        // compared with the starting state.
        const float height = page->container()->contentSize().height;
        const float pagerY = sectionY(CaipinMain::kPagerTag), offset = page->scrollView()->contentOffset().y;
        Node* feature = section(CaipinMain::kFeatureTag);
        Node* expand = feature->childByTag(CaipinMain::kExpandMenuTag)->childByTag(CaipinMain::kExpandItemTag).get();
        // The handler is called directly rather than by a tap, so the section need not be scrolled
        // into view.
        page->ClickCheckAll(expand);
        EXPECT_EQ(page->container()->contentSize().height, height + d) << r.bytes;
        // The scroll view keeps a container size of its own, which must follow the container or
        // the scroll range would no longer fit the page.
        EXPECT_EQ(page->scrollView()->containerSize().height, height + d) << r.bytes;
        EXPECT_EQ(sectionY(CaipinMain::kPagerTag), pagerY + d) << r.bytes;
        // The offset moves against the growth. The pager is d higher in the container and the
        // container d lower, so what lies above the text keeps its place on the screen.
        EXPECT_EQ(page->scrollView()->contentOffset().y, offset - d) << r.bytes;
        EXPECT_EQ(sectionY(CaipinMain::kShopTag), 0) << "sections 16 to 18 stay";
        EXPECT_TRUE(feature->childByTag(CaipinMain::kFullTextTag)->visible());
        EXPECT_FALSE(feature->childByTag(CaipinMain::kShortTextTag)->visible());
        // The collapse item sits in a menu that is the last child of the full text, so this lookup
        // depends on the order in which the children are added.
        Node* collapse = h.find(feature, {CaipinMain::kFullTextTag})->children().back()->childByTag(
            CaipinMain::kCollapseItemTag).get();
        // The same handler takes both items. Collapsing must restore the height and the pager
        // exactly, also where expanding had made the page lower.
        page->ClickCheckAll(collapse);
        EXPECT_EQ(page->container()->contentSize().height, height) << r.bytes;
        EXPECT_EQ(sectionY(CaipinMain::kPagerTag), pagerY) << r.bytes;
        EXPECT_FALSE(feature->childByTag(CaipinMain::kFullTextTag)->visible());
        EXPECT_TRUE(feature->childByTag(CaipinMain::kExpandMenuTag)->visible());
        Stage::instance().popScene();
        h.frame();
    }
}

TEST_F(CaipinMainTest, ADragThatStartsOnTheExpandItemExpandsNothing) {
    open(plainDish({{9, std::string(500, 'x')}}));
    Node* feature = section(CaipinMain::kFeatureTag);
    // Scroll so that the feature section is in view, then drag from its item.
    page->scrollView()->setContentOffset(Vec2(0, -700));
    Node* expand = feature->childByTag(CaipinMain::kExpandMenuTag)->childByTag(CaipinMain::kExpandItemTag).get();
    const Vec2 c = expand->toWorldSpace(Vec2(expand->contentSize().width / 2, expand->contentSize().height / 2));
    // The menus take touches only between the bars. If the item were outside that band, the drag
    // would never reach it and the test would pass without checking anything.
    ASSERT_GT(c.y, 88);
    ASSERT_LT(c.y, H - 116);
    h.drag(c.x, c.y, c.x, c.y + 150);
    // Let a second pass, so that an expansion coming after the release would be seen too.
    h.advance(1.0f);
    EXPECT_FALSE(feature->childByTag(CaipinMain::kFullTextTag)->visible());
}

TEST_F(CaipinMainTest, TheListsMenusTakeTouchesOnlyBetweenTheBars) {
    open(reply({{21, "4"}, {15, "一|||10||p/1.png"}, {9, "x"}}));
    auto menus = h.collect(page->container(), [](Node* n) { return dynamic_cast<CustomMenu*>(n) != nullptr; });
    // Without this an empty result would skip the loop and pass.
    ASSERT_GE(menus.size(), 3u);
    for (Node* m : menus) {
        const Rect clip = static_cast<CustomMenu*>(m)->m_clipRect;
        EXPECT_EQ(clip.origin, Vec2(0, 88));
        // From y 88 and 1130 high, the clip ends at 1218, which is 116 below the window's upper
        // edge. A row scrolled under a bar thus cannot take the bar's taps.
        EXPECT_EQ(clip.size, Size(W, H - 204));
    }
}

// ---- Pager, stars, chips ---------------------------------------------------------

TEST_F(CaipinMainTest, TheDotsFollowThePicturesAndTheCurrentPage) {
    // Empty picture fields are skipped, as in the second row, but with no picture at all one page
    // with an empty path remains. Dots stand 25 apart around x 375; two of them would be at 362.5
    // and 387.5 and land on 363 and 388.
    const struct {
        std::vector<std::pair<int, std::string>> pictures;
        std::vector<std::string> pages;
        std::vector<float> xs;
    } rows[] = {
        {{}, {""}, {375}},
        {{{0, "a.png"}, {2, "c.png"}}, {"a.png", "c.png"}, {363, 388}},
        {{{0, "a.png"}, {1, "b.png"}, {2, "c.png"}}, {"a.png", "b.png", "c.png"}, {350, 375, 400}},
    };
    for (const auto& r : rows) {
        open(plainDish(r.pictures));
        EXPECT_EQ(page->pictures(), r.pages);
        EXPECT_EQ(page->pageView()->pageCount(), r.pages.size());
        for (size_t j = 0; j < r.xs.size(); ++j) {
            Node* dot = section(CaipinMain::kDotTagBase + static_cast<int>(j));
            ASSERT_NE(dot, nullptr);
            EXPECT_EQ(dot->position().x, r.xs[j]);
            EXPECT_EQ(dot->childByTag(CaipinMain::kMarkTag) != nullptr, j == 0);
        }
        // The tag after the last dot must be free, so no dot is left without a page.
        EXPECT_EQ(section(CaipinMain::kDotTagBase + static_cast<int>(r.xs.size())), nullptr);
        if (r.pages.size() == 3) {
            // Once the scroll has had time to finish, the mark must be on the second dot and gone
            // from the first.
            page->pageView()->scrollToPage(1);
            h.advance(0.5f);
            for (int j = 0; j < 3; ++j)
                EXPECT_EQ(section(CaipinMain::kDotTagBase + j)->childByTag(CaipinMain::kMarkTag) != nullptr, j == 1);
        }
        Stage::instance().popScene();
        h.frame();
    }
}

TEST_F(CaipinMainTest, StarsAndChipsFollowTheRatingAndTheChipRecords) {
    // Chip records are separated by '*' and start with a flag. The first and last have "1", the
    // second "0", and the third an empty flag, which is coloured like "0".
    open(plainDish({{7, "3.5"}, {8, "1|好吃|12*0|量大|3*|实惠|1*1|干净|2"}}));
    Node* rating = section(CaipinMain::kRatingTag);
    auto count = [&](const char* file) {
        return h.collect(rating, [&](Node* n) {
                    auto* s = dynamic_cast<Sprite*>(n);
                    return s && s->file() == file;
                }).size();
    };
    // Five empty stars are drawn whatever the rating; for 3.5, three full ones and a half one come
    // on top.
    EXPECT_EQ(count("res/newnew/xingnull.png"), 5u);
    EXPECT_EQ(count("res/newnew/xingfull.png"), 3u);
    EXPECT_EQ(count("res/newnew/xinghalf.png"), 1u);
    EXPECT_EQ(labelsWith(h, rating, "3.5分").size(), 1u);
    auto chips = h.collect(rating, [](Node* n) {
        auto* s = dynamic_cast<Sprite*>(n);
        return s && s->file() == "res/pingjia/labelbg3.png";
    });
    ASSERT_EQ(chips.size(), 4u);
    EXPECT_EQ(chips[0]->position(), Vec2(30, 134));
    EXPECT_EQ(chips[1]->position().y, 134);
    // Chips on a line follow each other by their width plus a gap of 10. The fourth starts again
    // at x 30, one line of 76 lower.
    EXPECT_EQ(chips[1]->position().x, 30 + chips[0]->contentSize().width + 10);
    EXPECT_EQ(chips[3]->position(), Vec2(30, 58));
    auto colourOf = [&](Node* chip) { return static_cast<Label*>(chip->children().front().get())->color(); };
    EXPECT_EQ(colourOf(chips[0]), Color3(255, 98, 84));
    EXPECT_EQ(colourOf(chips[1]), Color3(134, 134, 134));
    EXPECT_EQ(colourOf(chips[2]), Color3(134, 134, 134));
}

TEST_F(CaipinMainTest, PicturesComeFromTheCacheOrAreDownloadedAndSaved) {
    const std::string cachedBytes = pngBytes(30, 20);
    // Stored under the same path the reply names, so the page finds it without asking the service.
    ASSERT_TRUE(PicCache::save("pics/a.png", cachedBytes.data(), cachedBytes.size()));
    service.picture("pics/b.png", pngBytes(40, 30));
    service.picture("rows/r.png", pngBytes(20, 20));
    // A successful reply whose bytes are no picture: it must be neither shown nor saved.
    service.picture("pics/bad.png", "no picture");
    open(reply({{0, "pics/a.png"}, {1, "pics/b.png"}, {2, "pics/bad.png"}, {21, "4"}, {15, "一|||10||rows/r.png"}}));
    auto spritesOn = [&](Node* n) {
        return h.collect(n, [](Node* c) { return dynamic_cast<Sprite*>(c) != nullptr; }).size();
    };
    EXPECT_EQ(spritesOn(page->pageView()->page(0).get()), 1u) << "the cached picture, without a request";
    Node* row = h.find(section(CaipinMain::kIngredientsTag), {CaipinMain::kRowMenuTag, 1000});
    ASSERT_TRUE(h.runUntil([&] { return spritesOn(page->pageView()->page(1).get()) == 1 && spritesOn(row) == 1; }));
    // The condition is never true, so this just runs for 0.3 seconds. It gives the bad picture
    // time to arrive and a repeated request time to show up in the count.
    h.runUntil([] { return false; }, 0.3f);
    std::vector<std::string> gets;
    for (const auto& r : service.requests())
        if (r.method == "GET") gets.push_back(r.path);
    // The three are b.png, bad.png and r.png; a.png came from the cache. The dish request is left
    // out by the method check.
    EXPECT_EQ(gets.size(), 3u);
    EXPECT_TRUE(files::exists(PicCache::cachedFilePath("pics/b.png")));
    EXPECT_TRUE(files::exists(PicCache::cachedFilePath("rows/r.png")));
    EXPECT_FALSE(files::exists(PicCache::cachedFilePath("pics/bad.png")));
    EXPECT_EQ(spritesOn(page->pageView()->page(2).get()), 0u);
    Node* rowPicture = h.collect(row, [](Node* c) { return dynamic_cast<Sprite*>(c) != nullptr; }).front();
    EXPECT_EQ(rowPicture->position(), Vec2(35, 80));
    // The picture is scaled to a fixed width: 20 pixels times 11.5 gives 230.
    EXPECT_FLOAT_EQ(rowPicture->contentSize().width * rowPicture->scaleX(), 230);
}

// ---- Bottom bar and the login gate -------------------------------------------------

TEST_F(CaipinMainTest, TheGateRemembersWhetherToAddOrToOpenTheCart) {
    // A pending value of -1 means nothing is remembered, 0 the add and 1 the cart. The third row
    // comes back from the login page still signed out, so AfterLogin must send nothing and the 0
    // stays.
    const struct {
        const char* name;
        bool signedIn;
        size_t button;  // 1 the cart, 2 add to cart
        bool signsIn;
        bool dialog;
        bool addSent;
        int pending;
    } rows[] = {
        {"signed in, add", true, 2, false, false, true, -1},
        {"signed out, add, signs in", false, 2, true, true, true, 0},
        {"signed out, add, leaves", false, 2, false, true, false, 0},
        {"signed out, cart, signs in", false, 1, true, true, false, 1},
    };
    for (const auto& r : rows) {
        service.clearRequests();
        islogined = r.signedIn;
        // Set for the signed-out rows too, so the gate's answer can only come from islogined.
        User::getInstance()->userid = "u1";
        User::getInstance()->thisrand = "r1";
        open(plainDish(), "d9");
        service.on("APP_ZEL.aspx", "9", {200, "3"});
        tapNode(bottomItem(r.button));
        h.frame();
        Node* dialog = page->childByTag(PublicClass::kTanKuangTag).get();
        EXPECT_EQ(dialog != nullptr, r.dialog) << r.name;
        if (dialog) {
            page->ClickGotoLogin(nullptr);
            h.frame();
            ASSERT_NE(catalogue_test::running<Login>(), nullptr);
            // The order matters: the flag is set and the login page popped before AfterLogin is
            // posted, so the page is running again and sees the new state when it carries out the
            // remembered action.
            islogined = r.signsIn;
            Stage::instance().popScene();
            h.frame();
            NotificationCenter::instance().post("AfterLogin");
        }
        h.runUntil([] { return false; }, 0.3f);
        size_t adds = 0;
        for (const auto& q : service.requests())
            if (q.script() == "APP_ZEL.aspx" && q.form("type") == "9") {
                ++adds;
                EXPECT_EQ(q.body, "type=9&userid=u1&thisrand=r1&ShangPinID=d9");
            }
        EXPECT_EQ(adds, r.addSent ? 1u : 0u) << r.name;
        EXPECT_EQ(page->pendingAction(), r.pending) << r.name;
        EXPECT_EQ(catalogue_test::running<GouWuChe>() != nullptr,
                  r.button == 1 && r.signsIn)
            << r.name;
        if (r.addSent) {
            auto badge = page->cartButton()->childByTag(PublicClass::kBadgeTag);
            EXPECT_TRUE(badge->visible());
            EXPECT_EQ(badge->position(), Vec2(114, 65));
            EXPECT_EQ(badge->childByTagAs<Label>(PublicClass::kBadgeCountTag)->text(), "3");
        }
        // Rows end at different depths, since the one that opens the cart has a scene more, so pop
        // until the bare scene of SetUp() is left.
        while (Stage::instance().sceneCount() > 1) {
            Stage::instance().popScene();
            h.frame();
        }
        // SetUp() runs once for the whole table, so the count of 3 from one row has to be cleared
        // before the next.
        ordercount = 0;
        h.clearRecords();
    }
}

TEST_F(CaipinMainTest, TheShopButtonOpensTheReplysShop) {
    open(plainDish());
    tapNode(bottomItem(0));
    h.frame();
    EXPECT_NE(catalogue_test::running<ShangjiaMain>(), nullptr);
    // Field 17 of the reply, not the id of the dish.
    EXPECT_EQ(page->shopId(), "101");
}

// ---- Failures -------------------------------------------------------------------

class CaipinMainFailures : public CaipinMainTest, public ::testing::WithParamInterface<stub::Failure> {};

TEST_P(CaipinMainFailures, TheDishRequest) {
    const stub::Failure f = GetParam();
    // Shortened so that the rows waiting for a timeout finish quickly.
    stub::useShortServiceTimeout();
    // Takes the full reply and a cut one, which has just the fields 0 to 3.
    stub::arrange(service, f, "fennory.aspx", "1006", {plainDish(), "a.png^^^红烧"});
    // open() does not fit here: it registers a good reply of its own and waits for a scroll view,
    // which does not appear after a network failure.
    Stage::instance().pushScene(CaipinMain::scene("d1"));
    h.frame();
    auto* p = catalogue_test::running<CaipinMain>();
    ASSERT_NE(p, nullptr);
    if (f == stub::Failure::LateReply) {
        catalogue_test::expectLateReplyDropped(h, p);
        return;
    }
    catalogue_test::settleFirstReply(h, p);
    if (stub::isNetworkFailure(f)) {
        catalogue_test::expectNetworkAlert(h, p);
        EXPECT_EQ(p->scrollView(), nullptr) << "only the bars";
        EXPECT_NE(p->childByTag(CaipinMain::kBottomBarTag), nullptr);
        return;
    }
    // An empty, short or garbled reply still counts as a reply: the page is built from what there
    // is, without an alert.
    ASSERT_NE(p->scrollView(), nullptr);
    EXPECT_TRUE(h.messages().empty());
    if (f == stub::Failure::Empty) {
        // With no fields the kind is empty, so the single-dish layout is used, with one blank page
        // in the pager and a review count of 0.
        EXPECT_FALSE(p->isSetMeal());
        EXPECT_EQ(p->pageView()->pageCount(), 1u);
        EXPECT_EQ(labelsWith(h, p->container(), "0人评价").size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CaipinMainFailures,
                         stub::failureRows({stub::Failure::ServiceDown, stub::Failure::Http500,
                                            stub::Failure::TimedOut, stub::Failure::Empty, stub::Failure::Short,
                                            stub::Failure::Garbage, stub::Failure::LateReply}),
                         stub::failureName);

}  // namespace
