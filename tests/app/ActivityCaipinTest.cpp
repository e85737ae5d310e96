// The promotion dish list: its page requests, the merchant line opening the
// merchant page, the login gate in front of the cart button and of adding a
// dish, and the list under failed or odd replies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CatalogueTestKit.h"
#include "ServiceUrl.h"
#include "account/Login.h"
#include "catalogue/ActivityCaipin.h"
#include "catalogue/ShangjiaMain.h"
#include "home/MainScene.h"
#include "orders/GouWuChe.h"
#include "shell/PagedList.h"
#include "shell/PublicClass.h"
#include "shell/User.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/stage/Stage.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"
#include "tests/support/FailureCases.h"
#include "tests/support/ServiceStub.h"

using namespace eng;

namespace {

// name|merchant|distance|price|merchant id|picture|dish id|stock|regular price
std::string dish(int i) {
    // For i = 3 this gives "菜3|店3|100|9.00|s3||d3|5|9.00". The picture field is empty, hence the
    // two bars in a row, and the number runs through the name, merchant id and dish id so a test
    // can tell which card it touched.
    return "菜" + std::to_string(i) + "|店" + std::to_string(i) + "|100|9.00|s" + std::to_string(i) + "||d" +
           std::to_string(i) + "|5|9.00";
}
std::string dishes(int count) {
    std::string out;
    // The star goes between records, not before the first one; a count of 0 gives an empty reply.
    for (int i = 0; i < count; ++i) out += (out.empty() ? "" : "*") + dish(i);
    return out;
}

std::string fileOf(const Node* n) {
    // A null node or one that is no Sprite gives "", so callers can compare the result without a
    // check of their own.
    auto* s = dynamic_cast<const Sprite*>(n);
    return s ? s->file() : "";
}

class ActivityCaipinTest : public ::testing::Test {
protected:
    void SetUp() override {
        useServiceUrl(service.baseUrl());
        // The list puts these globals into its page requests, where the first test looks for
        // pos_x=120.5 and pos_y=36.1.
        nowpos_x = "120.5";
        nowpos_y = "36.1";
        Stage::instance().runScene(Scene::create());
    }
    void TearDown() override {
        // The stage drops its scenes before the globals are cleared and the service address is
        // reset. The globals outlive a test, so a value left here would sign in or place the next
        // one.
        Stage::instance().reset();
        islogined = false;
        ordercount = 0;
        nowpos_x.clear();
        nowpos_y.clear();
        User::getInstance()->userid.clear();
        User::getInstance()->thisrand.clear();
        resetServiceUrl();
    }
    void signIn() {
        // Sets the login state directly, without a login request. The values u1 and r1 come back
        // in the add-to-cart body that CartGate expects.
        islogined = true;
        User::getInstance()->userid = "u1";
        User::getInstance()->thisrand = "r1";
    }

