#include "account/Login.h"

#include <vector>

#include "account/AccountForm.h"
#include "account/LoginWin.h"
#include "account/getPassword.h"
#include "shell/ProgramValues.h"
#include "shell/HttpConnect.h"
#include "shell/MyNativeHelper.h"
#include "shell/PublicClass.h"
#include "shell/User.h"
#include "shell/AppStyle.h"
#include "engine/core/Log.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/platform/MessageBox.h"
#include "engine/stage/Stage.h"
#include "engine/stage/TouchDispatcher.h"
#include "engine/platform/Store.h"
#include "engine/scene/Menu.h"

namespace {

using Field = AccountForm::Field;

const eng::Color4 kPageColour(242, 240, 234, 255);
const eng::Color4 kBarColour(255, 255, 255, 255);

// Error codes of the two login replies ("LoginCallBack1", "LoginCallBack2").
const char* const kCodeLoginCodes[3] = {"该用户不存在", "验证码错误", nullptr};
// The position stands for the reply code: entry 0 is "-1", entry 1 is "-2", entry 2 is "-3".
const char* const kPasswordLoginCodes[3] = {"该用户不存在", "用户名或密码错误",
                                            "您的账号还未设置密码，请切换到无账号快捷登录，登录后请设置密码"};

}  // namespace

std::shared_ptr<eng::Scene> Login::scene() {
    auto s = eng::Scene::create();
    if (auto layer = create()) s->addChild(layer);
    return s;
}

std::shared_ptr<Login> Login::create() { return eng::makeInit<Login>(); }

Login::~Login() {
    // The observers and the bridge callback refer to this object, so both are taken back before it
    // goes away.
    eng::NotificationCenter::instance().removeAll(this);
    MyNativeHelper* bridge = MyNativeHelper::getMyNativeHelper();
    bridge->unbind(bridge->m_thirdPlatLoginCallBack, this);
}

// ---- The view ---------------------------------------------------------------------

bool Login::init() {
    if (!eng::Layer::init()) return false;
    m_topHeight = 0;
    m_winSize = eng::Stage::instance().winSize();
    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);

    eng::Node* page = addPage(kLoginPageTag);
    eng::Node* phoneFrame = addPhoneRow(page, kPhoneBox, 1, 1, kPhoneFrameTag);
    m_loginCodeButton = AccountForm::AddCodeButton(phoneFrame, W, PublicClass::BindTap(&Login::GetYanzhengma, this));
    phoneFrame->childByTag(AccountForm::kCodeMenuTag)->setVisible(false);

    m_topHeight = 297;
    page->addChild(AccountForm::CreInputRow(H - m_topHeight, kSecretBox, 705, AccountForm::Placeholder("请输入密码", 20),
                                            eng::InputMode::SingleLine, true, this),
                   1, kSecretFrameTag);

    m_agreementItem =
        PublicClass::CreMenuItemByImage("res/login/xieyi.png", 0, 1, 0, H - 317, &Login::ClickXieyi, this, "");
    m_agreementItem->setVisible(false);
    m_loginButton = AccountForm::AddMainButton(page, W, H - 377, "登录", kLoginButtonMenuTag,
                                               PublicClass::BindTap(&Login::ClickLogin, this));

    auto recovery =
        PublicClass::CreMenuItemLabel("找回密码", 30, 0, 0, 23, H - 527, &Login::ZhaohuiMima, this, style::kPriceRed);
    m_quickSwitchItem = PublicClass::CreMenuItemLabel("手机号快速登录", 30, 1, 0, W - 23, H - 527,
                                                      &Login::ShoujiQuicklogin, this, style::kPriceRed);
    auto links = eng::Menu::create({recovery, m_quickSwitchItem, m_agreementItem});
    links->setAnchor(0, 0);
    links->setPosition(0, 0);
    page->addChild(links, 0);
    page->addChild(CreateSocialMenu(), 1, kSocialMenuTag);
    return true;
}

