// The merchant page: what it sends when opened, the header built from the
// merchant reply (stars, score, sales, hours, the terms line), the banner,
// the favourite heart and its toggle, the favourite's login gate, and the
// page under failed or odd replies.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CatalogueTestKit.h"
#include "PictureBytes.h"
#include "ServiceUrl.h"
#include "account/Login.h"
#include "orders/GouWuChe.h"
#include "shell/PagedList.h"
#include "catalogue/ShangjiaMain.h"
#include "home/MainScene.h"
#include "shell/PicCache.h"
#include "shell/PublicClass.h"
#include "shell/User.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/platform/Files.h"
#include "engine/platform/Image.h"
#include "engine/stage/Stage.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"
#include "tests/support/FailureCases.h"
#include "tests/support/ServiceStub.h"

using namespace eng;

namespace {

// name|rating|sales|distance|open|close|minimum|fee|free above|banner|favourite
const char* const kShop = "老张家常菜|3.5|1268|850|9|21|20|5|50||1";

// Fills the eleven bar-separated fields in the same order as kShop, with rating, banner and
// favourite left to the caller. With rating "4" alone it gives 老张家常菜|4|1268|850|9|21|20|5|50||0,
// where the two bars in a row mean that there is no banner.
std::string shopReply(const std::string& rating, const std::string& banner = "", const std::string& fav = "0") {
    return "老张家常菜|" + rating + "|1268|850|9|21|20|5|50|" + banner + "|" + fav;
}

class ShangjiaMainTest : public ::testing::Test {
protected:
    // The service address and position must be set before a page opens, because opening sends the
    // first request at once. The position comes back in the request bodies as pos_x and pos_y. The
    // empty 1002 reply answers the dish list that follows a merchant reply, and a test that needs
    // dishes puts its own reply in its place.
    void SetUp() override {
        useServiceUrl(service.baseUrl());
        nowpos_x = "120.38";
        nowpos_y = "36.07";
        service.on("fennory.aspx", "1002", {200, ""});
    }
    // The test holds its own reference to the page, so both screen and the stage have to let go of
    // it. The login flag, cart count, user and position are shared by the whole process. Left set,
    // they would make the next test start signed in or with a filled cart count.
    void TearDown() override {
        screen.reset();
        Stage::instance().reset();
        islogined = false;
        ordercount = 0;
        User::getInstance()->userid.clear();
        User::getInstance()->thisrand.clear();
        nowpos_x.clear();
        nowpos_y.clear();
        resetServiceUrl();
    }

    void signIn() {
        // Sets the login state directly, without a login request. The space and the ampersand in
        // the two values are there to test form encoding: "u 7" has to arrive as u+7 and "r&9" as
        // r%269, or the ampersand would split the body into an extra field.
        islogined = true;
        User::getInstance()->userid = "u 7";
        User::getInstance()->thisrand = "r&9";
    }

    // Opens the page for shop 101 and waits until the merchant reply is in
    // (the header has more than its shade) or a message box shows.
    void open(const std::string& reply, const std::string& shop = "101") {
        // The reply has to be in place before the page opens, since opening is what asks for it.
        service.on("fennory.aspx", "1004", {200, reply});
        openPage(shop);
        // Before the reply the header holds one child, its shade, so a second child means that the
        // reply was handled. The message box ends the wait for a request that failed. A failed
        // assertion here leaves this helper but not the test that called it.
        ASSERT_TRUE(h.runUntil([&] { return page()->header()->children().size() > 1 || !h.messages().empty(); }));
    }
    void openPage(const std::string& shop = "101") {
        // The page is the first child of its scene, and screen is null if that child has another
        // type. A blank scene goes beneath it, so that closing the page leaves one scene on the
        // stage. Opening again in the same test replaces both the stage's scenes and the page held
        // in screen.
        auto s = ShangjiaMain::scene(shop);
        screen = std::dynamic_pointer_cast<ShangjiaMain>(s->children().front());
        Stage::instance().runScene(Scene::create());
        Stage::instance().pushScene(s);
        h.frame();
    }
    // A borrowed pointer, null before openPage and after screen is reset.
    ShangjiaMain* page() const { return screen.get(); }

    std::vector<stub::RecordedRequest> requestsOf(const std::string& type) const {
        // Returns copies in the order of service.requests(), so back() is the latest request of
        // that type and the result outlives a clearRequests(). Picture downloads are GET requests
        // and stay out.
        std::vector<stub::RecordedRequest> out;
        for (const auto& r : service.requests())
            if (r.method == "POST" && r.form("type") == type) out.push_back(r);
        return out;
    }
    bool waitForType(const std::string& type, size_t n = 1) {
        // Counts from the start of the test or the last clearRequests(), not from this call. A
        // test waiting for its third list request therefore passes 3, even if two are already in.
        return h.runUntil([&] { return requestsOf(type).size() >= n; });
    }

