// The password recovery screen against a loopback service: its boxes and
// checks, the SMS-code and reset requests, the replies, the countdown and
// failures. A reset never signs in.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AccountScreens.h"
#include "account/getPassword.h"
#include "shell/HttpConnect.h"
#include "engine/scene/Label.h"
#include "tests/support/FailureCases.h"

namespace {

using accounttest::AccountTest;

// Opens the login screen and pushes the recovery screen over it, so a test can tell from the
// screen on top whether a reset closed the upper one. Tests fill the boxes, tap the code or the
// reset button, and then read the requests recorded by the stub service and the messages recorded
// by the harness. Posts of type 3 ask for the SMS code and posts of type 4 carry the reset. A
// reply has to be arranged on the stub before the tap that needs it, and several tests clear the
// records after typing so that only the step under test counts.
const char* const kPhone = "13800138000";

class GetPasswordTest : public AccountTest {
public:
    void SetUp() override {
        AccountTest::SetUp();
        login = openLogin();
        recovery = push<getPassword>(getPassword::scene());
        ASSERT_NE(recovery, nullptr);
    }
    // Fills both password boxes alike. The password goes in before its repeat, because ending the
    // repeat box compares it with the stored password.
    void typeAll(const std::string& password = "secret99") {
        enter(recovery->box(getPassword::kPhoneBox), kPhone);
        enter(recovery->box(getPassword::kCodeBox), "123456");
        enter(recovery->box(getPassword::kPasswordBox), password);
        enter(recovery->box(getPassword::kRepeatBox), password);
    }
    std::string caption() const { return eng::labelText(recovery->codeButton()->childByTag(11).get()); }
    size_t posts(const std::string& type) const { return stub.posts(type).size(); }

    std::shared_ptr<Login> login;
    // An owning pointer: the screen cannot die while the fixture holds this, so the late-reply
    // test resets it.
    std::shared_ptr<getPassword> recovery;
};

TEST_F(GetPasswordTest, TheScreenAsItOpens) {
    const int H = 1334;
    eng::Node* page = recovery->childByTag(getPassword::kPageTag).get();
    EXPECT_EQ(eng::labelText(h.find(page, {11, 1, 1})), "找回密码");
    const std::pair<int, const char*> boxes[] = {{getPassword::kPhoneBox, "请输入手机号  "},
                                                 {getPassword::kCodeBox, "请输入收到的验证码     "},
                                                 {getPassword::kPasswordBox, "请输入新密码           "},
                                                 {getPassword::kRepeatBox, "请再次输入新密码        "}};
    // Distances from the top of the screen, while y grows upwards from the bottom: the first row
    // sits at 1334 - 216 = 1118.
    const int tops[] = {216, 298, 380, 462};
    for (int i = 0; i < 4; ++i) {
        eng::EditBox* box = recovery->box(boxes[i].first);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->placeholder(), boxes[i].second);
        EXPECT_EQ(box->parent()->position(), eng::Vec2(0, H - tops[i]));
        EXPECT_EQ(box->text(), "") << "nothing is prefilled";
    }
    EXPECT_EQ(recovery->box(getPassword::kPasswordBox)->inputFlag(), eng::InputFlag::Password);
    EXPECT_EQ(recovery->box(getPassword::kRepeatBox)->inputFlag(), eng::InputFlag::Password);
    EXPECT_EQ(recovery->resetButton()->position(), eng::Vec2(375, H - 482));
    EXPECT_EQ(eng::labelText(recovery->resetButton()->childByTag(11).get()), "修改密码");
    EXPECT_EQ(caption(), "获取验证码");
}

struct CheckRow {
    const char* name;
    int box;
    const char* typed;
    const char* message;  // nullptr: passes
    // Expected in the emptied box after a failure; it can differ from the text the screen opens
    // with, as for the phone box.
    std::string placeholder;
};

class GetPasswordChecks : public GetPasswordTest, public ::testing::WithParamInterface<CheckRow> {};

TEST_P(GetPasswordChecks, AFailureEmptiesBoxAndMember) {
    const CheckRow& row = GetParam();
    // Gives the repeat row a password to differ from: secret98 against secret99.
    enter(recovery->box(getPassword::kPasswordBox), "secret99");
    h.clearRecords();
    eng::EditBox* box = recovery->box(row.box);
    box->setText(row.typed);
    recovery->editingEnded(box);
    const std::string member = row.box == getPassword::kPhoneBox    ? recovery->phone()
                               : row.box == getPassword::kCodeBox   ? recovery->code()
                               : row.box == getPassword::kRepeatBox ? recovery->repeatPassword()
                                                                    : recovery->password();
    if (!row.message) {
        EXPECT_TRUE(h.messages().empty());
        EXPECT_EQ(member, row.typed);
        return;
    }
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].text, row.message);
    EXPECT_EQ(h.messages()[0].title, "");
    EXPECT_EQ(box->text(), "");
    EXPECT_EQ(member, "");
    EXPECT_EQ(box->placeholder(), row.placeholder);
}