// Adds an empty page with its top bar to the layer. The returned pointer does not own the page;
// the layer does. The bar's captions follow m_mode, so the mode must be right before this is
// called.
eng::Node* Login::addPage(int pageTag) {
    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);
    auto page = PublicClass::CreLayerColor(kPageColour, W, H, 0, 0);
    addChild(page, 1, pageTag);
    m_topHeight = AccountForm::kTopBarHeight;
    auto bar = PublicClass::CreLayerColor(kBarColour, W, m_topHeight, 0, H - m_topHeight);
    page->addChild(bar, 1, kTopBarTag);
    bar->addChild(CreateTopInfo(), 1, kTopContentTag);
    return page.get();
}

// Places the phone row 216 below the top edge. Its box gets a tag of its own on each page, yet
// both boxes write to m_phone.
eng::Node* Login::addPhoneRow(eng::Node* page, int boxTag, int placeholderBlanks, int z, int frameTag) {
    m_topHeight = 216;
    auto frame = AccountForm::CreInputRow(static_cast<int>(m_winSize.height) - m_topHeight, boxTag, 550,
                                          AccountForm::Placeholder("请输入11位手机号", placeholderBlanks),
                                          eng::InputMode::Numeric, false, this);
    page->addChild(frame, z, frameTag);
    // The number of the last sign-in, when there is one, replaces what m_phone held.
    const std::string stored = eng::Store::instance().getString(kNameKey);
    if (!stored.empty()) {
        // Member and box are set together, because the checks and the requests read the member.
        m_phone = stored;
        AccountForm::BoxOf(frame.get(), boxTag)->setText(stored);
    }
    return frame.get();
}

eng::NodePtr Login::CreateTopInfo() {
    const int W = static_cast<int>(m_winSize.width);
    AccountForm::TopContent top = AccountForm::CreTopContent(W, m_mode == 1 ? "登录" : "注册",
                                                             PublicClass::BindTap(&Login::menuCloseCallback, this));
    auto pageSwitch = PublicClass::CreMenuItemLabel(m_mode == 1 ? "注册" : "登录", 33, 1, 0.5f, W - 35, 40,
                                                    &Login::ChangeLoginZhuce, this, style::kPriceRed);
    top.menu->addItem(pageSwitch, 0, kPageSwitchTag);
    top.node->addChild(top.menu, 1, kTopMenuTag);
    return top.node;
}

void Login::buildRegisterPage() {
    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);
    eng::Node* page = addPage(kRegisterPageTag);
    eng::Node* phoneFrame = addPhoneRow(page, kRegisterPhoneBox, 2, 0, eng::Node::kNoTag);
    m_registerCodeButton =
        AccountForm::AddCodeButton(phoneFrame, W, PublicClass::BindTap(&Login::GetYanzhengma, this));
    // While a countdown runs, no get-code button takes a tap.
    m_registerCodeButton->setEnabled(m_countdownTimer == 0);

    struct Row {
        int top;
        int tag;
        const char* placeholder;
        int blanks;
        bool masked;
    };
    // The rows are 82 apart (298, 380, 462). They are added without a frame tag, so box() finds
    // them by searching the page's children.
    const Row rows[] = {{298, kRegisterCodeBox, "请输入收到的验证码", 5, false},
                        {380, kRegisterPasswordBox, "请输入密码", 11, true},
                        {462, kRegisterRepeatBox, "请再次输入密码", 8, true}};
    for (const Row& r : rows) {
        m_topHeight = r.top;
        page->addChild(AccountForm::CreInputRow(H - r.top, r.tag, 705, AccountForm::Placeholder(r.placeholder, r.blanks),
                                                eng::InputMode::SingleLine, r.masked, this),
                       0);
    }

    m_registerButton = AccountForm::AddMainButton(page, W, H - 482, "注册", kRegisterButtonMenuTag,
                                                  PublicClass::BindTap(&Login::ClickLogin, this));
    auto agreement =
        PublicClass::CreMenuItemByImage("res/login/xieyi.png", 0, 1, 0, H - 612, &Login::ClickXieyi, this, "");
    auto agreementMenu = eng::Menu::create({agreement});
    agreementMenu->setAnchor(0, 0);
    agreementMenu->setPosition(0, 0);
    page->addChild(agreementMenu, 0);
    page->addChild(CreateSocialMenu(), 1, kSocialMenuTag);
}

