// The search results: the requests of both modes by action, the mode popup,
// the list keeping the mode it was loaded in, add to cart behind the gate,
// the merchant pictures, and the first page under every failure.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PictureBytes.h"
#include "CatalogueTestKit.h"
#include "ServiceUrl.h"
#include "account/Login.h"
#include "catalogue/SearchBar.h"
#include "catalogue/SearchCaipin.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/platform/Files.h"
#include "engine/stage/Stage.h"
#include "engine/scene/Label.h"
#include "engine/testing/Harness.h"
#include "home/MainScene.h"
#include "orders/GouWuChe.h"
#include "shell/PicCache.h"
#include "shell/PublicClass.h"
#include "shell/User.h"
#include "tests/support/FailureCases.h"
#include "tests/support/ServiceStub.h"

using namespace eng;

namespace {

using catalogue_test::dish;
using catalogue_test::dishes;

// Drives the results screen through taps and direct handler calls against a stub service, then
// checks the POST bodies sent and the nodes shown. The fixture points the app at the stub, puts an
// empty scene at the bottom of the stage and opens the screen above it, waiting until its first
// page is in. Most tests then clear the request log, act, let the screen settle and read the log.
// The failure suite opens the screen itself, because some of its cases must act before a reply
// arrives.
constexpr int H = 1334;

// Builds one record of twelve fields split by bars; three empty fields stand before the picture,
// which is the last.
std::string merchant(int i, const std::string& picture = "") {
    return "m" + std::to_string(i) + "|店" + std::to_string(i) + "|4|10|300|20|5|30||||" + picture;
}
// Records are joined with a star and none trails: n = 2 gives m0...*m1..., and n = 0 gives an
// empty string.
std::string merchants(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? "*" : "") + merchant(i);
    return out;
}

class SearchCaipinTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before a screen opens, since opening one sends a request at once.
        useServiceUrl(service.baseUrl());
        // Gives pushScene a scene to cover and popScene one to return to.
        Stage::instance().runScene(Scene::create());
        nowpos_x = "120.3";
        nowpos_y = "36.1";
        islogined = false;
        // Default replies for both modes; a test that needs another reply registers it again under
        // the same action.
        service.on("fennory.aspx", "1002", {200, dishes(6)});
        service.on("fennory.aspx", "1003", {200, merchants(5)});
    }
    // These values are process-wide, so whatever a test leaves in them would reach the next one.
    void TearDown() override {
        resetServiceUrl();
        nowpos_x.clear();
        nowpos_y.clear();
        islogined = false;
        ordercount = 0;
    }
    // Pushes the screen, runs a frame so that it becomes the running one, and waits until it stops
    // observing the first-page notification, which marks that page as handled. The wait has a
    // limit, so a test that needs the list still has to check that it exists.
    SearchCaipin* open(int mode, const std::string& keyword) {
        Stage::instance().pushScene(SearchCaipin::scene(mode, keyword));
        h.frame();
        screen = catalogue_test::running<SearchCaipin>();
        EXPECT_NE(screen, nullptr);
        // Requests run one at a time and an earlier screen's may still be
        // out: wait for this screen's first page itself.
        h.runUntil([&] { return !screen || !NotificationCenter::instance().observes(screen, PagedList::kFirstPageTag); },
                   8);
        settle();
        return screen;
    }
    // The condition is never true, so this runs for the whole time. That lets replies land, and it
    // also gives an unwanted request time to show up before a test claims that nothing was sent.
    void settle() { h.runUntil([] { return false; }, 0.3f); }
    // Keeps POST requests only, in order of arrival, so requests made with other methods don't
    // disturb the exact comparisons.
    std::vector<std::string> bodies() {
        std::vector<std::string> out;
        for (const auto& r : service.requests())
            if (r.method == "POST") out.push_back(r.body);
        return out;
    }
    void tapNode(Node* n) { catalogue_test::tapNode(h, n); }
    // Tabs carry the tags 10 + i inside the bar's first child: 1 is sales, tag 11, and 3 is price,
    // tag 13.
    Node* sortTab(int i) { return screen->childByTag(SearchCaipin::kSortBarTag)->children().front()->childByTag(10 + i).get(); }
    // The popup's options are siblings of the selector, so the search starts at its parent; the
    // result is null while the popup is closed.
    Node* option(int tag) { return screen->selector()->parent()->childByTag(tag).get(); }
    // The search button: the menu item right of the field.
    Node* searchButton() {
        // Recognises the button by the picture on its normal face, and takes the first match.
        auto items = h.collect(screen->topContent(), [](Node* n) {
            auto* i = dynamic_cast<ImageItem*>(n);
            return i && dynamic_cast<Sprite*>(i->normalFace().get()) &&
                   static_cast<Sprite*>(i->normalFace().get())->file() == "res/newnew/search1.png";
        });
        return items.empty() ? nullptr : items.front();
    }

    testkit::Harness h;
    stub::ServiceStub service;
    // Not owned: the stage holds the screen, so this pointer must not be used once its scene is
    // popped.
    SearchCaipin* screen = nullptr;
};

