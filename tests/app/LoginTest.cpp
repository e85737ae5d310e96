// The login screen against a loopback service: its pages and boxes, the
// checks of what is typed, the requests it sends, how each reply ends, the
// signed-in state it leaves and the result its opener gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AccountScreens.h"
#include "account/AccountForm.h"
#include "account/LoginWin.h"
#include "account/getPassword.h"
#include "shell/HttpConnect.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "tests/support/FailureCases.h"

namespace {

using accounttest::AccountTest;
using accounttest::loginReply;

// Eleven digits, the length the phone check accepts; the ElevenDigits row below passes with this
// same number.
const char* const kPhone = "13800138000";

// Appends n spaces to a placeholder. The spaces take part in the comparison, so blanks("请输入密码",
// 11) and blanks("请输入密码", 12) are different expectations, and the count depends on how the screen
// got to its state.
std::string blanks(const char* text, int n) { return text + std::string(n, ' '); }

// Opens a fresh login screen above an opener for each test and offers the typing steps the tests
// share. The members are public because the lambdas in kRoads drive the fixture from outside
// through a LoginTest reference.
class LoginTest : public AccountTest {
public:
    // The base set-up has to run before the screen is opened. A failed ASSERT_NE here makes gtest
    // skip the test body, so the tests can use login without a null check.
    void SetUp() override {
        AccountTest::SetUp();
        login = openLogin();
        ASSERT_NE(login, nullptr);
    }
    // Gives a plain pointer that does not own the page; it stays valid while the login screen
    // keeps that child. It is null for a page that has not been built yet.
    eng::Node* page(int tag) const { return login->childByTag(tag).get(); }
    // The tappable item whose label shows `text`, on the running screen.
    eng::Node* itemShowing(const std::string& text) const {
        // A label counts when its text matches exactly and its direct parent is a menu item, so a
        // plain heading with the same words is passed over.
        auto found = h.collect(h.scene(), [&](eng::Node* n) {
            return eng::labelText(n) == text && dynamic_cast<eng::MenuItem*>(n->parent());
        });
        // The label was matched but the item is what a test taps, hence the step up to the parent.
        // With several matches the first one found wins.
        return found.empty() ? nullptr : found.front()->parent();
    }

    // Reads the label child with tag 11. A null button is not dereferenced here; a null label is
    // passed on instead.
    std::string caption(eng::Node* button) const {
        return eng::labelText(button ? button->childByTag(11).get() : nullptr);
    }
    // The phone and password of a password login, typed.
    void typePasswordLogin(const std::string& password = "secret88") {
        // Fills the boxes without submitting, so a test can still arrange replies or switch modes
        // before it taps the button.
        enter(login->box(Login::kPhoneBox), kPhone);
        enter(login->box(Login::kSecretBox), password);
    }
    // Taps the switch that belongs to the login page, so it works while that page is showing and
    // its switch is enabled. A running get-code request disables that switch.
    void toRegistration() { tapNode(login->pageSwitch(Login::kLoginPageTag)); }
    // Needs the registration page to exist, so toRegistration() comes first. The same password
    // goes into both boxes, which makes the repeat check pass.
    void typeRegistration(const std::string& password = "secret88") {
        enter(login->box(Login::kRegisterPhoneBox), kPhone);
        enter(login->box(Login::kRegisterCodeBox), "123456");
        enter(login->box(Login::kRegisterPasswordBox), password);
        enter(login->box(Login::kRegisterRepeatBox), password);
    }
    // Counts by the form's type value alone. Type 2 is used by both Default.aspx and fennory.aspx,
    // so a test that sends both cannot tell them apart with this count.
    size_t posts(const std::string& type) const { return stub.posts(type).size(); }