eng::NodePtr Login::CreateSocialMenu() {
    struct Button {
        const char* picture;
        int x;
        int tag;
    };
    // The tag is what clickLeftLabels uses to tell the three buttons apart, as they share one
    // handler.
    const Button buttons[] = {{"res/newnew/QQLogin.png", 200, kQQTag},
                              {"res/newnew/WeichatLogin.png", 375, kWechatTag},
                              {"res/newnew/WeiboLogin.png", 550, kWeiboTag}};
    auto menu = eng::Menu::create();
    menu->setAnchor(0, 0);
    menu->setPosition(0, 0);
    for (const Button& b : buttons)
        menu->addItem(PublicClass::CreMenuItemByImage(b.picture, 0.5f, 1, b.x, 200, &Login::clickLeftLabels, this, ""),
                      1, b.tag);
    return menu;
}

// Follows the tags from page to bar, content, menu and item. It gives nullptr as soon as one level
// is missing, for instance while the registration page has not been built.
eng::MenuItem* Login::pageSwitch(int pageTag) const {
    eng::NodePtr page = childByTag(pageTag);
    if (!page) return nullptr;
    eng::NodePtr bar = page->childByTag(kTopBarTag);
    eng::NodePtr content = bar ? bar->childByTag(kTopContentTag) : nullptr;
    eng::NodePtr menu = content ? content->childByTag(kTopMenuTag) : nullptr;
    return menu ? dynamic_cast<eng::MenuItem*>(menu->childByTag(kPageSwitchTag).get()) : nullptr;
}

eng::EditBox* Login::box(int boxTag) const {
    // The page is derived from the tag's value: kPhoneBox and above belong to the login page,
    // lower tags to registration. A new box tag must keep to this split, or the search runs on the
    // wrong page.
    const int pageTag = boxTag >= kPhoneBox ? kLoginPageTag : kRegisterPageTag;
    eng::NodePtr page = childByTag(pageTag);
    if (!page) return nullptr;
    for (const auto& frame : page->children())
        if (eng::EditBox* b = AccountForm::BoxOf(frame.get(), boxTag)) return b;
    return nullptr;
}

// ---- Requests ---------------------------------------------------------------------

void Login::sendLogin(const std::string& body, const std::string& script, const std::string& tag, bool social) {
    auto& centre = eng::NotificationCenter::instance();
    if (tag == "LoginCallBack1")
        centre.observe(this, tag, [this](const eng::ObjectPtr& r) { LoginCallBack1(eng::textOf(r)); });
    else
        centre.observe(this, tag, [this](const eng::ObjectPtr& r) { LoginCallBack2(eng::textOf(r)); });
    // Set before the request, so that a closure run during the call is not overwritten afterwards.
    // While it is true, ClickLogin on the login page, clickLeftLabels and ThirdPlatLoginCallBack
    // return at once.
    m_loginPending = true;
    m_socialPending = social;
    m_loginButton->setEnabled(false);
    HttpConnect::sharedHttpConnectUtil()->httpconnect(1, script, body, tag, this, [this] {
        m_loginPending = false;
        m_loginButton->setEnabled(true);
    });
}

// ---- Replies ----------------------------------------------------------------------

void Login::LoginCallBack1(const std::string& reply) {
    // Each request registers its observer anew, so this one is dropped as soon as it has served.
    eng::NotificationCenter::instance().remove(this, "LoginCallBack1");
    takeLoginReply(reply, kCodeLoginCodes, "登录成功");
}

void Login::LoginCallBack2(const std::string& reply) {
    eng::NotificationCenter::instance().remove(this, "LoginCallBack2");
    takeLoginReply(reply, kPasswordLoginCodes, "登录成功");
}

