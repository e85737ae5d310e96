#pragma once
// A single-line edit box: a nine-slice background, the text (or, while the
// text is empty, the placeholder) on one line from the left edge, a maximum
// length in characters, input modes that limit what typing accepts, and a
// password flag that shows the text masked (switchable while editing).
//
// A tap on the box starts editing and takes the keyboard focus (see
// engine/input/TextInput.h); a touch elsewhere, the return key, another box
// taking the focus or endEditing() ends it. The delegate hears editing
// began, editing ended, every change the user makes to the text, and the
// return key (after editing ended). Text set by code is kept exactly as
// given and raises no delegate event.
#include <memory>
#include <string>

#include "engine/input/TextInput.h"
#include "engine/ui/Widget.h"

namespace eng {

class EditBox;
class Label;
class NineSlice;
class ColorLayer;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editingBegan(EditBox* box) { (void)box; }
    virtual void editingEnded(EditBox* box) { (void)box; }
    // After every change the user makes; `text` is the box's new text.
    virtual void textChanged(EditBox* box, const std::string& text) { (void)box; (void)text; }
    virtual void returnPressed(EditBox* box) { (void)box; }
};

// What typing accepts. Every mode is single-line: line breaks and other
// control characters are dropped.
enum class InputMode {
    Any = 0,
    Email = 1,
    Numeric = 2,     // digits
    Phone = 3,       // digits and + - * # ( ) space
    Url = 4,
    Decimal = 5,     // digits and one '.'
    SingleLine = 6,
};

enum class InputFlag {
    Password = 0,   // shown masked
    Sensitive = 1,  // no suggestions or learning (a keyboard hint)
    None = 2,
};

// The label of the keyboard's return key (a hint for phone keyboards).
enum class ReturnType { Default = 0, Done = 1, Send = 2, Search = 3, Go = 4 };

class EditBox : public Widget, public TextReceiver {
public:
    // The character a password shows for each character of its text.
    static constexpr const char* kMask = "*";

    // `background` may be null (no picture); it is stretched to the size.
    static std::shared_ptr<EditBox> create(const Size& size,
                                           const std::shared_ptr<NineSlice>& background = nullptr);
    bool init() override;
    bool init(const Size& size, const std::shared_ptr<NineSlice>& background);
    ~EditBox() override;

    const std::shared_ptr<NineSlice>& background() const { return background_; }
    void setBackground(const std::shared_ptr<NineSlice>& background);

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& text);
    // What the box shows: the text (masked for a password) or, when the
    // text is empty, the placeholder.
    std::string displayedText() const;

    void setFont(const std::string& fontName, float size);
    void setFontSize(float size);
    float fontSize() const { return fontSize_; }
    void setFontColor(const Color3& c);
    Color3 fontColor() const { return fontColor_; }
    void setPlaceholderFont(const std::string& fontName, float size);
    void setPlaceholderFontSize(float size);
    float placeholderFontSize() const { return placeholderFontSize_; }
    void setPlaceholderFontColor(const Color3& c);
    Color3 placeholderFontColor() const { return placeholderColor_; }

    // In characters (UTF-8 code points); 0 or less: no limit. Limits typing.
    void setMaxLength(int chars) { maxLength_ = chars; }
    int maxLength() const { return maxLength_; }

    void setInputMode(InputMode m) { mode_ = m; }
    InputMode inputMode() const { return mode_; }
    void setInputFlag(InputFlag f);
    InputFlag inputFlag() const { return flag_; }
    void setReturnType(ReturnType r) { returnType_ = r; }
    ReturnType returnType() const { return returnType_; }

    // The delegate is not owned; one that is an engine object is held weakly.
    void setDelegate(EditBoxDelegate* d);
    EditBoxDelegate* delegate() const;

    void beginEditing();
    void endEditing();
    bool isEditing() const { return editing_; }

    // Keyboard input (from the focus, see TextInput.h).
    void insertText(const std::string& utf8) override;
    void deleteBackward() override;
    void returnPressed() override;
    void focusLost() override;

    using Widget::setContentSize;
    void setContentSize(const Size& s) override;
    void cleanup() override;

    // Number of UTF-8 characters (a stray byte counts as one).
    static size_t charCount(const std::string& s);

protected:
    bool onTouchBegan(const Touch& t) override;
    void onTouchEnded(const Touch& t) override;

private:
    std::string accepted(const std::string& typed) const;
    void changedByUser();
    void relayout();

    std::shared_ptr<NineSlice> background_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> placeholderLabel_;
    std::shared_ptr<ColorLayer> caret_;

    std::string text_;
    std::string placeholder_;
    std::string fontName_, placeholderFontName_;
    float fontSize_ = 24, placeholderFontSize_ = 24;
    Color3 fontColor_{0, 0, 0};
    Color3 placeholderColor_{128, 128, 128};
    int maxLength_ = 0;
    InputMode mode_ = InputMode::Any;
    InputFlag flag_ = InputFlag::None;
    ReturnType returnType_ = ReturnType::Default;
    bool editing_ = false;

    EditBoxDelegate* delegate_ = nullptr;
    std::weak_ptr<Object> delegateOwner_;
    bool delegateIsObject_ = false;
};

using EditBoxPtr = std::shared_ptr<EditBox>;

}  // namespace eng
