// The bridge's own parts that need no Java VM: the call string, the name
// table, what is reported, the answer without a Java side, and who owns a
// slot. The way through a real VM is tested in tests/bridge/.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/MyNativeHelper.h"
#include "engine/platform/Jni.h"
#include "engine/platform/NativeCalls.h"
#include "engine/testing/Harness.h"

namespace {

// Tests the native bridge in a process without a Java VM, so nothing is really called on the
// platform side. The call string and the name table are checked directly. Calls by index are
// followed through an observer that records what the bridge reports about them. The last tests
// bind callbacks to slots and destroy the owners, to show when a slot is emptied, kept or passed
// over. The bridge is a single shared object, so each slot test has to leave its slot empty for
// the next one.
TEST(MyNativeHelperCallString, EscapesOnlyBackslashAndQuote) {
    struct Row {
        const char* name;
        const char* param;
        const char* expected;
    };
    // The two characters \" become four, because the backslash and the quote are each escaped. The
    // name is treated like the parameter. Braces, colons, single quotes and line breaks pass
    // through unchanged.
    const Row rows[] = {
        {"InitParams", "null", R"({function:"InitParams",param:"null"})"},
        {"SearchAPlace", "青岛@鲜 菜", R"({function:"SearchAPlace",param:"青岛@鲜 菜"})"},
        {"CallTel", R"(a"b\c)", R"({function:"CallTel",param:"a\"b\\c"})"},
        {"CallTel", R"(\")", R"({function:"CallTel",param:"\\\""})"},
        {R"(x"y)", "", R"({function:"x\"y",param:""})"},
        {"OneKeyShare", "{}:,'\n", "{function:\"OneKeyShare\",param:\"{}:,'\n\"}"},
    };
    for (const Row& r : rows) EXPECT_EQ(MyNativeHelper::CreatFunctionStyle(r.name, r.param), r.expected) << r.param;
}

TEST(MyNativeHelperNames, TheTableByIndex) {
    // Callers pick a function by its index, so the order is part of the contract: a name moved
    // here would send calls to another function. The table has 14 names, 0 to 13, and
    // kFunctionCount must not exceed them, or the loop would read past the array.
    const char* const expected[] = {"CallTel",        "InitParams", "TakePhoto",      "Update",
                                    "GetSDKType",     "getVersionCode", "GetChannel", "getDeviceNames",
                                    "GetMyLocation",  "AliPay",     "WechatPay",      "ThirdPlatLogin",
                                    "OneKeyShare",    "SearchAPlace"};
    MyNativeHelper* bridge = MyNativeHelper::getMyNativeHelper();
    ASSERT_EQ(bridge, MyNativeHelper::getMyNativeHelper());
    for (int i = 0; i < MyNativeHelper::kFunctionCount; ++i) EXPECT_EQ(bridge->m_functionNames[i], expected[i]) << i;
}

class MyNativeHelperCalls : public ::testing::Test {
protected:
    void SetUp() override {
        // With a VM present the answers expected below would not hold, so a failure here stops the
        // test before its body runs.
        ASSERT_EQ(eng::jni::javaVM(), nullptr) << "these tests run without a Java VM";
        eng::nativecalls::setObserver([this](const std::string& c) { reported.push_back(c); });
    }
    // The observer holds a pointer to this fixture and would outlive it if it stayed set.
    void TearDown() override { eng::nativecalls::setObserver(nullptr); }
    eng::testkit::Harness h;
    std::vector<std::string> reported;
};

TEST_F(MyNativeHelperCalls, ReportsEachCallButNoPaymentOrLoginParameter) {
    MyNativeHelper* bridge = MyNativeHelper::getMyNativeHelper();
    bridge->RunNativeFunctionWithOutReturn(MyNativeHelper::kInitParams, "null");
    bridge->RunNativeFunctionWithOutReturn(MyNativeHelper::kSearchAPlace, "青岛@广场");
    // Payment and login calls are reported by name alone, so order and user details stay out of
    // the records, while the search above keeps its parameter.
    bridge->RunNativeFunctionWithOutReturn(MyNativeHelper::kAliPay, "12.50@88@user-4711@1");
    bridge->RunNativeFunctionWithOutReturn(MyNativeHelper::kWechatPay, "1250@88@user-4711@1");
    bridge->RunNativeFunctionWithOutReturn(MyNativeHelper::kThirdPlatLogin, "998");
    // One below and one above the table's range of 0 to 13. Neither is reported, which leaves five
    // entries for seven calls.
    bridge->RunNativeFunctionWithOutReturn(-1, "x");
    bridge->RunNativeFunctionWithOutReturn(14, "x");
    EXPECT_EQ(reported, (std::vector<std::string>{"InitParams null", "SearchAPlace 青岛@广场", "AliPay", "WechatPay",
                                                  "ThirdPlatLogin"}));
}

