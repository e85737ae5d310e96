#include "account/AccountForm.h"

#include <cstdio>

#include "shell/PublicClass.h"
#include "shell/AppStyle.h"
#include "engine/core/Utf8.h"
#include "engine/platform/MessageBox.h"

namespace {

// The empty text passes, so callers test the length as well. The bytes of a multi-byte character
// fail, which makes the byte length equal to the digit count.
bool AllDigits(const std::string& s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

constexpr int kBoxFontSize = 32;
constexpr int kBoxMaxChars = 24;
constexpr int kBoxHeight = 42;
const char* const kFramePicture = "res/login/shurukuang.png";

// Plain UTF-8 text on one line: no control characters, no broken sequences.
bool IsOneLineOfText(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        uint32_t cp = 0;
        const size_t length = eng::decodeUtf8(s, i, cp);
        if (length == 0 || cp < 0x20 || cp == 0x7f) return false;
        i += length;
    }
    return true;
}

}  // namespace

// ---- Input checks -----------------------------------------------------------------

bool AccountForm::Passes(Field field, const std::string& text, const std::string& password) {
    switch (field) {
        case Field::Phone: return text.size() == 11 && AllDigits(text);
        case Field::Password: return text.empty() || text.size() >= 6;
        case Field::NewPassword: return text.size() >= 6;
        case Field::Code: return text.size() == 6 && AllDigits(text);
        case Field::Repeat: return text == password;
    }
    return false;
}

const char* AccountForm::FailureMessage(Field field) {
    switch (field) {
        case Field::Phone: return "请输入正确的手机号";
        case Field::Password:
        case Field::NewPassword: return "密码长度至少6位";
        case Field::Code: return "请输入正确的验证码";
        case Field::Repeat: return "两次输入的密码不一致";
    }
    return "";
}

std::string AccountForm::FailurePlaceholder(Field field) {
    switch (field) {
        case Field::Phone: return Placeholder("请输入11位手机号", 2);
        case Field::Password:
        case Field::NewPassword: return Placeholder("请输入密码", 11);
        case Field::Code: return Placeholder("请输入收到的验证码", 5);
        case Field::Repeat: return Placeholder("请再次输入密码", 5);
    }
    return "";
}

bool AccountForm::Check(eng::EditBox* box, Field field, std::string& member, const std::string& password) {
    // The member is judged, not the box, so the caller has to copy the box's text into it
    // beforehand.
    if (Passes(field, member, password)) return true;
    eng::msgbox::show(FailureMessage(field), "");
    // A rejected text is not kept: a later submit must not send it.
    member.clear();
    if (box) {
        box->setText("");
        box->setPlaceholder(FailurePlaceholder(field));
    }
    return false;
}

bool AccountForm::CheckForm(const Form& f, Field passwordField) {
    // The && chain stops at the first failure, so one submit shows at most one message and the
    // boxes after the failed one keep their text. The repeat is compared only once the password
    // itself has passed.
    return Check(f.phoneBox, Field::Phone, f.phone) && Check(f.codeBox, Field::Code, f.code) &&
           Check(f.passwordBox, passwordField, f.password) && Check(f.repeatBox, Field::Repeat, f.repeat, f.password);
}

std::string AccountForm::FormBody(const char* type, const Form& f) {
    // The type is appended as it stands, without encoding, so it must be a plain literal such as
    // "5". The other values are encoded by AppendField.
    std::string body = std::string("type=") + type;
    PublicClass::AppendField(body, "username", f.phone);
    PublicClass::AppendField(body, "pwd", f.password);
    PublicClass::AppendField(body, "repwd", f.repeat);
    PublicClass::AppendField(body, "yanzhengma", f.code);
    return body;
}

// `blanks` must not be negative: it would turn into a huge size and the string constructor would
// throw.
std::string AccountForm::Placeholder(const char* text, int blanks) { return text + std::string(blanks, ' '); }

// ---- Replies ----------------------------------------------------------------------

std::string AccountForm::Trim(const std::string& reply) {
    const char* const blanks = " \t\r\n";
    const size_t first = reply.find_first_not_of(blanks);
    // A reply of blanks only ends here, so the backward search below is sure to find something.
    // For " -1\r\n", first is 1 and last is 2, which cuts out the two characters "-1".
    if (first == std::string::npos) return std::string();
    const size_t last = reply.find_last_not_of(blanks);
    return reply.substr(first, last - first + 1);
}

bool AccountForm::IsLoginReply(const std::string& trimmedReply) {
    if (!IsOneLineOfText(trimmedReply)) return false;
    std::vector<std::string> fields;
    PublicClass::split(trimmedReply, "|", fields);
    // The size test has to come first: it guarantees that index 13 exists. An error code such as
    // "-1" splits into a single field and fails here.
    return fields.size() >= kLoginReplyMinFields && !fields[0].empty() && !fields[13].empty();
}

