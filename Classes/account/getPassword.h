/*
 * Declares a layer that is the delegate of its own edit boxes, so button taps, replies, clock
 * ticks and typing are handled by one object and meet in its private fields. Outside code reads
 * that state through const getters and has no setter for it. The layer itself is handed out as a
 * shared_ptr, while the button and box getters give plain pointers that carry no ownership.
 */
#pragma once
// Password recovery: phone number, SMS code, the new password twice, sent as
// one reset request. A reset closes the screen; it does not sign in.
#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Node.h"
#include "engine/ui/EditBox.h"

class getPassword : public eng::Layer, public eng::EditBoxDelegate {
public:
    static constexpr int kPageTag = 100;
    // Has the same value as kTopMenuTag, so a lookup of tag 11 tells the two apart by the parent
    // it starts from.
    static constexpr int kTopBarTag = 11;
    static constexpr int kTopContentTag = 1;
    static constexpr int kTopMenuTag = 11;
    static constexpr int kResetMenuTag = 102;
    static constexpr int kPhoneBox = 81;
    static constexpr int kCodeBox = 82;
    static constexpr int kPasswordBox = 83;
    static constexpr int kRepeatBox = 84;
    static constexpr int kCountdownSeconds = 60;
    static constexpr float kTickSeconds = 1.0f;

    static std::shared_ptr<eng::Scene> scene();
    static std::shared_ptr<getPassword> create();
    ~getPassword() override;
    bool init() override;

    eng::NodePtr CreateTopInfo();

    void GetYanzhengma(eng::Node* sender);
    void ClickLogin(eng::Node* sender);
    void menuCloseCallback(eng::Node* sender);
    void sendYanZhengMa1(const std::string& reply);
    void LoginCallBack3(const std::string& reply);
    void updateTime(float elapsed);

    void editingEnded(eng::EditBox* box) override;
    void textChanged(eng::EditBox* box, const std::string& text) override;

    // State, for the screen's tests.
    int countdown() const { return m_countdown; }
    // Returns a reference into the layer; a caller that may outlive the layer has to copy the
    // text.
    const std::string& phone() const { return m_phone; }
    const std::string& password() const { return m_password; }
    const std::string& repeatPassword() const { return m_repeatPassword; }
    const std::string& code() const { return m_code; }
    eng::MenuItem* codeButton() const { return m_codeButton.get(); }
    eng::MenuItem* resetButton() const { return m_resetButton.get(); }
    eng::EditBox* box(int boxTag) const;

private:
    // Starts at the full 60; sixty steps of kTickSeconds make one minute.
    int m_countdown = kCountdownSeconds;
    int m_topHeight = 0;
    eng::Size m_winSize;
    std::string m_phone;
    std::string m_password;
    std::string m_repeatPassword;
    std::string m_code;
    std::shared_ptr<eng::MenuItem> m_codeButton;
    // The reset button, disabled while its request is out.
    std::shared_ptr<eng::MenuItem> m_resetButton;
    int m_countdownTimer = 0;
    bool m_closing = false;
};
