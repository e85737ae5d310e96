// The checkout against the test service: what it shows from the hand-over
// text, the distance check, the pay options, the delivery-time picker and
// the address form it opens, the order submit and the payment's result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CartScreens.h"
#include "engine/platform/NativeCalls.h"
#include "engine/scene/Label.h"
#include "orders/AdressManage.h"
#include "orders/ChangeSendTime.h"
#include "orders/JiesuanCenter.h"

namespace {

using carttest::handOver;
using carttest::Item;
using carttest::kScript;

// The tests below show where the positions go: 0 and 2 are the ¥5.00 and ¥68.00 of the list
// header, 3 and 4 the threshold and value of the full reduction, 5 the amount behind the other
// optional row, 6 the order ids, 7 the total on the settle button, 8 the shop id of the distance
// check and 9 the shop name. Keep the order when changing a value.
const std::vector<std::string> kShop = {"5", "x", "68", "60", "8", "3", "o1,o2", "65", "S9", "老张家"};
// Entries are separated by * and each one is a day and a time joined by |, so this text holds two
// entries.
const char* const kTimes = "今天|12:00*明天|18:00";

class JiesuanCenterTest : public carttest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The user needs an address before a checkout opens, since the address row is filled from
        // it. The distance reply of 100 is well within range, so tests that are not about the
        // distance get no dialog.
        carttest::giveAddress();
        stub.on(kScript, "12", {200, "100"});
        eng::nativecalls::setObserver([this](const std::string& call) { nativeCalls.push_back(call); });
    }
    void TearDown() override {
        // The observer captures this fixture, so it is removed before the fixture goes away.
        eng::nativecalls::setObserver(nullptr);
        ScreenTest::TearDown();
    }
    JiesuanCenter* open(const std::string& text) {
        push(JiesuanCenter::scene(text));
        JiesuanCenter* c = top<JiesuanCenter>();
        // EXPECT and not ASSERT, because a function that returns a value cannot use ASSERT. A
        // caller can therefore get null here.
        EXPECT_NE(c, nullptr);
        return c;
    }
    JiesuanCenter* openStandard() {
        // Three dishes from two merchants, A, A and B, with counts 2, 3 and 1. Several expected
        // values follow from this: the count 6, two list headers, and B as the last item's
        // merchant.
        return open(handOver({{"鱼", "", "12.5", "2", "A"}, {"菜", "", "3", "3", "A"}, {"汤", "", "1", "1", "B"}}, kShop,
                             kTimes));
    }
    static eng::Node* option(JiesuanCenter* c, int tag) {
        // Each step down the tree accepts a missing parent, so a missing option comes back as null
        // instead of crashing the test.
        eng::Node* block = c->childByTag(JiesuanCenter::kOptionsTag).get();
        eng::Node* menu = block ? block->childByTag(JiesuanCenter::kOptionsMenuTag).get() : nullptr;
        return menu ? menu->childByTag(tag).get() : nullptr;
    }
    static bool markShown(JiesuanCenter* c, int tag) {
        eng::Node* o = option(c, tag);
        eng::Node* mark = o ? o->childByTag(JiesuanCenter::kMarkTag).get() : nullptr;
        // False for a mark that is hidden and also for one that is missing, so a negative check
        // alone does not prove that the option exists.
        return mark && mark->visible();
    }
    static std::string label(eng::Node* parent, int tag) {
        auto* l = parent ? dynamic_cast<eng::Label*>(parent->childByTag(tag).get()) : nullptr;
        return l ? l->text() : "<none>";
    }
    static std::vector<std::string> texts(eng::Node* from) {
        std::vector<std::string> out;
        // Looks at direct children only and keeps their order, so the expected lists depend on the
        // order in which the screen adds its labels.
        for (const auto& c : from->children())
            if (auto* l = dynamic_cast<eng::Label*>(c.get())) out.push_back(l->text());
        return out;
    }
    void tapSettle(JiesuanCenter* c) { tapNode(h.find(c, {JiesuanCenter::kSettleMenuTag})->children().front().get()); }
    // Taps settle and answers the submit with `reply`.
    void submitWith(JiesuanCenter* c, const std::string& reply) {
        stub.on(kScript, "18", {200, reply});
        // Counts the submits sent so far, so the helper can be used again in the same test and
        // waits for exactly one more.
        const size_t before = posts("18").size();
        tapSettle(c);
        ASSERT_TRUE(waitForPosts("18", before + 1));
        // Waits for the reply to be handled, not just for the request to arrive. It suits replies
        // only: after a network failure the checkout stays in its submitting state and this would
        // run into the time limit.
        ASSERT_TRUE(h.runUntil([&] { return !c->submitting(); }));
    }
    // The checkout's optional rows: sprites directly on it at x 0 between the
    // options block and the list.
    static std::vector<float> optionalRows(JiesuanCenter* c) {
        std::vector<float> ys;
        for (const auto& n : c->children()) {
            const float y = n->position().y;
            // Rows carry no tag, so they are picked out by position and by having children. The
            // upper bound of 700 leaves out untagged nodes further up the screen.
            if (n->tag() == eng::Node::kNoTag && y >= 428 && y < 700 && !n->children().empty()) ys.push_back(y);
        }
        return ys;
    }

    std::vector<std::string> nativeCalls;
};

