// The coupon list: reading a coupon, the cards from the top, the amount's
// parts side by side, greyed coupons, closing without a result, and the
// request failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "OrdersTestSupport.h"
#include "engine/scene/Label.h"
#include "orders/MyHongBao.h"
#include "tests/support/FailureCases.h"

namespace {

// Checks the coupon list first through its static functions and then as a screen on the stage. A
// reply is cut at "*" into coupons and each coupon at "|" into fields, from which a card's texts
// and colours are made. The screen tests take the same path from the request to the finished
// nodes: the stub's reply is set, the scene is pushed, and the cards are read from the list's
// container once LoadInfoCallBack has run. The failure rows at the end share that path but open
// the screen without waiting for an answer.
TEST(CouponCard, FieldsAsTheCardShowsThem) {
    // The grey of the amount differs from the other grey by one in red, 135 against 134, so the
    // two can't be swapped unnoticed.
    const eng::Color3 text(52, 52, 52), amount(255, 100, 78), grey(134, 134, 134), greyAmount(135, 134, 134);
    // Counted from 0, field 2 is the amount, 3 the state, 6 the minimum, and 7 and 8 the dates.
    // Only a state of "0" greys the card; an empty or missing one doesn't. The minimum is cut to a
    // whole number, so "12.5" shows 12, and "abc" or nothing shows 0.
    const struct {
        const char* coupon;
        const char* amount;
        const char* minimum;
        const char* validity;
        bool greyed;
    } rows[] = {
        {"1|a|20|1|x|y|100|2026-12-01|2026-12-31", "20", "·满100元可用", "·2026-12-01至2026-12-31", false},
        {"1|a|20.5|0|x|y|12.5|a|b", "20.5", "·满12元可用", "·a至b", true},
        {"1|a|5||x|y|abc|a|b", "5", "·满0元可用", "·a至b", false},
        {"1|a", "", "·满0元可用", "·至", false},
        {"", "", "·满0元可用", "·至", false},
    };
    for (const auto& row : rows) {
        // Short and empty coupons go through the same call, which has to fill missing fields with
        // empty text instead of reading past the end.
        const auto card = MyHongBao::ReadCard(row.coupon);
        EXPECT_EQ(card.amount, row.amount) << row.coupon;
        EXPECT_EQ(card.minimum, row.minimum) << row.coupon;
        EXPECT_EQ(card.validity, row.validity) << row.coupon;
        EXPECT_EQ(card.greyed, row.greyed) << row.coupon;
        EXPECT_EQ(card.textColour, row.greyed ? grey : text) << row.coupon;
        EXPECT_EQ(card.amountColour, row.greyed ? greyAmount : amount) << row.coupon;
    }
}

TEST(CouponCard, AmountPartsFollowEachOtherFrom55) {
    // The arguments are the widths of the sign and the amount. Each part starts where the one
    // before it ends: 55, then 55 + 20 = 75, then 75 + 90 = 165. With an empty amount the last two
    // fall together at 75.
    EXPECT_EQ(MyHongBao::AmountXs(20, 90), (std::vector<float>{55, 75, 165}));
    EXPECT_EQ(MyHongBao::AmountXs(20, 0), (std::vector<float>{55, 75, 75}));
    EXPECT_EQ(MyHongBao::Coupons("").size(), 1u) << "the empty reply is one card";
    EXPECT_EQ(MyHongBao::Coupons("a*b*c").size(), 3u);
}

TEST(CouponBody, SignedInKeysEncoded) {
    User::getInstance()->userid = "u 7";
    User::getInstance()->thisrand = "r+1/2";
    // A space is sent as "+", so a real plus must become %2B or the service would read it as a
    // space.
    EXPECT_EQ(MyHongBao::ListBody(), "type=10&userid=u+7&thisrand=r%2B1%2F2");
    *User::getInstance() = User();
}

class MyHongBaoTest : public orderstest::ScreenTest {
protected:
    void openWaiting(const std::string& kind = "2") {
        scene = MyHongBao::scene(kind);
        // The test keeps its own hold on the screen, so its state can still be read after it is
        // popped. The cast is checked before the push, and a scene of another kind never reaches
        // the stage.
        list = std::dynamic_pointer_cast<MyHongBao>(scene->children().front());
        ASSERT_NE(list, nullptr);
        push(scene);
    }
    void open(const std::string& reply) {
        // Set before the screen is opened, because opening it sends the request.
        stub.on("fennory.aspx", "10", {200, reply});
        openWaiting();
        ASSERT_TRUE(answered(list.get(), "LoadInfoCallBack"));
    }
    std::vector<eng::Node*> cards() const {
        std::vector<eng::Node*> out;
        // There is no list until a reply has been read, and none at all after a network failure;
        // both give an empty result.
        if (!list->list()) return out;
        for (const auto& c : list->list()->container()->children()) out.push_back(c.get());
        return out;
    }
    std::string text(eng::Node* card, int tag) const { return eng::labelText(card->childByTag(tag).get()); }
    eng::Color3 colour(eng::Node* card, int tag) const {
        // The tag must belong to a label, as the cast isn't checked here.
        return dynamic_cast<eng::Label*>(card->childByTag(tag).get())->color();
    }

