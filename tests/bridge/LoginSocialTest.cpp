// Social login through the real bridge: the login screen's call strings as
// the Java test peer receives them, the platform's answer sent from a Java
// thread into the screen, and the request that answer makes.
#include <gtest/gtest.h>

#include "tests/support/TestJvm.h"
#include <jni.h>

#include <memory>
#include <string>

#include "tests/app/AccountScreens.h"
#include "shell/MyNativeHelper.h"
#include "engine/platform/Jni.h"
#include "tests/support/TestPeer.h"

namespace {

using accounttest::AccountTest;
using accounttest::loginReply;

using testpeer::startJvm;

// The platform's answer, from a Java thread of the peer's own.
bool answer(const char* id, const char* token, const char* expiry, const char* nickname, int platform) {
    // The fifth string is fixed at "extra"; the request body checked below has no field that
    // carries it.
    return testpeer::fireLogin(id, token, expiry, nickname, "extra", platform);
}

class LoginSocialTest : public AccountTest {
public:
    void SetUp() override {
        // The VM comes up first, then the peer, and the login screen opens last. A fatal failure
        // here returns from SetUp, and gtest then skips the test body, so no test runs with an
        // empty login.
        ASSERT_TRUE(startJvm());
        testpeer::install();
        AccountTest::SetUp();
        login = openLogin();
    }
    void TearDown() override {
        // The helper is one shared object that outlives the test, so the slot is emptied before
        // the base fixture takes the screens down.
        MyNativeHelper::getMyNativeHelper()->m_thirdPlatLoginCallBack = nullptr;
        AccountTest::TearDown();
    }
    eng::Node* socialButton(int tag) const {
        // Mode 1 looks in the login page, any other mode in the registration page. Both hold the
        // social menu under the same tag, so this works before and after a page switch.
        return h.find(login->childByTag(login->mode() == 1 ? Login::kLoginPageTag : Login::kRegisterPageTag).get(),
                      {Login::kSocialMenuTag, tag});
    }
    size_t socialRequests() const { return stub.posts("11").size(); }
    std::shared_ptr<Login> login;
};

TEST_F(LoginSocialTest, EachButtonAsksItsPlatform) {
    tapNode(socialButton(Login::kQQTag));
    tapNode(socialButton(Login::kWechatTag));
    tapNode(socialButton(Login::kWeiboTag));
    // No answer has come yet, so no login request is out and each tap still reaches Java.
    ASSERT_EQ(testpeer::callCount(), 3);
    EXPECT_EQ(testpeer::call(0), R"({function:"ThirdPlatLogin",param:"998"})");
    EXPECT_EQ(testpeer::call(1), R"({function:"ThirdPlatLogin",param:"997"})");
    EXPECT_EQ(testpeer::call(2), R"({function:"ThirdPlatLogin",param:"1"})");
    EXPECT_TRUE(h.logged("QQ登录开始"));
    EXPECT_TRUE(h.logged("微信登录开始"));
    EXPECT_TRUE(h.logged("微博登录开始"));
}

TEST_F(LoginSocialTest, TheAnswerSignsInWithTheTokenAndKeepsTheStoredName) {
    eng::Store::instance().setString(Login::kNameKey, "13911112222");
    // The reply ends in a line break and must still be read as a success.
    stub.on("fennory.aspx", "11", {200, loginReply() + "\r\n"});
    tapNode(socialButton(Login::kWeiboTag));
    ASSERT_TRUE(answer("wb-uid-42", "TOKEN-9d8c7b6a", "7776000", "a&b=c d", 1));
    // The answer only has its effect while the harness runs frames, so the test waits for the
    // opener's result before it looks at the request.
    ASSERT_TRUE(h.runUntil([&] { return opener->results > 0; }));
    h.advance(0.1f);

    ASSERT_EQ(socialRequests(), 1u);
    const auto sent = stub.requests().back();
    EXPECT_EQ(sent.script(), "fennory.aspx");
    // The nickname is form-encoded so that it cannot split the body: in "a&b=c d" the & becomes
    // %26, the = becomes %3D and the space becomes +.
    EXPECT_EQ(sent.body,
              "type=11&otherUID=wb-uid-42&otherPlatForm=1&nickname=a%26b%3Dc+d&otherToken=TOKEN-9d8c7b6a"
              "&otherExpiry=7776000");
    EXPECT_EQ(h.messages().back().text, "登录成功");
    EXPECT_TRUE(islogined);
    EXPECT_TRUE(openerOnTop());
    EXPECT_EQ(opener->results, 1);
    EXPECT_EQ(eng::Store::instance().getString(Login::kNameKey), "13911112222");
    EXPECT_TRUE(h.logged("回调给我啦！"));
    // The user id from the platform must not turn up in any log line.
    for (const auto& line : h.logLines()) EXPECT_EQ(line.find("wb-uid-42"), std::string::npos) << line;
}

TEST_F(LoginSocialTest, FromTheRegistrationPageAnErrorReplyKeepsTheScreen) {
    stub.on("fennory.aspx", "11", {200, "-1"});
    tapNode(login->pageSwitch(Login::kLoginPageTag));
    // The page has been switched, so the button is now found in the registration page.
    tapNode(socialButton(Login::kQQTag));
    ASSERT_TRUE(answer("qq-1", "t", "e", "n", 998));
    ASSERT_TRUE(waitForMessages(1));
    EXPECT_EQ(h.messages()[0].text, "该用户不存在");
    EXPECT_TRUE(onTop(login));
    EXPECT_TRUE(login->loginButton()->isEnabled());
}

TEST_F(LoginSocialTest, AnAnswerWhileALoginIsOutIsIgnored) {
    // The reply is held back for a moment, which leaves a span in which the login is still out.
    stub.on("fennory.aspx", "11", {200, "-2", 0.3});
    tapNode(socialButton(Login::kQQTag));
    ASSERT_TRUE(answer("qq-1", "t", "e", "n", 998));
    // Without this wait the next tap could come before the request is out, and would then be let
    // through.
    ASSERT_TRUE(h.runUntil([&] { return stub.requestCount() == 1; }));
    tapNode(socialButton(Login::kWechatTag));  // ignored: a login is out
    EXPECT_EQ(testpeer::callCount(), 1);
    // Java delivers this second answer as well, but the count below stays at one request.
    ASSERT_TRUE(answer("qq-1", "t", "e", "n", 998));
    ASSERT_TRUE(waitForMessages(1));
    h.advance(0.1f);
    EXPECT_EQ(socialRequests(), 1u);
    EXPECT_EQ(h.messages()[0].text, "用户名或密码错误");
}

TEST_F(LoginSocialTest, NothingIsSentForAnAnswerAfterTheScreenClosed) {
    tapNode(socialButton(Login::kQQTag));
    tapNode(backButtonOf(login->childByTag(Login::kLoginPageTag).get()));
    h.advance(0.1f);
    // Once the fixture's own pointer is reset, the weak one expires only if nothing else, such as
    // the bound slot, still holds the screen.
    std::weak_ptr<Login> gone = login;
    login.reset();
    EXPECT_TRUE(gone.expired());
    EXPECT_FALSE(MyNativeHelper::getMyNativeHelper()->m_thirdPlatLoginCallBack) << "the slot was cleared";
    ASSERT_TRUE(answer("qq-1", "t", "e", "n", 998));
    // The condition is never true, so this runs frames for the whole 0.3 and gives a stray request
    // time to show.
    h.runUntil([] { return false; }, 0.3f);
    EXPECT_EQ(stub.requestCount(), 0u);
    EXPECT_FALSE(islogined);
}

}  // namespace