// ---- Requests ----------------------------------------------------------------

TEST_F(SearchCaipinTest, EachActionSendsTheRequestOfItsMode) {
    const std::string pos = "pos_x=120.3&pos_y=36.1";
    // The word is percent-encoded UTF-8, with the space between its two characters sent as a plus.
    const std::string word = "keyword=%E9%B1%BC+%E9%A6%99";
    struct Step {
        const char* name;
        std::function<void()> act;
        // The complete expected body; an empty string means that the step must send nothing.
        std::string sent;
    };
    open(SearchCaipin::kDishes, "鱼 香");
    // The steps build on each other, so their order matters. Next page asks for index 1; the price
    // tab starts again at index 0 with paixu=3 and asc=1; the search then keeps that sorting and
    // changes only the keyword.
    std::vector<Step> dishSteps = {
        {"next page", [&] { screen->ClickCheckMore(nullptr); },
         "type=1002&" + pos + "&shucaitype=-1&shopid=-1&paixu=0&asc=0&pageindex=1&m=3000&" + word},
        {"price", [&] { tapNode(sortTab(3)); },
         "type=1002&" + pos + "&shucaitype=-1&shopid=-1&paixu=3&asc=1&pageindex=0&m=3000&" + word},
        {"search with an empty box",
         [&] {
             screen->editBox()->setText("");
             tapNode(searchButton());
         },
         "type=1002&" + pos + "&shucaitype=-1&shopid=-1&paixu=3&asc=1&pageindex=0&m=3000&keyword="},
    };
    // The request made by opening the screen, checked before the loop clears the log.
    EXPECT_EQ(bodies(), std::vector<std::string>{"type=1002&" + pos +
                                                 "&shucaitype=-1&shopid=-1&paixu=0&asc=0&pageindex=0&m=3000&" + word});
    for (const Step& s : dishSteps) {
        // Clearing first leaves exactly this step's request in the log.
        service.clearRequests();
        s.act();
        settle();
        EXPECT_EQ(bodies(), std::vector<std::string>{s.sent}) << s.name;
    }
    // Leaves the dish screen, so the merchant half starts again from the bottom scene with
    // unsorted requests.
    Stage::instance().popScene();
    h.frame();

    service.clearRequests();
    open(SearchCaipin::kMerchants, "鱼 香");
    // Merchant bodies place pageindex last and leave it out of the opening request and the first
    // price sort. The second tap on price turns asc from 1 to 0 and does send pageindex=0.
    std::vector<Step> merchantSteps = {
        {"next page", [&] { screen->ClickCheckMore(nullptr); },
         "type=1003&" + pos + "&paixu=0&asc=0&" + word + "&pageindex=1"},
        {"price", [&] { tapNode(sortTab(3)); }, "type=1003&" + pos + "&paixu=3&asc=1&" + word},
        {"price again", [&] { tapNode(sortTab(3)); }, "type=1003&" + pos + "&paixu=3&asc=0&" + word + "&pageindex=0"},
        {"the marked sales tab after sales", [&] {
             // The first tap selects sales and sends a request, which is cleared away so that only
             // the tap on the already marked tab is counted.
             tapNode(sortTab(1));
             settle();
             service.clearRequests();
             tapNode(sortTab(1));
         },
         ""},
    };
    EXPECT_EQ(bodies(), std::vector<std::string>{"type=1003&" + pos + "&paixu=0&asc=0&" + word});
    for (const Step& s : merchantSteps) {
        service.clearRequests();
        s.act();
        settle();
        EXPECT_EQ(bodies(), s.sent.empty() ? std::vector<std::string>{} : std::vector<std::string>{s.sent})
            << s.name;
    }
}

