// The me tab: built once on its first visit, the sign-in gate of its
// entries, what each entry opens, the counts badges, the service phone and
// its dialog, the merchant-status routing, and sign-in from its header.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HomeFixture.h"
#include "ScreenTaps.h"
#include "account/Login.h"
#include "catalogue/ShouCang.h"
#include "merchant/ApplyShangjia.h"
#include "merchant/ShanghuCenter.h"
#include "orders/AdressManage.h"
#include "orders/MyHongBao.h"
#include "orders/MyOrder.h"
#include "shell/HttpConnect.h"
#include "shell/PublicClass.h"
#include "tests/support/FailureCases.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"

namespace {

// Drives the me tab of the home screen with taps and direct callback calls, then reads the outcome
// from the node tree, the harness's messages, the recorded platform calls and the stub's requests.
// A test that wants the tab built signed in sets islogined before openTab, because the header is
// made on the first visit. Replies reach handlers such as CreateMeCallBack, gotoShangHu and
// getKefuDianHua either through the stub or as boxed strings passed by hand, which lets a table of
// replies run on one open tab. The failure suite starts the scene itself, since it needs the
// spinner turning before the tab is opened.
class MeTab : public HomeFixture {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        User::getInstance()->userid = "u7";
        // The & makes encoding visible: a body built from this value must carry r%269, or the rest
        // would read as another parameter.
        User::getInstance()->thisrand = "r&9";
        User::getInstance()->nickname = "小王";
        stub.on("fennory.aspx", "1001", {200, ""});
    }
    // Starts the home screen and opens the tab; its phone request is answered
    // with `phone`.
    void openTab(const std::string& phone = "0532-88886666") {
        // Set before ClickMe, because the first visit sends the type 8 request at once and there
        // is no second one to answer later.
        stub.on("fennory.aspx", "8", {200, phone});
        start();
        home->ClickMe(nullptr);
        // The screen observes getKefuDianHua until the phone reply has been handled, so the end of
        // the observing marks the moment the label can be read. A failed ASSERT here leaves this
        // helper only; the test itself runs on.
        ASSERT_TRUE(h.runUntil([&] { return !observes("getKefuDianHua"); }));
        h.frame();
    }
    // Looked up anew on each call, so a test holds no stale pointer. Null when the node under
    // these tags is missing or is not a scroll view.
    eng::Node* content() const {
        auto* view = dynamic_cast<eng::ScrollView*>(
            h.find({MainScene::kScreenTag, MainScene::kMeLayerTag, MainScene::kTabScrollViewTag}));
        return view ? view->container().get() : nullptr;
    }
    // Item tags start again at 11 in each menu, so an entry is known only by the pair: 2/11, 3/11
    // and 4/11 are three different entries.
    eng::Node* entry(int menu, int tag) const { return h.find(content(), {menu, tag}); }
    // The count on an entry's badge, or -1 without one.
    int badge(int menu, int tag) const {
        // Reads the number from the label that is the badge's first child. -1 cannot be mistaken
        // for a count, since a badge is shown only above zero.
        eng::Node* b = h.find(entry(menu, tag), {MainScene::kMeBadgeTag});
        if (!b || b->children().empty()) return -1;
        return PublicClass::ToInt(eng::labelText(b->children().front().get()));
    }
    std::string phoneLabel() const {
        return eng::labelText(h.find(entry(MainScene::kMeListTag, 15), {MainScene::kMePhoneLabelTag}));
    }
    // With nothing pushed this gives the first child of the home scene rather than null, so tests
    // must check the type by dynamic_cast. The scene owns the node: the pointer is not to be used
    // after backHome.
    eng::Node* pushed() const {
        eng::Scene* s = h.scene();
        return s && !s->children().empty() ? s->children().front().get() : nullptr;
    }
    void tapEntry(int menu, int tag) {
        eng::Node* e = entry(menu, tag);
        ASSERT_NE(e, nullptr);
        screentaps::tapOn(h, e);
        h.frame();
    }
    // Stops at one scene, because the home scene at the bottom must stay for the next tap on an
    // entry.
    void backHome() {
        while (eng::Stage::instance().sceneCount() > 1) {
            eng::Stage::instance().popScene();
            h.frame();
        }
    }
};