    std::vector<Label*> headerLabels() const {
        // Looks at the header's direct children and not deeper. The pointers belong to the header,
        // so they must not be used once the page is closed or opened again.
        std::vector<Label*> out;
        for (const auto& c : page()->header()->children())
            if (auto* l = dynamic_cast<Label*>(c.get())) out.push_back(l);
        return out;
    }
    Label* headerLabel(const std::string& text) const {
        // The whole text must match, and the first match wins. Null means that no such label
        // exists, which tests use to check a text by its presence.
        for (Label* l : headerLabels())
            if (l->text() == text) return l;
        return nullptr;
    }
    std::vector<Sprite*> headerSprites(const std::string& file) const {
        // Matches on the picture's file, which is how the star kinds are told apart. Child order
        // is kept, so the stars can be compared by index.
        std::vector<Sprite*> out;
        for (const auto& c : page()->header()->children())
            if (auto* s = dynamic_cast<Sprite*>(c.get()); s && s->file() == file) out.push_back(s);
        return out;
    }
    std::string heart() const {
        // The cast of a null child gives null, so a heart that is absent reads as an empty string
        // and shows up as a failed comparison, not a crash.
        auto* s = dynamic_cast<Sprite*>(page()->favButton()->childByTag(ShangjiaMain::kHeartTag).get());
        return s ? s->file() : "";
    }
    void tapCentre(Node* n) {
        // Turns the node's own centre into stage coordinates, so it works at any depth of nesting.
        // The tap goes by position: a dialog lying over the node takes it instead. The frame
        // afterwards runs before the caller looks at the outcome.
        const Vec2 at = n->toWorldSpace(Vec2(n->contentSize().width / 2, n->contentSize().height / 2));
        h.tap(at.x, at.y);
        h.frame();
    }
    // Tab `index` of bar `barTag`.
    Node* tab(int barTag, int index) const {
        // Tabs count from 0 and carry kTabTagBase plus their index as tag; the MenuItem test skips
        // other nodes with the same tag. The loop returns on its first match. The bars are built
        // from the merchant reply, so the page has to be opened with a reply first.
        for (Node* n : h.collect(page()->childByTag(barTag).get(), [&](Node* x) {
                 return x->tag() == PublicClass::kTabTagBase + index && dynamic_cast<MenuItem*>(x);
             }))
            return n;
        return nullptr;
    }
    Node* dialogButton(const std::string& text) const {
        // Finds the label by its text and returns the parent, which is the part that takes the
        // tap. Gives null both when no dialog is up and when it has no such text.
        Node* dialog = page()->childByTag(PublicClass::kTanKuangTag).get();
        if (!dialog) return nullptr;
        for (Node* n : h.collect(dialog, [&](Node* x) {
                 auto* l = dynamic_cast<Label*>(x);
                 return l && l->text() == text;
             }))
            return n->parent();
        return nullptr;
    }
    std::string runningScreen() const {
        // Tells the screen by the type of the running scene's first child, so that scene must have
        // at least one child.
        Node* first = Stage::instance().runningScene()->children().front().get();
        if (dynamic_cast<Login*>(first)) return "Login";
        if (dynamic_cast<GouWuChe*>(first)) return "GouWuChe";
        if (first == page()) return "ShangjiaMain";
        return "other";
    }
    // The login screen closes, signed in or not, and posts its result.
    void finishLogin(bool signedIn) {
        // The order matters: the user is set before the result is posted, so an observer that
        // reads the login state sees the outcome. The login scene is popped first, so the page is
        // the running scene again when the notification reaches it.
        if (signedIn) signIn();
        Stage::instance().popScene();
        h.frame();
        NotificationCenter::instance().post(Login::kResultName);
        h.frame();
    }
    void tapHeart() {
        // The favourite area is 123 by 114, so (61, 57) is its middle to within half a point. No
        // frame is run here after the tap, which lets a test place two taps close together.
        const Vec2 c = page()->favButton()->toWorldSpace(Vec2(61, 57));
        h.tap(c.x, c.y);
    }

    // Members are destroyed in reverse order, so a page still held goes before the stub service,
    // and the harness goes last.
    testkit::Harness h;
    stub::ServiceStub service;
    std::shared_ptr<ShangjiaMain> screen;
};

// ---- Opening ----------------------------------------------------------------------

TEST_F(ShangjiaMainTest, OpensWithTopBarEmptyHeaderAndOnlyTheMerchantRequest) {
    // The third value holds the reply back, so the checks that follow see the page as it stands
    // before the merchant data arrives.
    service.on("fennory.aspx", "1004", {200, kShop, 0.3});
    // The space in the shop id shows that the id is form-encoded too: it is sent as 1+01.
    openPage("1 01");
    Node* bar = page()->childByTag(ShangjiaMain::kTopBarTag).get();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->position(), Vec2(0, 1334 - 116));
    EXPECT_EQ(h.collect(bar,
                        [](Node* n) {
                            auto* l = dynamic_cast<Label*>(n);
                            return l && l->text() == "商家主页";
                        })
                  .size(),
              1u);
    EXPECT_EQ(bar->zOrder(), 2);
    catalogue_test::expectTopBar(page(), "商家主页", 2);
    EXPECT_EQ(page()->header(), page()->childByTag(ShangjiaMain::kHeaderTag).get());
    // The parts meet without a gap: the top bar takes 116 from the top of a 1334-high stage, and
    // the header's 315 below it ends at 116 + 315 = 431, the same figure topHeight() reports.
    EXPECT_EQ(page()->header()->position(), Vec2(0, 1334 - 431));
    EXPECT_EQ(page()->header()->contentSize(), Size(750, 315));
    auto shade = page()->header()->childByTagAs<Sprite>(ShangjiaMain::kHeaderShadeTag);
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->file(), "res/shangjia/shangjiabg.png");
    EXPECT_EQ(shade->zOrder(), 2);
    EXPECT_EQ(page()->header()->children().size(), 1u);
    EXPECT_EQ(page()->topHeight(), 431);

    ASSERT_TRUE(waitForType("1004"));
    // Gives a stray second request time to be recorded, while staying short of the 0.3 by which
    // the merchant reply is held back.
    h.advance(0.1f);
    const auto sent = service.requests();
    ASSERT_EQ(sent.size(), 1u) << "the dish list waits for the merchant reply";
    EXPECT_EQ(sent[0].script(), "fennory.aspx");
    EXPECT_EQ(sent[0].body, "type=1004&pos_x=120.38&pos_y=36.07&shopid=1+01&userid=");
    EXPECT_EQ(page()->childByTag(ShangjiaMain::kCategoryBarTag), nullptr);
}

