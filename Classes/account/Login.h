#pragma once
// The account screen: a login page (phone number with a password or with an
// SMS code, and the three social logins) and a registration page, built on
// the first switch to it. Every successful sign-in ends in the same login
// reply, which fills User and sets islogined; the screen then closes and
// posts "AfterLogin" (also when it closes by its back button).
//
// An opener waits for the result like this:
//
//   eng::NotificationCenter::instance().observe(this, Login::kResultName, [this](const eng::ObjectPtr&) {
//       eng::NotificationCenter::instance().remove(this, Login::kResultName);
//       if (islogined) ...repeat what needed the sign-in...
//   });
//   eng::Stage::instance().pushScene(Login::scene());
#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Node.h"
#include "engine/ui/EditBox.h"

class Login : public eng::Layer, public eng::EditBoxDelegate {
public:
    // The result posted on every close, without an object.
    static constexpr const char* kResultName = "AfterLogin";
    // The stored setting with the phone number of the last sign-in.
    static constexpr const char* kNameKey = "name";

    // Tags the handlers look up: the pages on the screen; in a page the top
    // bar (11) → top content (1) → top menu (11) → page switch (11).
    static constexpr int kLoginPageTag = 100;
    static constexpr int kRegisterPageTag = 200;
    static constexpr int kTopBarTag = 11;
    static constexpr int kTopContentTag = 1;
    static constexpr int kTopMenuTag = 11;
    static constexpr int kPageSwitchTag = 11;
    static constexpr int kPhoneFrameTag = 112;
    static constexpr int kSecretFrameTag = 100;
    static constexpr int kLoginButtonMenuTag = 101;
    static constexpr int kRegisterButtonMenuTag = 102;
    static constexpr int kSocialMenuTag = 4;
    static constexpr int kQQTag = 101;
    static constexpr int kWechatTag = 102;
    static constexpr int kWeiboTag = 103;
    // Boxes: 91 phone and 92 password or code on the login page; 81 phone,
    // 82 code, 83 password, 84 repeated password on the registration page.
    static constexpr int kPhoneBox = 91;
    static constexpr int kSecretBox = 92;
    static constexpr int kRegisterPhoneBox = 81;
    static constexpr int kRegisterCodeBox = 82;
    static constexpr int kRegisterPasswordBox = 83;
    static constexpr int kRegisterRepeatBox = 84;

    static constexpr int kCountdownSeconds = 60;
    static constexpr float kTickSeconds = 1.0f;

    static std::shared_ptr<eng::Scene> scene();
    static std::shared_ptr<Login> create();
    ~Login() override;
    bool init() override;

    // Signs in with a login reply: islogined, the stored "name" (unless the
    // phone is empty, as for a social login) and User from fields 0 to 20.
    static void AfterLogin(const std::string& phone, const std::string& reply);

    // The top content of the page being built (title and page switch follow m_mode).
    eng::NodePtr CreateTopInfo();

    // Taps.
    void ClickLogin(eng::Node* sender);
    void ShoujiQuicklogin(eng::Node* sender);
    void ChangeLoginZhuce(eng::Node* sender);
    void ZhaohuiMima(eng::Node* sender);
    void ClickXieyi(eng::Node* sender);
    void menuCloseCallback(eng::Node* sender);
    void GetYanzhengma(eng::Node* sender);
    void clickLeftLabels(eng::Node* sender);

    // Replies.
    void LoginCallBack1(const std::string& reply);
    void LoginCallBack2(const std::string& reply);
    void LoginCallBack3(const std::string& reply);
    void sendYanZhengMa1(const std::string& reply);
    void updateTime(float elapsed);
    // The Java side's answer to a social login.
    void ThirdPlatLoginCallBack(std::string id, std::string token, std::string expiry, std::string nickname,
                                std::string extra, int platform);

    // Edit-box events.
    void editingEnded(eng::EditBox* box) override;
    void textChanged(eng::EditBox* box, const std::string& text) override;

    // State, for the screen's tests.
    int countdown() const { return m_countdown; }
    int mode() const { return m_mode; }
    bool quickLogin() const { return m_quickLogin; }
    const std::string& phone() const { return m_phone; }
    const std::string& password() const { return m_password; }
    const std::string& repeatPassword() const { return m_repeatPassword; }
    const std::string& code() const { return m_code; }
    eng::MenuItem* loginButton() const { return m_loginButton.get(); }
    eng::MenuItem* registerButton() const { return m_registerButton.get(); }
    eng::MenuItem* loginCodeButton() const { return m_loginCodeButton.get(); }
    eng::MenuItem* registerCodeButton() const { return m_registerCodeButton.get(); }
    eng::MenuItem* agreementItem() const { return m_agreementItem.get(); }
    eng::MenuItem* quickSwitchItem() const { return m_quickSwitchItem.get(); }
    // The page switch of page 100 or 200 (null before that page is built).
    eng::MenuItem* pageSwitch(int pageTag) const;
    eng::EditBox* box(int boxTag) const;

private:
    void buildRegisterPage();
    // A page (W x H, tag pageTag) with its top bar; the phone row of a page.
    eng::Node* addPage(int pageTag);
    eng::Node* addPhoneRow(eng::Node* page, int boxTag, int placeholderBlanks, int z, int frameTag);
    eng::NodePtr CreateSocialMenu();
    // Sends a login request (types 2, 22, 11) under its notification name.
    void sendLogin(const std::string& body, const std::string& script, const std::string& tag, bool social);
    // The end of every login reply: its message for a code, a sign-in for a
    // login reply, the network message for anything else.
    void takeLoginReply(const std::string& reply, const char* const (&codes)[3], const char* success);
    void succeed(const char* message, const std::string& reply, const std::string& phone);
    void close();
    void setPageSwitchesEnabled(bool on);
    void endCountdown();

    int m_countdown = kCountdownSeconds;
    int m_topHeight = 0;
    eng::Size m_winSize;
    bool m_quickLogin = false;
    std::string m_phone;
    std::string m_password;
    std::string m_repeatPassword;
    std::string m_code;
    std::shared_ptr<eng::MenuItem> m_agreementItem;
    std::shared_ptr<eng::MenuItem> m_loginCodeButton;
    std::shared_ptr<eng::MenuItem> m_registerCodeButton;
    std::shared_ptr<eng::LabelItem> m_quickSwitchItem;
    std::shared_ptr<eng::MenuItem> m_loginButton;
    std::shared_ptr<eng::MenuItem> m_registerButton;
    int m_mode = 1;

    // A login request (types 2, 22, 11) is out; a social one signs in
    // without changing the stored "name".
    bool m_loginPending = false;
    bool m_socialPending = false;
    // The running countdown's timer (0: none) and the button that started it.
    int m_countdownTimer = 0;
    std::shared_ptr<eng::MenuItem> m_countdownButton;
    // Closing: the result is posted once, and a sign-in while another
    // screen covers this one closes it when it is on top again.
    bool m_closing = false;
    // The touch that ended an edit whose check failed (its message shown,
    // its box emptied), 0 when none: the submit tap of that same touch sends
    // nothing and shows nothing more.
    int m_failedEditTouch = 0;
};