    // A shared reference that keeps the screen and its nodes alive after it has left the stage.
    // The late-reply case resets it on purpose to see whether anything else still holds the
    // screen.
    std::shared_ptr<Login> login;
};

// ---- The view -----------------------------------------------------------------------

TEST_F(LoginTest, TheLoginPageAsItOpens) {
    // Vertical positions are written as a distance from the top: H - 216 is 1118 for the phone row
    // and H - 297 is 1037 for the password row, 81 lower.
    const int H = 1334;
    auto* loginPage = page(Login::kLoginPageTag);
    ASSERT_NE(loginPage, nullptr);
    EXPECT_EQ(loginPage->zOrder(), 1);
    EXPECT_EQ(page(Login::kRegisterPageTag), nullptr) << "built on the first switch";
    EXPECT_EQ(eng::labelText(h.find(loginPage, {11, 1, 1})), "登录");
    EXPECT_EQ(eng::labelText(h.find(loginPage, {11, 1, 11, 11, 11})), "注册");

    auto* phoneFrame = loginPage->childByTag(Login::kPhoneFrameTag).get();
    ASSERT_NE(phoneFrame, nullptr);
    EXPECT_EQ(phoneFrame->position(), eng::Vec2(0, H - 216));
    EXPECT_EQ(h.find(loginPage, {Login::kSecretFrameTag})->position(), eng::Vec2(0, H - 297));
    eng::EditBox* phone = login->box(Login::kPhoneBox);
    eng::EditBox* secret = login->box(Login::kSecretBox);
    EXPECT_EQ(phone->placeholder(), blanks("请输入11位手机号", 1));
    EXPECT_EQ(phone->inputMode(), eng::InputMode::Numeric);
    EXPECT_EQ(secret->placeholder(), blanks("请输入密码", 20));
    EXPECT_EQ(secret->inputFlag(), eng::InputFlag::Password);
    // The phone box is 155 narrower than the password box; the get-code button is a child of the
    // same phone frame.
    EXPECT_EQ(phone->contentSize(), eng::Size(550, 42));
    EXPECT_EQ(secret->contentSize(), eng::Size(705, 42));

    EXPECT_FALSE(phoneFrame->childByTag(101)->visible()) << "the get-code button shows in code mode only";
    EXPECT_FALSE(login->agreementItem()->visible());
    EXPECT_EQ(caption(login->loginButton()), "登录");
    EXPECT_EQ(eng::labelText(login->quickSwitchItem()->childByTag(11).get()), "手机号快速登录");
    auto* social = loginPage->childByTag(Login::kSocialMenuTag).get();
    ASSERT_NE(social, nullptr);
    // The three social buttons share one height and stand 175 apart, at 200, 375 and 550.
    EXPECT_EQ(social->childByTag(Login::kQQTag)->position(), eng::Vec2(200, 200));
    EXPECT_EQ(social->childByTag(Login::kWechatTag)->position(), eng::Vec2(375, 200));
    EXPECT_EQ(social->childByTag(Login::kWeiboTag)->position(), eng::Vec2(550, 200));
}

TEST_F(LoginTest, TheStoredNameFillsThePhoneBox) {
    eng::Store::instance().setString(Login::kNameKey, "13911112222");
    // The stored name is read while a screen is being opened, so a second screen is needed to see
    // it. Both the box and the phone member must be filled, because the member is what a request
    // uses.
    auto second = push<Login>(Login::scene());
    EXPECT_EQ(second->box(Login::kPhoneBox)->text(), "13911112222");
    EXPECT_EQ(second->phone(), "13911112222");
    EXPECT_EQ(login->box(Login::kPhoneBox)->text(), "") << "the first screen opened before any sign-in";
}

TEST_F(LoginTest, TheModeSwitchShowsTheCodeRowAndDropsWhatWasTyped) {
    enter(login->box(Login::kSecretBox), "secret88");
    // The menu around the button is what gets shown and hidden, so visibility is read from the
    // parent and not from the button.
    eng::Node* codeMenu = login->loginCodeButton()->parent();
    // One box serves as password box and code box. Holding the pointer across the switch shows
    // that the same object changes its placeholder, input flag and text.
    eng::EditBox* secret = login->box(Login::kSecretBox);

    tapNode(login->quickSwitchItem());
    EXPECT_TRUE(login->quickLogin());
    EXPECT_TRUE(codeMenu->visible());
    EXPECT_TRUE(login->agreementItem()->visible());
    EXPECT_EQ(eng::labelText(login->quickSwitchItem()->childByTag(11).get()), "手机号密码登录");
    EXPECT_EQ(secret->placeholder(), blanks("请输入收到的验证码", 5));
    EXPECT_EQ(secret->inputFlag(), eng::InputFlag::None);
    EXPECT_EQ(secret->text(), "") << "the password must not show in clear";
    // The box text and the member are separate copies, and both have to be emptied; otherwise the
    // old password would survive the switch unseen.
    EXPECT_EQ(login->password(), "");

    enter(secret, "123456");
    tapNode(login->quickSwitchItem());
    EXPECT_FALSE(codeMenu->visible());
    EXPECT_TRUE(login->agreementItem()->visible()) << "once shown it stays";
    // This caption differs by one character from the one shown when the screen opens (快捷 here, 快速
    // there), so the two expectations cannot be swapped.
    EXPECT_EQ(eng::labelText(login->quickSwitchItem()->childByTag(11).get()), "手机号快捷登录");
    EXPECT_EQ(secret->placeholder(), blanks("请输入密码", 12));
    EXPECT_EQ(secret->inputFlag(), eng::InputFlag::Password);
    EXPECT_EQ(secret->text(), "");
    EXPECT_EQ(login->code(), "");
}

TEST_F(LoginTest, TheRegistrationPageIsBuiltOnceAndTakesTheStoredName) {
    enter(login->box(Login::kPhoneBox), kPhone);
    // Stored after the number was typed, so that the two compete when the registration page is
    // built.
    eng::Store::instance().setString(Login::kNameKey, "13911112222");
    toRegistration();
    eng::Node* reg = page(Login::kRegisterPageTag);
    ASSERT_NE(reg, nullptr);
    EXPECT_TRUE(reg->visible());
    EXPECT_FALSE(page(Login::kLoginPageTag)->visible());
    // Mode 0 is the registration page and mode 1 the login page, as the switch back below shows.
    EXPECT_EQ(login->mode(), 0);
    EXPECT_EQ(eng::labelText(h.find(reg, {11, 1, 1})), "注册");
    EXPECT_EQ(login->phone(), "13911112222") << "the stored name replaces the typed number";
    EXPECT_EQ(login->box(Login::kRegisterPhoneBox)->text(), "13911112222");
    EXPECT_EQ(login->box(Login::kRegisterPhoneBox)->placeholder(), blanks("请输入11位手机号", 2));
    EXPECT_EQ(login->box(Login::kRegisterCodeBox)->placeholder(), blanks("请输入收到的验证码", 5));
    EXPECT_EQ(login->box(Login::kRegisterPasswordBox)->placeholder(), blanks("请输入密码", 11));
    EXPECT_EQ(login->box(Login::kRegisterRepeatBox)->placeholder(), blanks("请再次输入密码", 8));
    EXPECT_EQ(login->box(Login::kRegisterPasswordBox)->inputFlag(), eng::InputFlag::Password);
    EXPECT_EQ(h.find(reg, {Login::kRegisterButtonMenuTag})->children().front()->position(), eng::Vec2(375, 1334 - 482));
    EXPECT_NE(reg->childByTag(Login::kSocialMenuTag), nullptr);

    // The way back is the registration page's own switch, not the one toRegistration() taps.
    tapNode(login->pageSwitch(Login::kRegisterPageTag));
    EXPECT_EQ(login->mode(), 1);
    EXPECT_TRUE(page(Login::kLoginPageTag)->visible());
    EXPECT_FALSE(reg->visible());
    toRegistration();
    EXPECT_EQ(page(Login::kRegisterPageTag), reg) << "shown again, not rebuilt";
    // childByTag returns a single node, so the pointer comparison alone would not notice a second
    // page added beside the first. Counting the children with this tag does.
    size_t pages = 0;
    for (const auto& c : login->children()) pages += c->tag() == Login::kRegisterPageTag;
    EXPECT_EQ(pages, 1u);
}

TEST_F(LoginTest, WithoutAStoredNameTheTypedNumberStays) {
    enter(login->box(Login::kPhoneBox), kPhone);
    toRegistration();
    EXPECT_EQ(login->phone(), kPhone);
    // Here box and member differ: the new page's phone box is empty while the member still holds
    // the number typed on the login page. A later request can therefore go out with an
    // empty-looking box.
    EXPECT_EQ(login->box(Login::kRegisterPhoneBox)->text(), "");
}

// ---- Checks when editing ends -------------------------------------------------------

struct CheckRow {
    // Becomes part of the gtest name, so it must be unique in the table and made of letters,
    // digits and underscores.
    const char* name;
    // Runs the check on the registration page; the password box there is filled first.
    bool registration;
    // Switches the login page to code mode first, which turns its second box from password into
    // code.
    bool codeMode;
    // The tag handed to login->box(); the table writes it as a plain number.
    int box;
    const char* typed;
    // When set, exactly one message with this text must appear and both the box and its member
    // must end up empty.
    const char* message;      // nullptr: passes
    const char* placeholder;  // after a failure
    // Trailing spaces of the placeholder after a failure. Rows that pass leave it at 0, since the
    // test returns before reading it.
    int blanks;
    // The box is still being edited when 登录 is tapped (a valid phone
    // typed before): its check speaks once, and nothing is sent.
    bool submit = false;
};

// Joins the fixture with the table, so every row starts from its own newly opened screen.
class LoginChecks : public LoginTest, public ::testing::WithParamInterface<CheckRow> {};

TEST_P(LoginChecks, AFailureShowsItsMessageAndEmptiesBoxAndMember) {
    const CheckRow& row = GetParam();
    if (row.codeMode) tapNode(login->quickSwitchItem());
    if (row.registration) {
        toRegistration();
        // The repeat box is compared with this password: "secret89" is then a mismatch and
        // "secret88" a match. Without it the repeat rows would have nothing to compare with.
        enter(login->box(Login::kRegisterPasswordBox), "secret88");
    }
    eng::EditBox* box = login->box(row.box);
    if (row.submit) {
        // A valid phone leaves the password as the one thing that can fail. When the phone box
        // itself is under test, it must stay untouched here.
        if (row.box != Login::kPhoneBox) enter(login->box(Login::kPhoneBox), kPhone);
        // If a request did go out, this reply could bring up a second message, so the one-message
        // check below guards the same rule as the request count.
        stub.on("Default.aspx", "2", {200, "-2"});
        h.clearRecords();
        // Leaves the box in editing, unlike the direct call in the other branch. The tap that
        // follows ends the edit, and that is what runs the check.
        ASSERT_TRUE(h.typeText(box, row.typed));
        tapNode(login->loginButton());
        // The condition is never true, so this runs for the full 0.3 seconds and gives an unwanted
        // request time to reach the stub.
        h.runUntil([] { return false; }, 0.3f);
        EXPECT_EQ(stub.requestCount(), 0u) << "the tap that ended the edit sends nothing";
    } else {
        h.clearRecords();
        // What the box holds when editing ends (a phone keyboard may let a
        // letter into the number box).
        box->setText(row.typed);
        // Calls the handler directly with the text already in place, which lets a row such as
        // "1380013800a" reach the check although the box is numeric.
        login->editingEnded(box);
    }
    // The login page's second box writes to the code member in code mode and to the password
    // member otherwise, so the box tag alone does not say which one to read.
    const bool isCode = row.box == Login::kRegisterCodeBox || (row.box == Login::kSecretBox && row.codeMode);
    // Both pages' phone boxes share one phone member, while the repeated password has a member of
    // its own.
    const std::string member = row.box == Login::kPhoneBox || row.box == Login::kRegisterPhoneBox ? login->phone()
                               : row.box == Login::kRegisterRepeatBox ? login->repeatPassword()
                               : isCode                               ? login->code()
                                                                      : login->password();
    // A passing text stays in the box and is copied to the member unchanged, the empty password
    // included.
    if (!row.message) {
        EXPECT_TRUE(h.messages().empty());
        EXPECT_EQ(member, row.typed);
        EXPECT_EQ(box->text(), row.typed);
        return;
    }
    // Asserted, not expected, because the lines below index the first message.
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].text, row.message);
    EXPECT_EQ(h.messages()[0].title, "");
    EXPECT_EQ(box->text(), "");
    EXPECT_EQ(member, "") << "a rejected text is not sent later";
    EXPECT_EQ(box->placeholder(), blanks(row.placeholder, row.blanks));
}