// ---- What the checkout shows ------------------------------------------------------------

TEST_F(JiesuanCenterTest, BuildsEverythingFromTheHandOverText) {
    JiesuanCenter* c = openStandard();
    ASSERT_TRUE(waitForPosts("12", 1));
    // The shop id here is S9 from the shop values, while the submit uses the merchant of the last
    // item. The + in the user's thisrand value must go out as %2B, since a bare + would be read as
    // a space.
    EXPECT_EQ(posts("12")[0].body, "type=12&userid=42&thisrand=r%2B1&shopid=S9");

    eng::Node* address = h.find(c, {JiesuanCenter::kAddressTag, JiesuanCenter::kAddressTag});
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->position(), eng::Vec2(0, 1334 - 292));
    EXPECT_EQ(label(address, JiesuanCenter::kNameTag), "张三");
    EXPECT_EQ(label(address, JiesuanCenter::kPhoneTag), "13800138000");
    EXPECT_EQ(label(address, JiesuanCenter::kAddressTextTag), "花园小区 3号楼");

    eng::Node* settle = h.find(c, {JiesuanCenter::kSettleMenuTag})->children().front().get();
    // 65.00 is the total from the hand-over text and is not recalculated from the dishes; 6 is the
    // sum of the counts, 2 + 3 + 1.
    EXPECT_EQ(texts(settle), (std::vector<std::string>{"¥65.00", "6"}));
    EXPECT_EQ(label(c->childByTag(JiesuanCenter::kOptionsTag).get(), JiesuanCenter::kTimeLabelTag), "今天");
    // The label shows only the day, but the checkout keeps the whole entry because the submit
    // needs the time from it.
    EXPECT_EQ(c->sendTime(), "今天|12:00");
    EXPECT_EQ(c->orderIds(), "o1,o2");
    EXPECT_EQ(c->shopId(), "B") << "the last item's merchant";

    // Both optional rows are present, 110 apart, so the list starts one step higher, at 648. Its
    // height is what remains below the address row: 1334 - 292 - 648 = 394.
    EXPECT_EQ(optionalRows(c), (std::vector<float>{428, 538}));
    eng::ScrollView* list = c->scrollView();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->position(), eng::Vec2(0, 648));
    EXPECT_EQ(list->viewSize(), eng::Size(750, 1334 - 292 - 648));
    // Three rows of 121 and two headers of 59 give 363 + 118 = 481.
    const float C = 121 * 3 + 59 * 2;
    EXPECT_EQ(list->containerSize(), eng::Size(750, C));
    eng::Node* content = list->container().get();
    // Positions count up from the bottom, so rows are placed from C downwards: 481 - 59 - 119 =
    // 303 for the first row and 121 less, 182, for the second. The third belongs to merchant B and
    // has a second header above it, which brings it to 2.
    EXPECT_EQ(content->childByTag(0)->position(), eng::Vec2(0, C - 59 - 119));
    EXPECT_EQ(content->childByTag(1)->position(), eng::Vec2(0, C - 59 - 121 - 119));
    EXPECT_EQ(content->childByTag(2)->position(), eng::Vec2(0, C - 2 * 59 - 2 * 121 - 119));
    EXPECT_EQ(texts(content->childByTag(0).get()), (std::vector<std::string>{"鱼", "¥12.50", "X2"}));
    eng::Node* header = nullptr;
    for (const auto& n : content->children())
        if (n->tag() == eng::Node::kNoTag) header = n.get();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(texts(header), (std::vector<std::string>{"老张家", "¥5.00", "¥68.00"}));
}