TEST_F(ShangjiaMainTest, SignedInTheMerchantRequestCarriesTheUser) {
    signIn();
    open(kShop);
    const auto sent = requestsOf("1004");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, "type=1004&pos_x=120.38&pos_y=36.07&shopid=101&userid=u+7");
}

// ---- The header -------------------------------------------------------------------

struct StarCase {
    const char* name;
    const char* rating;
    // The half count is 0 or 1. It also serves as a condition, and the half star sits at the index
    // given by full, so a case with five full stars must have no half.
    int full, half;
    const char* score;
};

class HeaderStars : public ShangjiaMainTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(HeaderStars, FullHalfAndEmptyStarsWithTheScore) {
    const StarCase& c = GetParam();
    open(shopReply(c.rating));
    const auto empty = headerSprites("res/newnew/xingnull.png");
    const auto full = headerSprites("res/newnew/xingfull.png");
    const auto half = headerSprites("res/newnew/xinghalf.png");
    ASSERT_EQ(empty.size(), 5u);
    EXPECT_EQ(static_cast<int>(full.size()), c.full);
    EXPECT_EQ(static_cast<int>(half.size()), c.half);
    for (int i = 0; i < 5; ++i) {
        // The five places are x = 70, 98, 126, 154 and 182. For a rating of 3.5 the full stars
        // cover 70, 98 and 126, and the half star lies on 154, each exactly on top of an empty
        // one.
        EXPECT_EQ(empty[i]->position(), Vec2(28.0f * (i + 1) + 42, 78));
        EXPECT_EQ(empty[i]->zOrder(), 0) << "under a banner";
    }
    for (int i = 0; i < c.full; ++i) EXPECT_EQ(full[i]->position(), empty[i]->position());
    if (c.half) {
        EXPECT_EQ(half[0]->position(), empty[c.full]->position());
    }
    // The score has one decimal whatever the reply's form, so "4" reads 4.0分. A rating that is
    // empty or no number counts as zero and does not stop the header from being built.
    Label* score = headerLabel(c.score);
    ASSERT_NE(score, nullptr) << c.score;
    EXPECT_EQ(score->position(), Vec2(250, 78));
}