const AccountForm::Codes& AccountForm::FormCodes() {
    // Built at the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const Codes codes = {
        {"-1", "手机号长度应为11位"}, {"-2", "该手机号名已存在"}, {"-3", "密码长度应6-20位"},
        {"-4", "两次密码输入不同"},   {"-5", "手机号格式不正确"}, {"-6", "验证码不正确"},
    };
    return codes;
}

const char* AccountForm::MessageOf(const Codes& codes, const std::string& trimmedReply) {
    for (const auto& [code, message] : codes)
        if (trimmedReply == code) return message;
    return nullptr;
}

// ---- Builders ---------------------------------------------------------------------

AccountForm::TopContent AccountForm::CreTopContent(int width, const std::string& title,
                                                   eng::MenuItem::Handler onBack) {
    TopContent top;
    top.node = eng::Node::create();
    top.node->setAnchor(0, 0);
    top.node->setPosition(0, 0);
    top.node->addChild(PublicClass::CreLabelTTF(title, 33, style::kTextDark, 0.5f, 0.5f, width / 2, 40), 1, kTitleTag);
    top.menu = eng::Menu::create();
    top.menu->setPosition(0, 0);
    top.menu->addItem(PublicClass::CreMenuItemByImage("res/all/all_back.png", 0, 0.5f, 0, 58, std::move(onBack), ""));
    return top;
}

eng::SpritePtr AccountForm::CreInputRow(int y, int boxTag, int boxWidth, const std::string& placeholder,
                                        eng::InputMode mode, bool masked, eng::EditBoxDelegate* delegate) {
    eng::SpritePtr frame = PublicClass::CreSprite(kFramePicture, 0, 0, 0, y);
    if (!frame) {
        // Without its picture the row still takes input.
        frame = eng::Sprite::createEmpty(eng::Size(750, 80));
        frame->setAnchor(0, 0);
        frame->setPosition(0, static_cast<float>(y));
    }
    auto box = PublicClass::CreEditbox(static_cast<float>(boxWidth), kBoxHeight, nullptr, 23, 40, style::kTextDark,
                                       style::kTextGrey, kBoxMaxChars, kBoxFontSize, kBoxFontSize, "", placeholder,
                                       masked ? eng::InputFlag::Password : eng::InputFlag::None, eng::ReturnType::Done,
                                       delegate, mode);
    frame->addChild(box, 1, boxTag);
    return frame;
}

eng::EditBox* AccountForm::BoxOf(eng::Node* frame, int boxTag) {
    // The cast gives nullptr when the tag is missing or belongs to another kind of node. The
    // pointer does not own the box: it is good only while the frame holds it.
    return frame ? dynamic_cast<eng::EditBox*>(frame->childByTag(boxTag).get()) : nullptr;
}

std::shared_ptr<eng::ImageItem> AccountForm::AddCodeButton(eng::Node* frame, int width,
                                                           eng::MenuItem::Handler onTap) {
    // The button's position is counted within the frame, so the middle is half the frame's own
    // height: 40 for the 80 high substitute frame. The frame must not be null.
    const int middle = static_cast<int>(frame->contentSize().height / 2);
    auto button = PublicClass::CreMenuItemByImageWithFontSize("res/login/yanzhengma.png", 1, 0.5f, width - 15,
                                                              middle, std::move(onTap), 32, "获取验证码");
    auto menu = eng::Menu::create({button});
    menu->setAnchor(0, 0);
    menu->setPosition(0, 0);
    frame->addChild(menu, 2, kCodeMenuTag);
    return button;
}

std::shared_ptr<eng::ImageItem> AccountForm::AddMainButton(eng::Node* page, int width, int y,
                                                           const std::string& caption, int menuTag,
                                                           eng::MenuItem::Handler onTap) {
    auto button = PublicClass::CreMenuItemByImageWithFontSize("res/login/denglubg.png", 0.5f, 1, width / 2, y,
                                                              std::move(onTap), 33, caption);
    auto menu = eng::Menu::create({button});
    // With anchor and position at 0 the menu adds no offset, and the button's coordinates are
    // those of the page.
    menu->setAnchor(0, 0);
    menu->setPosition(0, 0);
    page->addChild(menu, 2, menuTag);
    return button;
}

void AccountForm::SetCaption(eng::Node* button, const std::string& caption) {
    if (!button) return;
    // A button without a caption label is left as it is.
    if (auto label = std::dynamic_pointer_cast<eng::Label>(button->childByTag(kCaptionTag))) label->setText(caption);
}

std::string AccountForm::CountdownCaption(int seconds) {
    // Room for the longest result: 11 characters for the lowest int, 12 bytes for the four UTF-8
    // characters and the final zero make 24.
    char text[32];
    std::snprintf(text, sizeof text, "%d秒后重发", seconds);
    return text;
}