TEST_F(SearchCaipinTest, AnEmptyResultNamesTheMode) {
    service.on("fennory.aspx", "1003", {200, ""});
    open(SearchCaipin::kMerchants, "x");
    auto text = screen->childByTagAs<Label>(PagedList::kEmptyTextTag);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "附近无此类商家");
    // The text sits at 1334 - 250 = 1084.
    EXPECT_EQ(text->position().y, H - 250);
    EXPECT_EQ(screen->childByTag(PagedList::kScrollViewTag), nullptr);
}

// ---- Mode popup ------------------------------------------------------------------

TEST_F(SearchCaipinTest, ThePopupSwitchesTheModeForTheNextSearchOnly) {
    open(SearchCaipin::kDishes, "鱼");
    service.clearRequests();
    screen->ChangeSearchLeibieCallBack(nullptr);
    ASSERT_TRUE(screen->popupOpen());
    ASSERT_NE(option(SearchBar::kDishOptionTag), nullptr);

    // While open, the search button, the back button and the sort bar take no tap.
    tapNode(searchButton());
    // This point, (40, 1276), lies on the back button; had it taken the tap, the running scene
    // checked below would be another one.
    h.tap(40, H - 58);
    tapNode(sortTab(2));
    settle();
    EXPECT_TRUE(bodies().empty());
    EXPECT_EQ(Stage::instance().runningScene()->children().front().get(), screen);

    // The same mode only closes the popup.
    tapNode(option(SearchBar::kDishOptionTag));
    EXPECT_FALSE(screen->popupOpen());
    EXPECT_EQ(screen->topContent()->childByTag(SearchBar::kCatcherTag), nullptr);
    EXPECT_EQ(option(SearchBar::kDishOptionTag), nullptr);
    EXPECT_EQ(screen->editBox()->text(), "鱼");

    // The other one switches the mode and empties the box, sending nothing.
    screen->ChangeSearchLeibieCallBack(nullptr);
    tapNode(option(SearchBar::kMerchantOptionTag));
    // The screen holds two modes: mode() is for the next search, and listMode() is the one the
    // visible list was loaded in. They differ from here until the search at the end.
    EXPECT_EQ(screen->mode(), SearchCaipin::kMerchants);
    EXPECT_EQ(screen->selector()->childByTagAs<Label>(SearchBar::kSwitchTag)->text(), "商家");
    EXPECT_EQ(screen->editBox()->text(), "");
    EXPECT_EQ(screen->editBox()->placeholder(), "请输入商家");
    settle();
    EXPECT_TRUE(bodies().empty());
    EXPECT_EQ(screen->listMode(), SearchCaipin::kDishes) << "the list on screen keeps its mode";

    // The next page of the list on screen is still a dish page, and lands on it.
    service.on("fennory.aspx", "1002", {200, dish(6)});
    screen->ClickCheckMore(nullptr);
    settle();
    // Must hold before requests()[0] is read.
    ASSERT_EQ(bodies().size(), 1u);
    EXPECT_EQ(service.requests()[0].form("type"), "1002");
    // The six dishes of the first page plus the one just loaded.
    EXPECT_EQ(screen->list().records().size(), 7u);

    // A search now loads merchants.
    screen->editBox()->setText("张");
    tapNode(searchButton());
    settle();
    EXPECT_EQ(service.requests().back().form("type"), "1003");
    EXPECT_EQ(service.requests().back().form("keyword"), "张");
    EXPECT_EQ(screen->listMode(), SearchCaipin::kMerchants);
    // Merchant cards are tagged from 1000, so 1004 is the fifth of the five merchants in the
    // default reply.
    EXPECT_NE(h.find(screen->list().container(), {MerchantColumn::kCardMenuTag, 1004}), nullptr);
}

