/*
 * Keeps the text, style and focus state of a one-line input and mirrors it into child nodes:
 * background, placeholder, text and caret. Setters store a value and call relayout, which rebuilds
 * the view from the fields. A tap leads to beginEditing, which takes the keyboard focus; typed
 * text then passes through insertText and the accepted filter, and changedByUser reports it to the
 * delegate. Editing ends through endEditing, focusLost or cleanup, and each clears editing_ before
 * anything else, so that one session is not ended twice.
 */
#include "engine/ui/EditBox.h"

#include <algorithm>

#include "engine/scene/Label.h"
#include "engine/scene/NineSlice.h"

namespace eng {

namespace {

constexpr float kPadding = 4.0f;
constexpr float kCaretWidth = 2.0f;

// UTF-8 continuation bytes have the bits 10xxxxxx. In C3 A9, the first byte masks to C0 and starts
// a character, while A9 masks to 80 and continues it.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The UTF-8 characters of valid text, one string each.
template <class Fn>
void eachChar(const std::string& s, Fn fn) {
    size_t i = 0;
    while (i < s.size()) {
        // Starting one past i guarantees progress even when the byte at i is itself a continuation
        // byte.
        size_t j = i + 1;
        while (j < s.size() && isContinuation(static_cast<unsigned char>(s[j]))) ++j;
        fn(s.substr(i, j - i));
        i = j;
    }
}

bool isDigit(const std::string& ch) { return ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9'; }

}  // namespace

size_t EditBox::charCount(const std::string& s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if (!isContinuation(static_cast<unsigned char>(s[i]))) ++n;
    return n;
}

std::shared_ptr<EditBox> EditBox::create(const Size& size, const std::shared_ptr<NineSlice>& background) {
    return makeInit<EditBox>(size, background);
}

bool EditBox::init() { return init(Size(200, 40), nullptr); }

bool EditBox::init(const Size& size, const std::shared_ptr<NineSlice>& background) {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    // Touches are not swallowed, which is why a tap is only acted on when it ends, in
    // onTouchEnded.
    setSwallowTouches(false);  // a drag that begins on the box still scrolls a list
    setClipsChildren(true);
    textLabel_ = Label::create("", fontName_, fontSize_);
    placeholderLabel_ = Label::create("", placeholderFontName_, placeholderFontSize_);
    caret_ = ColorLayer::create(Color4(fontColor_, 255), kCaretWidth, fontSize_);
    if (!textLabel_ || !placeholderLabel_ || !caret_) return false;
    textLabel_->setAnchor(0, 0.5f);
    placeholderLabel_->setAnchor(0, 0.5f);
    addChild(placeholderLabel_, 1);
    addChild(textLabel_, 2);
    addChild(caret_, 3);
    setBackground(background ? background : NineSlice::createEmpty());
    // Sizing comes last, so that the relayout it triggers finds the labels, the caret and the
    // background in place.
    setContentSize(size);
    return true;
}

EditBox::~EditBox() = default;

void EditBox::setBackground(const std::shared_ptr<NineSlice>& background) {
    // The parent check leaves a background alone that has since been moved to another node.
    if (background_ && background_->parent() == this) removeChild(background_.get());
    background_ = background;
    if (!background_) return;
    background_->setAnchor(0, 0);
    background_->setPosition(0, 0);
    background_->setPreferredSize(contentSize());
    addChild(background_, -1);
}

void EditBox::setContentSize(const Size& s) {
    Widget::setContentSize(s);
    if (background_) background_->setPreferredSize(s);
    relayout();
}

// Texts and styles ------------------------------------------------------------------

void EditBox::setText(const std::string& text) {
    text_ = text;
    relayout();
}

void EditBox::setPlaceholder(const std::string& text) {
    placeholder_ = text;
    relayout();
}

std::string EditBox::displayedText() const {
    if (text_.empty()) return placeholder_;
    if (flag_ != InputFlag::Password) return text_;
    std::string masked;
    // One mask per character, not per byte: a two-character text stored in three bytes shows two
    // masks.
    for (size_t n = charCount(text_); n > 0; --n) masked += kMask;
    return masked;
}

void EditBox::setFont(const std::string& fontName, float size) {
    fontName_ = fontName;
    fontSize_ = size;
    relayout();
}

void EditBox::setFontSize(float size) { setFont(fontName_, size); }

void EditBox::setFontColor(const Color3& c) {
    fontColor_ = c;
    relayout();
}

void EditBox::setPlaceholderFont(const std::string& fontName, float size) {
    placeholderFontName_ = fontName;
    placeholderFontSize_ = size;
    relayout();
}

void EditBox::setPlaceholderFontSize(float size) { setPlaceholderFont(placeholderFontName_, size); }

void EditBox::setPlaceholderFontColor(const Color3& c) {
    placeholderColor_ = c;
    relayout();
}

void EditBox::setInputFlag(InputFlag f) {
    flag_ = f;
    relayout();
}

void EditBox::relayout() {
    if (!textLabel_) return;  // still initialising
    const Size s = contentSize();
    const float midY = s.height / 2;

    textLabel_->setFontName(fontName_);
    textLabel_->setFontSize(fontSize_);
    textLabel_->setColor(fontColor_);
    // displayedText would return the placeholder for an empty text, and the text label must not
    // show it too.
    textLabel_->setText(text_.empty() ? std::string() : displayedText());
    textLabel_->setVisible(!text_.empty());

    placeholderLabel_->setFontName(placeholderFontName_);
    placeholderLabel_->setFontSize(placeholderFontSize_);
    placeholderLabel_->setColor(placeholderColor_);
    placeholderLabel_->setText(placeholder_);
    placeholderLabel_->setVisible(text_.empty());
    placeholderLabel_->setPosition(kPadding, midY);

    // While editing a text longer than the box, its end stays in view.
    const float textWidth = text_.empty() ? 0 : textLabel_->contentSize().width;
    float x = kPadding;
    // Example: a box 200 wide leaves 190 for text. A text 300 wide is placed at -106, so it ends
    // at 194, where the 2 wide caret fits before the right padding of 4. When editing ends, the
    // text starts at the left padding again.
    if (editing_ && textWidth > s.width - 2 * kPadding - kCaretWidth)
        x = s.width - kPadding - kCaretWidth - textWidth;
    textLabel_->setPosition(x, midY);

    caret_->setColor(Color4(fontColor_, 255));
    caret_->setContentSize(Size(kCaretWidth, fontSize_));
    caret_->setPosition(x + textWidth, midY - fontSize_ / 2);
    caret_->setVisible(editing_);
}

// Delegate --------------------------------------------------------------------------

void EditBox::setDelegate(EditBoxDelegate* d) {
    delegate_ = d;
    auto* obj = dynamic_cast<Object*>(d);
    delegateOwner_ = obj ? obj->weak_from_this() : std::weak_ptr<Object>();
    delegateIsObject_ = !delegateOwner_.expired();
}

EditBoxDelegate* EditBox::delegate() const {
    if (delegateIsObject_ && delegateOwner_.expired()) return nullptr;
    return delegate_;
}

// Editing ---------------------------------------------------------------------------

void EditBox::beginEditing() {
    if (editing_) return;
    auto self = std::dynamic_pointer_cast<EditBox>(weak_from_this().lock());
    if (!self) return;
    editing_ = true;
    // The previous focus holder ends its editing first.
    textinput::setFocus(std::shared_ptr<TextReceiver>(self, static_cast<TextReceiver*>(this)));
    relayout();
    if (auto d = delegate()) d->editingBegan(this);
}

void EditBox::endEditing() {
    if (!editing_) return;
    auto keep = weak_from_this().lock();
    // Cleared before the focus is released, so a focusLost call caused by the release returns at
    // once and editingEnded is raised a single time.
    editing_ = false;
    textinput::releaseFocus(this);
    relayout();
    if (auto d = delegate()) d->editingEnded(this);
}

// The focus has already gone elsewhere, so unlike endEditing this does not release it.
void EditBox::focusLost() {
    if (!editing_) return;
    auto keep = weak_from_this().lock();
    editing_ = false;
    relayout();
    if (auto d = delegate()) d->editingEnded(this);
}

std::string EditBox::accepted(const std::string& typed) const {
    std::string out;
    size_t room = maxLength_ > 0 ? static_cast<size_t>(maxLength_) : static_cast<size_t>(-1);
    const size_t have = charCount(text_);
    // With a limit of 5 and 3 characters present, room is 2. A text set by code may exceed the
    // limit; the comparison then gives 0 instead of letting the unsigned subtraction wrap.
    room = have >= room ? 0 : room - have;
    bool hasPoint = text_.find('.') != std::string::npos;
    eachChar(sanitizeUtf8(typed), [&](const std::string& ch) {
        // Only accepted characters use up room, so refused ones do not shorten what follows them.
        if (room == 0) return;
        if (ch.size() == 1 && static_cast<unsigned char>(ch[0]) < 0x20) return;  // control
        if (ch == "\x7f") return;
        switch (mode_) {
            case InputMode::Numeric:
                if (!isDigit(ch)) return;
                break;
            case InputMode::Phone:
                if (!isDigit(ch) && std::string("+-*#() ").find(ch) == std::string::npos) return;
                if (ch.size() != 1) return;
                break;
            case InputMode::Decimal:
                if (ch == ".") {
                    // hasPoint starts from the existing text and is updated while filtering.
                    // Typing "2.3" after "1.5" therefore adds "23".
                    if (hasPoint) return;
                    hasPoint = true;
                } else if (!isDigit(ch)) {
                    return;
                }
                break;
            default:
                break;
        }
        out += ch;
        --room;
    });
    return out;
}

// The view is updated before the delegate is told. The delegate receives a reference to text_
// itself, so calling setText inside the event changes the string it was given.
void EditBox::changedByUser() {
    relayout();
    auto keep = weak_from_this().lock();
    if (auto d = delegate()) d->textChanged(this, text_);
}

void EditBox::insertText(const std::string& utf8) {
    if (!editing_) return;
    const std::string add = accepted(utf8);
    if (add.empty()) return;
    // The caret has no position of its own: typing appends at the end, and deleteBackward removes
    // from there.
    text_ += add;
    changedByUser();
}

void EditBox::deleteBackward() {
    if (!editing_ || text_.empty()) return;
    // Steps back to the first byte of the last character. For the bytes 61 C3 A9, cut moves from 2
    // to 1 and the erase leaves 61.
    size_t cut = text_.size() - 1;
    while (cut > 0 && isContinuation(static_cast<unsigned char>(text_[cut]))) --cut;
    text_.erase(cut);
    changedByUser();
}

void EditBox::returnPressed() {
    if (!editing_) return;
    // The delegate may drop the box while hearing editingEnded, so it is kept alive for the second
    // event. The delegate is then looked up again, since it may have gone as well.
    auto keep = weak_from_this().lock();
    endEditing();
    if (auto d = delegate()) d->returnPressed(this);
}

// Touches ---------------------------------------------------------------------------

bool EditBox::onTouchBegan(const Touch& t) {
    if (editing_ && !hitTest(t.location)) {
        endEditing();
        return false;
    }
    return Widget::onTouchBegan(t);
}

void EditBox::onTouchEnded(const Touch& t) {
    // Read before the base class processes the end of the touch. A touch that is no longer active,
    // for example after a cancel, must not start editing.
    const bool mine = isTouchActive();
    Widget::onTouchEnded(t);
    if (mine && isEnabled() && hitTest(t.location)) beginEditing();
}

void EditBox::cleanup() {
    // Leaving the scene: drop the focus quietly (the delegate may be going too).
    if (editing_) {
        editing_ = false;
        textinput::releaseFocus(this);
    }
    Widget::cleanup();
}

}  // namespace eng