void Login::takeLoginReply(const std::string& reply, const char* const (&codes)[3], const char* success) {
    // The block is lifted before the reply is judged, so the user can try again after each of the
    // failures below.
    m_loginPending = false;
    m_loginButton->setEnabled(true);
    const std::string r = AccountForm::Trim(reply);
    const char* const replyCodes[3] = {"-1", "-2", "-3"};
    for (int i = 0; i < 3; ++i) {
        // A null entry means this request has no message for that code. A "-3" after a code login
        // therefore falls through, fails IsLoginReply as a single field and shows the general
        // failure text.
        if (codes[i] && r == replyCodes[i]) {
            eng::msgbox::show(codes[i], "");
            return;
        }
    }
    if (!AccountForm::IsLoginReply(r)) {
        eng::msgbox::show(HttpConnect::kFailureText, HttpConnect::kFailureTitle);
        return;
    }
    // After a platform sign-in the typed number need not belong to the account, so an empty phone
    // is passed and the stored number stays as it was.
    succeed(success, r, m_socialPending ? std::string() : m_phone);
}

void Login::LoginCallBack3(const std::string& reply) {
    eng::NotificationCenter::instance().remove(this, "LoginCallBack3");
    if (m_registerButton) m_registerButton->setEnabled(true);
    const std::string r = AccountForm::Trim(reply);
    // Codes are looked up first: a code is no login reply either, and would otherwise end in the
    // general failure text.
    if (const char* message = AccountForm::MessageOf(AccountForm::FormCodes(), r)) {
        eng::msgbox::show(message, "");
    } else if (!AccountForm::IsLoginReply(r)) {
        eng::msgbox::show(HttpConnect::kFailureText, HttpConnect::kFailureTitle);
    } else {
        succeed("注册成功", r, m_phone);
    }
}

void Login::succeed(const char* message, const std::string& reply, const std::string& phone) {
    if (m_closing) return;  // signed in already, waiting to close
    eng::msgbox::show(message, "");
    // The User is filled before the screen closes, because close posts the result and its
    // receivers may read the account at once.
    AfterLogin(phone, reply);
    menuCloseCallback(nullptr);
}

// Expects a trimmed reply that IsLoginReply has accepted, and copies its fields by position into
// the shared User. An empty phone leaves the stored number alone.
void Login::AfterLogin(const std::string& phone, const std::string& reply) {
    islogined = true;
    if (!phone.empty()) {
        eng::Store::instance().setString(kNameKey, phone);
        eng::Store::instance().flush();
    }
    std::vector<std::string> f;
    PublicClass::split(reply, "|", f);
    // The class name is needed because Field alone means the enum of input checks in this file.
    // Only fields 0 to 13 are certain to exist; a later one that is missing reads as "" or 0, so a
    // reply of exactly 14 fields sets usertype to 0.
    auto text = [&f](size_t i) { return PublicClass::Field(f, i); };
    auto number = [&f](size_t i) { return PublicClass::ToInt(PublicClass::Field(f, i)); };
    User& u = *User::getInstance();
    u.userid = text(0);
    u.loginNumber1 = number(1);
    u.loginField2 = text(2);
    u.nickname = text(3);
    u.phone = text(4);
    u.addr = text(5);
    u.loginField6 = text(6);
    u.loginNumber7 = number(7);
    u.loginNumber8 = number(8);
    u.loginNumber9 = number(9);
    u.loginField10 = text(10);
    u.loginField11 = text(11);
    u.loginField12 = text(12);
    u.thisrand = text(13);
    u.loginField14 = text(14);
    u.usertype = number(15);
    u.applystate = number(16);
    u.cartcount = number(17);
    u.xiaoqu = text(18);
    u.pos_x = text(19);
    u.pos_y = text(20);
}