// The password limit counts bytes: "密码" is two characters of three bytes, so 6 passes, while "abc"
// is 3 and fails. "12a456" has the right length but is not all digits. An empty password passes
// when editing ends and fails on a submit. Rows that leave out the last value get submit = false.
const CheckRow kCheckRows[] = {
    {"EmptyPhone", false, false, 91, "", "请输入正确的手机号", "请输入11位手机号", 2},
    {"TenDigits", false, false, 91, "1380013800", "请输入正确的手机号", "请输入11位手机号", 2},
    {"ElevenDigits", false, false, 91, "13800138000", nullptr, "", 0},
    {"ALetterInThePhone", false, false, 91, "1380013800a", "请输入正确的手机号", "请输入11位手机号", 2},
    {"ShortPassword", false, false, 92, "abc", "密码长度至少6位", "请输入密码", 11},
    {"EmptyPasswordPasses", false, false, 92, "", nullptr, "", 0},
    {"TwoCjkCharactersAreSixBytes", false, false, 92, "密码", nullptr, "", 0},
    {"FiveDigitCode", false, true, 92, "12345", "请输入正确的验证码", "请输入收到的验证码", 5},
    {"SixDigitCode", false, true, 92, "123456", nullptr, "", 0},
    {"RegistrationPhone", true, false, 81, "139", "请输入正确的手机号", "请输入11位手机号", 2},
    {"RegistrationCode", true, false, 82, "12a456", "请输入正确的验证码", "请输入收到的验证码", 5},
    {"RepeatMismatch", true, false, 84, "secret89", "两次输入的密码不一致", "请再次输入密码", 5},
    {"RepeatMatches", true, false, 84, "secret88", nullptr, "", 0},
    {"ShortPasswordEndedBySubmit", false, false, 92, "abc", "密码长度至少6位", "请输入密码", 11, true},
    {"EmptyPasswordOnSubmit", false, false, 92, "", "密码长度至少6位", "请输入密码", 11, true},
    {"BadPhoneEndedBySubmit", false, false, 91, "139", "请输入正确的手机号", "请输入11位手机号", 2, true},
};

// The suffix is the row's own name, so a failing case can be found in the table directly.
INSTANTIATE_TEST_SUITE_P(Rows, LoginChecks, ::testing::ValuesIn(kCheckRows),
                         [](const ::testing::TestParamInfo<CheckRow>& i) { return std::string(i.param.name); });

TEST_F(LoginTest, ASubmitChecksTheBoxesAgainInBoxOrderAndSendsNothingOnAFailure) {
    // Phone and password are both empty, yet one message appears: checking stops at the first box
    // that fails.
    tapNode(login->loginButton());  // nothing typed
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].text, "请输入正确的手机号");

    enter(login->box(Login::kPhoneBox), kPhone);
    // The phone is valid now and the switch empties the second box, so the code check is the next
    // one to speak.
    tapNode(login->quickSwitchItem());
    tapNode(login->loginButton());  // no code yet
    EXPECT_EQ(lastMessage(), "请输入正确的验证码");

    toRegistration();
    enter(login->box(Login::kRegisterCodeBox), "123456");
    enter(login->box(Login::kRegisterPasswordBox), "secret88");
    enter(login->box(Login::kRegisterRepeatBox), "secret88");
    stub.on("fennory.aspx", "2", {200, "1"});
    // setText alone does not run the check, and textChanged only passes on the new text. The
    // member can therefore hold "abc" with no message shown, and the submit has to check it again.
    login->box(Login::kRegisterPasswordBox)->setText("abc");  // a password changed but not checked
    login->textChanged(login->box(Login::kRegisterPasswordBox), "abc");
    // The phone member and the code pass, so the password is the first to fail, ahead of the
    // repeat that no longer matches.
    tapNode(login->registerButton());
    EXPECT_EQ(lastMessage(), "密码长度至少6位");
    // Asking for a code needs the phone alone, so the bad password does not stop it.
    tapNode(login->registerCodeButton());  // the phone of the login page was kept
    ASSERT_TRUE(stub.waitForRequests(1));
    ASSERT_TRUE(waitForReply(login.get(), "sendYanZhengMa1"));
    // The count covers the whole test, so it also shows that none of the three submits above sent
    // anything.
    ASSERT_EQ(stub.requestCount(), 1u) << "only the get-code request went out";
    EXPECT_EQ(stub.requests()[0].form("type"), "2");
}

