// The dish list by category: its view, the list requests each action sends,
// the bars' taps, add to cart behind the login gate, the drag guard, and
// the list request under every failure of the table.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CatalogueTestKit.h"
#include "ServiceUrl.h"
#include "account/Login.h"
#include "catalogue/CaipinList.h"
#include "catalogue/ShangjiaMain.h"
#include "orders/GouWuChe.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/stage/Stage.h"
#include "engine/scene/Label.h"
#include "engine/testing/Harness.h"
#include "home/MainScene.h"
#include "shell/AddToCart.h"
#include "shell/PublicClass.h"
#include "shell/User.h"
#include "tests/support/FailureCases.h"
#include "tests/support/ServiceStub.h"

using namespace eng;

namespace {

using catalogue_test::dish;
using catalogue_test::dishes;

constexpr int W = 750, H = 1334;


// Runs the real list screen against a stub service. Position, sign-in flag, cart count and user
// are globals that the screen reads, so they are set before it opens and cleared afterwards.
class CaipinListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The address must point at the stub before a screen is pushed, because opening the list
        // already sends a request.
        useServiceUrl(service.baseUrl());
        Stage::instance().runScene(Scene::create());
        nowpos_x = "120.38";
        // The space in this value shows up as "+" in the expected request bodies.
        nowpos_y = "36.07 N";
        islogined = false;
        ordercount = 0;
        User::getInstance()->userid = "u1";
        User::getInstance()->thisrand = "r1";
    }
    // Undoes the changes to the globals, which would otherwise carry over into other tests of the
    // same process.
    void TearDown() override {
        resetServiceUrl();
        nowpos_x.clear();
        nowpos_y.clear();
        islogined = false;
        ordercount = 0;
        User::getInstance()->userid.clear();
        User::getInstance()->thisrand.clear();
    }

    // Pushes the list and waits until its first page is shown.
    CaipinList* open(int category, const std::string& firstPage) {
        // The reply is arranged before the push because the list asks for its first page on
        // opening. It also stays in place for later list requests until a test sets another.
        service.on("fennory.aspx", "1002", {200, firstPage});
        Stage::instance().pushScene(CaipinList::scene(category));
        h.frame();
        screen = catalogue_test::running<CaipinList>();
        EXPECT_NE(screen, nullptr);
        // The screen observes this notification only while a list request is pending, so the end
        // of the observation tells that the reply has been handled.
        EXPECT_TRUE(h.runUntil([&] { return !NotificationCenter::instance().observes(screen, "LoadInfoCallBack"); }));
        return screen;
    }
    // Gives the POST requests as "script body" in the order they arrived, so one comparison covers
    // the target, the fields and the number of requests.
    std::vector<std::string> bodies() {
        std::vector<std::string> out;
        for (const auto& r : service.requests())
            if (r.method == "POST") out.push_back(r.script() + " " + r.body);
        return out;
    }
    // Waits for the replies of everything sent so far.
    void settle() {
        // The condition is never true, so this runs for the full 0.3 seconds. That makes it fit
        // for proving that nothing was sent, where there is no event to wait for.
        h.runUntil([] { return false; }, 0.3f);
    }
    Node* tab(int bar, int index) {
        // The bar's first child is its menu, and the tabs in it are tagged 10 plus their index.
        return h.find(screen, {bar})->children().front()->childByTag(10 + index).get();
    }
    void tapNode(Node* n) { catalogue_test::tapNode(h, n); }
    // The cart icon of card i.
    Node* cartIcon(int i) {
        Node* card = screen->list().container()->childByTag(i).get();
        // The icon is recognised by its picture and by carrying a non-empty user string. The
        // dynamic_cast on the face comes first in the chain, so the static_cast after it is
        // reached only for a sprite.
        auto icons = h.collect(card, [](Node* n) {
            auto* item = dynamic_cast<ImageItem*>(n);
            return item && textOf(item->userObject()).size() > 0 && dynamic_cast<Sprite*>(item->normalFace().get()) &&
                   static_cast<Sprite*>(item->normalFace().get())->file() == "res/newnew/gouwuche2.png";
        });
        return icons.empty() ? nullptr : icons.front();
    }
    // Null when no dialog is open, which the tests use to check that it has closed.
    Node* dialog() { return screen->childByTag(PublicClass::kTanKuangTag).get(); }
    // Taps the dialog's button "确定" or "取消".
    void tapDialogButton(bool ok) {
        Node* d = dialog();
        ASSERT_NE(d, nullptr);
        const std::string text = ok ? "确定" : "取消";
        // A button is found by a label with the wanted text somewhere beneath it. Exactly one
        // match is required, so a tap cannot land on the wrong button.
        auto buttons = h.collect(d, [&](Node* n) {
            if (!dynamic_cast<MenuItem*>(n)) return false;
            return !h.collect(n, [&](Node* l) {
                        auto* label = dynamic_cast<Label*>(l);
                        return label && label->text() == text;
                    }).empty();
        });
        ASSERT_EQ(buttons.size(), 1u) << text;
        tapNode(buttons.front());
    }
    // The login screen closes with or without a signed-in user.
    void finishLogin(bool signedIn) {
        ASSERT_NE(catalogue_test::running<Login>(), nullptr);
        // The flag is set before the notification is posted, because whoever handles AfterLogin
        // has to find the outcome there. Leaving without signing in posts the same notification,
        // with the flag still false.
        islogined = signedIn;
        Stage::instance().popScene();
        h.frame();
        NotificationCenter::instance().post("AfterLogin");
        h.frame();
    }

    // Declared before the stub, so the harness is built first and destroyed last.
    testkit::Harness h;
    stub::ServiceStub service;
    CaipinList* screen = nullptr;
};