void Login::sendYanZhengMa1(const std::string& reply) {
    eng::NotificationCenter::instance().remove(this, "sendYanZhengMa1");
    const std::string r = AccountForm::Trim(reply);
    const char* message = r == "0" ? "验证码发送失败，请重试" : r == "-1" ? "该手机号已存在，请直接登录" : nullptr;
    // Every reply other than "0" and "-1", the empty one included, counts as sent. The page switch
    // then stays disabled until endCountdown.
    if (!message) return;  // the SMS is on its way
    eng::msgbox::show(message, "");
    // The pages may be switched again; the get-code buttons wait for the
    // countdown, so no second SMS goes out before it ends.
    setPageSwitchesEnabled(true);
}

// Runs once per timer tick. The test comes before the decrement, so the caption gets down to 0 and
// one more tick ends the countdown: with 2 left the ticks show 1, then 0, and the third calls
// endCountdown.
void Login::updateTime(float) {
    if (m_countdown < 1) {
        endCountdown();
        return;
    }
    --m_countdown;
    AccountForm::SetCaption(m_countdownButton.get(), AccountForm::CountdownCaption(m_countdown));
}

void Login::endCountdown() {
    unschedule(m_countdownTimer);
    // Zero means that no countdown runs. GetYanzhengma and buildRegisterPage both rely on it.
    m_countdownTimer = 0;
    // The registration button is null until its page has been built.
    for (auto* button : {m_loginCodeButton.get(), m_registerCodeButton.get()})
        if (button) button->setEnabled(true);
    // The caption has to be set before the reset below, which lets go of the button.
    AccountForm::SetCaption(m_countdownButton.get(), "发送验证码");
    m_countdownButton.reset();
    setPageSwitchesEnabled(true);
    // Refilled here for the next request, as GetYanzhengma starts the timer without setting the
    // count.
    m_countdown = kCountdownSeconds;
}

void Login::setPageSwitchesEnabled(bool on) {
    for (int page : {kLoginPageTag, kRegisterPageTag})
        if (eng::MenuItem* item = pageSwitch(page)) item->setEnabled(on);
}

// Called through the native bridge once a platform has signed the user in. The binding lasts until
// the destructor, so a call can come while another login is pending or the screen is closing. The
// fifth argument is not used.
void Login::ThirdPlatLoginCallBack(std::string id, std::string token, std::string expiry, std::string nickname,
                                   std::string, int platform) {
    // One login request at a time; nothing goes out once the screen closes.
    if (m_loginPending || m_closing) return;
    eng::log::write("回调给我啦！");
    std::string body = "type=11";
    PublicClass::AppendField(body, "otherUID", id);
    PublicClass::AppendField(body, "otherPlatForm", PublicClass::IntToString(platform));
    PublicClass::AppendField(body, "nickname", nickname);
    // The service checks the platform's token: a platform user id alone
    // must not get that account's sign-in value.
    PublicClass::AppendField(body, "otherToken", token);
    PublicClass::AppendField(body, "otherExpiry", expiry);
    // Shares the tag of the password login, and with it that login's error messages. The final
    // true keeps m_phone from being stored.
    sendLogin(body, "fennory.aspx", "LoginCallBack2", true);
}

// ---- Edit boxes -------------------------------------------------------------------

void Login::textChanged(eng::EditBox* b, const std::string& text) {
    switch (b->tag()) {
        case kPhoneBox:
        case kRegisterPhoneBox: m_phone = text; break;
        // One box serves both login modes, so the mode decides which member gets the text.
        case kSecretBox: (m_quickLogin ? m_code : m_password) = text; break;
        case kRegisterPasswordBox: m_password = text; break;
        case kRegisterCodeBox: m_code = text; break;
        case kRegisterRepeatBox: m_repeatPassword = text; break;
        default: break;
    }
}