// ---- Requests and their replies -----------------------------------------------------

// One road: what the user does, the request it sends, and the message
// each reply gives.
struct Road {
    // The key that ReplyRow, buttonOf() and tagOf() use to find the road.
    const char* name;
    // Script and type together select the stub's reply and identify the request.
    const char* script;
    const char* type;
    // The exact form body, so the order of the fields and their encoding are fixed too.
    const char* body;
    // Brings the screen to the point just before the tap. The tap itself is left to the test,
    // which clears the recorded messages in between.
    std::function<void(LoginTest&)> act;
};

// The password "a&b=c d" checks the encoding: & becomes %26, = becomes %3D and the space becomes
// +. Sent raw, it would break the body into other fields. At 7 bytes it still passes the length
// check.
const Road kRoads[] = {
    {"PasswordLogin", "Default.aspx", "2", "type=2&username=13800138000&pwd=a%26b%3Dc+d",
     [](LoginTest& t) { t.typePasswordLogin("a&b=c d"); }},
    {"CodeLogin", "Default.aspx", "22", "type=22&username=13800138000&yanzhengma=123456",
     [](LoginTest& t) {
         // The phone is typed before the mode switch and the code after it, because the switch
         // empties the second box but keeps the phone.
         t.enter(t.login->box(Login::kPhoneBox), kPhone);
         t.tapNode(t.login->quickSwitchItem());
         t.enter(t.login->box(Login::kSecretBox), "123456");
     }},
    {"Registration", "Default.aspx", "5",
     "type=5&username=13800138000&pwd=a%26b%3Dc+d&repwd=a%26b%3Dc+d&yanzhengma=123456",
     [](LoginTest& t) {
         // The registration boxes exist once the page has been built, so the switch has to come
         // before the typing.
         t.toRegistration();
         t.typeRegistration("a&b=c d");
     }},
    {"LoginPageCode", "fennory.aspx", "1", "type=1&phone=13800138000",
     [](LoginTest& t) {
         t.enter(t.login->box(Login::kPhoneBox), kPhone);
         t.tapNode(t.login->quickSwitchItem());
     }},
    {"RegistrationPageCode", "fennory.aspx", "2", "type=2&phone=13800138000",
     [](LoginTest& t) {
         t.toRegistration();
         t.enter(t.login->box(Login::kRegisterPhoneBox), kPhone);
     }},
};

// Call it after the road's act, since the registration buttons belong to a page that is built on
// the first switch. An unknown name falls through to the registration get-code button, so a new
// road needs its own line here.
eng::MenuItem* buttonOf(const Road& road, Login& login) {
    const std::string name = road.name;
    if (name == "PasswordLogin" || name == "CodeLogin") return login.loginButton();
    if (name == "Registration") return login.registerButton();
    if (name == "LoginPageCode") return login.loginCodeButton();
    return login.registerCodeButton();
}
// The name under which waitForReply() recognises the answer. Both get-code roads share the last
// one, which is also what an unknown name gets.
const char* tagOf(const Road& road) {
    const std::string name = road.name;
    if (name == "PasswordLogin") return "LoginCallBack2";
    if (name == "CodeLogin") return "LoginCallBack1";
    if (name == "Registration") return "LoginCallBack3";
    return "sendYanZhengMa1";
}

struct ReplyRow {
    // Must equal the name of a Road; the test asserts that it was found.
    const char* road;
    // The reply body as the service sends it, with line endings where a row tests them.
    const char* reply;
    const char* message;  // nullptr: none
    bool network;         // the request-failure message, titled "提示"
    // The reply completes the sign-in, so the login screen closes and the opener gets its result.
    bool signsIn;
};

class LoginReplies : public LoginTest, public ::testing::WithParamInterface<ReplyRow> {};

TEST_P(LoginReplies, EachReplyEndsAsItsHandlerSays) {
    const ReplyRow& row = GetParam();
    // Rows name their road as text, so a misspelt name ends in the assertion below and not in a
    // null pointer.
    const Road* road = nullptr;
    for (const Road& r : kRoads)
        if (std::string(r.name) == row.road) road = &r;
    ASSERT_NE(road, nullptr);
    stub.on(road->script, road->type, {200, row.reply});
    road->act(*this);
    // Drops whatever was recorded while the form was filled, so the message counts below belong to
    // the reply.
    h.clearRecords();
    tapNode(buttonOf(*road, *login));
    ASSERT_TRUE(stub.waitForRequests(1));
    const auto sent = stub.requests()[0];
    EXPECT_EQ(sent.script(), road->script);
    EXPECT_EQ(sent.body, road->body);
    ASSERT_TRUE(waitForReply(login.get(), tagOf(*road)));
    // Gives the screen change after a sign-in time to finish before the stage is examined.
    h.advance(0.1f);

    if (row.signsIn) {
        ASSERT_EQ(h.messages().size(), 1u);
        EXPECT_EQ(h.messages()[0].text, row.message);
        EXPECT_TRUE(islogined);
        EXPECT_TRUE(openerOnTop());
        EXPECT_EQ(opener->results, 1);
        // Both accepted replies carry this value as field 14, so one expectation serves the short
        // and the long form.
        EXPECT_EQ(User::getInstance()->thisrand, "RAND-7f3a9c2e");
        return;
    }
    if (row.message || row.network) {
        ASSERT_EQ(h.messages().size(), 1u) << row.reply;
        EXPECT_EQ(h.messages()[0].text, row.network ? HttpConnect::kFailureText : row.message);
        EXPECT_EQ(h.messages()[0].title, row.network ? "提示" : "");
    } else {
        // A get-code reply of "1" is a success the screen does not announce.
        EXPECT_TRUE(h.messages().empty());
    }
    EXPECT_FALSE(islogined);
    EXPECT_TRUE(onTop(login));
    EXPECT_EQ(opener->results, 0);
    // The get-code buttons are left out because their countdown keeps them disabled whatever the
    // reply was.
    if (std::string(tagOf(*road)) != "sendYanZhengMa1") {
        EXPECT_TRUE(buttonOf(*road, *login)->isEnabled());
    }
    EXPECT_EQ(login->phone(), kPhone) << "members kept";
}

// These strings own the text that kReplyRows points to through c_str(). They must be defined above
// the table, so that they are built before it, and must not be changed afterwards.
const std::string kFull = loginReply();
const std::string kFullLineEnded = loginReply() + "\r\n";
// The shortest reply that signs in: 14 fields, the last one being the sign-in value.
const std::string kFourteen = "u-1|1|0|n|p|a|x|1|2|3|f|f|f|RAND-7f3a9c2e";