// ---- View -----------------------------------------------------------------

TEST_F(CaipinListTest, TheViewHasTheTopBarBothBarsAndTheGridBelowThem) {
    open(2, dishes(6));
    Node* bar = h.find(screen, {CaipinList::kTopBarTag});
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->position(), Vec2(0, H - 116));
    auto labels = h.collect(bar, [](Node* n) { return dynamic_cast<Label*>(n) != nullptr; });
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(static_cast<Label*>(labels.front())->text(), "菜品分类");
    catalogue_test::expectTopBar(screen, "菜品分类", 1);
    EXPECT_EQ(h.find(screen, {CaipinList::kCategoryBarTag})->position(), Vec2(0, H - 116 - 151));
    // The bars stack downward from the top: 116 for the top bar, 151 for the categories, and 351 -
    // 116 - 151 = 84 left for the sort bar. The grid gets the remaining 1334 - 351 = 983.
    EXPECT_EQ(h.find(screen, {CaipinList::kSortBarTag})->position(), Vec2(0, H - 351));
    // Tag 11 is searched within the tab here, where it is the highlight mark.
    EXPECT_TRUE(tab(CaipinList::kCategoryBarTag, 2)->childByTag(11)->visible()) << "the category is marked";
    EXPECT_TRUE(tab(CaipinList::kSortBarTag, 0)->childByTag(11)->visible());
    ScrollView* list = screen->list().scrollView();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->viewSize(), Size(W, H - 351));
    // Six dishes need 1623, more than the 983 in view, so the list can scroll.
    EXPECT_EQ(list->containerSize().height, 1623);
    EXPECT_NE(screen->list().container()->childByTag(PagedList::kMoreMenuTag), nullptr);
}

// ---- Requests ----------------------------------------------------------------