TEST_F(MeTab, BuiltOnceOnItsFirstVisitUnderTheHeader) {
    openTab();
    EXPECT_TRUE(h.find({MainScene::kScreenTag, MainScene::kMeLayerTag})->visible());
    EXPECT_FALSE(h.find({MainScene::kScreenTag, MainScene::kHomeLayerTag})->visible());
    EXPECT_EQ(requestsOf("8"), 1u);
    EXPECT_EQ(bodiesOf("8").front(), "type=8");
    EXPECT_EQ(phoneLabel(), "0532-88886666");

    // The header's height is read, not assumed, so the table holds only distances below the
    // header. The top edge of entry 4/15 is expected at 1334 - hh - 697, which is 388 below that
    // of entry 4/11 at 309.
    const int hh = static_cast<int>(h.find(content(), {MainScene::kMeHeaderTag})->contentSize().height);
    const struct {
        int menu, tag, x, below;
    } places[] = {{2, 11, 0, 0},   {2, 13, 500, 0},  {3, 11, 0, 178}, {3, 14, 564, 178},
                  {4, 11, 0, 309}, {4, 15, 0, 697}};
    for (const auto& p : places) {
        eng::Node* e = entry(p.menu, p.tag);
        ASSERT_NE(e, nullptr) << p.menu << "/" << p.tag;
        const eng::Rect box = e->boundingBox();
        EXPECT_EQ(box.origin.x, p.x) << p.menu << "/" << p.tag;
        // y grows upwards, so the top edge is the origin plus the height.
        EXPECT_EQ(box.origin.y + box.size.height, 1334 - hh - p.below) << p.menu << "/" << p.tag;
    }
    EXPECT_GT(entry(4, 15)->boundingBox().origin.y, 0) << "the list ends inside the content";
    // The same tag holds a Menu while signed out and a plain Label once signed in; the node's type
    // tells which header was built.
    EXPECT_NE(dynamic_cast<eng::Menu*>(h.find(content(), {MainScene::kMeHeaderTag, MainScene::kMeNameTag})), nullptr)
        << "signed out: the tappable sign-in text";

    // Away and back: nothing is rebuilt or asked again.
    eng::Node* layer = h.find({MainScene::kScreenTag, MainScene::kMeLayerTag});
    home->ClickShouye(nullptr);
    home->ClickMe(nullptr);
    // The second click in a row covers a tap on the tab already shown. The settle after it gives
    // an unwanted second phone request time to reach the stub before the count is read.
    home->ClickMe(nullptr);
    settle();
    EXPECT_EQ(h.find({MainScene::kScreenTag, MainScene::kMeLayerTag}), layer);
    EXPECT_EQ(requestsOf("8"), 1u);
}

TEST_F(MeTab, TheSignInTextOpensTheLoginScreen) {
    openTab();
    auto* menu = h.find(content(), {MainScene::kMeHeaderTag, MainScene::kMeNameTag});
    ASSERT_NE(menu, nullptr);
    eng::Node* text = menu->children().front().get();
    screentaps::tapOn(h, text);
    h.frame();
    EXPECT_NE(dynamic_cast<Login*>(pushed()), nullptr);
    // The home screen must be observing before the login screen closes, or the result of the
    // sign-in would find no listener.
    EXPECT_TRUE(observes("AfterLogin"));
}

TEST_F(MeTab, SignedInTheHeaderShowsTheName) {
    islogined = true;
    openTab();
    auto* name = dynamic_cast<eng::Label*>(h.find(content(), {MainScene::kMeHeaderTag, MainScene::kMeNameTag}));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "小王");
}

