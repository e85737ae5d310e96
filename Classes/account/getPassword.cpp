/*
 * Resets a forgotten password in two requests: one asks for an SMS code, the other sends the
 * phone, that code and the new password typed twice. The edit-box events copy each text into a
 * member, and both requests are built from those members. Each request registers an observer under
 * its reply's name, and the reply handler takes it off again. The code button is locked by the
 * countdown, the reset button by the request that is out. A confirmed reset closes the screen the
 * same way as the back button.
 */
#include "account/getPassword.h"

#include "account/AccountForm.h"
#include "shell/HttpConnect.h"
#include "shell/PublicClass.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/platform/MessageBox.h"
#include "engine/stage/Stage.h"

namespace {
using Field = AccountForm::Field;
}

std::shared_ptr<eng::Scene> getPassword::scene() {
    auto s = eng::Scene::create();
    if (auto layer = create()) s->addChild(layer);
    return s;
}

std::shared_ptr<getPassword> getPassword::create() { return eng::makeInit<getPassword>(); }

// The observers capture this object, so none may outlive it; a reply that comes after the screen
// is gone must find no handler here.
getPassword::~getPassword() { eng::NotificationCenter::instance().removeAll(this); }

// ---- The view ---------------------------------------------------------------------

bool getPassword::init() {
    if (!eng::Layer::init()) return false;
    m_topHeight = 0;
    // Needed before CreateTopInfo, which lays out the bar from this width.
    m_winSize = eng::Stage::instance().winSize();
    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);
    auto page = PublicClass::CreLayerColor(eng::Color4(242, 240, 234, 255), W, H, 0, 0);
    addChild(page, 1, kPageTag);

    m_topHeight = AccountForm::kTopBarHeight;
    auto bar = PublicClass::CreLayerColor(eng::Color4(255, 255, 255, 255), W, m_topHeight, 0, H - m_topHeight);
    page->addChild(bar, 1, kTopBarTag);
    bar->addChild(CreateTopInfo(), 1, kTopContentTag);

    struct Row {
        int top;
        int tag;
        int width;
        const char* placeholder;
        int blanks;
        eng::InputMode mode;
        bool masked;
    };
    // The first number is the distance of a row from the upper edge, turned into a height from
    // below by H - top; the rows are 82 apart. The phone row is 550 wide instead of 705 because
    // the code button goes into the same frame.
    const Row rows[] = {{216, kPhoneBox, 550, "请输入手机号", 2, eng::InputMode::Numeric, false},
                        {298, kCodeBox, 705, "请输入收到的验证码", 5, eng::InputMode::SingleLine, false},
                        {380, kPasswordBox, 705, "请输入新密码", 11, eng::InputMode::SingleLine, true},
                        {462, kRepeatBox, 705, "请再次输入新密码", 8, eng::InputMode::SingleLine, true}};
    for (const Row& r : rows) {
        m_topHeight = r.top;
        auto frame = AccountForm::CreInputRow(H - r.top, r.tag, r.width, AccountForm::Placeholder(r.placeholder, r.blanks),
                                              r.mode, r.masked, this);
        // Each frame hangs directly on the page, and box() relies on that: it looks through the
        // page's own children and no deeper levels itself.
        page->addChild(frame, 0);
        if (r.tag == kPhoneBox)
            m_codeButton =
                AccountForm::AddCodeButton(frame.get(), W, PublicClass::BindTap(&getPassword::GetYanzhengma, this));
    }
    // Placed 20 below the position of the last row (462 + 20 = 482), so a further row means moving
    // this button too.
    m_resetButton = AccountForm::AddMainButton(page.get(), W, H - 482, "修改密码", kResetMenuTag,
                                               PublicClass::BindTap(&getPassword::ClickLogin, this));
    return true;
}

eng::NodePtr getPassword::CreateTopInfo() {
    AccountForm::TopContent top = AccountForm::CreTopContent(static_cast<int>(m_winSize.width), "找回密码",
                                                             PublicClass::BindTap(&getPassword::menuCloseCallback, this));
    top.node->addChild(top.menu, 1, kTopMenuTag);
    return top.node;
}

// Gives null while the page isn't built yet, or when no child of the page holds a box with this
// tag.
eng::EditBox* getPassword::box(int boxTag) const {
    eng::NodePtr page = childByTag(kPageTag);
    if (!page) return nullptr;
    for (const auto& frame : page->children())
        if (eng::EditBox* b = AccountForm::BoxOf(frame.get(), boxTag)) return b;
    return nullptr;
}

// ---- Replies ----------------------------------------------------------------------

void getPassword::sendYanZhengMa1(const std::string& reply) {
    eng::NotificationCenter::instance().remove(this, "sendYanZhengMa1");
    // The button waits for the countdown in every case.
    if (AccountForm::Trim(reply) == "0") eng::msgbox::show("验证码发送失败，请重试", "");
}