TEST_F(CaipinListTest, EachActionSendsTheListRequestWithTheScreensCategoryAndSort) {
    const std::string pos = "pos_x=120.38&pos_y=36.07+N";
    // Builds the complete expected body, so a field that is missing, added or out of order fails
    // the comparison.
    auto body = [&](int category, int sort, int asc, int page) {
        return "fennory.aspx type=1002&" + pos + "&shucaitype=" + std::to_string(category) +
               "&shopid=-1&paixu=" + std::to_string(sort) + "&asc=" + std::to_string(asc) +
               "&pageindex=" + std::to_string(page) + "&m=3000";
    };
    open(1, dishes(6));
    // The steps share one screen and build on each other, so their order matters. A new category
    // or sort goes back to page 0, while the next page keeps both. The price tab starts with asc=1
    // and flips to 0 when tapped again, the one marked tab here whose repeated tap sends
    // something. Changing to sales leaves asc at 0.
    struct Step {
        const char* name;
        std::function<void()> act;
        std::string sent;  // "" when nothing is sent
    } steps[] = {
        {"the marked category again", [&] { tapNode(tab(12, 1)); }, ""},
        {"the marked sort again", [&] { tapNode(tab(13, 0)); }, ""},
        {"another category", [&] { tapNode(tab(12, 4)); }, body(4, 0, 0, 0)},
        {"the next page", [&] { screen->ClickCheckMore(nullptr); }, body(4, 0, 0, 1)},
        {"the price tab", [&] { tapNode(tab(13, 3)); }, body(4, 3, 1, 0)},
        {"the price tab again", [&] { tapNode(tab(13, 3)); }, body(4, 3, 0, 0)},
        {"sales after price", [&] { tapNode(tab(13, 1)); }, body(4, 1, 0, 0)},
    };
    ASSERT_EQ(bodies(), std::vector<std::string>{body(1, 0, 0, 0)});
    for (const Step& s : steps) {
        // Forgets the earlier requests, so each step is compared with its own only.
        service.clearRequests();
        s.act();
        settle();
        EXPECT_EQ(bodies(), s.sent.empty() ? std::vector<std::string>{} : std::vector<std::string>{s.sent})
            << s.name;
    }
}

TEST_F(CaipinListTest, ABarTapReplacesTheListWhenItsReplyArrives) {
    open(0, dishes(7));
    // An empty page that takes 0.3 seconds; the check 0.05 seconds after the tap falls well before
    // it.
    service.on("fennory.aspx", "1002", {200, "", 0.3});
    tapNode(tab(12, 3));
    h.advance(0.05f);
    EXPECT_NE(screen->list().scrollView(), nullptr) << "the old list stays until the reply";
    ASSERT_TRUE(h.runUntil([&] { return screen->childByTag(PagedList::kEmptyTextTag) != nullptr; }));
    EXPECT_EQ(screen->childByTagAs<Label>(PagedList::kEmptyTextTag)->text(), "暂无此类商品");
    // The empty text takes the place of the scroll view, so the two are never on screen together.
    EXPECT_EQ(screen->childByTag(PagedList::kScrollViewTag), nullptr);
    // The highlight moves from the old category to the new one with the same tap.
    EXPECT_FALSE(tab(12, 0)->childByTag(11)->visible());
    EXPECT_TRUE(tab(12, 3)->childByTag(11)->visible());
}

// ---- Add to cart and the login gate ---------------------------------------------

