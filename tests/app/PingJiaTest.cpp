// The review form: its bodies and keywords, the inputs built only once the
// load answers, its picture, stars, words and switch, the submit's gates and
// its reply, closing once with the result, and the request failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "OrdersTestSupport.h"
#include "TestPictures.h"
#include "engine/scene/Label.h"
#include "engine/ui/EditBox.h"
#include "orders/MyOrder.h"
#include "orders/PingJia.h"
#include "tests/support/FailureCases.h"

namespace {

// The encoded form of user "u 7" with thisrand "r+1/2": a space becomes +, a plus %2B and a slash
// %2F. The load test below compares a real request with it too, so the user behind the screen
// tests must encode to the same text.
const std::string kWho = "&userid=u+7&thisrand=r%2B1%2F2";

TEST(ReviewKeywords, SelectedWordsInListOrderJoinedByBars) {
    std::vector<int> flags(15, 0);
    EXPECT_EQ(PingJia::Keywords(flags), "");
    // The flags are set out of order on purpose; the result follows the index order 0, 9, 12,
    // whatever order they were set in.
    flags[12] = flags[0] = flags[9] = 1;  // 高大上, 菜量足, 超准时
    EXPECT_EQ(PingJia::Keywords(flags), "菜量足|超准时|高大上");
    flags[9] = 0;
    EXPECT_EQ(PingJia::Keywords(flags), "菜量足|高大上");
    // Index 14 is the last word. A single word comes out with no bar around it.
    EXPECT_EQ(PingJia::Keywords({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}), "性价比高");
}

TEST(ReviewLayout, WordColumnsStepBy181OnTheDesignWidth) {
    EXPECT_EQ(PingJia::WordStep(750), 181);
    EXPECT_EQ(PingJia::Words().size(), 15u);
    EXPECT_EQ(PingJia::Words()[7], "强烈推荐");
}

TEST(ReviewBodies, KeysInOrderAndEveryValueEncoded) {
    // User is shared by the whole process and this test has no fixture, so the last statement puts
    // a default User back. The checks are EXPECT, which don't return early, so that reset also
    // runs after a failed one.
    User::getInstance()->userid = "u 7";
    User::getInstance()->thisrand = "r+1/2";
    // An order id holding & and = must stay one value, so they are sent as %26 and %3D and can't
    // split the body.
    EXPECT_EQ(PingJia::LoadBody("A&B=1"), "type=7" + kWho + "&OrderID=A%26B%3D1");
    EXPECT_EQ(PingJia::SubmitBody("s 1", "好吃 很快", 4, "A1", "菜量足|高大上", 1),
              "type=10" + kWho +
                  "&ShopID=s+1&Words=%E5%A5%BD%E5%90%83+%E5%BE%88%E5%BF%AB&PingFen=4&OrderID=A1"
                  "&keywords=%E8%8F%9C%E9%87%8F%E8%B6%B3%7C%E9%AB%98%E5%A4%A7%E4%B8%8A&niming=1");
    *User::getInstance() = User();
}

// Drives the real screen against a stub service that picks its reply by page and by the body's
// type: 7 loads the form, 10 submits it. A load reply holds shop id, picture path and title, split
// by bars, so "s1||店" means no picture. Tests reach the widgets through the tags PingJia
// publishes, and read what happened from recorded posts, messages, notifications and scene
// changes.
class PingJiaTest : public orderstest::ScreenTest {
protected:
    // The reply is registered before the screen is pushed, because the load goes out without any
    // further action by the test. A failed ASSERT in a helper leaves that helper, not the test
    // that called it.
    void open(const std::string& loadReply, const std::string& orderId = "A 1") {
        stub.on("APP_ZEL.aspx", "7", {200, loadReply});
        openWaiting(orderId);
        ASSERT_TRUE(answered(form.get(), "LoadInfoCallBack"));
    }
    // Stops short of waiting for the load, for tests that need the screen while its request is
    // pending or failing. The test keeps its own references to scene and form, so both can still
    // be examined after the screen has closed.
    void openWaiting(const std::string& orderId = "A 1") {
        scene = PingJia::scene(orderId);
        form = std::dynamic_pointer_cast<PingJia>(scene->children().front());
        ASSERT_NE(form, nullptr);
        push(scene);
    }
    // Follows the tags down from the inner form, one level per tag, and gives null when nothing is
    // there. Tests use that null to prove that a widget was not built.
    eng::Node* inForm(std::initializer_list<int> tags) const { return h.find(form->form(), tags); }
    eng::Node* star(int i) const { return inForm({PingJia::kStarMenuTag, PingJia::kItemTagBase + i}); }
    eng::Node* word(int i) const { return inForm({PingJia::kWordMenuTag, PingJia::kItemTagBase + i}); }
    eng::Node* anonymousSwitch() const { return inForm({PingJia::kSwitchMenuTag, PingJia::kSwitchTag}); }
    // The submit menu hangs on the screen itself, not on the inner form, so inForm can't find it.
    // Null means that the inputs have not been built yet.
    eng::Node* submit() const {
        auto menu = form->childByTag(PingJia::kSubmitMenuTag);
        return menu && !menu->children().empty() ? menu->children().front().get() : nullptr;
    }
    // Adds up the visible marks, so it tells how many stars are filled but not which ones. The
    // stars must exist, so call it after the load has been answered.
    int filledStars() const {
        int n = 0;
        for (int i = 0; i < 5; ++i) n += star(i)->childByTag(PingJia::kMarkTag)->visible();
        return n;
    }
    void typeReview(const std::string& text) { ASSERT_TRUE(h.typeText(form->textBox(), text)); }
    // Submits with the stub answering `reply`; waits for it.
    void submitWith(const std::string& reply) {
        // A later registration for the same type takes the place of the earlier one, which lets a
        // test fail one submit and accept the next.
        stub.on("APP_ZEL.aspx", "10", {200, reply});
        tapNode(submit());
        ASSERT_TRUE(answered(form.get(), "applayCallBack"));
    }
    // Leaves out the load posts, so counts taken from it speak of submits alone.
    std::vector<stub::RecordedRequest> submits() const {
        std::vector<stub::RecordedRequest> out;
        for (auto& r : posts())
            if (r.form("type") == "10") out.push_back(r);
        return out;
    }