TEST_F(JiesuanCenterTest, OptionalRowsAndTheFullReductionAmounts) {
    auto shopWith = [](const std::string& threshold, const std::string& value, const std::string& red) {
        // Works on a copy, so the shared shop values stay as they are for the other tests.
        std::vector<std::string> s = kShop;
        s[3] = threshold;
        s[4] = value;
        s[5] = red;
        return s;
    };
    JiesuanCenter* redOnly = open(handOver({{"鱼", "", "1", "1", "A"}}, shopWith("60", "0", "3"), ""));
    // A reduction value of 0 removes its row even though the threshold is 60. The remaining row
    // moves down to 428 and the list follows it to 538, so no gap is left.
    EXPECT_EQ(optionalRows(redOnly), std::vector<float>{428});
    EXPECT_EQ(redOnly->scrollView()->position(), eng::Vec2(0, 538));
    eng::Stage::instance().popScene();
    h.frame();

    JiesuanCenter* reductionOnly = open(handOver({{"鱼", "", "1", "1", "A"}}, shopWith("60", "8", "0"), ""));
    ASSERT_EQ(optionalRows(reductionOnly), std::vector<float>{428});
    for (const auto& n : reductionOnly->children())
        if (n->position().y == 428 && n->tag() == eng::Node::kNoTag) {
            EXPECT_EQ(texts(n.get()), std::vector<std::string>{"满¥60.00减¥8.00"});
        }
    EXPECT_EQ(reductionOnly->sendTime(), "") << "no delivery-time entry";
}

TEST_F(JiesuanCenterTest, AnOddHandOverShowsZerosAndOneEmptyRow) {
    JiesuanCenter* c = open("garbage without markers");
    ASSERT_TRUE(waitForPosts("12", 1));
    EXPECT_EQ(posts("12")[0].form("shopid"), "");
    EXPECT_TRUE(optionalRows(c).empty());
    EXPECT_EQ(c->scrollView()->position(), eng::Vec2(0, 428));
    eng::Node* content = c->scrollView()->container().get();
    EXPECT_EQ(content->children().size(), 1u) << "one row, no header";
    // Text without any marker is taken whole as the name of a single item. Price and count are
    // missing and show as zero.
    EXPECT_EQ(texts(content->childByTag(0).get()), (std::vector<std::string>{"garbage without markers", "¥0.00", "X0"}));

    eng::Stage::instance().popScene();
    h.frame();
    // The two counts are each the largest 32-bit integer, so adding them as plain ints would
    // overflow. The sum and the single count both stop at 99999, and the price of 1e300 stops at
    // 99999999.99.
    JiesuanCenter* huge = open(handOver({{"鱼", "", "1e300", "2147483647", "A"}, {"菜", "", "1", "2147483647", "A"}},
                                        kShop, kTimes));
    EXPECT_EQ(texts(h.find(huge, {JiesuanCenter::kSettleMenuTag})->children().front().get()),
              (std::vector<std::string>{"¥65.00", "99999"}))
        << "the count sum is bounded, not wrapped";
    EXPECT_EQ(texts(huge->scrollView()->container()->childByTag(0).get()),
              (std::vector<std::string>{"鱼", "¥99999999.99", "X99999"}));

    eng::Stage::instance().popScene();
    h.frame();
    // With xiaoqu empty the row shows the prompt to fill in an address, even though the other user
    // values are still set.
    User::getInstance()->xiaoqu.clear();
    JiesuanCenter* noAddress = open("");
    EXPECT_EQ(label(h.find(noAddress, {JiesuanCenter::kAddressTag, JiesuanCenter::kAddressTag}),
                    JiesuanCenter::kAddressTextTag),
              "请点击填写地址");
}

// ---- Distance check ---------------------------------------------------------------------------

struct DistanceRow {
    const char* name;
    const char* reply;
    bool dialog;
    // Empty when no message is expected.
    const char* message;
};

class JiesuanCenterDistance : public JiesuanCenterTest, public ::testing::WithParamInterface<DistanceRow> {};

