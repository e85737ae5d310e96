#pragma once
// What the account screens (login, registration, password recovery) share:
// the checks of their input boxes, reading the service's reply codes, and
// the builders of their top bar, input rows and buttons.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/EditBox.h"
#include "shell/AppStyle.h"

class AccountForm {
public:
    AccountForm() = delete;

    // ---- Input checks -------------------------------------------------------

    // What a box holds. Lengths are UTF-8 byte lengths.
    enum class Field {
        Phone,        // 11 digits
        Password,     // empty, or 6 bytes and more
        NewPassword,  // 6 bytes and more
        Code,         // 6 digits
        Repeat,       // equal to the password typed before
    };
    static bool Passes(Field field, const std::string& text, const std::string& password = std::string());
    // The message of a failed check and the placeholder the emptied box gets.
    static const char* FailureMessage(Field field);
    static std::string FailurePlaceholder(Field field);
    // Checks `member` (the box's text as last copied): on a failure the
    // message box shows the message, and the member and the box are emptied
    // (the box gets the failure placeholder). A null box is only skipped.
    static bool Check(eng::EditBox* box, Field field, std::string& member,
                      const std::string& password = std::string());

    // The four boxes of a registration or a password reset, with the members
    // they fill.
    struct Form {
        eng::EditBox* phoneBox;
        eng::EditBox* codeBox;
        eng::EditBox* passwordBox;
        eng::EditBox* repeatBox;
        std::string& phone;
        std::string& code;
        std::string& password;
        std::string& repeat;
    };
    // Checks the form in box order (phone, code, password, repeat); the first
    // failure shows its message. `passwordField` is Password or NewPassword.
    static bool CheckForm(const Form& form, Field passwordField);
    // Its request body: "type=" type, then username, pwd, repwd, yanzhengma.
    static std::string FormBody(const char* type, const Form& form);

    // A placeholder: the text followed by `blanks` spaces.
    static std::string Placeholder(const char* text, int blanks);

    // ---- Replies ------------------------------------------------------------

    // The reply without leading and trailing blanks, tabs, CR and LF.
    static std::string Trim(const std::string& reply);
    // A login reply describes an account: one line of UTF-8 text of at
    // least 14 '|'-fields with a user id [0] and a sign-in value [13].
    static bool IsLoginReply(const std::string& trimmedReply);
    static constexpr int kLoginReplyMinFields = 14;

    // Reply codes with their messages.
    using Codes = std::vector<std::pair<const char*, const char*>>;
    // The six codes of a registration or a password reset.
    static const Codes& FormCodes();
    // The message of a code, or nullptr when the reply is none of them.
    static const char* MessageOf(const Codes& codes, const std::string& trimmedReply);

    // ---- Builders -----------------------------------------------------------

    static constexpr int kTopBarHeight = style::kTopBarHeight;
    static constexpr int kTitleTag = 1;
    static constexpr int kCaptionTag = 11;

    // A top content node (anchor (0, 0) at (0, 0)) holding the title (tag 1)
    // centred at (W/2, 40) and a plain menu at (0, 0) with the back button
    // "res/all/all_back.png" anchored left-centre at (0, 58). The caller adds
    // the menu to the node with its own tag.
    struct TopContent {
        eng::NodePtr node;
        eng::MenuPtr menu;
    };
    static TopContent CreTopContent(int width, const std::string& title, eng::MenuItem::Handler onBack);

    // An input frame "res/login/shurukuang.png" anchored (0, 0) at (0, y),
    // holding the box (tag boxTag, z 1) of boxWidth x 42 at (23, 40).
    static eng::SpritePtr CreInputRow(int y, int boxTag, int boxWidth, const std::string& placeholder,
                                      eng::InputMode mode, bool masked, eng::EditBoxDelegate* delegate);
    static eng::EditBox* BoxOf(eng::Node* frame, int boxTag);

    // The get-code button "获取验证码" anchored right-centre at (W − 15, frame
    // middle) in a plain menu (tag 101, z 2) added to the frame.
    static constexpr int kCodeMenuTag = 101;
    static std::shared_ptr<eng::ImageItem> AddCodeButton(eng::Node* frame, int width, eng::MenuItem::Handler onTap);

    // A main button "res/login/denglubg.png" with its caption, top-centre at
    // (W/2, y), in a plain menu (tag menuTag, z 2) added to the page.
    static std::shared_ptr<eng::ImageItem> AddMainButton(eng::Node* page, int width, int y,
                                                         const std::string& caption, int menuTag,
                                                         eng::MenuItem::Handler onTap);

    // Sets the caption (child tag 11) of a picture button.
    static void SetCaption(eng::Node* button, const std::string& caption);
    // "%d秒后重发"
    static std::string CountdownCaption(int seconds);
};