    std::shared_ptr<eng::Scene> scene;
    std::shared_ptr<PingJia> form;
};

TEST_F(PingJiaTest, WaitsForTheLoadWithoutInputsAndItsBackPostsZero) {
    // The 0.3 delay keeps the load pending while the empty screen is checked and then closed.
    stub.on("APP_ZEL.aspx", "7", {200, "s1||店", 0.3});
    openWaiting("A&1");
    ASSERT_TRUE(stub.waitForRequests(1));
    EXPECT_EQ(posts()[0].body, "type=7" + kWho + "&OrderID=A%261");
    EXPECT_NE(form->childByTag(PingJia::kBackgroundTag), nullptr);
    EXPECT_NE(form->childByTag(PingJia::kTopBarTag), nullptr);
    ASSERT_NE(form->form(), nullptr);
    // The form hangs by its top left corner at y 1218 and is 848 high, so it ends at y 370.
    EXPECT_EQ(form->form()->position(), eng::Vec2(0, 1334 - 116));
    EXPECT_EQ(form->form()->anchor(), eng::Vec2(0, 1));
    EXPECT_EQ(form->form()->contentSize().height, 848);
    EXPECT_TRUE(form->form()->children().empty());
    EXPECT_EQ(submit(), nullptr);

    form->menuCloseCallback(nullptr);
    h.frame();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name, "AfterPingjia");
    EXPECT_EQ(posted[0].payload, "0");
    EXPECT_EQ(sceneChanges.back(), "pop");
    // Waits longer than the 0.3 delay, so the reply has had time to arrive before its absence is
    // checked.
    idle(0.5f);
    EXPECT_EQ(submit(), nullptr) << "the load reply after the close is dropped";
}