// The reset button is enabled before the reply is judged, so the user can try again after any
// refusal. Known codes are looked up first, and a null message means the reply isn't one of them.
void getPassword::LoginCallBack3(const std::string& reply) {
    eng::NotificationCenter::instance().remove(this, "LoginCallBack3");
    m_resetButton->setEnabled(true);
    const std::string r = AccountForm::Trim(reply);
    if (const char* message = AccountForm::MessageOf(AccountForm::FormCodes(), r)) {
        eng::msgbox::show(message, "");
    } else if (r != "1") {
        // Only "1" confirms the reset; an error page is no success.
        eng::msgbox::show(HttpConnect::kFailureText, HttpConnect::kFailureTitle);
    } else {
        eng::msgbox::show("修改成功", "");
        // The sender isn't used there, so null is fine.
        menuCloseCallback(nullptr);
    }
}

// The button comes back one tick after 0 is shown. With m_countdown at 2, the ticks show 1, then
// 0, and the third one resets everything.
void getPassword::updateTime(float) {
    if (m_countdown < 1) {
        // The next countdown starts from this value, since GetYanzhengma doesn't set it.
        m_countdown = kCountdownSeconds;
        unschedule(m_countdownTimer);
        // Zero means that no countdown runs; GetYanzhengma refuses to send while this is anything
        // else.
        m_countdownTimer = 0;
        m_codeButton->setEnabled(true);
        AccountForm::SetCaption(m_codeButton.get(), "发送验证码");
        return;
    }
    --m_countdown;
    AccountForm::SetCaption(m_codeButton.get(), AccountForm::CountdownCaption(m_countdown));
}

// ---- Edit boxes -------------------------------------------------------------------

void getPassword::textChanged(eng::EditBox* b, const std::string& text) {
    switch (b->tag()) {
        case kPhoneBox: m_phone = text; break;
        case kPasswordBox: m_password = text; break;
        case kCodeBox: m_code = text; break;
        case kRepeatBox: m_repeatPassword = text; break;
        default: break;
    }
}

void getPassword::editingEnded(eng::EditBox* b) {
    // Takes the final text of the box first, so that the check below judges what is really in it,
    // whatever change events came before.
    textChanged(b, b->text());
    switch (b->tag()) {
        case kPhoneBox: AccountForm::Check(b, Field::Phone, m_phone); break;
        case kPasswordBox: AccountForm::Check(b, Field::NewPassword, m_password); break;
        case kCodeBox: AccountForm::Check(b, Field::Code, m_code); break;
        // The repeated password is compared with m_password as it stands now. A later edit of the
        // password checks only that box, and the pair goes together into CheckForm on submit.
        case kRepeatBox: AccountForm::Check(b, Field::Repeat, m_repeatPassword, m_password); break;
        default: break;
    }
}

// ---- Taps -------------------------------------------------------------------------

void getPassword::GetYanzhengma(eng::Node*) {
    // A second tap during the countdown sends nothing, even if it reaches this handler.
    if (m_countdownTimer != 0) return;
    if (!AccountForm::Check(box(kPhoneBox), Field::Phone, m_phone)) return;
    // Locking and timer come before the request and don't depend on its outcome: a failed sending
    // also frees the button when the countdown ends. The caption first changes on the first tick.
    m_codeButton->setEnabled(false);
    m_countdownTimer = schedule([this](float dt) { updateTime(dt); }, kTickSeconds);
    // Registered before the request goes out, so that the reply can't come without a listener.
    eng::NotificationCenter::instance().observe(this, "sendYanZhengMa1",
                                                [this](const eng::ObjectPtr& r) { sendYanZhengMa1(eng::textOf(r)); });
    std::string body = "type=3";
    PublicClass::AppendField(body, "phone", m_phone);
    HttpConnect::sharedHttpConnectUtil()->httpconnect(1, "fennory.aspx", body, "sendYanZhengMa1", this);
}

void getPassword::ClickLogin(eng::Node*) {
    // A disabled button means that a reset request is still out; this keeps a second one from
    // being sent beside it.
    if (!m_resetButton->isEnabled()) return;
    // Filled by position: four boxes, then their four texts, both in the order phone, code,
    // password, repeat. The two halves must stay in step, or a text would be checked against
    // another box.
    const AccountForm::Form form{box(kPhoneBox), box(kCodeBox), box(kPasswordBox), box(kRepeatBox),
                                 m_phone,        m_code,         m_password,         m_repeatPassword};
    if (!AccountForm::CheckForm(form, Field::NewPassword)) return;
    eng::NotificationCenter::instance().observe(this, "LoginCallBack3",
                                                [this](const eng::ObjectPtr& r) { LoginCallBack3(eng::textOf(r)); });
    m_resetButton->setEnabled(false);
    // The last argument is a second way to enable the button, beside LoginCallBack3, so the form
    // doesn't depend on that reply alone to be usable again.
    HttpConnect::sharedHttpConnectUtil()->httpconnect(1, "fennory.aspx", AccountForm::FormBody("4", form),
                                                      "LoginCallBack3", this,
                                                      [this] { m_resetButton->setEnabled(true); });
}

void getPassword::menuCloseCallback(eng::Node*) {
    // Both the back button and a confirmed reset end here. The flag lets just the first of them
    // close the scene, for example when the reply comes after a back tap.
    if (m_closing) return;
    m_closing = true;
    eng::Stage::instance().closeScene(eng::Node::scene());
}