// The same number means different things on different roads: "-2" is a wrong name or password, a
// wrong code, or a phone already registered. A number the road has no text for, such as "-3" for a
// code login, ends as a request failure, as do 13 fields or an empty user id. Blanks and line ends
// around a number are ignored.
const ReplyRow kReplyRows[] = {
    {"PasswordLogin", "-1", "该用户不存在", false, false},
    {"PasswordLogin", "-2\r\n", "用户名或密码错误", false, false},
    {"PasswordLogin", "-3", "您的账号还未设置密码，请切换到无账号快捷登录，登录后请设置密码", false, false},
    {"PasswordLogin", kFull.c_str(), "登录成功", false, true},
    {"PasswordLogin", kFourteen.c_str(), "登录成功", false, true},
    {"PasswordLogin", "u-1|1|0|n|p|a|x|1|2|3|f|f|f", nullptr, true, false},
    {"PasswordLogin", "|1|0|n|p|a|x|1|2|3|f|f|f|RAND", nullptr, true, false},
    {"PasswordLogin", "", nullptr, true, false},
    {"CodeLogin", "-1", "该用户不存在", false, false},
    {"CodeLogin", " -2\n", "验证码错误", false, false},
    {"CodeLogin", "-3", nullptr, true, false},
    {"CodeLogin", kFull.c_str(), "登录成功", false, true},
    {"Registration", "-1", "手机号长度应为11位", false, false},
    {"Registration", "-2", "该手机号名已存在", false, false},
    {"Registration", "-3", "密码长度应6-20位", false, false},
    {"Registration", "-4\r\n", "两次密码输入不同", false, false},
    {"Registration", "-5", "手机号格式不正确", false, false},
    {"Registration", "-6", "验证码不正确", false, false},
    {"Registration", kFullLineEnded.c_str(), "注册成功", false, true},
    {"Registration", "<html>error</html>", nullptr, true, false},
    {"LoginPageCode", "0", "验证码发送失败，请重试", false, false},
    {"LoginPageCode", "1", nullptr, false, false},
    {"RegistrationPageCode", "-1\r\n", "该手机号已存在，请直接登录", false, false},
};

// Roads repeat, so the index keeps the names apart: the first code login is CodeLogin_8. Inserting
// a row renames the ones after it.
std::string replyRowName(const ::testing::TestParamInfo<ReplyRow>& i) {
    return std::string(i.param.road) + "_" + std::to_string(i.index);
}
INSTANTIATE_TEST_SUITE_P(Rows, LoginReplies, ::testing::ValuesIn(kReplyRows), replyRowName);

// ---- Signed-in state ----------------------------------------------------------------

TEST_F(LoginTest, ASignInFillsUserFieldByFieldAndStoresTheName) {
    // A global with a recognisable value, to show that signing in leaves it alone; it is set back
    // to 0 at the end for the tests that follow.
    ordercount = 5;
    stub.on("Default.aspx", "2", {200, loginReply()});
    typePasswordLogin();
    tapNode(login->loginButton());
    // Waits for the opener's result and not for the message, since the result is what the checks
    // below depend on.
    ASSERT_TRUE(h.runUntil([&] { return opener->results > 0; }));
    h.advance(0.2f);

    const User& u = *User::getInstance();
    EXPECT_EQ(u.userid, "u-1001");
    EXPECT_EQ(u.loginNumber1, 7);
    EXPECT_EQ(u.loginField2, "2.50");
    EXPECT_EQ(u.nickname, "王小鲜");
    // This phone comes from the reply. The stored name checked further down is the number that was
    // typed, and the two differ on purpose.
    EXPECT_EQ(u.phone, "13912345678");
    EXPECT_EQ(u.addr, "幸福路8号");
    EXPECT_EQ(u.loginField6, "3.75");
    EXPECT_EQ(u.loginNumber7, 11);
    EXPECT_EQ(u.loginNumber8, 12);
    EXPECT_EQ(u.loginNumber9, 13);
    EXPECT_EQ(u.loginField10, "f10");
    EXPECT_EQ(u.loginField11, "f11");
    EXPECT_EQ(u.loginField12, "f12");
    EXPECT_EQ(u.thisrand, "RAND-7f3a9c2e");
    EXPECT_EQ(u.loginField14, "f14");
    EXPECT_EQ(u.usertype, 98) << "98 followed by letters";
    EXPECT_EQ(u.applystate, 0) << "an empty field";
    EXPECT_EQ(u.cartcount, 2);
    EXPECT_EQ(u.xiaoqu, "阳光小区");
    EXPECT_EQ(u.pos_x, "120.38");
    EXPECT_EQ(u.pos_y, "36.07");
    // Its initial value of -1 must survive, which shows that the fields after it are not shifted
    // by one.
    EXPECT_EQ(u.reserved, -1) << "member 18 is not filled";
    EXPECT_EQ(ordercount, 5);

    EXPECT_TRUE(islogined);
    EXPECT_EQ(opener->results, 1) << "posted once";
    // The signed-in flag has to be set before the result is posted, because the opener reads it
    // while handling that result.
    EXPECT_TRUE(opener->signedInAtResult);
    EXPECT_FALSE(opener->hadObject);
    EXPECT_TRUE(openerOnTop());
    eng::Store::instance().reload();  // read back from the file
    EXPECT_EQ(eng::Store::instance().getString(Login::kNameKey), kPhone);
    ordercount = 0;
}

// AfterLogin is static, so no login screen is opened; the harness alone provides the surroundings.
// The user object is shared by the process and is therefore reset at both ends.
TEST(LoginAfterLogin, AFourteenFieldReplyLeavesTheLaterMembersEmpty) {
    eng::testkit::Harness h;
    *User::getInstance() = User();
    Login::AfterLogin("13800138000", "u-1|1|0|n|p|a|x|1|2|3|f|f|f|RAND");
    // A reference to the shared object, so it also shows what the second AfterLogin call below
    // writes.
    const User& u = *User::getInstance();
    EXPECT_EQ(u.thisrand, "RAND");
    EXPECT_EQ(u.usertype, 0);
    EXPECT_EQ(u.applystate, 0);
    EXPECT_EQ(u.cartcount, 0);
    EXPECT_EQ(u.xiaoqu, "");
    EXPECT_EQ(u.pos_x, "");
    EXPECT_EQ(u.pos_y, "");
    // An empty phone (a social sign-in) keeps the stored name.
    eng::Store::instance().setString(Login::kNameKey, "13911112222");
    Login::AfterLogin("", "u-2|1|0|n|p|a|x|1|2|3|f|f|f|RAND2");
    EXPECT_EQ(eng::Store::instance().getString(Login::kNameKey), "13911112222");
    EXPECT_EQ(u.userid, "u-2");
    *User::getInstance() = User();
    // The flag is global like the user object and would otherwise leak into later tests.
    islogined = false;
}