TEST_F(PingJiaTest, TheLoadReplyBuildsEveryInput) {
    open("s1||红烧肉一份");
    EXPECT_EQ(form->shopId(), "s1");
    const auto titles = h.collect(form->form(), [](eng::Node* n) { return eng::labelText(n) == "红烧肉一份"; });
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0]->position(), eng::Vec2(251, 795));
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(star(i), nullptr);
        EXPECT_EQ(star(i)->position(), eng::Vec2(254 + 66 * i, 700));
    }
    EXPECT_EQ(filledStars(), 0);
    EXPECT_EQ(eng::labelText(inForm({PingJia::kScoreLabelTag})), "0分");
    // Samples the first, a middle and the last word of a grid of four columns. Word 5 is column 1,
    // row 1, at (211, 503); word 14 is column 2, row 3, at (392, 349).
    for (int i : {0, 5, 14}) {
        ASSERT_NE(word(i), nullptr);
        EXPECT_EQ(word(i)->position(), eng::Vec2(30 + (i % 4) * 181, 580 - (i / 4) * 77)) << i;
        EXPECT_EQ(eng::labelText(word(i)->childByTag(PingJia::kWordTextTag).get()), PingJia::Words()[i]);
    }
    EXPECT_EQ(word(15), nullptr);
    eng::EditBox* box = form->textBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->maxLength(), 150);
    EXPECT_EQ(box->placeholder(), "点击输入评价");
    EXPECT_EQ(box->text(), "");
    ASSERT_NE(submit(), nullptr);
    // The button's top is at y 350, 20 below the form's lower edge, since 964 is 116 + 848.
    EXPECT_EQ(submit()->position(), eng::Vec2(375, 1334 - 964 - 20));
    EXPECT_EQ(submit()->anchor(), eng::Vec2(0.5f, 1));
}

TEST_F(PingJiaTest, StarsFillUpToTheTappedOneAndNeverUnscore) {
    open("s1||店");
    tapNode(star(2));
    EXPECT_EQ(form->score(), 3);
    EXPECT_EQ(filledStars(), 3);
    // Tapping a lower star brings the score down to that star: from 3 to 1 here, not to 0.
    tapNode(star(0));
    EXPECT_EQ(form->score(), 1);
    EXPECT_EQ(filledStars(), 1);
    EXPECT_EQ(eng::labelText(inForm({PingJia::kScoreLabelTag})), "1分");
}

TEST_F(PingJiaTest, WordsAndTheSwitchToggleAndGoIntoTheSubmit) {
    open("s 1||店");
    // Word 3 is tapped twice and ends up off. The others are tapped as 12, 0, 9 but must be sent
    // in list order.
    for (int i : {12, 0, 9, 3, 3}) tapNode(word(i));
    EXPECT_TRUE(word(12)->childByTag(PingJia::kMarkTag)->visible());
    EXPECT_FALSE(word(3)->childByTag(PingJia::kMarkTag)->visible());
    auto* text = dynamic_cast<eng::Label*>(word(0)->childByTag(PingJia::kWordTextTag).get());
    EXPECT_EQ(text->color(), eng::Color3(255, 78, 82));
    EXPECT_EQ(dynamic_cast<eng::Label*>(word(3)->childByTag(PingJia::kWordTextTag).get())->color(),
              eng::Color3(134, 134, 134));

    tapNode(anonymousSwitch());
    // The switch's check is a child that exists only while the switch is on, unlike a word's mark,
    // which stays in place and is hidden.
    ASSERT_NE(anonymousSwitch()->childByTag(PingJia::kCheckTag), nullptr);
    EXPECT_EQ(anonymousSwitch()->childByTag(PingJia::kCheckTag)->position(), eng::Vec2(40, 30));
    tapNode(star(3));
    typeReview("很好 吃");
    // The refusing reply "0" leaves the form open, so the same form can submit again with the
    // switch off.
    submitWith("0");
    tapNode(anonymousSwitch());
    EXPECT_EQ(anonymousSwitch()->childByTag(PingJia::kCheckTag), nullptr);
    submitWith("0");

    const auto sent = submits();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].body, PingJia::SubmitBody("s 1", "很好 吃", 4, "A 1", "菜量足|超准时|高大上", 1));
    EXPECT_EQ(sent[0].form("keywords"), "菜量足|超准时|高大上");
    EXPECT_EQ(sent[1].form("niming"), "0");
}