TEST_F(CaipinListTest, TheLoginGateRepeatsTheActionOnlyAfterASignIn) {
    // The columns up to loginSucceeds are the input, the remaining three the expected outcome.
    // Signed out, both buttons lead to the dialog, and the chosen action happens only if the login
    // ends with a user.
    const struct Row {
        const char* name;
        bool signedIn;
        bool cartButton;  // the top bar's cart button, else card 1's cart icon
        bool loginSucceeds;
        bool dialog;
        bool addSent;
        bool cartOpens;
    } rows[] = {
        {"signed in, cart icon", true, false, false, false, true, false},
        {"signed in, cart button", true, true, false, false, false, true},
        {"signed out, cart icon, signs in", false, false, true, true, true, false},
        {"signed out, cart icon, leaves", false, false, false, true, false, false},
        {"signed out, cart button, signs in", false, true, true, true, false, true},
        {"signed out, cart button, leaves", false, true, false, true, false, false},
    };
    for (const Row& r : rows) {
        service.clearRequests();
        islogined = r.signedIn;
        open(0, dishes(2));
        // The reply "3" becomes the new cart count, which the checks below find in the global and
        // on the badge.
        service.on("APP_ZEL.aspx", "9", {200, "3"});
        if (r.cartButton)
            tapNode(screen->cartButton());
        else
            tapNode(cartIcon(1));
        h.frame();
        EXPECT_EQ(dialog() != nullptr, r.dialog) << r.name;
        if (r.dialog) {
            tapDialogButton(true);
            h.frame();
            EXPECT_EQ(dialog(), nullptr) << r.name;
            // The login screen closes here and posts its notification; in the rows with a sign-in,
            // that alone must repeat the action, as nothing is tapped again.
            finishLogin(r.loginSucceeds);
        }
        settle();
        // Keeps only the bodies that begin with the add request (rfind from position 0 is a prefix
        // test), so requests for the list do not count. "d1" is the dish on card 1.
        std::vector<std::string> adds;
        for (const auto& b : bodies())
            if (b.rfind("APP_ZEL.aspx type=9", 0) == 0) adds.push_back(b);
        EXPECT_EQ(adds, r.addSent ? std::vector<std::string>{"APP_ZEL.aspx type=9&userid=u1&thisrand=r1&ShangPinID=d1"}
                                  : std::vector<std::string>{})
            << r.name;
        if (r.addSent) {
            EXPECT_EQ(ordercount, 3) << r.name;
            auto badge = screen->cartButton()->childByTag(PublicClass::kBadgeTag);
            EXPECT_TRUE(badge->visible()) << r.name;
            EXPECT_EQ(badge->childByTagAs<Label>(PublicClass::kBadgeCountTag)->text(), "3") << r.name;
        }
        Node* running = Stage::instance().runningScene()->children().front().get();
        EXPECT_EQ(dynamic_cast<GouWuChe*>(running) != nullptr, r.cartOpens) << r.name;
        // When the cart did not open, the very same list screen must be on top again, not a new
        // one.
        if (!r.cartOpens) {
            EXPECT_EQ(running, screen) << r.name;
        }
        // Goes back to the root scene, which takes one pop from the list and two from the cart, so
        // that every row starts alike.
        while (Stage::instance().sceneCount() > 1) {
            Stage::instance().popScene();
            h.frame();
        }
        ordercount = 0;
        h.clearRecords();
    }
}

TEST_F(CaipinListTest, TheGateIsModalAndItsCancelOnlyClosesIt) {
    open(0, dishes(2));
    tapNode(cartIcon(1));
    h.frame();
    ASSERT_NE(dialog(), nullptr);
    // Aims at a category tab that would send a request if the dialog let the tap through.
    tapNode(tab(12, 3));
    settle();
    // The one request is the first page from opening the screen.
    EXPECT_EQ(service.requestCount(), 1u) << "the bar beneath the dialog takes no tap";
    tapDialogButton(false);
    h.frame();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(Stage::instance().runningScene()->children().front().get(), screen);
    // Cancelling leaves no observer behind, so a later sign-in elsewhere cannot set off the
    // abandoned add.
    EXPECT_FALSE(NotificationCenter::instance().observes(screen, "AfterLogin"));
}