TEST_F(MeTab, SignedOutOnlyShareAndThePhoneWork) {
    openTab();
    // Entries 4/13 and 4/15 are left out: they are the two that work without sign-in and are
    // tapped after the loop.
    const std::pair<int, int> gated[] = {{2, 11}, {2, 12}, {2, 13}, {3, 11}, {3, 12}, {3, 13}, {3, 14},
                                         {4, 11}, {4, 12}, {4, 14}};
    for (const auto& [menu, tag] : gated) {
        // Dropping the earlier messages makes the count of one below belong to this tap alone.
        h.clearRecords();
        tapEntry(menu, tag);
        ASSERT_EQ(h.messages().size(), 1u) << menu << "/" << tag;
        EXPECT_EQ(h.messages()[0].text, "请先登录");
        EXPECT_EQ(h.messages()[0].title, "");
    }
    EXPECT_EQ(pushes, 0);
    // Type 6 is the merchant status request of entry 4/14; the gate must stop it before anything
    // is sent.
    EXPECT_EQ(requestsOf("6"), 0u);

    tapEntry(4, 13);
    EXPECT_EQ(calls, (std::vector<std::string>{"OneKeyShare null"}));
    tapEntry(4, 15);
    ASSERT_NE(h.find({MainScene::kScreenTag, PublicClass::kTanKuangTag}), nullptr) << "the phone dialog";
}

TEST_F(MeTab, SignedInEntriesOpenTheirScreens) {
    islogined = true;
    openTab();
    tapEntry(2, 11);
    // Fatal, because the next line calls kind() through the same cast and would go through a null
    // pointer on another screen.
    ASSERT_NE(dynamic_cast<MyHongBao*>(pushed()), nullptr);
    EXPECT_EQ(dynamic_cast<MyHongBao*>(pushed())->kind(), "2");
    backHome();
    // The same screen class serves two entries and differs in its kind: \"2\" from entry 2/11,
    // \"1\" from entry 4/12.
    tapEntry(4, 12);
    EXPECT_EQ(dynamic_cast<MyHongBao*>(pushed())->kind(), "1");
    backHome();
    tapEntry(4, 11);
    EXPECT_NE(dynamic_cast<AdressManage*>(pushed()), nullptr);
    EXPECT_TRUE(observes("AfterBackToJieSuan"));
    backHome();
    tapEntry(2, 13);
    EXPECT_NE(dynamic_cast<ShouCang*>(pushed()), nullptr);
    backHome();
    h.clearRecords();
    tapEntry(2, 12);
    // The screens opened above asked the stub for their pages; the alert of
    // such a reply may land now and is not this entry's message.
    std::vector<std::string> texts;
    for (const auto& m : h.messages())
        if (m.text != HttpConnect::kFailureText) texts.push_back(m.text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "晒厨艺正在开发中，敬请期待！");
}

TEST_F(MeTab, OrderEntriesOpenTheBuyersListOnTheirTabAndTheCountsFollowItsClose) {
    islogined = true;
    openTab();
    // Pairs of entry tag and the order list's tab. Entries 13 and 14 both lead to tab 3, so the
    // tab cannot be worked out from the tag.
    const std::pair<int, int> tabs[] = {{11, 0}, {12, 2}, {13, 3}, {14, 3}};
    for (const auto& [tag, tab] : tabs) {
        // Without this the wait below would be met at once by the list request of the entry
        // before.
        stub.clearRequests();
        tapEntry(3, tag);
        ASSERT_NE(dynamic_cast<MyOrder*>(pushed()), nullptr) << tag;
        ASSERT_TRUE(h.runUntil([&] { return requestsOf("25") > 0; })) << tag;
        for (const auto& r : stub.requests()) {
            if (r.form("type") != "25") continue;
            EXPECT_EQ(r.form("OrderState"), std::to_string(tab)) << tag;
        }
        EXPECT_TRUE(observes("AfterCheckOrder"));
        backHome();
    }
    stub.clearRequests();
    // Called by hand with null in place of the notification. It must ask for the counts again and
    // end the observing, so that one closing of the list gives one refresh.
    home->AfterCheckOrder(nullptr);
    ASSERT_TRUE(h.runUntil([&] { return requestsOf("5") > 0; }));
    EXPECT_EQ(bodiesOf("5").front(), "type=5&userid=u7&thisrand=r%269");
    EXPECT_FALSE(observes("AfterCheckOrder"));
}