TEST_F(PingJiaTest, SubmitGates) {
    open("s1||店");
    // This text would be refused as well, so the single message proves which gate comes first.
    typeReview("a&b");
    tapNode(submit());
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"请点击评分"}) << "the score is asked first";

    tapNode(star(4));
    for (const char* bad : {"a&b", "x|y", "1=2"}) {
        // Drops the messages of the round before, so each text is matched with its own refusal.
        h.clearRecords();
        form->textBox()->setText(bad);
        tapNode(submit());
        EXPECT_EQ(messageTexts(), std::vector<std::string>{PingJia::kRefusedText}) << bad;
        EXPECT_EQ(h.messages()[0].title, "");
        EXPECT_EQ(form->textBox()->text(), bad) << "the box keeps its text";
    }
    // Gives a request that slipped past the gates time to reach the stub before none is expected.
    idle(0.2f);
    EXPECT_TRUE(submits().empty());

    // An empty review passes the gates: a score is required, words are not.
    form->textBox()->setText("");
    submitWith("0");
    ASSERT_EQ(submits().size(), 1u);
    EXPECT_EQ(submits()[0].form("Words"), "");
    EXPECT_EQ(submits()[0].form("PingFen"), "5");
}

struct SubmitCase {
    const char* name;
    const char* reply;
    bool accepted;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of SubmitCase; it
// makes a failure show the row's name.
void PrintTo(const SubmitCase& c, std::ostream* os) { *os << c.name; }

class PingJiaSubmit : public PingJiaTest, public ::testing::WithParamInterface<SubmitCase> {};

// The reply counts by its leading number: "3ok" reads as 3 and is accepted, while "0", "-1", "ok"
// and an empty reply are refused. A refusal posts no result and keeps the text and the score.
TEST_P(PingJiaSubmit, ANumberAboveZeroClosesWithOne) {
    open("s1||店");
    tapNode(star(1));
    typeReview("不错");
    submitWith(GetParam().reply);
    h.frame();
    if (GetParam().accepted) {
        EXPECT_EQ(messageTexts(), std::vector<std::string>{"评价提交成功"});
        EXPECT_EQ(sceneChanges.back(), "pop");
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].payload, "1");
    } else {
        EXPECT_EQ(messageTexts(), std::vector<std::string>{"提交失败，请检查填写内容后重试。"});
        EXPECT_TRUE(posted.empty());
        EXPECT_EQ(form->textBox()->text(), "不错");
        EXPECT_EQ(form->score(), 2);
    }
}

// The row names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Replies, PingJiaSubmit,
                         ::testing::Values(SubmitCase{"One", "1", true}, SubmitCase{"Two", "2", true},
                                           SubmitCase{"LeadingNumber", "3ok", true}, SubmitCase{"Zero", "0", false},
                                           SubmitCase{"Negative", "-1", false}, SubmitCase{"Text", "ok", false},
                                           SubmitCase{"Empty", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PingJiaTest, AnAcceptedReviewAndABackTapInOneFrameCloseOnce) {
    open("s1||店");
    tapNode(star(0));
    stub.on("APP_ZEL.aspx", "10", {200, "1"});
    tapNode(submit());
    // Stops as soon as the success message shows, so the back tap meets a form that is already
    // closing. The first result, "1", must stand, and the back tap must not add its "0".
    ASSERT_TRUE(h.runUntil([&] { return !h.messages().empty(); }));
    form->menuCloseCallback(nullptr);
    h.frame();
    EXPECT_EQ(std::count(sceneChanges.begin(), sceneChanges.end(), "pop"), 1);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].payload, "1");
}