// ---- Replies ----------------------------------------------------------------------

TEST_F(SearchCaipinTest, OfTwoSearchesSentTogetherOnlyTheFirstReplyBuildsTheList) {
    open(SearchCaipin::kDishes, "a");
    // Watches the opened list's scroll view without keeping it alive; it expires when a new list
    // replaces it.
    std::weak_ptr<Object> opened = screen->list().scrollView()->weak_from_this();
    service.on("fennory.aspx", "1002", {200, dishes(2)});
    screen->DoSearch(nullptr);
    screen->DoSearch(nullptr);
    // Waits until the first of the two replies has replaced the old list, so the next line takes
    // hold of the new view.
    ASSERT_TRUE(h.runUntil([&] { return opened.expired(); }));
    std::weak_ptr<Object> first = screen->list().scrollView()->weak_from_this();
    // Leaves time for the second reply; had it built a list too, the view watched by first would
    // be gone.
    h.runUntil([] { return false; }, 0.5f);
    // One request from opening the screen and two from the searches, so the second search was sent
    // even though its reply changes nothing.
    EXPECT_EQ(service.requestCount(), 3u);
    EXPECT_FALSE(first.expired()) << "the second reply found no observer";
}

TEST_F(SearchCaipinTest, AfterLoginOnlyRepeatsTheAdd) {
    // Runs the same path twice: coming back signed in repeats the add, coming back still signed
    // out doesn't.
    for (bool signsIn : {true, false}) {
        open(SearchCaipin::kDishes, "a");
        service.clearRequests();
        service.on("APP_ZEL.aspx", "9", {200, "2"});
        ASSERT_NE(screen->list().container(), nullptr) << "the first page";
        Node* card = screen->list().container()->childByTag(1).get();
        // Finds the add icon by the dish id it carries as its user object.
        auto icons = h.collect(card, [](Node* n) {
            auto* i = dynamic_cast<ImageItem*>(n);
            return i && textOf(i->userObject()) == "d1";
        });
        ASSERT_FALSE(icons.empty());
        // Nobody is signed in at this point in either round, so the add opens the dialog instead
        // of sending a request.
        screen->AddGouwuche(icons.front());
        ASSERT_NE(screen->childByTag(PublicClass::kTanKuangTag), nullptr);
        screen->ClickGotoLogin(nullptr);
        h.frame();
        // Set while the login screen is on top, so the state is in place before the results screen
        // returns and the notification goes out.
        islogined = signsIn;
        Stage::instance().popScene();
        h.frame();
        // Posted in both rounds, so what decides about repeating the add is the sign-in state and
        // not the notification alone.
        NotificationCenter::instance().post("AfterLogin");
        settle();
        EXPECT_EQ(bodies().size(), signsIn ? 1u : 0u);
        if (signsIn) {
            EXPECT_EQ(service.requests()[0].form("ShangPinID"), "d1");
        }
        EXPECT_EQ(Stage::instance().runningScene()->children().front().get(), screen) << "no cart opens";

        // The cart button asks nobody to sign in.
        islogined = false;
        screen->ClickGouwuche(nullptr);
        h.frame();
        EXPECT_EQ(screen->childByTag(PublicClass::kTanKuangTag), nullptr);
        EXPECT_NE(catalogue_test::running<GouWuChe>(), nullptr);
        // Unwinds to the bottom scene, so the second round opens its screen on the same stage as
        // the first.
        while (Stage::instance().sceneCount() > 1) {
            Stage::instance().popScene();
            h.frame();
        }
    }
}