void Login::editingEnded(eng::EditBox* b) {
    textChanged(b, b->text());
    bool passed = true;
    switch (b->tag()) {
        case kPhoneBox:
        case kRegisterPhoneBox: passed = AccountForm::Check(b, Field::Phone, m_phone); break;
        case kSecretBox:
            passed = m_quickLogin ? AccountForm::Check(b, Field::Code, m_code)
                                  : AccountForm::Check(b, Field::Password, m_password);
            break;
        case kRegisterPasswordBox: passed = AccountForm::Check(b, Field::Password, m_password); break;
        case kRegisterCodeBox: passed = AccountForm::Check(b, Field::Code, m_code); break;
        case kRegisterRepeatBox:
            passed = AccountForm::Check(b, Field::Repeat, m_repeatPassword, m_password);
            break;
        default: break;
    }
    // Remembers the touch that ended an edit whose check failed (0: none).
    const eng::TouchDispatcher& touches = eng::TouchDispatcher::instance();
    m_failedEditTouch = !passed && touches.touching() ? touches.currentTouch().id : 0;
}

// ---- Taps -------------------------------------------------------------------------

void Login::ClickLogin(eng::Node*) {
    eng::log::write(m_mode == 1 ? "登录" : "注册");
    // The tap whose touch ended an edit that failed its check: that check
    // has spoken, nothing is sent.
    if (m_failedEditTouch != 0 && m_failedEditTouch == eng::TouchDispatcher::instance().currentTouch().id) {
        m_failedEditTouch = 0;
        return;
    }
    if (m_mode == 1) {
        if (m_loginPending) return;
        if (!AccountForm::Check(box(kPhoneBox), Field::Phone, m_phone)) return;
        std::string body;
        if (m_quickLogin) {
            if (!AccountForm::Check(box(kSecretBox), Field::Code, m_code)) return;
            body = "type=22";
            PublicClass::AppendField(body, "username", m_phone);
            PublicClass::AppendField(body, "yanzhengma", m_code);
            sendLogin(body, "Default.aspx", "LoginCallBack1", false);
        } else {
            // On submit an empty password fails too.
            if (!AccountForm::Check(box(kSecretBox), Field::NewPassword, m_password)) return;
            body = "type=2";
            PublicClass::AppendField(body, "username", m_phone);
            PublicClass::AppendField(body, "pwd", m_password);
            sendLogin(body, "Default.aspx", "LoginCallBack2", false);
        }
        return;
    }
    if (!m_registerButton->isEnabled()) return;
    const AccountForm::Form form{box(kRegisterPhoneBox), box(kRegisterCodeBox), box(kRegisterPasswordBox),
                                 box(kRegisterRepeatBox), m_phone, m_code, m_password, m_repeatPassword};
    if (!AccountForm::CheckForm(form, Field::NewPassword)) return;
    eng::NotificationCenter::instance().observe(this, "LoginCallBack3",
                                                [this](const eng::ObjectPtr& r) { LoginCallBack3(eng::textOf(r)); });
    m_registerButton->setEnabled(false);
    HttpConnect::sharedHttpConnectUtil()->httpconnect(1, "Default.aspx", AccountForm::FormBody("5", form),
                                                      "LoginCallBack3", this,
                                                      [this] { m_registerButton->setEnabled(true); });
}

void Login::ShoujiQuicklogin(eng::Node*) {
    // Flipped first; all that follows sets the page up for the new mode.
    m_quickLogin = !m_quickLogin;
    // The button's parent is the menu AddCodeButton made, the same node init hides.
    m_loginCodeButton->parent()->setVisible(m_quickLogin);
    eng::EditBox* secret = box(kSecretBox);
    // What was typed for the other mode is dropped, so a password never
    // shows in clear as a code.
    secret->setText("");
    // Emptied along with the box, because submitting reads the members.
    m_password.clear();
    m_code.clear();
    if (m_quickLogin) {
        m_quickSwitchItem->setText("手机号密码登录");
        secret->setPlaceholder(AccountForm::Placeholder("请输入收到的验证码", 5));
        secret->setInputFlag(eng::InputFlag::None);
        m_agreementItem->setVisible(true);
    } else {
        m_quickSwitchItem->setText("手机号快捷登录");
        secret->setPlaceholder(AccountForm::Placeholder("请输入密码", 12));
        secret->setInputFlag(eng::InputFlag::Password);
    }
}