TEST_F(PingJiaTest, PictureFromTheCacheOrDownloadedAndSaved) {
    testpics::putInCache("Images/s/shop.png", testpics::pngBytes(10, 10));
    open("s1|Images/s/shop.png|店");
    auto* cached = inForm({PingJia::kPictureTag});
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->position(), eng::Vec2(25, 663));
    // Width and height are scaled separately to fill 205 x 156, so the square 10 x 10 picture is
    // stretched by 20.5 and 15.6.
    EXPECT_FLOAT_EQ(cached->contentSize().width * cached->scaleX(), 205);
    EXPECT_FLOAT_EQ(cached->contentSize().height * cached->scaleY(), 156);
    EXPECT_EQ(stub.requestCount(), 1u) << "no download for a cached picture";
    // Closes the first screen so the next part starts with a new one; open() then replaces scene
    // and form.
    eng::Stage::instance().popScene();
    h.frame();

    stub.picture("plain.png", testpics::pngBytes(12, 9));
    open("s1|plain.png|店");
    ASSERT_TRUE(h.runUntil([&] { return inForm({PingJia::kPictureTag}) != nullptr; }));
    EXPECT_TRUE(testpics::isCached("plain.png")) << "a path without '/' is its own file name";
    eng::Stage::instance().popScene();
    h.frame();

    // The download succeeds but its bytes are no image, so nothing may be shown or left in the
    // cache, where it would be found again next time.
    stub.picture("Images/s/bad.png", "no picture");
    open("s1|Images/s/bad.png|店");
    idle(0.4f);
    EXPECT_EQ(inForm({PingJia::kPictureTag}), nullptr);
    EXPECT_FALSE(testpics::isCached("Images/s/bad.png"));
}

// Both screens wait for a notification of the same name, LoadInfoCallBack, so the name alone can't
// tell whose reply has come. The list's reply is delayed by 0.3 so that the form's arrives while
// the list is still waiting. Each must end up with its own data: "s9" in the form, and order "B"
// in place of "A" in the list.
TEST_F(PingJiaTest, OverTheListEachScreenGetsOnlyItsOwnLoadReply) {
    const std::string F = "├0┤";
    stub.on("APP_ZEL.aspx", "25", {200, "A" + F + "2"});
    auto listScene = MyOrder::scene(2, 1);
    auto list = std::dynamic_pointer_cast<MyOrder>(listScene->children().front());
    push(listScene);
    ASSERT_TRUE(answered(list.get(), "LoadInfoCallBack"));
    // The list reloads (slowly) while the form opens and loads.
    stub.on("APP_ZEL.aspx", "25", {200, "B" + F + "2", 0.3});
    stub.on("APP_ZEL.aspx", "7", {200, "s9||店"});
    list->AfterPingjia("1");
    openWaiting("A");
    ASSERT_TRUE(answered(form.get(), "LoadInfoCallBack"));
    ASSERT_TRUE(answered(list.get(), "LoadInfoCallBack"));
    EXPECT_EQ(form->shopId(), "s9");
    ASSERT_EQ(list->lines().size(), 1u);
    EXPECT_EQ(list->lines()[0].orderid, "B");
}

class PingJiaFailures : public PingJiaTest, public ::testing::WithParamInterface<stub::Failure> {};