// Password length is counted in bytes: 密码 is two characters of three bytes each in UTF-8, so it
// just reaches the minimum of 6.
INSTANTIATE_TEST_SUITE_P(
    Rows, GetPasswordChecks,
    ::testing::Values(CheckRow{"ShortPhone", 81, "123", "请输入正确的手机号", "请输入11位手机号  "},
                      CheckRow{"EmptyNewPasswordFails", 83, "", "密码长度至少6位", "请输入密码           "},
                      CheckRow{"SixBytePassword", 83, "密码", nullptr, ""},
                      CheckRow{"FiveDigitCode", 82, "12345", "请输入正确的验证码", "请输入收到的验证码     "},
                      CheckRow{"RepeatMismatch", 84, "secret98", "两次输入的密码不一致", "请再次输入密码     "}),
    [](const ::testing::TestParamInfo<CheckRow>& i) { return std::string(i.param.name); });

TEST_F(GetPasswordTest, TheTwoRequestsAsSent) {
    stub.on("fennory.aspx", "3", {200, "1"});
    stub.on("fennory.aspx", "4", {200, "-3"});
    // Holds characters that would break a form body: & is sent as %26, = as %3D and the space as
    // +.
    typeAll("a&b=c d");
    tapNode(recovery->codeButton());
    // Waiting for the first reply fixes the order of the two recorded requests, which are compared
    // by index below.
    ASSERT_TRUE(waitForReply(recovery.get(), "sendYanZhengMa1"));
    tapNode(recovery->resetButton());
    ASSERT_TRUE(waitForMessages(1));
    const auto sent = stub.requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].script(), "fennory.aspx");
    EXPECT_EQ(sent[0].body, "type=3&phone=13800138000");
    EXPECT_EQ(sent[1].script(), "fennory.aspx");
    EXPECT_EQ(sent[1].body, "type=4&username=13800138000&pwd=a%26b%3Dc+d&repwd=a%26b%3Dc+d&yanzhengma=123456");
    EXPECT_EQ(lastMessage(), "密码长度应6-20位");
}

TEST_F(GetPasswordTest, ASubmitChecksEveryBoxFirst) {
    enter(recovery->box(getPassword::kPhoneBox), kPhone);
    enter(recovery->box(getPassword::kCodeBox), "123456");
    h.clearRecords();
    tapNode(recovery->resetButton());  // no new password yet
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].text, "密码长度至少6位");
    recovery->box(getPassword::kPhoneBox)->setText("");
    // The change is reported by hand after setText, so that the phone number the screen stores
    // goes empty along with the box.
    recovery->textChanged(recovery->box(getPassword::kPhoneBox), "");
    tapNode(recovery->codeButton());
    EXPECT_EQ(lastMessage(), "请输入正确的手机号");
    EXPECT_TRUE(recovery->codeButton()->isEnabled()) << "no countdown without a request";
    // The condition is never met, so this just runs for 0.2 seconds and gives a request sent by
    // mistake time to arrive.
    h.runUntil([] { return false; }, 0.2f);
    EXPECT_EQ(stub.requestCount(), 0u);
}

// A row with network set leaves message null, because the test then expects the shared failure
// text under the title 提示.
struct ResetRow {
    const char* reply;
    const char* message;
    bool network;
    bool closes;
};

class GetPasswordReplies : public GetPasswordTest, public ::testing::WithParamInterface<ResetRow> {};

TEST_P(GetPasswordReplies, EachResetReply) {
    const ResetRow& row = GetParam();
    stub.on("fennory.aspx", "4", {200, row.reply});
    typeAll();
    h.clearRecords();
    tapNode(recovery->resetButton());
    ASSERT_TRUE(waitForReply(recovery.get(), "LoginCallBack3"));
    h.advance(0.1f);
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].text, row.network ? HttpConnect::kFailureText : row.message);
    EXPECT_EQ(h.messages()[0].title, row.network ? "提示" : "");
    // Exactly one of the two screens is on top: the login screen after a success, otherwise still
    // the recovery screen.
    EXPECT_EQ(onTop(login), row.closes);
    EXPECT_EQ(onTop(recovery), !row.closes);
    EXPECT_FALSE(islogined) << "a reset never signs in";
    EXPECT_EQ(opener->results, 0);
    if (!row.closes) {
        EXPECT_TRUE(recovery->resetButton()->isEnabled());
        EXPECT_EQ(recovery->phone(), kPhone);
    }
}