TEST_P(JiesuanCenterDistance, OnlyInforms) {
    const DistanceRow& r = GetParam();
    // Replaces the reply of 100 from SetUp, and has to come before the checkout opens, because
    // opening it sends the distance check.
    stub.on(kScript, "12", {200, r.reply});
    JiesuanCenter* c = openStandard();
    ASSERT_TRUE(waitForPosts("12", 1));
    // Several rows expect nothing to happen, so the test waits a while instead of waiting for a
    // sign that would not come.
    settle();
    EXPECT_EQ(c->distanceDialog() != nullptr, r.dialog);
    EXPECT_EQ(messageTexts(), *r.message ? std::vector<std::string>{r.message} : std::vector<std::string>{});
}

// The limit itself still passes: 5000 opens no dialog and 5000.5 does, so the fraction must not be
// cut off before comparing. Text that is no number is ignored, and the two negative codes give a
// message without a dialog.
INSTANTIATE_TEST_SUITE_P(Rows, JiesuanCenterDistance,
                         ::testing::Values(DistanceRow{"AtTheLimit", "5000", false, ""},
                                           DistanceRow{"BeyondIt", "5000.5", true, ""},
                                           DistanceRow{"NotANumber", "abc", false, ""},
                                           DistanceRow{"DataError", "-1", false, "数据错误！"},
                                           DistanceRow{"OwnDish", "-2", false, "不能购买自己的菜品！"}),
                         [](const ::testing::TestParamInfo<DistanceRow>& info) { return std::string(info.param.name); });

TEST_F(JiesuanCenterTest, TheDistanceDialogOpensTheAddressFormAndStays) {
    stub.on(kScript, "12", {200, "9000"});
    JiesuanCenter* c = openStandard();
    ASSERT_TRUE(h.runUntil([&] { return c->distanceDialog() != nullptr; }));
    // OK opens the form on top and leaves the dialog in place; only the cancel button below
    // removes it.
    h.tap(carttest::kDialogOkX, carttest::kDialogButtonY);
    h.frame();
    EXPECT_NE(top<AdressManage>(), nullptr);
    eng::Stage::instance().popScene();
    h.frame();
    EXPECT_NE(c->distanceDialog(), nullptr) << "still there when the form closes";
    h.tap(carttest::kDialogCancelX, carttest::kDialogButtonY);
    EXPECT_EQ(c->distanceDialog(), nullptr);
    EXPECT_EQ(c->childByTag(567), nullptr);
}

// ---- Options, delivery time, address ------------------------------------------------------------

TEST_F(JiesuanCenterTest, PayOptionsToggleOnlyOnTheOtherOption) {
    JiesuanCenter* c = openStandard();
    EXPECT_EQ(c->payType(), 1);
    EXPECT_TRUE(markShown(c, JiesuanCenter::kAlipayTag));
    EXPECT_FALSE(markShown(c, JiesuanCenter::kWechatTag));
    // Tapping the option that is already chosen must change nothing. If a tap simply switched the
    // option, this one would select the other way to pay.
    tapNode(option(c, JiesuanCenter::kAlipayTag));
    EXPECT_EQ(c->payType(), 1);
    tapNode(option(c, JiesuanCenter::kWechatTag));
    EXPECT_EQ(c->payType(), 2);
    EXPECT_FALSE(markShown(c, JiesuanCenter::kAlipayTag));
    EXPECT_TRUE(markShown(c, JiesuanCenter::kWechatTag));
    tapNode(option(c, JiesuanCenter::kWechatTag));
    EXPECT_EQ(c->payType(), 2);
    tapNode(option(c, JiesuanCenter::kAlipayTag));
    EXPECT_EQ(c->payType(), 1);
    EXPECT_TRUE(markShown(c, JiesuanCenter::kAlipayTag));
    EXPECT_FALSE(markShown(c, JiesuanCenter::kWechatTag));
}