TEST_F(MyNativeHelperCalls, WithoutAJavaSideTheAnswerIsMinusOne) {
    MyNativeHelper* bridge = MyNativeHelper::getMyNativeHelper();
    // The answer is the text "-1", the same for a known function and for an index outside the
    // table. The difference shows in the reports, where only the known one appears.
    EXPECT_EQ(bridge->RunNativeFunctionWithReturn(MyNativeHelper::kGetChannel, "null"), "-1");
    EXPECT_EQ(bridge->RunNativeFunctionWithReturn(-1, "null"), "-1");
    EXPECT_EQ(bridge->RunNativeFunctionWithReturn(14, "null"), "-1");
    EXPECT_EQ(reported, std::vector<std::string>{"GetChannel null"});
    EXPECT_FALSE(MyNativeHelper::registerNatives(nullptr));
}

// A screen that binds the payment slot and clears it when destroyed.
class PayScreen : public eng::Layer {
public:
    static std::shared_ptr<PayScreen> create() { return std::make_shared<PayScreen>(); }
    ~PayScreen() override {
        MyNativeHelper* b = MyNativeHelper::getMyNativeHelper();
        // The screen names itself as owner, so this empties the slot only if no other screen has
        // bound it since.
        b->unbind(b->m_payCallBack, this);
    }
    void bindPay() {
        MyNativeHelper* b = MyNativeHelper::getMyNativeHelper();
        b->bind(b->m_payCallBack, this, &PayScreen::PayCallBack);
    }
    void PayCallBack(int status, int code, std::string text) {
        calls.push_back(std::to_string(status) + "/" + std::to_string(code) + "/" + text);
    }
    std::vector<std::string> calls;
};

TEST(MyNativeHelperSlots, AScreenClearsOnlyTheSlotItStillOwns) {
    MyNativeHelper* b = MyNativeHelper::getMyNativeHelper();
    auto first = PayScreen::create();
    auto second = PayScreen::create();
    first->bindPay();
    EXPECT_TRUE(MyNativeHelper::boundBy(b->m_payCallBack, first.get()));
    second->bindPay();  // replaces the first binding
    // The first screen's destructor asks to clear the slot, but the second owns it by now. The
    // slot must stay filled, and the call below reaches the second screen.
    first.reset();
    ASSERT_TRUE(b->m_payCallBack);
    b->m_payCallBack(200, 1, "支付成功");
    EXPECT_EQ(second->calls, std::vector<std::string>{"200/1/支付成功"});

    // Now the owner itself goes, and its destructor empties the slot.
    second.reset();
    EXPECT_FALSE(b->m_payCallBack);
}

TEST(MyNativeHelperSlots, ACallForAnOwnerThatIsGoneIsDropped) {
    MyNativeHelper* b = MyNativeHelper::getMyNativeHelper();
    int called = 0;
    {
        auto owner = eng::Node::create();
        // The callback is tied to the node's lifetime. It takes only a reference to the counter,
        // so it could run after the node is gone if the bridge didn't check.
        b->bind(b->m_shareCallBack, owner.get(), [&called](int) { ++called; });
        b->m_shareCallBack(1);
        EXPECT_EQ(called, 1);
    }  // never unbound by its owner
    // The slot still looks filled after its owner has died, so a filled slot alone doesn't mean
    // that a call will arrive. The count staying at 1 shows the call was dropped.
    ASSERT_TRUE(b->m_shareCallBack);
    b->m_shareCallBack(1);
    EXPECT_EQ(called, 1);
    // A slot assigned by hand is nobody's: no owner clears it.
    b->m_shareCallBack = [](int) {};
    auto other = eng::Node::create();
    // An owner that never bound the slot has no claim on it, so the function assigned by hand
    // stays until it is set to null.
    b->unbind(b->m_shareCallBack, other.get());
    EXPECT_TRUE(b->m_shareCallBack);
    b->m_shareCallBack = nullptr;
}

}  // namespace