TEST_F(MeTab, CountsShowBadgesOnlyAboveZero) {
    islogined = true;
    openTab();
    // The four fields of a reply stand for entry 2/11 and then 3/11 to 3/13 by position:
    // \"0|3|0|12\" gives none, 3, none, 12, and \"|7\" still puts 7 on the second entry. All rows
    // run on one tab, so the empty reply after \"5|1|2|3\" also proves that old badges are taken
    // away.
    const struct {
        const char* reply;
        std::vector<int> badges;  // row 1 entry 11, row 2 entries 11 to 13
    } rows[] = {
        {"0|3|0|12", {-1, 3, -1, 12}},
        {"5|1|2|3", {5, 1, 2, 3}},
        {"", {-1, -1, -1, -1}},
        {"-1|x", {-1, -1, -1, -1}},
        {"a|b|c|d", {-1, -1, -1, -1}},
        {"|7", {-1, 7, -1, -1}},
    };
    for (const auto& r : rows) {
        home->CreateMeCallBack(boxed(r.reply));
        EXPECT_EQ((std::vector<int>{badge(2, 11), badge(3, 11), badge(3, 12), badge(3, 13)}), r.badges) << r.reply;
    }
    EXPECT_EQ(badge(3, 14), -1) << "the after-sale entry never has a badge";
}

TEST_F(MeTab, TappingMessagesRemovesItsBadge) {
    islogined = true;
    openTab();
    home->CreateMeCallBack(boxed("4|0|0|0"));
    ASSERT_EQ(badge(2, 11), 4);
    tapEntry(2, 11);
    EXPECT_EQ(badge(2, 11), -1);
}

TEST_F(MeTab, ThePhoneDialogDialsThePhoneAsSent) {
    openTab("");
    // The order of the rows matters, as they share one tab. The overlong reply is ignored, so its
    // expected label \" \" is the one left by the blank reply before it.
    const struct {
        const char* name;
        std::string reply;
        std::vector<std::string> calls;
        std::string label;
    } rows[] = {
        {"empty", "", {}, ""},
        {"a blank", " ", {}, " "},
        {"too long, with a control character: ignored", std::string(5000, '9') + "\x01", {}, " "},
        {"a number", "400 800-1234", {"CallTel 400 800-1234"}, "400 800-1234"},
        {"words and an extension: shown and dialled whole", "0532-8888 6666 转2", {"CallTel 0532-8888 6666 转2"},
         "0532-8888 6666 转2"},
    };
    for (const auto& r : rows) {
        home->getKefuDianHua(boxed(r.reply));
        // Cleared before the tap, so that a call made for an earlier number does not count for
        // this row.
        calls.clear();
        tapEntry(4, 15);
        ASSERT_NE(h.find({MainScene::kScreenTag, PublicClass::kTanKuangTag}), nullptr) << r.name;
        // Stands for the dialog's OK. It closes the dialog in every row but dials only when the
        // stored phone is more than blanks.
        home->callTel2(nullptr);
        h.frame();
        EXPECT_EQ(h.find({MainScene::kScreenTag, PublicClass::kTanKuangTag}), nullptr) << r.name;
        EXPECT_EQ(calls, r.calls) << r.name;
        EXPECT_EQ(phoneLabel(), r.label) << r.name;
    }
}