TEST_F(JiesuanCenterTest, TheChosenDeliveryTimeIsShownAndSent) {
    JiesuanCenter* c = openStandard();
    tapNode(option(c, JiesuanCenter::kTimeButtonTag));
    h.frame();
    ChangeSendTime* picker = top<ChangeSendTime>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->current(), "今天|12:00");
    EXPECT_EQ(picker->entries(), (std::vector<std::string>{"今天|12:00", "明天|18:00"}));
    // y is 1334 - 316 + 45 = 1063, which falls on the second entry. The picker closes on the tap,
    // so the same checkout is on top again after the next frame.
    h.tap(375, 1334 - 316 + 45);
    h.frame();
    EXPECT_EQ(top<JiesuanCenter>(), c);
    EXPECT_EQ(c->sendTime(), "明天|18:00");
    EXPECT_EQ(label(c->childByTag(JiesuanCenter::kOptionsTag).get(), JiesuanCenter::kTimeLabelTag), "明天");
    // The error reply keeps the payment out of this test, where only the submitted body matters.
    submitWith(c, "-1");
    // The submit carries just the part after the |, so 明天|18:00 goes out as 18:00.
    EXPECT_EQ(posts("18")[0].form("time"), "18:00");
}

TEST_F(JiesuanCenterTest, ASavedAddressRefreshesTheAddressRow) {
    stub.on(kScript, "11", {200, "1"});
    JiesuanCenter* c = openStandard();
    tapNode(h.find(c, {JiesuanCenter::kAddressTag, JiesuanCenter::kAddressTag}));
    h.frame();
    AdressManage* form = top<AdressManage>();
    ASSERT_NE(form, nullptr);
    // The first field of the text is empty, which leaves the user without the first part of the
    // address while the building number stays.
    form->AfterChangeDingWei("|1|2");
    form->Save(nullptr);
    ASSERT_TRUE(h.runUntil([&] { return top<JiesuanCenter>() == c; }));
    eng::Node* address = h.find(c, {JiesuanCenter::kAddressTag, JiesuanCenter::kAddressTag});
    // An empty first part, the joining space and the building number give this text. The prompt
    // that appears when a checkout opens with that part empty is not used when the row is
    // refreshed.
    EXPECT_EQ(label(address, JiesuanCenter::kAddressTextTag), " 3号楼") << "no placeholder on this road";
    EXPECT_EQ(label(address, JiesuanCenter::kNameTag), "张三");
}

// ---- Submit and payment --------------------------------------------------------------------

TEST_F(JiesuanCenterTest, TwoQuickSettleTapsSendOneSubmit) {
    // The 0.3 s delay keeps the first submit pending while the second tap arrives.
    stub.on(kScript, "18", {200, "-1", 0.3});
    JiesuanCenter* c = openStandard();
    tapSettle(c);
    tapSettle(c);
    ASSERT_TRUE(h.runUntil([&] { return !c->submitting(); }));
    EXPECT_EQ(posts("18").size(), 1u);
    const auto body = posts("18")[0];
    EXPECT_EQ(body.form("OrderIDs"), "o1,o2");
    EXPECT_EQ(body.form("shopid"), "B");
    // Joined without the space that the address row shows between the two parts.
    EXPECT_EQ(body.form("Address"), "花园小区3号楼");
    EXPECT_EQ(body.form("time"), "12:00");
    // The preselected option, for which payType() returns 1, is submitted as 0.
    EXPECT_EQ(body.form("ZhiFuType"), "0");
}

struct SubmitRow {
    const char* name;
    const char* reply;
    // Doubles as the switch between the two branches of the test: with text the reply is an error,
    // without it the reply is an amount.
    const char* message;  // "" pays
};

class JiesuanCenterSubmit : public JiesuanCenterTest, public ::testing::WithParamInterface<SubmitRow> {};

TEST_P(JiesuanCenterSubmit, ErrorsSayWhyAndOnlyAnAmountPays) {
    const SubmitRow& r = GetParam();
    JiesuanCenter* c = openStandard();
    submitWith(c, r.reply);
    if (*r.message) {
        EXPECT_EQ(messageTexts(), std::vector<std::string>{r.message});
        EXPECT_TRUE(nativeCalls.empty());
        // A second submit only goes out if the first error reply ended the submitting state;
        // otherwise the tap would be ignored.
        submitWith(c, "-2");
        EXPECT_EQ(posts("18").size(), 2u) << "ready for another submit";
    } else {
        EXPECT_TRUE(h.messages().empty());
        EXPECT_EQ(nativeCalls, std::vector<std::string>{"AliPay"});
        EXPECT_TRUE(h.logged("支付宝支付开始"));
        // After an amount the settle button stays dead, so another tap cannot start a second
        // payment for the same orders.
        tapSettle(c);
        settle();
        EXPECT_EQ(posts("18").size(), 1u) << "one payment per checkout";
    }
}