void Login::ChangeLoginZhuce(eng::Node*) {
    if (m_mode == 1) {
        // Changed before the page is built, because CreateTopInfo picks the captions by m_mode.
        m_mode = 0;
        childByTag(kLoginPageTag)->setVisible(false);
        // Built once and afterwards only hidden or shown, so its boxes outlast a switch between
        // the pages.
        if (!childByTag(kRegisterPageTag)) buildRegisterPage();
        childByTag(kRegisterPageTag)->setVisible(true);
    } else {
        m_mode = 1;
        childByTag(kRegisterPageTag)->setVisible(false);
        childByTag(kLoginPageTag)->setVisible(true);
    }
}

// The new scene is pushed on top and this one stays below it. A reply can therefore sign the user
// in while the screen is covered, which closeNowOrWhenOnTop allows for.
void Login::ZhaohuiMima(eng::Node*) { eng::Stage::instance().pushScene(getPassword::scene()); }

void Login::ClickXieyi(eng::Node*) { eng::Stage::instance().pushScene(LoginWin::scene()); }

// Requests an SMS code for the page in use and starts the countdown. Both get-code buttons are
// disabled, but only the one tapped shows the seconds. The page switch is disabled as well, until
// the countdown ends or the request fails to send a code.
void Login::GetYanzhengma(eng::Node*) {
    if (m_countdownTimer != 0) return;
    const bool loginPage = m_mode == 1;
    if (!AccountForm::Check(box(loginPage ? kPhoneBox : kRegisterPhoneBox), Field::Phone, m_phone)) return;
    m_countdownButton = loginPage ? m_loginCodeButton : m_registerCodeButton;
    for (auto* button : {m_loginCodeButton.get(), m_registerCodeButton.get()})
        if (button) button->setEnabled(false);
    if (eng::MenuItem* item = pageSwitch(loginPage ? kLoginPageTag : kRegisterPageTag)) item->setEnabled(false);

    eng::NotificationCenter::instance().observe(this, "sendYanZhengMa1",
                                                [this](const eng::ObjectPtr& r) { sendYanZhengMa1(eng::textOf(r)); });
    // The service learns from the type which page asks: 1 for login, 2 for registration. These
    // numbers are separate from the types ClickLogin sends to another script.
    std::string body = loginPage ? "type=1" : "type=2";
    PublicClass::AppendField(body, "phone", m_phone);
    // The closure frees only the page switches; the countdown runs on. A registration page built
    // meanwhile gets a disabled get-code button, because the timer is not 0.
    HttpConnect::sharedHttpConnectUtil()->httpconnect(1, "fennory.aspx", body, "sendYanZhengMa1", this,
                                                      [this] { setPageSwitchesEnabled(true); });
    m_countdownTimer = schedule([this](float dt) { updateTime(dt); }, kTickSeconds);
}

void Login::clickLeftLabels(eng::Node* sender) {
    if (m_loginPending || m_closing || !sender) return;
    const char* param = nullptr;
    const char* line = nullptr;
    switch (sender->tag()) {
        case kQQTag:
            param = "998";
            line = "QQ登录开始";
            break;
        case kWechatTag:
            param = "997";
            line = "微信登录开始";
            break;
        case kWeiboTag:
            param = "1";
            line = "微博登录开始";
            break;
        // An unknown tag leaves before anything is bound or started.
        default: return;
    }
    MyNativeHelper* bridge = MyNativeHelper::getMyNativeHelper();
    // Bound before the native call, so that the callback is in place when the platform answers.
    bridge->bind(bridge->m_thirdPlatLoginCallBack, this, &Login::ThirdPlatLoginCallBack);
    eng::log::write(line);
    bridge->RunNativeFunctionWithOutReturn(MyNativeHelper::kThirdPlatLogin, param);
}

void Login::menuCloseCallback(eng::Node*) {
    if (m_closing) return;
    m_closing = true;
    close();
}

// Covered by the recovery or agreement screen, it is taken out from under it.
void Login::close() {
    eng::Stage::instance().closeScene(eng::Node::scene());
    eng::NotificationCenter::instance().post(kResultName);
}