TEST_F(MeTab, MerchantStatusRoutesToTheApplicationOrTheBackOffice) {
    islogined = true;
    openTab();
    // The first field is not used; the second is usertype and the third applystate. \"|98|2\"
    // gives 98 and 2: the refusal message and the form in mode 2. An empty or missing number reads
    // 0, and state 0 goes to the pending form in mode 1. Usertype 1 opens the plain form in mode 0
    // whatever its state of 2 would say for 98.
    const struct {
        const char* reply;
        int usertype, applystate;
        const char* message;
        int applicationMode;  // -1: the back office
    } rows[] = {
        {"x|1|2", 1, 2, "", 0},
        {"|98|1", 98, 1, "", -1},
        {"|98|2", 98, 2, "您的审核未通过，请重新申请", 2},
        {"|98|0", 98, 0, "您的申请正在审核中", 1},
        {"", 0, 0, "您的申请正在审核中", 1},
        {"|98|", 98, 0, "您的申请正在审核中", 1},
    };
    for (const auto& r : rows) {
        h.clearRecords();
        home->gotoShangHu(boxed(r.reply));
        h.frame();
        // User is one shared object, so the empty reply must overwrite the 98 of the row before
        // with 0 rather than leave it.
        EXPECT_EQ(User::getInstance()->usertype, r.usertype) << r.reply;
        EXPECT_EQ(User::getInstance()->applystate, r.applystate) << r.reply;
        // The screen a row pushes asks the stub for its page; that reply's
        // alert may land during a later row, so it is not this row's message.
        std::vector<std::string> texts;
        for (const auto& m : h.messages())
            if (m.text != HttpConnect::kFailureText) texts.push_back(m.text);
        if (*r.message) {
            ASSERT_EQ(texts.size(), 1u) << r.reply;
            EXPECT_EQ(texts[0], r.message);
        } else {
            EXPECT_TRUE(texts.empty()) << r.reply;
        }
        if (r.applicationMode < 0) {
            EXPECT_NE(dynamic_cast<ShanghuCenter*>(pushed()), nullptr) << r.reply;
        } else {
            auto* form = dynamic_cast<ApplyShangjia*>(pushed());
            ASSERT_NE(form, nullptr) << r.reply;
            EXPECT_EQ(form->mode(), r.applicationMode) << r.reply;
        }
        backHome();
    }
}

TEST_F(MeTab, TwoMerchantTapsSendTwoRequestsAndPushOneScreen) {
    islogined = true;
    // The delay of 0.2 keeps the first reply pending while the second tap is made.
    stub.on("fennory.aspx", "6", {200, "|98|1", 0.2});
    openTab();
    tapEntry(4, 14);
    tapEntry(4, 14);
    ASSERT_TRUE(h.runUntil([&] { return requestsOf("6") == 2; }));
    EXPECT_EQ(bodiesOf("6").front(), "type=6&userid=u7&thisrand=r%269");
    // Long enough for both delayed replies to land; a second push would show by then.
    settle(0.8f);
    EXPECT_EQ(pushes, 1);
}

TEST_F(MeTab, SignInFromTheHeaderShowsTheNameAndAsksForTheCounts) {
    stub.on("fennory.aspx", "5", {200, "0|3|0|12"});
    openTab();
    // Me is the tab clicked last before the sign-in returns, which is what makes AfterLogin renew
    // this header and ask for the counts.
    home->ClickMe(nullptr);
    islogined = true;
    home->AfterLogin(nullptr);
    ASSERT_TRUE(h.runUntil([&] { return badge(3, 13) == 12; }));
    auto* name = dynamic_cast<eng::Label*>(h.find(content(), {MainScene::kMeHeaderTag, MainScene::kMeNameTag}));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "小王");
}

TEST_F(MeTab, ASignInStartedElsewhereKeepsTheSignInText) {
    openTab();
    home->ClickShouye(nullptr);
    islogined = true;
    home->AfterLogin(nullptr);  // from the home tab's cart button
    settle();
    // A null cast means that no Label stands under the name tag, so the header was not switched to
    // the name.
    EXPECT_EQ(dynamic_cast<eng::Label*>(h.find(content(), {MainScene::kMeHeaderTag, MainScene::kMeNameTag})),
              nullptr);
    EXPECT_EQ(requestsOf("5"), 0u);
}