    // Pushes the list for promotion `id` over a plain scene and waits for its first page.
    void open(const std::string& firstPage, const std::string& id = "11") {
        // The reply is registered before the scene exists, so the first page request already finds
        // it.
        service.on("fennory.aspx", "1002", {200, firstPage});
        auto s = ActivityCaipin::scene(id);
        screen = std::dynamic_pointer_cast<ActivityCaipin>(s->children().front());
        Stage::instance().pushScene(s);
        h.frame();
        // A list, the empty text or a message box ends the wait. ASSERT_TRUE returns from open
        // alone when none of them comes; the calling test still runs on.
        ASSERT_TRUE(h.runUntil([&] {
            return screen->childByTag(PagedList::kScrollViewTag) || screen->childByTag(PagedList::kEmptyTextTag) ||
                   !h.messages().empty();
        }));
    }
    std::vector<stub::RecordedRequest> ofType(const std::string& type) const {
        std::vector<stub::RecordedRequest> out;
        // Requests are told apart by their "type" field, because different requests go to the same
        // script.
        for (const auto& r : service.requests())
            if (r.form("type") == type) out.push_back(r);
        return out;
    }
    std::string running() const {
        Scene* s = Stage::instance().runningScene();
        // A scene without children, such as the plain one from SetUp, gives "", while a first
        // child of an unlisted class gives "other".
        if (!s || s->children().empty()) return "";
        Node* first = s->children().front().get();
        if (dynamic_cast<ShangjiaMain*>(first)) return "ShangjiaMain";
        if (dynamic_cast<Login*>(first)) return "Login";
        if (dynamic_cast<GouWuChe*>(first)) return "GouWuChe";
        if (dynamic_cast<ActivityCaipin*>(first)) return "ActivityCaipin";
        return "other";
    }
    Node* content() const {
        // This is null until the list has built its scroll view. cardCart and cardMerchant use the
        // result unchecked, so they need a page with dishes on it.
        auto* view = dynamic_cast<ScrollView*>(screen->childByTag(PagedList::kScrollViewTag).get());
        return view ? view->container().get() : nullptr;
    }
    void tapCentre(Node* n) {
        // The middle is worked out in the node's own space and then converted, so it holds
        // wherever the node's parents stand or scroll. The frame after the tap lets a scene change
        // take effect before the test looks.
        const Vec2 at = n->toWorldSpace(Vec2(n->contentSize().width / 2, n->contentSize().height / 2));
        h.tap(at.x, at.y);
        h.frame();
    }
    Node* cardCart(int card) const {
        // Card tags count from 0 in list order, so card 1 shows dish(1). The cart icon is known by
        // its picture file, and the loop returns at its first match.
        for (Node* n : h.collect(content()->childByTag(card).get(), [](Node* x) {
                 auto* item = dynamic_cast<SpriteItem*>(x);
                 return item && fileOf(item->normalFace().get()) == "res/newnew/gouwuche2.png";
             }))
            return n;
        return nullptr;
    }
    Node* cardMerchant(int card) const {
        // The first label item in the card is taken as the merchant line.
        for (Node* n : h.collect(content()->childByTag(card).get(),
                                 [](Node* x) { return dynamic_cast<LabelItem*>(x) != nullptr; }))
            return n;
        return nullptr;
    }
    // The dialog's button with `text`.
    Node* dialogButton(const std::string& text) const {
        Node* dialog = screen->childByTag(PublicClass::kTanKuangTag).get();
        if (!dialog) return nullptr;
        // The text belongs to a label inside the button, so the label's parent is returned as the
        // node to tap.
        for (Node* n : h.collect(dialog, [&](Node* x) {
                 auto* l = dynamic_cast<Label*>(x);
                 return l && l->text() == text;
             }))
            return n->parent();
        return nullptr;
    }
    void finishLogin(bool signedIn) {
        // The order matters: the login state is set first, then the login screen is popped, and
        // the result is posted last, when the list runs again and can read the new state. The
        // result is posted for a signed-out return too, so the list has to check the state itself.
        if (signedIn) signIn();
        Stage::instance().popScene();
        h.frame();
        NotificationCenter::instance().post(Login::kResultName);
        h.frame();
    }