TEST_F(CaipinListTest, ADragThatStartsOnACartIconAddsNothing) {
    // With a user signed in, the gate cannot be what stops the add, so a missing request is down
    // to the drag alone.
    islogined = true;
    open(0, dishes(8));
    Node* icon = cartIcon(0);
    ASSERT_NE(icon, nullptr);
    const Vec2 c = icon->toWorldSpace(Vec2(icon->contentSize().width / 2, icon->contentSize().height / 2));
    // The drag starts at the icon's centre and moves 200 up, so the touch begins on the item but
    // ends as a scroll.
    h.drag(c.x, c.y, c.x, c.y + 200);
    settle();
    EXPECT_EQ(service.requestCount(), 1u);
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(CaipinListTest, TheMerchantLineOpensTheMerchantsPageUnlessTheTouchDragged) {
    open(0, dishes(8));
    Node* card = screen->list().container()->childByTag(0).get();
    // The merchant line is the label item that carries the merchant's id, "s0" for the first card.
    auto lines = h.collect(card, [](Node* n) {
        auto* item = dynamic_cast<LabelItem*>(n);
        return item && textOf(item->userObject()) == "s0";
    });
    ASSERT_EQ(lines.size(), 1u);
    const Vec2 c = lines[0]->toWorldSpace(Vec2(lines[0]->contentSize().width / 2, lines[0]->contentSize().height / 2));
    h.drag(c.x, c.y, c.x, c.y + 150);
    // Gives the list a second to come to rest and the merchant's page time to appear, had the drag
    // been taken for a tap.
    h.advance(1.0f);
    EXPECT_EQ(Stage::instance().runningScene()->children().front().get(), screen);
    // Scrolls back to the top, so that the point worked out before the drag lies on the line
    // again. The offset is the view height less the content height: with a content of 1623 it
    // would be 983 - 1623 = -640.
    screen->list().scrollView()->setContentOffset(Vec2(0, H - 351 - screen->list().container()->contentSize().height));
    h.tap(c.x, c.y);
    h.frame();
    EXPECT_NE(catalogue_test::running<ShangjiaMain>(), nullptr);
}

// ---- Failures -------------------------------------------------------------------

class CaipinListFailures : public CaipinListTest, public ::testing::WithParamInterface<stub::Failure> {};

TEST_P(CaipinListFailures, TheFirstPage) {
    const stub::Failure f = GetParam();
    // Set before the screen is pushed, so that the first request already runs with the short
    // limit.
    stub::useShortServiceTimeout();
    stub::arrange(service, f, "fennory.aspx", "1002", {dishes(3), "菜0|店|1"});
    Stage::instance().pushScene(CaipinList::scene(0));
    h.frame();
    auto* list = catalogue_test::running<CaipinList>();
    ASSERT_NE(list, nullptr);
    // This row has its own check and returns early, because the reply is meant to be dropped and
    // there is no page to wait for.
    if (f == stub::Failure::LateReply) {
        catalogue_test::expectLateReplyDropped(h, list);
        return;
    }
    catalogue_test::settleFirstReply(h, list);
    if (stub::isNetworkFailure(f)) {
        catalogue_test::expectNetworkAlert(h, list);
        // A network failure leaves the page blank apart from the alert. Showing the empty text
        // would wrongly claim that the category has no dishes.
        EXPECT_EQ(list->childByTag(PagedList::kScrollViewTag), nullptr);
        EXPECT_EQ(list->childByTag(PagedList::kEmptyTextTag), nullptr);
        return;
    }
    EXPECT_TRUE(h.messages().empty());
    if (f == stub::Failure::Empty) {
        EXPECT_NE(list->childByTag(PagedList::kEmptyTextTag), nullptr);
    } else {
        // Reached by the short and the garbled reply: both still produce a list with at least one
        // record, and no message.
        ASSERT_NE(list->list().scrollView(), nullptr);
        EXPECT_FALSE(list->list().records().empty());
    }
}

// Runs the first page test once per listed failure, each as a test of its own with the failure's
// name in it.
INSTANTIATE_TEST_SUITE_P(Rows, CaipinListFailures,
                         stub::failureRows({stub::Failure::ServiceDown, stub::Failure::Http500,
                                            stub::Failure::TimedOut, stub::Failure::Empty, stub::Failure::Short,
                                            stub::Failure::Garbage, stub::Failure::LateReply}),
                         stub::failureName);

TEST_F(CaipinListTest, ADoubleTapOnTheMoreItemAsksForOnePage) {
    open(0, dishes(6));
    // The 0.2 second delay keeps the first request open while the second call comes in.
    service.on("fennory.aspx", "1002", {200, dish(6), 0.2});
    service.clearRequests();
    screen->ClickCheckMore(nullptr);
    screen->ClickCheckMore(nullptr);
    // The six dishes shown plus the one in the reply make seven.
    ASSERT_TRUE(h.runUntil([&] { return screen->list().records().size() == 7; }));
    // Waits on, so that a second request would have had time to reach the stub and be counted.
    settle();
    EXPECT_EQ(service.requestCount(), 1u);
    // The page number rises once too; going to 2 would skip a page at the next request.
    EXPECT_EQ(screen->list().m_pageIndex, 1);
}

}  // namespace