// ---- Failures --------------------------------------------------------------------

class MeTabFailures : public MeTab, public ::testing::WithParamInterface<stub::Failure> {};

TEST_P(MeTabFailures, PhoneCountsAndStatusStayAsTheyWere) {
    stub::useShortServiceTimeout();
    islogined = true;
    const stub::Failure f = GetParam();
    // No position yet, and the Java side does not answer: the spinner turns.
    nowposition.clear();
    eng::Stage::instance().runScene(MainScene::scene());
    home = dynamic_cast<MainScene*>(h.scene()->childByTag(MainScene::kScreenTag).get());
    ASSERT_NE(home, nullptr);
    // The first recorded call shows that the screen has turned to the platform side; only then is
    // the spinner's state worth checking.
    ASSERT_TRUE(h.runUntil([&] { return !calls.empty(); }));
    ASSERT_TRUE(home->m_loading->visible());
    // Forgets the calls made at the start, so that the empty check at the end is about dialling
    // alone.
    calls.clear();
    stub::arrange(stub, f, "fennory.aspx", "5", {"0|3|0|12", "0|3"});
    stub::arrange(stub, f, "fennory.aspx", "6", {"|98|1", "|98"});
    stub::arrange(stub, f, "fennory.aspx", "8", {"0532-1", "05"});
    settle();
    h.clearRecords();
    home->ClickMe(nullptr);
    home->AfterCheckOrder(nullptr);
    tapEntry(4, 14);
    // Two ways out: three alerts, one for each failed request, or all three observers gone because
    // their replies were handled.
    ASSERT_TRUE(h.runUntil([&] { return h.messages().size() >= 3 || (!observes("getKefuDianHua") &&
                                                                       !observes("CreateMeCallBack") &&
                                                                       !observes("gotoShangHu")); }));
    settle(0.6f);
    if (stub::isNetworkFailure(f)) {
        // The blank is what the label shows before a phone has arrived; a failed request must
        // leave it.
        EXPECT_EQ(phoneLabel(), " ");
        EXPECT_EQ(badge(3, 11), -1);
        EXPECT_EQ(pushes, 0);
        EXPECT_FALSE(home->m_loading->visible());
        EXPECT_EQ(home->m_loading->runningActionCount(), 0u) << "the hidden spinner stops turning";
    } else {
        EXPECT_EQ(pushes, 1) << "the status reply routes, however short";
        backHome();
    }
    tapEntry(4, 15);
    home->callTel2(nullptr);
    // The Short case is left out, because its \"05\" is a phone to the screen and may be dialled.
    if (stub::isNetworkFailure(f) || f == stub::Failure::Empty || f == stub::Failure::Garbage) {
        EXPECT_TRUE(calls.empty());
    }
}

// The double tap and the late reply are not among these rows; the tests with two merchant taps and
// with a tab already left cover them.
INSTANTIATE_TEST_SUITE_P(Rows, MeTabFailures,
                         stub::failureRows({stub::Failure::ServiceDown, stub::Failure::Http500, stub::Failure::TimedOut,
                                            stub::Failure::Empty, stub::Failure::Short, stub::Failure::Garbage}),
                         stub::failureName);

TEST_F(MeTab, RepliesAfterTheTabWasLeftStillLand) {
    islogined = true;
    // The 0.3 delay makes sure the tab is hidden before the counts arrive.
    stub.on("fennory.aspx", "5", {200, "0|3|0|12", 0.3});
    openTab();
    home->AfterCheckOrder(nullptr);
    home->ClickShouye(nullptr);
    ASSERT_TRUE(h.runUntil([&] { return !observes("CreateMeCallBack"); }));
    h.frame();
    EXPECT_EQ(badge(3, 11), 3) << "the hidden tab keeps its content up to date";
}

}  // namespace