    testkit::Harness h;
    stub::ServiceStub service;
    std::shared_ptr<ActivityCaipin> screen;
};

TEST_F(ActivityCaipinTest, TopBarAndPageRequestsForPagesZeroToTwo) {
    // The space in the id checks the encoding: "7 a" must arrive as ActivityID=7+a.
    open(dishes(6), "7 a");
    Node* bar = screen->childByTag(ActivityCaipin::kTopBarTag).get();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(h.collect(bar,
                        [](Node* n) {
                            auto* l = dynamic_cast<Label*>(n);
                            return l && l->text() == "活动";
                        })
                  .size(),
              1u);
    EXPECT_EQ(bar->zOrder(), 2);
    catalogue_test::expectTopBar(screen.get(), "活动", 2);
    EXPECT_EQ(screen->childByTag(ActivityCaipin::kBackgroundTag)->contentSize(), Size(750, 1334));

    for (int page = 1; page <= 2; ++page) {
        // The first page fills tags 0 to 5, so the single record of page 1 becomes card 6 and that
        // of page 2 card 7, which is 5 + page. Waiting for each card before the next call keeps
        // the requests in page order.
        service.on("fennory.aspx", "1002", {200, dish(10 + page)});
        screen->ClickCheckMore(nullptr);
        ASSERT_TRUE(h.runUntil([&] { return content()->childByTag(5 + page) != nullptr; }));
    }
    const auto sent = ofType("1002");
    ASSERT_EQ(sent.size(), 3u);
    for (int page = 0; page < 3; ++page)
        EXPECT_EQ(sent[page].body,
                  "type=1002&ActivityID=7+a&pos_x=120.5&pos_y=36.1&shucaitype=-1&shopid=-1&paixu=0"
                  "&asc=0&pageindex=" +
                      std::to_string(page) + "&m=3000&keyword=")
            << page;
    EXPECT_EQ(sent[0].script(), "fennory.aspx");
}

TEST_F(ActivityCaipinTest, FiveRecordsHaveNoMoreItemAndSixHaveOne) {
    open(dishes(5));
    EXPECT_EQ(content()->childByTag(PagedList::kMoreMenuTag), nullptr);
    // Cards 0 to 4 make two full rows and one card left over. 750 / 4 is an integer division, so
    // the expected x is 187.
    EXPECT_EQ(content()->childByTag(4)->position().x, 750 / 4) << "the odd last card stands left";
    // This pushes a second list over the first, and screen and content() then refer to the new
    // one.
    open(dishes(6));
    EXPECT_NE(content()->childByTag(PagedList::kMoreMenuTag), nullptr);
}

TEST_F(ActivityCaipinTest, AMerchantLineOpensThatMerchantsPage) {
    // An empty reply is enough here, as the test checks the merchant page's request and not its
    // contents.
    service.on("fennory.aspx", "1004", {200, ""});
    open(dishes(2));
    Node* line = cardMerchant(1);
    ASSERT_NE(line, nullptr);
    // The line carries the merchant id in its user object; card 1 has s1, which must then be the
    // shopid sent.
    EXPECT_EQ(textOf(line->userObject()), "s1");
    tapCentre(line);
    EXPECT_EQ(running(), "ShangjiaMain");
    ASSERT_TRUE(h.runUntil([&] { return !ofType("1004").empty(); }));
    EXPECT_EQ(ofType("1004")[0].form("shopid"), "s1");
}

// Who opens the gate (a card's cart icon or the top bar's cart button) and
// how the login screen closes.
struct GateCase {
    const char* name;
    bool fromCard;
    bool signsIn;
    size_t adds;              // add-to-cart requests sent afterwards
    const char* screenAfter;  // the running screen afterwards
};

class CartGate : public ActivityCaipinTest, public ::testing::WithParamInterface<GateCase> {};

// Each row opens the gate signed out, confirms the dialog and comes back from the login screen.
// After a sign-in the interrupted action goes on: the card's dish is added, or the cart opens.
// Without one the list stays as it was.
TEST_P(CartGate, SignedOutTheGateLeadsToLoginAndRepeatsOnlyAfterASignIn) {
    const GateCase& c = GetParam();
    // The reply "3" is the cart count that must reach both ordercount and the badge.
    service.on("APP_ZEL.aspx", "9", {200, "3"});
    open(dishes(2));
    if (c.fromCard) {
        tapCentre(cardCart(1));
    } else {
        tapCentre(screen->cartButton());
    }
    Node* ok = dialogButton("确定");
    ASSERT_NE(ok, nullptr) << "the login dialog";
    tapCentre(ok);
    EXPECT_EQ(screen->childByTag(PublicClass::kTanKuangTag), nullptr);
    EXPECT_EQ(running(), "Login");
    finishLogin(c.signsIn);
    // The result is ignored, since the checks below decide. With adds at 0 the count test holds
    // from the start, so the wait ends at a message or after 0.3, which gives an unwanted request
    // time to show up.
    h.runUntil([&] { return ofType("9").size() >= c.adds && !h.messages().empty(); }, c.adds ? 5.0f : 0.3f);
    h.frame();
    EXPECT_EQ(ofType("9").size(), c.adds);
    EXPECT_EQ(running(), c.screenAfter);
    // The observer must be gone in signed-out rows too, or a later login would repeat an action
    // the user had dropped.
    EXPECT_FALSE(NotificationCenter::instance().observes(screen.get(), Login::kResultName));
    if (c.adds) {
        // ShangPinID is d1 because card 1 was tapped before the login; the dish is remembered
        // across it.
        EXPECT_EQ(ofType("9")[0].body, "type=9&userid=u1&thisrand=r1&ShangPinID=d1");
        EXPECT_EQ(h.messages().back().text, "添加购物车成功");
        EXPECT_EQ(ordercount, 3);
        Node* badge = screen->cartButton()->childByTag(PublicClass::kBadgeTag).get();
        EXPECT_TRUE(badge->visible());
        EXPECT_EQ(static_cast<Label*>(badge->childByTag(PublicClass::kBadgeCountTag).get())->text(), "3");
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CartGate,
                         ::testing::Values(GateCase{"CardSignedIn", true, true, 1, "ActivityCaipin"},
                                           GateCase{"CardLeftSignedOut", true, false, 0, "ActivityCaipin"},
                                           GateCase{"CartButtonSignedIn", false, true, 0, "GouWuChe"},
                                           GateCase{"CartButtonLeftSignedOut", false, false, 0, "ActivityCaipin"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActivityCaipinTest, SignedInTheCartOpensAtOnceAndTheCancelSendsNothing) {
    open(dishes(2));
    // Still signed out here, so the tap brings up the dialog. Signing in later on the same screen
    // shows that the login state is read at each tap and not when the list is made.
    tapCentre(cardCart(0));
    Node* cancel = dialogButton("取消");
    ASSERT_NE(cancel, nullptr);
    tapCentre(cancel);
    EXPECT_EQ(screen->childByTag(PublicClass::kTanKuangTag), nullptr);
    EXPECT_EQ(running(), "ActivityCaipin");

    signIn();
    tapCentre(screen->cartButton());
    EXPECT_EQ(running(), "GouWuChe");
}

class ActivityFailures : public ActivityCaipinTest, public ::testing::WithParamInterface<stub::Failure> {};

TEST_P(ActivityFailures, TheFirstPageUnderEachFailure) {
    const stub::Failure f = GetParam();
    // The timeout is shortened before the scene is made, so that its first request already uses
    // it.
    stub::useShortServiceTimeout();
    stub::arrange(service, f, "fennory.aspx", "1002", {dishes(6), "菜0|店"});
    // The page is pushed by hand because open() would register its own reply over the arranged
    // failure and wait for a result, while the late row has to close the page before one comes.
    auto s = ActivityCaipin::scene("11");
    screen = std::dynamic_pointer_cast<ActivityCaipin>(s->children().front());
    Stage::instance().pushScene(s);
    s.reset();
    h.frame();
    if (f == stub::Failure::LateReply) {
        // The request has to be out before the page closes, or no reply could come late. Dropping
        // screen leaves the page to the stage; closing is a plain pointer that does not keep it
        // alive.
        ASSERT_TRUE(service.waitForRequests(1));
        Node* closing = screen.get();
        screen.reset();
        catalogue_test::expectLateReplyDropped(h, closing);
        return;
    }
    catalogue_test::settleFirstReply(h, screen.get());
    h.advance(0.2f);
    // Network failures must raise an alert and build no list. The remaining rows got a reply, so
    // they must pass without a message.
    if (stub::isNetworkFailure(f)) {
        catalogue_test::expectNetworkAlert(h, screen.get());
        EXPECT_EQ(screen->childByTag(PagedList::kScrollViewTag), nullptr);
        EXPECT_NE(screen->cartButton(), nullptr) << "the top bar stays usable";
        return;
    }
    EXPECT_TRUE(h.messages().empty());
    if (f == stub::Failure::Empty) {
        EXPECT_EQ(static_cast<Label*>(screen->childByTag(PagedList::kEmptyTextTag).get())->text(), "暂无此类商品");
    } else if (f == stub::Failure::DoubleTap) {
        // Two quick taps on the more item ask for one next page.
        service.on("fennory.aspx", "1002", {200, dish(7), 0.3});
        // The next page's reply is held back for 0.3, so the second call comes while the first
        // request is still out.
        screen->ClickCheckMore(nullptr);
        screen->ClickCheckMore(nullptr);
        // Tags follow the place in the list and not the dish number: dish(7) is the seventh card
        // and gets tag 6.
        ASSERT_TRUE(h.runUntil([&] { return content()->childByTag(6) != nullptr; }));
        // Two requests are the first page and one next page; a third would mean that the second
        // tap was sent as well.
        EXPECT_EQ(ofType("1002").size(), 2u);
    } else {
        EXPECT_NE(screen->childByTag(PagedList::kScrollViewTag), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ActivityFailures, stub::failureRows(), stub::failureName);

}  // namespace