// Runs the load through each failure row. A network failure gives one alert and no inputs, and
// closing still posts "0"; a short or empty reply still builds the inputs, with the missing fields
// left blank.
TEST_P(PingJiaFailures, LoadRequest) {
    const stub::Failure f = GetParam();
    stub::useShortServiceTimeout();
    stub::arrange(stub, f, "APP_ZEL.aspx", "7", {"s1|Images/s/p.png|店", "s1"});
    openWaiting();
    if (f == stub::Failure::LateReply) {
        form->menuCloseCallback(nullptr);
        h.frame();
        // Lets go of the test's own references, so the reply arrives when the test no longer keeps
        // the closed screen alive.
        scene.reset();
        form.reset();
        idle(static_cast<float>(stub::kLateReplySeconds + 0.3));
        EXPECT_EQ(postedCount("AfterPingjia"), 1u);
        return;
    }
    // Ends on either outcome: the screen has stopped observing its load, or an alert has appeared.
    // The checks below tell the two apart.
    h.runUntil([&] {
        return !eng::NotificationCenter::instance().observes(form.get(), "LoadInfoCallBack") || !h.messages().empty();
    });
    h.frame();
    if (stub::isNetworkFailure(f)) {
        EXPECT_EQ(messageTexts(), std::vector<std::string>{"您当前网络环境不给力哦"});
        EXPECT_EQ(submit(), nullptr) << "no inputs";
        form->menuCloseCallback(nullptr);
        EXPECT_EQ(posted.at(0).payload, "0");
        return;
    }
    ASSERT_NE(submit(), nullptr);
    EXPECT_TRUE(h.messages().empty());
    if (f == stub::Failure::Short || f == stub::Failure::Empty) {
        EXPECT_EQ(form->shopId(), f == stub::Failure::Short ? "s1" : "");
        idle(0.2f);
        EXPECT_EQ(stub.requestCount(), 1u) << "no picture to fetch";
    }
    if (f == stub::Failure::DoubleTap) {
        // Two quick submits: one is sent while the first is pending.
        stub.on("APP_ZEL.aspx", "10", {200, "0", 0.2});
        // The first reply is held back by 0.2, so the second tap falls while that submit is
        // pending and must send nothing.
        tapNode(star(2));
        tapNode(submit());
        tapNode(submit());
        ASSERT_TRUE(answered(form.get(), "applayCallBack"));
        idle(0.5f);
        EXPECT_EQ(submits().size(), 1u);
        EXPECT_EQ(messageTexts(), std::vector<std::string>{"提交失败，请检查填写内容后重试。"});
        submitWith("0");
        EXPECT_EQ(submits().size(), 2u) << "the reply freed the button";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, PingJiaFailures, stub::failureRows(), stub::failureName);

// The submit under the rows where it is not answered, and a double tap.
class PingJiaSubmitFailures : public PingJiaTest, public ::testing::WithParamInterface<stub::Failure> {};

// Taps twice under each row. One alert, or one success, shows that the second tap started no
// request, even where the stub can't count it.
TEST_P(PingJiaSubmitFailures, OneSubmitAtATimeAndAFailureFreesTheButton) {
    const stub::Failure f = GetParam();
    open("s1||店");
    tapNode(star(1));
    typeReview("不错");
    stub::useShortServiceTimeout();
    stub::arrange(stub, f, "APP_ZEL.aspx", "10", {"1", ""});
    tapNode(submit());
    tapNode(submit());
    ASSERT_TRUE(h.runUntil([&] { return !h.messages().empty(); }, 10));
    // Leaves time for a second request or alert to turn up before they are counted.
    idle(0.3f);
    // With the service down nothing reaches the stub, so its count is 0 there although a submit
    // was tried.
    EXPECT_EQ(submits().size(), f == stub::Failure::ServiceDown ? 0u : 1u);
    if (f == stub::Failure::DoubleTap) {
        EXPECT_EQ(messageTexts(), std::vector<std::string>{"评价提交成功"});
        EXPECT_EQ(postedCount("AfterPingjia"), 1u);
        return;
    }
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"您当前网络环境不给力哦"}) << "one alert: one request";
    // Points the app back at the stub, which the ServiceDown row had not reached. The retry is
    // then the first recorded submit in that row and the second in the others.
    useServiceUrl(stub.baseUrl());
    submitWith("1");
    EXPECT_EQ(submits().size(), f == stub::Failure::ServiceDown ? 1u : 2u) << "the failure freed the button";
    EXPECT_EQ(postedCount("AfterPingjia"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Rows, PingJiaSubmitFailures,
                         stub::failureRows({stub::Failure::ServiceDown, stub::Failure::Http500,
                                            stub::Failure::TimedOut, stub::Failure::DoubleTap}),
                         stub::failureName);

TEST_F(PingJiaTest, AFailedSubmitKeepsTheInputsForAnotherTry) {
    open("s1||店");
    tapNode(star(3));
    tapNode(word(1));
    typeReview("再来");
    // Status 500 is reported as a network failure, with a different message from the one for a
    // refusing reply.
    stub.on("APP_ZEL.aspx", "10", {500, ""});
    tapNode(submit());
    ASSERT_TRUE(h.runUntil([&] { return !h.messages().empty(); }));
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"您当前网络环境不给力哦"});
    EXPECT_EQ(form->textBox()->text(), "再来");
    EXPECT_EQ(form->score(), 4);
    EXPECT_EQ(form->selected()[1], 1);
    h.clearRecords();
    // Submits again without touching any input, so the retry relies on what the form kept.
    submitWith("1");
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"评价提交成功"});
}

}  // namespace