// The 4.2 row shows that a half star does not need a fraction of one half: 4.2 gives four full
// stars and a half one. The case names become part of the test names, where GoogleTest allows
// letters, digits and underscores but no dots.
INSTANTIATE_TEST_SUITE_P(Ratings, HeaderStars,
                         ::testing::Values(StarCase{"ThreeAndAHalf", "3.5", 3, 1, "3.5分"},
                                           StarCase{"Zero", "0", 0, 0, "0.0分"}, StarCase{"Five", "5", 5, 0, "5.0分"},
                                           StarCase{"FourPointTwo", "4.2", 4, 1, "4.2分"},
                                           StarCase{"Four", "4", 4, 0, "4.0分"}, StarCase{"Empty", "", 0, 0, "0.0分"},
                                           StarCase{"NotANumber", "abc", 0, 0, "0.0分"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShangjiaMainTest, NameSalesDistanceAndHours) {
    open("鲜|4|1268|850|9|21|20|5|50||0");
    const std::pair<const char*, Vec2> rows[] = {
        {"鲜", Vec2(95, 135)},
        {"销量：1268份", Vec2(315, 78)},
        {"距离：850m", Vec2(730, 78)},
        {"营业：9:00-21:00", Vec2(60, 30)},
    };
    for (const auto& [text, at] : rows) {
        Label* l = headerLabel(text);
        ASSERT_NE(l, nullptr) << text;
        EXPECT_EQ(l->position(), at) << text;
        EXPECT_EQ(l->zOrder(), 2) << text;
    }
    Label* distance = headerLabel("距离：850m");
    EXPECT_EQ(distance->anchor(), Vec2(1, 0.5f));
    const auto icon = headerSprites("res/shangjia/juli.png");
    ASSERT_EQ(icon.size(), 1u);
    // The icon's place follows from the width of the distance text, which ends at x 730. The width
    // is cut to a whole number first: a text 180.6 wide puts the icon at 720 - 180 = 540, about
    // ten to the left of the text.
    EXPECT_EQ(icon[0]->position(), Vec2(static_cast<float>(720 - static_cast<int>(distance->contentSize().width)), 78));
    EXPECT_EQ(headerSprites("res/shangjia/dianjia.png").size(), 1u);
}

TEST_F(ShangjiaMainTest, TermsLineRunsRightToLeftFromX730) {
    open(kShop);
    std::vector<Label*> line;
    // The opening hours lie at the same height of 30, so height alone is not enough. The anchor at
    // the right middle picks out the pieces of the terms line.
    for (Label* l : headerLabels())
        if (l->position().y == 30 && l->anchor() == Vec2(1, 0.5f)) line.push_back(l);
    // The sort from left to right lets the joined texts read as one sentence, however the page
    // ordered the labels.
    std::sort(line.begin(), line.end(), [](Label* a, Label* b) { return a->position().x < b->position().x; });
    ASSERT_EQ(line.size(), 5u);
    std::string text;
    for (Label* l : line) text += l->text();
    EXPECT_EQ(text, "起送价¥20,配送费¥5,满50免外送费");
    EXPECT_EQ(line.back()->position().x, 730);
    // Each piece ends where the next one begins, with the next one's width cut to a whole number.
    // If the last piece ends at 730 and is 150.7 wide, the one before it ends at 580. Writing the
    // bound as i + 1 avoids subtracting from an unsigned size.
    for (size_t i = 0; i + 1 < line.size(); ++i)
        EXPECT_EQ(line[i]->position().x, line[i + 1]->position().x - static_cast<int>(line[i + 1]->contentSize().width))
            << line[i]->text();
    EXPECT_EQ(line[1]->color(), Color3(255, 100, 78));
    EXPECT_EQ(line[3]->color(), Color3(255, 100, 78));
}

TEST_F(ShangjiaMainTest, ShortOrGarbageReplyGivesEmptyTextsAndZeros) {
    // No fields, one field, and 5001 empty fields have to look alike. An absent field reads as
    // empty: sales then show 0, while the hours are used as text and leave ":00-:00".
    for (const std::string& reply : {std::string(), std::string("only a name"), std::string(5000, '|')}) {
        open(reply);
        EXPECT_NE(headerLabel("0.0分"), nullptr);
        EXPECT_NE(headerLabel("销量：0份"), nullptr);
        EXPECT_NE(headerLabel("营业：:00-:00"), nullptr);
        EXPECT_EQ(headerSprites("res/newnew/xingnull.png").size(), 5u);
        EXPECT_EQ(page()->header()->childByTag(ShangjiaMain::kBannerTag), nullptr);
        EXPECT_EQ(heart(), ShangjiaMain::kEmptyHeart);
        // The page goes on past a poor reply: the bars are still built, and no message box is
        // shown.
        EXPECT_NE(page()->childByTag(ShangjiaMain::kSortBarTag), nullptr);
        EXPECT_TRUE(h.messages().empty());
        service.clearRequests();
    }
}

// ---- The banner -------------------------------------------------------------------

TEST_F(ShangjiaMainTest, BannerIsDownloadedSavedAndShown750By315) {
    // The picture is 300 by 126 so that its scaling can be seen: both sides need a factor of 2.5
    // to reach 750 by 315.
    const std::string bytes = pngBytes(300, 126);
    service.picture("Images/shop/b1.png", bytes);
    open(shopReply("4", "Images/shop/b1.png"));
    ASSERT_TRUE(h.runUntil([&] { return page()->header()->childByTag(ShangjiaMain::kBannerTag) != nullptr; }));
    Node* banner = page()->header()->childByTag(ShangjiaMain::kBannerTag).get();
    EXPECT_EQ(banner->position(), Vec2(375, 157.5f)) << "the header's centre, not cut to a whole number";
    EXPECT_EQ(banner->anchor(), Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(banner->contentSize().width * banner->scaleX(), 750);
    EXPECT_FLOAT_EQ(banner->contentSize().height * banner->scaleY(), 315);
    EXPECT_EQ(banner->zOrder(), 1);
    EXPECT_LT(banner->zOrder(), page()->header()->childByTag(ShangjiaMain::kHeaderShadeTag)->zOrder());
    // The file must equal the downloaded bytes, so the picture is saved as received and not
    // encoded again.
    EXPECT_EQ(files::read(PicCache::cachedFilePath("Images/shop/b1.png")), bytes);

    // The next visit takes it from the cache.
    service.clearRequests();
    open(shopReply("4", "Images/shop/b1.png"));
    // There is no wait here, unlike on the first visit: with the file in the cache the banner is
    // already there when open() returns.
    ASSERT_NE(page()->header()->childByTag(ShangjiaMain::kBannerTag), nullptr);
    EXPECT_EQ(page()->header()->childByTag(ShangjiaMain::kBannerTag)->position(), Vec2(375, 157.5f));
    h.advance(0.2f);
    for (const auto& r : service.requests()) EXPECT_NE(r.method, "GET");
}

TEST_F(ShangjiaMainTest, UnreadableCachedBannerIsFetchedAgainAndAFailedOneLeavesNone) {
    // The cache names a file by the last part of the picture's path, so writing b2.png beforehand
    // makes the page find a broken copy of Images/shop/b2.png.
    files::writeAtomic(files::writableDir() + "b2.png", "not a picture");
    service.picture("Images/shop/b2.png", pngBytes(8, 6));
    open(shopReply("4", "Images/shop/b2.png"));
    ASSERT_TRUE(h.runUntil([&] { return page()->header()->childByTag(ShangjiaMain::kBannerTag) != nullptr; }));

    // A failed download, and one that is no picture: no banner, nothing saved.
    service.picture("Images/shop/b3.png", "", 404);
    service.picture("Images/shop/b4.png", "not a picture");
    for (const std::string name : {"b3.png", "b4.png"}) {
        open(shopReply("4", "Images/shop/" + name));
        // A picture that fails leaves no sign on the page to wait for, so the wait is for the
        // download request reaching the service.
        ASSERT_TRUE(h.runUntil([&] {
            for (const auto& r : service.requests())
                if (r.method == "GET" && r.path == "/Images/shop/" + name) return true;
            return false;
        }));
        // The condition is never true, so this runs the full 0.2. The page needs that time to
        // handle the reply, or the checks for no banner and no file could pass too early.
        h.runUntil([] { return false; }, 0.2f);
        EXPECT_EQ(page()->header()->childByTag(ShangjiaMain::kBannerTag), nullptr) << name;
        EXPECT_FALSE(files::exists(files::writableDir() + name)) << name;
    }
    EXPECT_TRUE(h.messages().empty()) << "a picture failure shows no alert";
}

// ---- The heart and its toggle -------------------------------------------------------

struct HeartCase {
    const char* name;
    bool signedIn;
    // The favourite field as sent in the reply. It counts only when it is exactly "1", so "11"
    // gives an empty heart.
    const char* field;
    const char* heart;
};

class HeartOnArrival : public ShangjiaMainTest, public ::testing::WithParamInterface<HeartCase> {};

TEST_P(HeartOnArrival, FilledOnlyForASignedInFavourite) {
    if (GetParam().signedIn) signIn();
    open(shopReply("4", "", GetParam().field));
    MenuItem* area = page()->favButton();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->contentSize(), Size(123, 114));
    // The area reaches from x 588 to 711 and from y 74 to 188 in its parent's coordinates.
    EXPECT_EQ(area->boundingBox().origin, Vec2(588, 74));
    EXPECT_EQ(area->parent()->zOrder(), 20);
    EXPECT_EQ(heart(), GetParam().heart);
    EXPECT_EQ(area->childByTag(ShangjiaMain::kHeartTag)->position(), Vec2(0, 1));
}

INSTANTIATE_TEST_SUITE_P(Rows, HeartOnArrival,
                         ::testing::Values(HeartCase{"SignedInFavourite", true, "1", ShangjiaMain::kFilledHeart},
                                           HeartCase{"SignedInNotFavourite", true, "0", ShangjiaMain::kEmptyHeart},
                                           HeartCase{"SignedInOddMark", true, "11", ShangjiaMain::kEmptyHeart},
                                           HeartCase{"SignedOutFavourite", false, "1", ShangjiaMain::kEmptyHeart}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShangjiaMainTest, ToggleSendsType16AndShowsTheAnsweredState) {
    signIn();
    open(shopReply("4", "", "0"));
    // The page shows what the service answers and does not flip the heart itself. Just "1" fills
    // it: "1 " with a trailing space and "-1" do not. The empty reply comes after a filled heart,
    // so it has to change the picture.
    const std::pair<const char*, const char*> replies[] = {
        {"1", ShangjiaMain::kFilledHeart}, {"0", ShangjiaMain::kEmptyHeart},  {"1", ShangjiaMain::kFilledHeart},
        {"", ShangjiaMain::kEmptyHeart},   {"-1", ShangjiaMain::kEmptyHeart}, {"1 ", ShangjiaMain::kEmptyHeart},
    };
    size_t sent = 0;
    for (const auto& [reply, expected] : replies) {
        service.on("APP_ZEL.aspx", "16", {200, reply});
        tapHeart();
        ASSERT_TRUE(waitForType("16", ++sent));
        // A recorded request only proves that the toggle was sent. The page stops observing
        // AddShouCang once the answer is handled, so this wait must come before the heart is read
        // and before the next tap, which is ignored while a toggle is pending.
        ASSERT_TRUE(h.runUntil([&] { return !NotificationCenter::instance().observes(page(), "AddShouCang"); }));
        EXPECT_EQ(heart(), expected) << "reply '" << reply << "'";
        EXPECT_EQ(page()->favButton()->childByTag(ShangjiaMain::kHeartTag)->position(), Vec2(0, 1));
    }
    const auto toggles = requestsOf("16");
    EXPECT_EQ(toggles[0].script(), "APP_ZEL.aspx");
    EXPECT_EQ(toggles[0].body, "type=16&userid=u+7&thisrand=r%269&shopid=101");
}

TEST_F(ShangjiaMainTest, ADoubleTapOnTheHeartSendsOneToggle) {
    signIn();
    open(shopReply("4", "", "0"));
    // The delayed reply keeps the first toggle open while the second tap arrives.
    service.on("APP_ZEL.aspx", "16", {200, "1", 0.3});
    tapHeart();
    tapHeart();
    ASSERT_TRUE(h.runUntil([&] { return heart() == ShangjiaMain::kFilledHeart; }));
    // Leaves time for a second request to show up before the count is checked.
    h.advance(0.2f);
    EXPECT_EQ(requestsOf("16").size(), 1u);
    // Answered: the next tap toggles again.
    service.on("APP_ZEL.aspx", "16", {200, "0"});
    tapHeart();
    ASSERT_TRUE(h.runUntil([&] { return heart() == ShangjiaMain::kEmptyHeart; }));
    EXPECT_EQ(requestsOf("16").size(), 2u);
}

TEST_F(ShangjiaMainTest, AFailedToggleFreesTheHeart) {
    signIn();
    stub::useShortServiceTimeout();
    // The heart starts filled, so an unchanged heart after the failure differs from the empty one
    // that the later successful toggle brings.
    open(shopReply("4", "", "1"));
    service.on("APP_ZEL.aspx", "16", {500, ""});
    tapHeart();
    ASSERT_TRUE(h.runUntil([&] { return h.messages().size() == 1; }));
    h.advance(0.1f);
    EXPECT_EQ(h.messages()[0].text, "您当前网络环境不给力哦");
    EXPECT_EQ(heart(), ShangjiaMain::kFilledHeart) << "nothing changes";
    // The second tap works only if the failure also ended the pending state; otherwise it would be
    // dropped like the second half of a double tap.
    service.on("APP_ZEL.aspx", "16", {200, "0"});
    tapHeart();
    ASSERT_TRUE(h.runUntil([&] { return heart() == ShangjiaMain::kEmptyHeart; }));
    EXPECT_EQ(requestsOf("16").size(), 2u);
}

// ---- The favourite's login gate -------------------------------------------------------

TEST_F(ShangjiaMainTest, SignedOutTheHeartOffersLoginAndCancelSendsNothing) {
    open(shopReply("4", "", "1"));
    tapHeart();
    h.frame();
    Node* dialog = page()->childByTag(PublicClass::kTanKuangTag).get();
    ASSERT_NE(dialog, nullptr);
    std::vector<Node*> texts = h.collect(dialog, [](Node* n) {
        auto* l = dynamic_cast<Label*>(n);
        return l && l->text() == "您还没有登录，现在去登录？";
    });
    EXPECT_EQ(texts.size(), 1u);
    // Modal: the heart beneath takes no tap.
    tapHeart();
    h.frame();
    tapHeart();
    h.advance(0.1f);
    Node* cancel = dialogButton("取消");
    ASSERT_NE(cancel, nullptr);
    tapCentre(cancel);
    EXPECT_EQ(page()->childByTag(PublicClass::kTanKuangTag), nullptr);
    h.advance(0.2f);
    EXPECT_TRUE(requestsOf("16").empty());
    // Cancelling must leave no observer behind, or a later login for another reason would send
    // this toggle.
    EXPECT_FALSE(NotificationCenter::instance().observes(page(), "AfterLogin"));
}

struct AfterLoginCase {
    const char* name;
    bool signedIn;
    // The number of type 16 requests expected once the login screen has closed. It also chooses
    // how the test waits.
    size_t toggles;
};

class FavouriteAfterLogin : public ShangjiaMainTest, public ::testing::WithParamInterface<AfterLoginCase> {};

TEST_P(FavouriteAfterLogin, TheToggleIsSentOnlyWhenTheLoginSignedIn) {
    open(shopReply("4", "", "0"));
    service.on("APP_ZEL.aspx", "16", {200, "1"});
    tapHeart();
    Node* ok = dialogButton("确定");
    ASSERT_NE(ok, nullptr);
    tapCentre(ok);
    EXPECT_EQ(page()->childByTag(PublicClass::kTanKuangTag), nullptr);
    EXPECT_EQ(runningScreen(), "Login");
    // The page observes AfterLogin from the moment it opens the login screen until the result is
    // posted. It must stop in both outcomes, so that one login answers one tap.
    EXPECT_TRUE(NotificationCenter::instance().observes(page(), "AfterLogin"));
    finishLogin(GetParam().signedIn);
    EXPECT_FALSE(NotificationCenter::instance().observes(page(), "AfterLogin"));
    if (GetParam().toggles) {
        // A toggle that was sent ends in a filled heart, which can be waited for. When none is
        // expected there is nothing to wait for, so the other branch lets a fixed time pass before
        // counting.
        ASSERT_TRUE(h.runUntil([&] { return heart() == ShangjiaMain::kFilledHeart; }));
    } else {
        h.runUntil([] { return false; }, 0.3f);
    }
    EXPECT_EQ(requestsOf("16").size(), GetParam().toggles);
}

INSTANTIATE_TEST_SUITE_P(Rows, FavouriteAfterLogin,
                         ::testing::Values(AfterLoginCase{"SignedIn", true, 1},
                                           AfterLoginCase{"NotSignedIn", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Failures ---------------------------------------------------------------------------

class MerchantRequestFailures : public ShangjiaMainTest, public ::testing::WithParamInterface<stub::Failure> {};

TEST_P(MerchantRequestFailures, NetworkFailuresLeaveTheEmptyHeaderOddRepliesReadAsEmpty) {
    const stub::Failure f = GetParam();
    stub::useShortServiceTimeout();
    // The pair holds a full reply and a cut-off one with two of the eleven fields.
    stub::arrange(service, f, "fennory.aspx", "1004", {kShop, "老张家常菜|4"});
    // Uses openPage() because open() would register its own 1004 reply over the arranged failure.
    openPage();
    if (f == stub::Failure::LateReply) {
        ASSERT_TRUE(waitForType("1004"));
        // The page is closed while its request is still open, and dropping screen releases the
        // test's own reference. The wait then runs 0.4 past the late reply, so the answer arrives
        // with the page gone and must cause neither a message nor a dish request.
        Stage::instance().popScene();
        h.frame();
        screen.reset();
        h.runUntil([] { return false; }, stub::kLateReplySeconds + 0.4f);
        EXPECT_TRUE(h.messages().empty());
        EXPECT_TRUE(requestsOf("1002").empty()) << "the closed page asks for nothing more";
        return;
    }
    ASSERT_TRUE(h.runUntil([&] { return page()->header()->children().size() > 1 || !h.messages().empty(); }));
    // Gives a second message box or an unwanted dish request time to appear before both are
    // counted.
    h.advance(0.2f);
    if (stub::isNetworkFailure(f)) {
        ASSERT_EQ(h.messages().size(), 1u);
        EXPECT_EQ(h.messages()[0].text, "您当前网络环境不给力哦");
        EXPECT_EQ(h.messages()[0].title, "提示");
        EXPECT_EQ(page()->header()->children().size(), 1u);
        EXPECT_EQ(page()->childByTag(ShangjiaMain::kCategoryBarTag), nullptr);
        EXPECT_TRUE(requestsOf("1002").empty());
        // After a network failure the page keeps its observer for the merchant reply, whereas a
        // reply that is merely odd is handled as an empty one and the page carries on.
        EXPECT_TRUE(NotificationCenter::instance().observes(page(), "GetShangjiaInfo"));
    } else {
        EXPECT_TRUE(h.messages().empty());
        EXPECT_NE(page()->childByTag(ShangjiaMain::kSortBarTag), nullptr);
        EXPECT_EQ(headerSprites("res/newnew/xingnull.png").size(), 5u);
        EXPECT_TRUE(waitForType("1002"));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, MerchantRequestFailures,
                         stub::failureRows({stub::Failure::ServiceDown, stub::Failure::Http500, stub::Failure::TimedOut,
                                            stub::Failure::Empty, stub::Failure::Short, stub::Failure::Garbage,
                                            stub::Failure::LateReply}),
                         stub::failureName);

TEST_F(ShangjiaMainTest, AfterAFailedMerchantRequestBackAndCartStillWork) {
    service.on("fennory.aspx", "1004", {500, ""});
    openPage();
    ASSERT_TRUE(h.runUntil([&] { return !h.messages().empty(); }));
    tapCentre(page()->cartButton());
    EXPECT_EQ(runningScreen(), "GouWuChe") << "the cart opens signed out too";
    Stage::instance().popScene();
    h.frame();
    // The back tap lands near the left edge at y 1276, halfway up the 116-high top bar.
    h.tap(20, 1334 - 58);
    h.frame();
    // The one scene left is the blank one that openPage() put beneath the page.
    EXPECT_EQ(Stage::instance().sceneCount(), 1u);
}

// ---- The bars ---------------------------------------------------------------------------

struct BarStep {
    int bar;  // category or sort bar tag
    int tab;
    // False for a tap on the tab already chosen, which must send nothing. The expected values
    // after it then describe the last request sent, which stays the latest.
    bool sends;
    const char* shucaitype;
    const char* paixu;
    const char* asc;
    int arrow;  // the price tab's one visible arrow
};

TEST_F(ShangjiaMainTest, BarTapsMoveTheMarksAndAskForTheFirstPageAgain) {
    service.on("fennory.aspx", "1002", {200, ""});
    open(kShop);
    ASSERT_TRUE(waitForType("1002"));
    const auto first = requestsOf("1002")[0];
    EXPECT_EQ(first.body,
              "type=1002&pos_x=120.38&pos_y=36.07&shucaitype=-1&shopid=101&paixu=0&asc=0&pageindex=0&m=3000");
    // The bars follow below the header: the category bar ends at 499, 68 below the header's end at
    // 431, and the sort bar at 583, another 84 down. topHeight() grows from 431 to 583 with them.
    EXPECT_EQ(page()->childByTag(ShangjiaMain::kCategoryBarTag)->position(), Vec2(0, 1334 - 499));
    EXPECT_EQ(page()->childByTag(ShangjiaMain::kSortBarTag)->position(), Vec2(0, 1334 - 583));
    EXPECT_EQ(page()->topHeight(), 583);

    const int C = ShangjiaMain::kCategoryBarTag, S = ShangjiaMain::kSortBarTag;
    // A category tab sends its index less one, so tab 0 sends -1 and tab 5 sends 4, while a sort
    // tab sends its index. Repeated taps on sort tab 3 turn asc from 1 to 0 and back to 1, and
    // leaving it resets asc to 0. The steps build on each other: category 4 stays through the sort
    // taps.
    const BarStep steps[] = {
        {C, 1, true, "0", "0", "0", PublicClass::kArrowDownTag},
        {C, 1, false, "0", "0", "0", PublicClass::kArrowDownTag},
        {C, 0, true, "-1", "0", "0", PublicClass::kArrowDownTag},
        {C, 5, true, "4", "0", "0", PublicClass::kArrowDownTag},
        {S, 3, true, "4", "3", "1", PublicClass::kArrowDownSelectedTag},
        {S, 3, true, "4", "3", "0", PublicClass::kArrowUpSelectedTag},
        {S, 3, true, "4", "3", "1", PublicClass::kArrowDownSelectedTag},
        {S, 1, true, "4", "1", "0", PublicClass::kArrowDownTag},
        {S, 1, false, "4", "1", "0", PublicClass::kArrowDownTag},
    };
    size_t sent = 1;
    for (const BarStep& step : steps) {
        SCOPED_TRACE(std::string(step.bar == C ? "category " : "sort ") + std::to_string(step.tab));
        tapCentre(tab(step.bar, step.tab));
        if (step.sends) ++sent;
        h.runUntil([&] { return requestsOf("1002").size() >= sent; }, step.sends ? 5.0f : 0.2f);
        const auto lists = requestsOf("1002");
        ASSERT_EQ(lists.size(), sent);
        EXPECT_EQ(lists.back().form("shucaitype"), step.shucaitype);
        EXPECT_EQ(lists.back().form("paixu"), step.paixu);
        EXPECT_EQ(lists.back().form("asc"), step.asc);
        EXPECT_EQ(lists.back().form("pageindex"), "0");
        // Looks at the tabs that should be dark as well as the lit one, so a mark left behind by
        // the previous step is caught.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(tab(C, i)->childByTag(PublicClass::kTabHighlightTag)->visible(), i == page()->shucaitype());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(tab(S, i)->childByTag(PublicClass::kTabHighlightTag)->visible(), i == page()->paixu());
        for (int arrow :
             {PublicClass::kArrowDownTag, PublicClass::kArrowUpSelectedTag, PublicClass::kArrowDownSelectedTag})
            EXPECT_EQ(tab(S, 3)->childByTag(arrow)->visible(), arrow == step.arrow) << arrow;
    }
}

TEST_F(ShangjiaMainTest, ANextPageCarriesTheBarsOfTheMoment) {
    std::string six;
    // Joins six dishes of nine fields with a star between them and none in front. Their ids run
    // from d0 to d5.
    for (int i = 0; i < 6; ++i) six += std::string(i ? "*" : "") + "菜|店|1|9|101||d" + std::to_string(i) + "|5|9";
    service.on("fennory.aspx", "1002", {200, six});
    open(kShop);
    ASSERT_TRUE(h.runUntil([&] { return page()->childByTag(PagedList::kScrollViewTag) != nullptr; }));
    tapCentre(tab(ShangjiaMain::kCategoryBarTag, 2));
    tapCentre(tab(ShangjiaMain::kSortBarTag, 3));
    // The third list request counts the one sent on opening and one for each of the two taps.
    ASSERT_TRUE(waitForType("1002", 3));
    // Lets the reply to the third request be handled before the next page is asked for, since the
    // wait above ends when the request is recorded.
    h.runUntil([] { return false; }, 0.2f);
    page()->ClickCheckMore(nullptr);
    ASSERT_TRUE(waitForType("1002", 4));
    // Category tab 2 gives shucaitype 1, and the first tap on sort tab 3 gives paixu 3 with asc 1.
    // The page index moves to 1, although the opening list was asked for with other values.
    EXPECT_EQ(requestsOf("1002").back().body,
              "type=1002&pos_x=120.38&pos_y=36.07&shucaitype=1&shopid=101&paixu=3&asc=1&pageindex=1&m=3000");
}

// ---- Adding a dish ----------------------------------------------------------------------

TEST_F(ShangjiaMainTest, AddingADishSignedOutGoesThroughLoginAndIsRepeatedAfterASignIn) {
    std::string two = "菜|店|1|9|101||d1|5|9*菜|店|1|9|101||d2|5|9";
    service.on("fennory.aspx", "1002", {200, two});
    service.on("APP_ZEL.aspx", "9", {200, "4"});
    open(kShop);
    ASSERT_TRUE(h.runUntil([&] { return page()->childByTag(PagedList::kScrollViewTag) != nullptr; }));
    // Cards are tagged from 0, so card 1 is the second dish and its id must come out as d2. With
    // the first card, a page that always sent the first dish would pass too.
    Node* card = page()->list().container()->childByTag(1).get();
    Node* cart = nullptr;
    // Keeps the last ImageItem found in the card as the cart button.
    for (Node* n : h.collect(card, [](Node* x) { return dynamic_cast<ImageItem*>(x) != nullptr; })) cart = n;
    ASSERT_NE(cart, nullptr);
    tapCentre(cart);
    tapCentre(dialogButton("确定"));
    EXPECT_EQ(runningScreen(), "Login");
    // No second tap follows: the page has to remember the dish across the login and send the
    // request itself.
    finishLogin(true);
    ASSERT_TRUE(h.runUntil([&] { return !h.messages().empty(); }));
    // Exactly one request in the whole test shows that the tap made while signed out sent nothing.
    ASSERT_EQ(requestsOf("9").size(), 1u);
    EXPECT_EQ(requestsOf("9")[0].form("ShangPinID"), "d2");
    EXPECT_EQ(h.messages().back().text, "添加购物车成功");
    // The shared cart count takes the number in the service's reply, here "4".
    EXPECT_EQ(ordercount, 4);
}

}  // namespace