TEST_F(LoginTest, TheBackButtonPostsTheResultOnceWithoutSigningIn) {
    eng::Node* back = backButtonOf(page(Login::kLoginPageTag));
    tapNode(back);
    // The second tap reaches a screen that is already closing. The node is still valid because the
    // fixture holds the screen, and the opener must still count one result.
    tapNode(back);
    h.advance(0.1f);
    EXPECT_TRUE(openerOnTop());
    EXPECT_EQ(opener->results, 1);
    EXPECT_FALSE(opener->signedInAtResult);
    EXPECT_EQ(User::getInstance()->userid, "");
}

TEST_F(LoginTest, OneLoginRequestAtATime) {
    // The 0.3 second delay keeps the first request open while the second tap and the direct call
    // are made.
    stub.on("Default.aspx", "2", {200, "-2", 0.3});
    typePasswordLogin();
    tapNode(login->loginButton());
    EXPECT_FALSE(login->loginButton()->isEnabled());
    tapNode(login->loginButton());
    login->ClickLogin(nullptr);  // even a call that bypasses the disabled button
    ASSERT_TRUE(waitForMessages(1));
    EXPECT_EQ(posts("2"), 1u);
    // A rejected login gives the button back, so the user can correct the entry and try again.
    EXPECT_TRUE(login->loginButton()->isEnabled());
}

TEST_F(LoginTest, AReplyAfterASwitchToRegistrationFreesOnlyTheLoginButton) {
    // The delay lets the page change happen before the reply, so the handler runs while the login
    // page is hidden.
    stub.on("Default.aspx", "2", {200, "-1", 0.2});
    typePasswordLogin();
    tapNode(login->loginButton());
    toRegistration();
    ASSERT_TRUE(waitForMessages(1));
    EXPECT_TRUE(login->loginButton()->isEnabled());
    EXPECT_TRUE(login->registerButton()->isEnabled());
}

// ---- Countdown ----------------------------------------------------------------------

class LoginCountdown : public LoginTest {
protected:
    // The default reply "1" shows no message, hence the wait for the handler. A failed assertion
    // in here leaves this helper only; the calling test goes on.
    void startOnLoginPage(const char* reply = "1") {
        stub.on("fennory.aspx", "1", {200, reply});
        enter(login->box(Login::kPhoneBox), kPhone);
        tapNode(login->quickSwitchItem());
        tapNode(login->loginCodeButton());
        ASSERT_TRUE(waitForReply(login.get(), "sendYanZhengMa1"));
    }
    void seconds(int n) { h.advance(static_cast<float>(n), 0.5f); }
};

TEST_F(LoginCountdown, SixtyOneTicksFromTheTap) {
    startOnLoginPage();
    eng::MenuItem* button = login->loginCodeButton();
    eng::MenuItem* pageSwitch = login->pageSwitch(Login::kLoginPageTag);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(pageSwitch->isEnabled());
    // The caption does not change at the tap; the first tick comes a second later.
    EXPECT_EQ(caption(button), "获取验证码");
    seconds(1);
    EXPECT_EQ(caption(button), "59秒后重发");
    // The count starts at 60: one tick gives 59 and 59 more give 0. At 0 the button is still
    // locked, and the 61st tick frees it and puts the count back to 60.
    seconds(59);
    EXPECT_EQ(caption(button), "0秒后重发");
    EXPECT_FALSE(button->isEnabled());
    seconds(1);
    EXPECT_EQ(caption(button), "发送验证码");
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(pageSwitch->isEnabled());
    EXPECT_EQ(login->countdown(), 60);
    // Further seconds would change the caption if the timer were still running.
    seconds(3);
    EXPECT_EQ(caption(button), "发送验证码") << "the timer stopped";
    EXPECT_EQ(posts("1"), 1u);
}

TEST_F(LoginCountdown, PausedWhileTheAgreementCoversTheScreen) {
    startOnLoginPage();
    seconds(5);
    // 60 less 5 is 55. The ten seconds under the agreement do not count, and the two after it lead
    // to 53.
    EXPECT_EQ(login->countdown(), 55);
    // The agreement item can be tapped because startOnLoginPage() switched to code mode, which
    // shows it.
    tapNode(login->agreementItem());
    auto* agreement = dynamic_cast<LoginWin*>(eng::Stage::instance().runningScene()->children().front().get());
    ASSERT_NE(agreement, nullptr);
    seconds(10);
    EXPECT_EQ(login->countdown(), 55);
    tapNode(backButtonOf(agreement));
    EXPECT_TRUE(onTop(login));
    seconds(2);
    EXPECT_EQ(login->countdown(), 53);
    EXPECT_EQ(caption(login->loginCodeButton()), "53秒后重发");
}

TEST_F(LoginCountdown, AnErrorReplyFreesThePageSwitchButNoSecondSms) {
    startOnLoginPage("0");
    EXPECT_EQ(lastMessage(), "验证码发送失败，请重试");
    EXPECT_TRUE(login->pageSwitch(Login::kLoginPageTag)->isEnabled());
    EXPECT_FALSE(login->loginCodeButton()->isEnabled());
    tapNode(login->loginCodeButton());
    // Calls the handler directly, so the rule against a second request is tested apart from the
    // disabled button.
    login->GetYanzhengma(nullptr);
    seconds(2);
    EXPECT_EQ(posts("1"), 1u);

    // On the other page the countdown goes on with the button that started it.
    toRegistration();
    // The lock covers the get-code buttons of both pages, though the countdown text appears on the
    // one that was tapped.
    EXPECT_FALSE(login->registerCodeButton()->isEnabled());
    seconds(3);
    EXPECT_EQ(caption(login->loginCodeButton()), "55秒后重发");
    EXPECT_EQ(caption(login->registerCodeButton()), "获取验证码");
    // 2, 3 and 56 seconds make 61, the tick that frees both buttons.
    seconds(56);
    EXPECT_TRUE(login->registerCodeButton()->isEnabled());
    EXPECT_TRUE(login->loginCodeButton()->isEnabled());
    EXPECT_EQ(caption(login->loginCodeButton()), "发送验证码");
}

TEST_F(LoginCountdown, ANetworkFailureFreesThePageSwitch) {
    // Shortened before the request is made, so that a failing service does not hold up the test.
    stub::useShortServiceTimeout();
    stub::arrange(stub, stub::Failure::Http500, "fennory.aspx", "1", {"1", ""});
    enter(login->box(Login::kPhoneBox), kPhone);
    tapNode(login->quickSwitchItem());
    tapNode(login->loginCodeButton());
    ASSERT_TRUE(waitForMessages(1));
    h.frame();
    EXPECT_EQ(lastMessage(), HttpConnect::kFailureText);
    EXPECT_TRUE(login->pageSwitch(Login::kLoginPageTag)->isEnabled());
    EXPECT_FALSE(login->loginCodeButton()->isEnabled()) << "until the countdown ends";
}