    std::shared_ptr<eng::Scene> scene;
    std::shared_ptr<MyHongBao> list;
};

TEST_F(MyHongBaoTest, CardsFromTheTopInReplyOrderWithGreyedOnes) {
    open("1|a|20|1|x|y|100|d1|d2*2|b|20.5|0|x|y|12.5|d3|d4*3|c|5");
    const auto sent = posts();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].script(), "fennory.aspx");
    EXPECT_EQ(sent[0].body, "type=10&userid=u+7&thisrand=r%2B1%2F2") << "the kind is not sent";
    EXPECT_EQ(list->kind(), "2");

    ASSERT_NE(list->list(), nullptr);
    EXPECT_EQ(list->list()->viewSize(), eng::Size(750, 1334 - 116));
    // Three cards of 214 make 642. The first coupon sits highest, at 2 * 214 = 428, and the last
    // at 0.
    EXPECT_EQ(list->list()->container()->contentSize(), eng::Size(750, 642));
    const auto c = cards();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0]->position().y, 428);
    EXPECT_EQ(c[1]->position().y, 214);
    EXPECT_EQ(c[2]->position().y, 0);

    EXPECT_EQ(text(c[0], MyHongBao::kAmountTag), "20");
    EXPECT_EQ(text(c[0], MyHongBao::kMinimumTag), "·满100元可用");
    EXPECT_EQ(text(c[0], MyHongBao::kValidityTag), "·d1至d2");
    EXPECT_EQ(colour(c[0], MyHongBao::kAmountTag), eng::Color3(255, 100, 78));
    EXPECT_EQ(text(c[1], MyHongBao::kAmountTag), "20.5");
    EXPECT_EQ(text(c[1], MyHongBao::kDecimalsTag), ".0");
    EXPECT_EQ(text(c[1], MyHongBao::kMinimumTag), "·满12元可用");
    for (int tag : {MyHongBao::kSignTag, MyHongBao::kAmountTag, MyHongBao::kDecimalsTag})
        EXPECT_EQ(colour(c[1], tag), eng::Color3(135, 134, 134)) << tag;
    for (int tag : {MyHongBao::kMinimumTag, MyHongBao::kValidityTag})
        EXPECT_EQ(colour(c[1], tag), eng::Color3(134, 134, 134)) << tag;
    EXPECT_EQ(text(c[2], MyHongBao::kValidityTag), "·至") << "a short coupon";

    // The sign, the amount and ".0" stand side by side from x 55.
    eng::Node* sign = c[0]->childByTag(MyHongBao::kSignTag).get();
    eng::Node* amount = c[0]->childByTag(MyHongBao::kAmountTag).get();
    eng::Node* decimals = c[0]->childByTag(MyHongBao::kDecimalsTag).get();
    EXPECT_EQ(sign->position(), eng::Vec2(55, 65));
    // The widths depend on the font, so the expected places are worked out from the nodes
    // themselves. The amount stands 10 lower than the sign and the decimals.
    EXPECT_EQ(amount->position(), eng::Vec2(55 + sign->contentSize().width, 55));
    EXPECT_EQ(decimals->position(), eng::Vec2(55 + sign->contentSize().width + amount->contentSize().width, 65));
}

TEST_F(MyHongBaoTest, BackOnlyPopsOnce) {
    open("");
    ASSERT_EQ(cards().size(), 1u) << "the empty reply is one card";
    // The second call comes before any frame has run, like a double tap. Only one pop may follow,
    // or the screen underneath would be closed too.
    list->menuCloseCallback(nullptr);
    list->menuCloseCallback(nullptr);
    h.frame();
    EXPECT_EQ(std::count(sceneChanges.begin(), sceneChanges.end(), "pop"), 1);
    // Closing posts no notification, so no other screen takes it for a chosen coupon.
    EXPECT_TRUE(posted.empty());
}

class MyHongBaoFailures : public MyHongBaoTest, public ::testing::WithParamInterface<stub::Failure> {};

TEST_P(MyHongBaoFailures, ListRequest) {
    const stub::Failure f = GetParam();
    stub::useShortServiceTimeout();
    stub::arrange(stub, f, "fennory.aspx", "10", {"1|a|20|1|x|y|100|d1|d2", "1|a"});
    openWaiting();
    // The screen is closed and both holds on it are dropped while the reply is still out. The wait
    // then runs 0.3 seconds past the reply's time, and its arrival must neither reach the dead
    // screen nor show a message.
    if (f == stub::Failure::LateReply) {
        list->menuCloseCallback(nullptr);
        h.frame();
        scene.reset();
        list.reset();
        idle(static_cast<float>(stub::kLateReplySeconds + 0.3));
        EXPECT_TRUE(h.messages().empty());
        return;
    }
    // Ends when the callback has run or a message has appeared, whichever the failure brings.
    h.runUntil([&] {
        return !eng::NotificationCenter::instance().observes(list.get(), "LoadInfoCallBack") || !h.messages().empty();
    });
    h.frame();
    if (stub::isNetworkFailure(f)) {
        EXPECT_EQ(messageTexts(), std::vector<std::string>{"您当前网络环境不给力哦"});
        EXPECT_EQ(list->list(), nullptr) << "only the background and the top bar";
        EXPECT_EQ(list->children().size(), 2u);
        return;
    }
    EXPECT_TRUE(h.messages().empty());
    // Any reply that arrives gives at least one card, even an empty or garbled one, since cutting
    // a text always leaves one piece.
    ASSERT_FALSE(cards().empty());
    if (f == stub::Failure::Short) {
        EXPECT_EQ(text(cards()[0], MyHongBao::kMinimumTag), "·满0元可用");
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, MyHongBaoFailures,
                         stub::failureRows({stub::Failure::ServiceDown, stub::Failure::Http500,
                                            stub::Failure::TimedOut, stub::Failure::Empty, stub::Failure::Short,
                                            stub::Failure::Garbage, stub::Failure::LateReply}),
                         stub::failureName);

}  // namespace
