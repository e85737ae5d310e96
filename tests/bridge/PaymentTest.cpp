// Paying at the checkout through a real Java VM: the call string the Java
// side receives, and what the checkout does with the answers the test peer
// sends from a Java thread of its own (success, cancel, failure, none, a
// second answer, an answer after the checkout closed).
#include <gtest/gtest.h>
#include <jni.h>

#include <memory>
#include <string>
#include <vector>

#include "../app/ServiceUrl.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/platform/Jni.h"
#include "engine/stage/Stage.h"
#include "engine/testing/Harness.h"
#include "orders/JiesuanCenter.h"
#include "shell/MyNativeHelper.h"
#include "shell/User.h"
#include "tests/support/ServiceStub.h"
#include "tests/support/TestJvm.h"
#include "tests/support/TestPeer.h"

namespace {

// The orders o7,o8 near the end come back in the pay call's parameter, so a change here also
// changes the strings expected in the first test.
const char* const kHandOver = "鱼├0┤├0┤12.5├0┤1├0┤-├0┤A├2┤0|0|0|0|0|0|o7,o8|12.5|A|店├2┤今天|12:00";

using testpeer::callCount;
using testpeer::lastCall;
using testpeer::startJvm;

// Sets how the peer will answer the pay calls that follow: the status, the number of answers and
// the delay before them. It has to be called before pay(), which makes the call.
void answerPayments(int status, int times, long long delayMs) {
    testjvm::JString text("answer");
    testpeer::invoke("answerPaymentsWith", "(IILjava/lang/String;IJ)V", jint(status), jint(7), text.ref, jint(times),
                     jlong(delayMs));
}

// The opener's side: keeps the "AfterJiesuan" payloads.
class Opener : public eng::Layer {
public:
    std::vector<std::string> results;
};

class PaymentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(startJvm());
        testpeer::install();
        // The app's requests go to the local stub from here on; TearDown puts the address back so
        // that later tests are not affected.
        useServiceUrl(stub.baseUrl());
        *User::getInstance() = User();
        User::getInstance()->userid = "42";
        stub.on("APP_ZEL.aspx", "12", {200, "100"});
        stub.on("APP_ZEL.aspx", "18", {200, "12.5"});
        opener = std::make_shared<Opener>();
        Opener* raw = opener.get();
        // Each notice adds an entry, so a checkout that reported its result twice would show up as
        // two results.
        eng::NotificationCenter::instance().observe(
            raw, "AfterJiesuan", [raw](const eng::ObjectPtr& v) { raw->results.push_back(eng::textOf(v)); });
        // The opener's scene lies at the bottom of the stack. With the checkout open there are two
        // scenes, and one again after it closes.
        auto base = eng::Scene::create();
        base->addChild(opener);
        eng::Stage::instance().runScene(base);
    }
    void TearDown() override {
        testpeer::clear();
        stub.stop();
        resetServiceUrl();
        *User::getInstance() = User();
    }
    // Opens the checkout, picks the pay option and settles; waits for the pay call.
    JiesuanCenter* pay(int payType) {
        eng::Stage::instance().pushScene(JiesuanCenter::scene(kHandOver));
        h.frame();
        // The checkout is the first child of the scene just pushed. If it is not, the test fails
        // and gets a null pointer.
        auto* c = dynamic_cast<JiesuanCenter*>(h.scene()->children().front().get());
        EXPECT_NE(c, nullptr);
        if (!c) return nullptr;
        // Only type 2 taps an option; any other value settles with the one already chosen, which
        // the first test shows to be AliPay.
        if (payType == 2) c->ChangeChargeType(c->childByTag(JiesuanCenter::kOptionsTag)
                                                  ->childByTag(JiesuanCenter::kOptionsMenuTag)
                                                  ->childByTag(JiesuanCenter::kWechatTag)
                                                  .get());
        c->ClickJiesuan(nullptr);
        // Frames have to run before the pay call goes out. The wait looks for any recorded call,
        // so the peer must be cleared before a second pay() or it would end at once.
        EXPECT_TRUE(h.runUntil([] { return callCount() >= 1; }));
        return c;
    }
    size_t scenes() const { return eng::Stage::instance().sceneCount(); }

    eng::testkit::Harness h;
    stub::ServiceStub stub;
    std::shared_ptr<Opener> opener;
};

TEST_F(PaymentTest, TheCallStringCarriesAmountOrdersAndUser) {
    pay(1);
    EXPECT_EQ(lastCall(), "{function:\"AliPay\",param:\"12.5@o7,o8@42@1\"}");
    testpeer::clear();
    eng::Stage::instance().popScene();
    h.frame();
    pay(2);
    // The same 12.5 goes out in hundredths here, as 1250, while AliPay gets it as written. The
    // orders, the user and the last field are the same.
    EXPECT_EQ(lastCall(), "{function:\"WechatPay\",param:\"1250@o7,o8@42@1\"}");
}

TEST_F(PaymentTest, EachAnswerClosesTheCheckoutOnceWithItsResult) {
    struct Row {
        int status;
        const char* payload;
        const char* message;
    };
    // Only status 200 counts as paid and gives the opener "1"; both 6001 and -1 give "0" and the
    // failure text.
    for (const Row& r : {Row{200, "1", "支付成功！"}, Row{6001, "0", "支付失败！"}, Row{-1, "0", "支付失败！"}}) {
        // The rows share one fixture, so the messages, results and recorded calls of the row
        // before are cleared first.
        h.clearRecords();
        opener->results.clear();
        testpeer::clear();
        answerPayments(r.status, 2, 0);  // a second answer follows the first
        pay(1);
        ASSERT_TRUE(h.runUntil([&] { return scenes() == 1; })) << r.status;
        // Leaves time for the second answer to do harm: another result, another message or the
        // opener's own scene popped.
        h.advance(0.2f);
        EXPECT_EQ(opener->results, std::vector<std::string>{r.payload}) << r.status;
        ASSERT_EQ(h.messages().size(), 1u) << r.status;
        EXPECT_EQ(h.messages()[0].text, r.message);
        EXPECT_EQ(h.messages()[0].title, "支付状态");
        EXPECT_EQ(scenes(), 1u) << "popped once, the opener stays";
    }
}

TEST_F(PaymentTest, NoAnswerLeavesTheCheckoutWaiting) {
    pay(1);
    h.runUntil([] { return false; }, 0.3f);
    // The checkout is still on top of the opener, with no result and no message, since nothing but
    // an answer or the user closes it.
    EXPECT_EQ(scenes(), 2u);
    EXPECT_TRUE(opener->results.empty());
    EXPECT_TRUE(h.messages().empty());
}

TEST_F(PaymentTest, AnAnswerAfterTheCheckoutClosedIsDropped) {
    // The answer comes 300 ms after the pay call, which leaves time to close the checkout first.
    answerPayments(200, 1, 300);
    JiesuanCenter* c = pay(1);
    c->menuCloseCallback(nullptr);
    h.frame();
    // Closing by hand reports "0" once, as a failed payment does.
    EXPECT_EQ(opener->results, std::vector<std::string>{"0"});
    // These 0.8 seconds outlast the delay of 300 ms, so the late success arrives within them and
    // must not add a "1" to the results.
    h.runUntil([] { return false; }, 0.8f);
    EXPECT_EQ(opener->results, std::vector<std::string>{"0"});
    EXPECT_TRUE(h.messages().empty());
    EXPECT_FALSE(MyNativeHelper::getMyNativeHelper()->m_payCallBack) << "the slot was cleared";
}

}  // namespace