// Only -1 and -2 have messages of their own. Every other reply that is not an amount above zero
// ends as a data error, including 0.00 and an HTML page. White space around an amount is accepted,
// so " 12.5\r\n" pays.
INSTANTIATE_TEST_SUITE_P(Rows, JiesuanCenterSubmit,
                         ::testing::Values(SubmitRow{"TooFar", "-1", "送货地址不在5公里内，请重新修改地址或更换商家"},
                                           SubmitRow{"OwnDish", "-2", "不能购买自己的菜品"},
                                           SubmitRow{"Zero", "0", "数据错误"},
                                           SubmitRow{"Empty", "", "数据错误"},
                                           SubmitRow{"ZeroAmount", "0.00", "数据错误"},
                                           SubmitRow{"OtherCode", "-3", "数据错误"},
                                           SubmitRow{"Page", "<html>error</html>", "数据错误"},
                                           SubmitRow{"Amount", "12.5", ""},
                                           SubmitRow{"AmountWithLineBreak", " 12.5\r\n", ""}),
                         [](const ::testing::TestParamInfo<SubmitRow>& info) { return std::string(info.param.name); });

TEST_F(JiesuanCenterTest, APaymentResultClosesOnceWithItsPayload) {
    enum Cover { None, TimePicker, AddressForm };
    struct Row {
        int status;
        const char* payload;
        const char* message;
        Cover cover;  // the screen over the checkout when the result arrives
    };
    // Only status 200 counts as paid and posts "1"; both 0 and -1 post "0". The last two rows
    // repeat a success and a failure with another screen on top.
    for (const Row& r : {Row{200, "1", "支付成功！", None}, Row{0, "0", "支付失败！", None},
                         Row{-1, "0", "支付失败！", None}, Row{200, "1", "支付成功！", TimePicker},
                         Row{0, "0", "支付失败！", AddressForm}}) {
        SCOPED_TRACE(testing::Message() << r.status << " cover " << r.cover);
        // The rows share one fixture, so recorded messages are cleared or the check for exactly
        // one message would fail from the second row on.
        h.clearRecords();
        auto watcher = carttest::ResultWatcher::watching("AfterJiesuan");
        // Remembered before the checkout is pushed, as the screen that must be on top at the end.
        eng::Scene* below = h.scene();
        JiesuanCenter* c = openStandard();
        tapNode(option(c, JiesuanCenter::kWechatTag));
        submitWith(c, "12.5");
        EXPECT_EQ(nativeCalls.back(), "WechatPay");
        if (r.cover == TimePicker) tapNode(option(c, JiesuanCenter::kTimeButtonTag));
        if (r.cover == AddressForm) tapNode(h.find(c, {JiesuanCenter::kAddressTag, JiesuanCenter::kAddressTag}));
        h.frame();
        eng::Scene* cover = r.cover == None ? nullptr : h.scene();
        // Counted with the cover already open, so one scene less means that just the checkout
        // left, whether or not it was on top.
        const size_t scenes = eng::Stage::instance().sceneCount();
        // The first result decides. The second one, and the back call in the uncovered rows, must
        // neither post another result nor close another screen.
        c->PayCallBack(r.status, 0, "");
        c->PayCallBack(200, 0, "");
        if (r.cover == None) c->menuCloseCallback(nullptr);
        h.frame();
        EXPECT_EQ(watcher->results, std::vector<std::string>{r.payload});
        ASSERT_EQ(h.messages().size(), 1u);
        EXPECT_EQ(h.messages()[0].text, r.message);
        EXPECT_EQ(h.messages()[0].title, "支付状态");
        EXPECT_EQ(eng::Stage::instance().sceneCount(), scenes - 1) << "closed once";
        if (r.cover == None) continue;
        // The checkout is gone from under its cover; the cover still closes,
        // onto the screen below the checkout.
        ASSERT_EQ(h.scene(), cover);
        // At most one of the two casts succeeds, depending on the row, so the right cover is
        // closed through its own back handler.
        if (auto* picker = top<ChangeSendTime>()) picker->menuCloseCallback(nullptr);
        if (auto* form = top<AdressManage>()) form->menuCloseCallback(nullptr);
        h.frame();
        EXPECT_EQ(h.scene(), below);
        EXPECT_EQ(watcher->results.size(), 1u);
    }
}