// ---- Covering screens ---------------------------------------------------------------

TEST_F(LoginTest, ASignInWhileTheRecoveryScreenCoversTakesTheLoginOutFromUnderIt) {
    // The delay leaves time to open the recovery screen before the sign-in completes.
    stub.on("Default.aspx", "2", {200, loginReply(), 0.3});
    typePasswordLogin();
    tapNode(login->loginButton());
    tapNode(itemShowing("找回密码"));
    auto recovery = std::dynamic_pointer_cast<getPassword>(eng::Stage::instance().runningScene()->children().front());
    ASSERT_NE(recovery, nullptr);
    ASSERT_TRUE(waitForMessages(1));
    h.advance(0.2f);
    EXPECT_EQ(lastMessage(), "登录成功");
    EXPECT_TRUE(islogined);
    EXPECT_TRUE(onTop(recovery)) << "the covering screen stays";
    EXPECT_EQ(opener->results, 1);
    // Three scenes were stacked: opener, login and recovery. The reply removes the middle one and
    // leaves two.
    EXPECT_EQ(eng::Stage::instance().sceneCount(), 2u) << "the login screen is gone from under it";

    tapNode(backButtonOf(recovery->childByTag(getPassword::kPageTag).get()));
    h.advance(0.1f);
    EXPECT_TRUE(openerOnTop()) << "closing the cover lands on the opener";
    // Closing the recovery screen must not post a second result to the opener.
    EXPECT_EQ(opener->results, 1);
}

TEST_F(LoginTest, EachScreenGetsItsOwnReplyUnderASharedName) {
    // The login screen's SMS-code and registration replies are late; the
    // recovery screen above it asks under the same names.
    stub.on("fennory.aspx", "1", {200, "-1", 0.4});
    stub.on("Default.aspx", "5", {200, "-4", 0.4});
    stub.on("fennory.aspx", "3", {200, "0"});
    stub.on("fennory.aspx", "4", {200, "-6"});
    // The registration goes first, because asking for a code on the login page would lock the
    // switch that leads to registration.
    toRegistration();
    typeRegistration();
    tapNode(login->registerButton());
    tapNode(login->pageSwitch(Login::kRegisterPageTag));
    tapNode(login->quickSwitchItem());
    tapNode(login->loginCodeButton());
    tapNode(itemShowing("找回密码"));
    auto recovery = std::dynamic_pointer_cast<getPassword>(eng::Stage::instance().runningScene()->children().front());
    ASSERT_NE(recovery, nullptr);
    enter(recovery->box(getPassword::kPhoneBox), kPhone);
    enter(recovery->box(getPassword::kCodeBox), "123456");
    enter(recovery->box(getPassword::kPasswordBox), "secret99");
    enter(recovery->box(getPassword::kRepeatBox), "secret99");
    tapNode(recovery->codeButton());
    tapNode(recovery->resetButton());
    ASSERT_TRUE(waitForMessages(4));
    // Extra time for a fifth message, which the exact count below would then catch.
    h.advance(0.2f);
    std::vector<std::string> texts;
    for (const auto& m : h.messages()) texts.push_back(m.text);
    EXPECT_EQ(texts.size(), 4u);
    // Counts texts without looking at their order, since the four replies arrive with different
    // delays. A reply given to the wrong screen would show a wrong text or the same one twice.
    auto count = [&](const char* t) { return std::count(texts.begin(), texts.end(), std::string(t)); };
    EXPECT_EQ(count("该手机号已存在，请直接登录"), 1);
    EXPECT_EQ(count("两次密码输入不同"), 1);
    EXPECT_EQ(count("验证码发送失败，请重试"), 1);
    EXPECT_EQ(count("验证码不正确"), 1);
    // Each screen's own handler has to free its own button.
    EXPECT_TRUE(login->registerButton()->isEnabled());
    EXPECT_TRUE(recovery->resetButton()->isEnabled());
    EXPECT_TRUE(onTop(recovery));
}

// ---- Failures -------------------------------------------------------------------------

class LoginFailures : public LoginTest, public ::testing::WithParamInterface<stub::Failure> {};

TEST_P(LoginFailures, APasswordLoginThatFailsLeavesTheScreenUsable) {
    const stub::Failure f = GetParam();
    stub::useShortServiceTimeout();
    // The two texts are a reply that signs in and one of three fields, too short to count as a
    // login reply.
    stub::arrange(stub, f, "Default.aspx", "2", {loginReply(), "u-1|1|0"});
    typePasswordLogin();
    tapNode(login->loginButton());
    if (f == stub::Failure::DoubleTap) tapNode(login->loginButton());
    if (f == stub::Failure::LateReply) {
        tapNode(backButtonOf(page(Login::kLoginPageTag)));
        // Once the fixture's reference is dropped, the weak pointer expires only if nothing else,
        // such as the open request, still owns the screen.
        std::weak_ptr<Login> gone = login;
        login.reset();
        h.advance(0.1f);
        EXPECT_TRUE(gone.expired());
        // Runs until after the late reply is due, so that the empty message list means something.
        h.runUntil([&] { return false; }, stub::kLateReplySeconds + 0.4f);
        EXPECT_TRUE(h.messages().empty());
        EXPECT_FALSE(islogined) << "a reply for a closed screen is dropped";
        // This one result comes from the back button and not from the reply.
        EXPECT_EQ(opener->results, 1);
        return;
    }
    // Not a failure of the service: the login succeeds, and the second tap must add neither a
    // request, a result nor a message.
    if (f == stub::Failure::DoubleTap) {
        ASSERT_TRUE(h.runUntil([&] { return opener->results > 0; }));
        h.advance(0.2f);
        EXPECT_EQ(stub.requestCount(), 1u);
        EXPECT_EQ(opener->results, 1);
        EXPECT_EQ(h.messages().size(), 1u);
        return;
    }
    ASSERT_TRUE(waitForMessages(1));
    h.advance(0.2f);
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].text, HttpConnect::kFailureText);
    EXPECT_EQ(h.messages()[0].title, HttpConnect::kFailureTitle);
    EXPECT_FALSE(islogined);
    EXPECT_TRUE(onTop(login));
    EXPECT_TRUE(login->loginButton()->isEnabled()) << "the button is usable again";
    // What was typed is kept, so the user can simply tap again.
    EXPECT_EQ(login->box(Login::kPhoneBox)->text(), kPhone);
    EXPECT_EQ(login->password(), "secret88");
}

INSTANTIATE_TEST_SUITE_P(Rows, LoginFailures, stub::failureRows(), stub::failureName);