TEST_F(SearchCaipinTest, MerchantPicturesAreSavedAndAFailedOneShowsThePlaceholder) {
    // One picture loads and the other answers 404, so a single list shows both outcomes.
    service.picture("shop/ok.png", pngBytes(40, 30));
    service.picture("shop/gone.png", "", 404);
    service.on("fennory.aspx", "1003", {200, merchant(0, "shop/ok.png") + "*" + merchant(1, "shop/gone.png")});
    open(SearchCaipin::kMerchants, "a");
    Node* menu = h.find(screen->list().container(), {MerchantColumn::kCardMenuTag});
    // Cards have no tag for the picture, so it is found by its exact position, (25, 140). The
    // result is null while no sprite is there, which lets the wait below poll it.
    auto pictureOf = [&](int tag) -> Sprite* {
        Node* card = menu->childByTag(tag).get();
        for (const auto& c : card->children())
            if (c->position() == Vec2(25, 140)) return dynamic_cast<Sprite*>(c.get());
        return nullptr;
    };
    ASSERT_TRUE(h.runUntil([&] { return pictureOf(1000) && pictureOf(1001); }));
    EXPECT_TRUE(files::exists(PicCache::cachedFilePath("shop/ok.png")));
    EXPECT_EQ(pictureOf(1001)->file(), "res/newnew/temp.png");
    // Content size times scale is the size drawn, so the placeholder must fill 205 by 155 whatever
    // its file measures.
    EXPECT_FLOAT_EQ(pictureOf(1001)->contentSize().width * pictureOf(1001)->scaleX(), 205);
    EXPECT_FLOAT_EQ(pictureOf(1001)->contentSize().height * pictureOf(1001)->scaleY(), 155);

    // The next list of the same merchant shows it from the cache.
    service.clearRequests();
    // Lists the same two merchants again, now that the first picture has been saved.
    screen->DoSearch(nullptr);
    settle();
    for (const auto& r : service.requests()) EXPECT_NE(r.path, "/shop/ok.png");
}

// ---- Failures -------------------------------------------------------------------

class SearchCaipinFailures : public SearchCaipinTest, public ::testing::WithParamInterface<stub::Failure> {};

// Opens the screen without the fixture's open(), which would wait for the first page. Each row
// then ends in one of three ways: a late reply is dropped, a network failure shows an alert and no
// list, or a reply that did arrive raises no message.
TEST_P(SearchCaipinFailures, TheFirstPage) {
    const stub::Failure f = GetParam();
    stub::useShortServiceTimeout();
    // The second text is a merchant record cut off after two of its twelve fields.
    stub::arrange(service, f, "fennory.aspx", "1003", {merchants(3), "m0|店"});
    Stage::instance().pushScene(SearchCaipin::scene(SearchCaipin::kMerchants, "a"));
    h.frame();
    auto* s = catalogue_test::running<SearchCaipin>();
    ASSERT_NE(s, nullptr);
    // Has to branch off before the settling below, which waits for the first reply.
    if (f == stub::Failure::LateReply) {
        catalogue_test::expectLateReplyDropped(h, s);
        return;
    }
    catalogue_test::settleFirstReply(h, s);
    if (stub::isNetworkFailure(f)) {
        catalogue_test::expectNetworkAlert(h, s);
        EXPECT_EQ(s->childByTag(PagedList::kScrollViewTag), nullptr);
        return;
    }
    EXPECT_TRUE(h.messages().empty());
    // The two sides must agree: the empty text appears for an empty reply and must stay away for a
    // short or garbled one.
    EXPECT_EQ(f == stub::Failure::Empty, s->childByTag(PagedList::kEmptyTextTag) != nullptr);
}

INSTANTIATE_TEST_SUITE_P(Rows, SearchCaipinFailures,
                         stub::failureRows({stub::Failure::ServiceDown, stub::Failure::Http500,
                                            stub::Failure::TimedOut, stub::Failure::Empty, stub::Failure::Short,
                                            stub::Failure::Garbage, stub::Failure::LateReply}),
                         stub::failureName);

}  // namespace