TEST_F(JiesuanCenterTest, BackPostsZeroAndPopsInEveryState) {
    for (int state = 0; state < 2; ++state) {
        auto watcher = carttest::ResultWatcher::watching("AfterJiesuan");
        // The delay of 2 s is far longer than the steps that follow, so the submit is still
        // pending when the checkout closes.
        stub.on(kScript, "18", {200, "12.5", 2.0});
        JiesuanCenter* c = openStandard();
        if (state == 1) tapSettle(c);  // a submit pending
        // Holds the closed checkout in memory, because the second back call below uses c after the
        // scene has been popped.
        auto keep = c->self();          // a second back on the closed checkout
        const size_t scenes = eng::Stage::instance().sceneCount();
        tapNode(h.find(c, {11, 1})->children().back()->children().front().get());
        c->menuCloseCallback(nullptr);
        h.frame();
        // Two back calls, but only one "0": the second must not post again or pop the screen
        // below.
        EXPECT_EQ(watcher->results, std::vector<std::string>{"0"}) << state;
        EXPECT_EQ(eng::Stage::instance().sceneCount(), scenes - 1);
    }
    // Waits beyond the 2 s delay, so the reply has had time to come before the test checks that
    // nothing was paid.
    settle(2.3f);
    EXPECT_TRUE(nativeCalls.empty()) << "a submit reply after the close pays nothing";
}

// ---- Failing requests ----------------------------------------------------------------------

class JiesuanCenterFailures : public JiesuanCenterTest, public ::testing::WithParamInterface<stub::Failure> {};

TEST_P(JiesuanCenterFailures, SubmitAndDistanceCheck) {
    const stub::Failure f = GetParam();
    stub::useShortServiceTimeout();
    stub::arrange(stub, f, kScript, "18", {"12.5", "-"});
    if (f != stub::Failure::ServiceDown) stub::arrange(stub, f, kScript, "12", {"100", "1"});
    JiesuanCenter* c = openStandard();
    if (f == stub::Failure::LateReply) {
        // Closes the checkout while the submit is pending. The late reply holds a valid amount, so
        // it would start a payment if the closed screen still handled it.
        tapSettle(c);
        c->menuCloseCallback(nullptr);
        h.frame();
        settle(0.8f);
        EXPECT_TRUE(nativeCalls.empty());
        return;
    }
    tapSettle(c);
    if (f == stub::Failure::DoubleTap) tapSettle(c);
    // Either sign ends the wait, because an accepted reply makes a native call and the other cases
    // show a message.
    ASSERT_TRUE(h.runUntil([&] { return !h.messages().empty() || !nativeCalls.empty(); }, 10));
    settle();
    if (stub::isNetworkFailure(f)) {
        // The distance check can fail as well as the submit, so there may be more than one alert.
        // The loop checks the text of each and leaves the number open.
        for (const auto& m : h.messages()) EXPECT_EQ(m.text, "您当前网络环境不给力哦");
        EXPECT_TRUE(c->submitting()) << "only back works after a failed submit";
        const size_t sent = posts("18").size();
        // The checkout is still in its submitting state, so this tap must not send anything and
        // the count has to stay the same.
        tapSettle(c);
        settle();
        EXPECT_EQ(posts("18").size(), sent);
        c->menuCloseCallback(nullptr);
        h.frame();
        EXPECT_EQ(top<JiesuanCenter>(), nullptr);
        return;
    }
    if (f == stub::Failure::DoubleTap) {
        EXPECT_EQ(posts("18").size(), 1u);
        EXPECT_EQ(nativeCalls.size(), 1u);
        return;
    }
    EXPECT_TRUE(nativeCalls.empty());
    // Looks at the last message only, since the distance check gets an odd reply too and may have
    // shown a message of its own before.
    EXPECT_EQ(messageTexts().back(), "数据错误") << stub::nameOf(f);
}

INSTANTIATE_TEST_SUITE_P(Rows, JiesuanCenterFailures, stub::failureRows(), stub::failureName);

}  // namespace