TEST_F(LoginTest, ADoubleTapOnEachButtonSendsOneRequest) {
    stub.on("Default.aspx", "5", {200, "-2", 0.2});
    stub.on("fennory.aspx", "2", {200, "1", 0.2});
    toRegistration();
    typeRegistration();
    tapNode(login->registerButton());
    tapNode(login->registerButton());
    tapNode(login->registerCodeButton());
    tapNode(login->registerCodeButton());
    ASSERT_TRUE(waitForMessages(1));
    // The get-code reply "1" brings no message, so its arrival is awaited by name; the message
    // above belongs to the registration.
    ASSERT_TRUE(waitForReply(login.get(), "sendYanZhengMa1"));
    EXPECT_EQ(posts("5"), 1u);
    // Type 2 means the registration get-code request here, as no password login is sent in this
    // test.
    EXPECT_EQ(posts("2"), 1u);
}

}  // namespace

namespace {

// ---- Secrets ------------------------------------------------------------------------

TEST_F(LoginTest, NoSecretReachesTheLogOrAFile) {
    const std::string password = "pw-S3cret!";
    const std::string code = "246813";
    const std::string token = "TOKEN-9d8c7b6a";
    const std::string thisrand = "RAND-7f3a9c2e";
    // The three rejected replies keep the user signed out, so password login, code login and
    // registration can all run on one screen.
    stub.on("Default.aspx", "2", {200, "-2"});
    stub.on("Default.aspx", "22", {200, "-2"});
    stub.on("Default.aspx", "5", {200, "-4"});
    stub.on("fennory.aspx", "1", {200, "1"});
    stub.on("fennory.aspx", "4", {200, "1"});
    stub.on("fennory.aspx", "11", {200, loginReply(thisrand)});

    typePasswordLogin(password);
    tapNode(login->loginButton());
    ASSERT_TRUE(waitForMessages(1));
    tapNode(login->quickSwitchItem());
    tapNode(login->loginCodeButton());
    enter(login->box(Login::kSecretBox), code);
    tapNode(login->loginButton());
    ASSERT_TRUE(waitForMessages(2));
    ASSERT_TRUE(waitForReply(login.get(), "sendYanZhengMa1"));
    h.advance(61, 0.5f);  // the countdown ends: the page switch is free again
    tapNode(login->pageSwitch(Login::kLoginPageTag));
    // The phone is not typed again: it was kept from the login page, and without a sign-in no
    // stored name replaces it.
    enter(login->box(Login::kRegisterCodeBox), code);
    enter(login->box(Login::kRegisterPasswordBox), password);
    enter(login->box(Login::kRegisterRepeatBox), password);
    tapNode(login->registerButton());
    ASSERT_TRUE(waitForMessages(3));

    auto recovery = push<getPassword>(getPassword::scene());
    enter(recovery->box(getPassword::kPhoneBox), kPhone);
    enter(recovery->box(getPassword::kCodeBox), code);
    enter(recovery->box(getPassword::kPasswordBox), password);
    enter(recovery->box(getPassword::kRepeatBox), password);
    tapNode(recovery->resetButton());
    ASSERT_TRUE(waitForMessages(4));
    h.advance(0.1f);
    // A successful reset closes the recovery screen by itself, which brings the login screen back
    // for the social sign-in.
    ASSERT_TRUE(onTop(login));

    // The bridge's answer to a social login, as it reaches the bound slot.
    login->ThirdPlatLoginCallBack("qq-openid-1", token, "7776000", "小鲜", "extra", 998);
    ASSERT_TRUE(h.runUntil([&] { return opener->results > 0; }));
    // Shows that the sign-in value really arrived; otherwise the search for it below would pass
    // without testing anything.
    ASSERT_EQ(User::getInstance()->thisrand, thisrand);
    ASSERT_EQ(stub.requests().back().form("otherToken"), token) << "the token goes to the service only";

    // Searches for the plain text of the four values in all lines logged since the harness started
    // recording.
    for (const std::string& line : h.logLines())
        for (const std::string& secret : {password, code, token, thisrand})
            EXPECT_EQ(line.find(secret), std::string::npos) << "log line: " << line;
    // Writes pending settings out first, so that the files read below hold what the sign-in
    // stored.
    eng::Store::instance().flush();
    // Counts the files that were read. With none the loop would pass without looking at anything,
    // so at least one is demanded at the end.
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(h.writableDir())) {
        if (!entry.is_regular_file()) continue;
        ++files;
        // Binary mode keeps the bytes as they are on disk, whatever the platform does with line
        // ends.
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const std::string& secret : {password, code, token, thisrand})
            EXPECT_EQ(content.find(secret), std::string::npos) << entry.path();
    }
    EXPECT_GE(files, 1u) << "the stored settings were written";
}

}  // namespace

namespace {

// Tests the rule behind the sign-in rows without a screen: at least 14 fields, a user id, a
// sign-in value, and one line of valid UTF-8 without control characters.
TEST(AccountReplies, WhatCountsAsALoginReply) {
    const std::string base = accounttest::loginReply();
    // Most rejected rows differ from the accepted 14-field row in one respect, so a failure points
    // to the rule that broke.
    const struct {
        std::string reply;
        bool counts;
    } rows[] = {
        {base, true},
        {base + "|extra|fields", true},                        // fields after 20 are ignored
        {"u|1|0|n|p|a|x|1|2|3|f|f|f|R", true},                 // 14 fields
        {"u|1|0|n|p|a|x|1|2|3|f|f|f", false},                  // 13 fields
        {"|1|0|n|p|a|x|1|2|3|f|f|f|R", false},                 // no user id
        {"u|1|0|n|p|a|x|1|2|3|f|f|f|", false},                 // no sign-in value
        {"u|1|0|n|p|a\nx|1|2|3|f|f|f|R", false},               // two lines
        {"u|1|0|n|p|a\tx|1|2|3|f|f|f|R", false},               // a control character
        {"u|1|0|\xE7\x8E|p|a|x|1|2|3|f|f|f|R", false},         // a broken UTF-8 sequence
        {"u|1|0|\xC0\xAF|p|a|x|1|2|3|f|f|f|R", false},         // an overlong form
        {"u|1|0|\xE0\x80\xAF|p|a|x|1|2|3|f|f|f|R", false},     // an overlong three-byte form
        {"u|1|0|\xED\xA0\x80|p|a|x|1|2|3|f|f|f|R", false},     // a surrogate
        {"u|1|0|\xE7\x8E\x8B|p|a|x|1|2|3|f|f|f|R\xE7\x8E", false},  // cut at the end
    };
    // Prints the reply itself on a failure, since the rows have no names.
    for (const auto& row : rows) EXPECT_EQ(AccountForm::IsLoginReply(row.reply), row.counts) << row.reply;
    EXPECT_EQ(AccountForm::Trim(" \t-1\r\n"), "-1");
    // A text of nothing but line ends trims to empty and must not run past its own ends.
    EXPECT_EQ(AccountForm::Trim("\r\n"), "");
}

}  // namespace