// White space around the number is ignored, so a 1 with a leading space and a line end still
// counts as 1. An empty reply or an HTML page is no known answer and is reported like a network
// failure.
INSTANTIATE_TEST_SUITE_P(Rows, GetPasswordReplies,
                         ::testing::Values(ResetRow{"-1", "手机号长度应为11位", false, false},
                                           ResetRow{"-2", "该手机号名已存在", false, false},
                                           ResetRow{"-3", "密码长度应6-20位", false, false},
                                           ResetRow{"-4", "两次密码输入不同", false, false},
                                           ResetRow{"-5\r\n", "手机号格式不正确", false, false},
                                           ResetRow{"-6", "验证码不正确", false, false},
                                           ResetRow{"1", "修改成功", false, true},
                                           ResetRow{" 1\r\n", "修改成功", false, true},
                                           ResetRow{"", nullptr, true, false},
                                           ResetRow{"<html>error</html>", nullptr, true, false}));

// Counting starts at 60: tick 1 shows 59, tick 60 shows 0, and tick 61 enables the button and sets
// the count back to 60.
TEST_F(GetPasswordTest, TheCountdownRunsSixtyOneTicksWhateverTheReply) {
    stub.on("fennory.aspx", "3", {200, "0\r\n"});
    enter(recovery->box(getPassword::kPhoneBox), kPhone);
    tapNode(recovery->codeButton());
    // The second tap meets a disabled button, so the service sees one request, as the last check
    // confirms.
    tapNode(recovery->codeButton());
    ASSERT_TRUE(waitForMessages(1));
    EXPECT_EQ(lastMessage(), "验证码发送失败，请重试");
    EXPECT_FALSE(recovery->codeButton()->isEnabled()) << "waits for the countdown";
    h.advance(1, 0.5f);
    EXPECT_EQ(caption(), "59秒后重发");
    h.advance(59, 0.5f);
    EXPECT_EQ(caption(), "0秒后重发");
    h.advance(1, 0.5f);
    EXPECT_EQ(caption(), "发送验证码");
    EXPECT_TRUE(recovery->codeButton()->isEnabled());
    EXPECT_EQ(recovery->countdown(), 60);
    EXPECT_EQ(posts("3"), 1u);
}

class GetPasswordFailures : public GetPasswordTest, public ::testing::WithParamInterface<stub::Failure> {};

TEST_P(GetPasswordFailures, AResetThatFailsLeavesTheScreenUsable) {
    const stub::Failure f = GetParam();
    stub::useShortServiceTimeout();
    stub::arrange(stub, f, "fennory.aspx", "4", {"1", "-"});
    typeAll();
    tapNode(recovery->resetButton());
    // Tapped again straight after the first tap; a single post is expected all the same.
    if (f == stub::Failure::DoubleTap) tapNode(recovery->resetButton());
    if (f == stub::Failure::LateReply) {
        tapNode(backButtonOf(recovery->childByTag(getPassword::kPageTag).get()));
        std::weak_ptr<getPassword> gone = recovery;
        // Drops the fixture's own reference; otherwise the weak pointer could not expire.
        recovery.reset();
        h.advance(0.1f);
        EXPECT_TRUE(gone.expired());
        EXPECT_TRUE(onTop(login));
        // Runs on until after the delayed reply is due, with 0.4 seconds to spare.
        h.runUntil([] { return false; }, stub::kLateReplySeconds + 0.4f);
        EXPECT_TRUE(h.messages().empty()) << "a reply for a closed screen is dropped";
        EXPECT_TRUE(onTop(login));
        // The recovery pointer is null by now, so the common checks below must not run.
        return;
    }
    ASSERT_TRUE(waitForMessages(1));
    h.advance(0.2f);
    if (f == stub::Failure::DoubleTap) {
        EXPECT_EQ(posts("4"), 1u);
        EXPECT_EQ(lastMessage(), "修改成功");
        EXPECT_TRUE(onTop(login));
        return;
    }
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].text, HttpConnect::kFailureText);
    EXPECT_TRUE(onTop(recovery));
    EXPECT_TRUE(recovery->resetButton()->isEnabled());
    EXPECT_EQ(recovery->box(getPassword::kPhoneBox)->text(), kPhone);
    // The typed entries survive the failure, so the user can simply tap again.
    EXPECT_EQ(recovery->password(), "secret99");
}

INSTANTIATE_TEST_SUITE_P(Rows, GetPasswordFailures, stub::failureRows(), stub::failureName);

}  // namespace
