/*
 * Queues messages and shows the front one as a node tree built the first time a touch or the
 * drawing asks for it. The tree, the button rectangle and the pressed flag all belong to that
 * front message, so closing it clears all three and the next call builds the box for the one
 * behind.
 */
#include "engine/stage/MessageOverlay.h"

#include <algorithm>

#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/stage/Stage.h"

namespace eng {

namespace {
constexpr float kBoxWidth = 600;
constexpr float kMargin = 40;
constexpr float kTitleSize = 34;
constexpr float kTextSize = 28;
constexpr float kButtonHeight = 96;
constexpr float kGap = 24;
}  // namespace

void MessageOverlay::show(const std::string& text, const std::string& title) {
    queue_.push_back({title, text});
}

void MessageOverlay::dismiss() {
    if (queue_.empty()) return;
    queue_.pop_front();
    tree_.reset();
    button_ = Rect();
    pressedButton_ = false;
}

void MessageOverlay::build() {
    // An existing tree means the front message is already laid out, so calling this before every
    // touch or draw costs nothing.
    if (tree_ || queue_.empty()) return;
    const Message& m = queue_.front();
    const Size win = Stage::instance().winSize();
    // In a window 750 wide the box is 600 and the inner width 520; below 680 the box shrinks to
    // keep 40 free on each side.
    const float width = std::min(kBoxWidth, win.width - 2 * kMargin);
    const float inner = std::max(1.0f, width - 2 * kMargin);

    auto root = Node::create();
    root->addChild(ColorLayer::create(Color4(0, 0, 0, 120), win.width, win.height));

    LabelPtr title = m.title.empty() ? nullptr
                                     : Label::create(m.title, "", kTitleSize, Size(inner, 0), HAlign::Center);
    auto text = Label::create(m.text, "", kTextSize, Size(inner, 0), HAlign::Center);
    auto button = Label::create(kButtonText, "", kTitleSize);
    // A text taller than the screen is cut at the box's height.
    const float titleHeight = title ? title->contentSize().height + kGap : 0;
    // For a window 1334 high and no title this leaves 1334 - 80 - 96 - 80 = 1078 for the text.
    const float most = std::max(0.0f, win.height - 2 * kMargin - kButtonHeight - 2 * kMargin - titleHeight);
    const float textHeight = std::min(text->contentSize().height, most);
    if (textHeight < text->contentSize().height) text->setDimensions(Size(inner, textHeight));
    const float height = kMargin + titleHeight + textHeight + kMargin + kButtonHeight;

    const float x = (win.width - width) / 2, y = (win.height - height) / 2;
    root->addChild(ColorLayer::create(Color4(255, 255, 255, 255), width, height));
    root->children().back()->setPosition(x, y);
    // World y grows upwards, so title and text hang from their top edges and `top` moves down past
    // each.
    float top = y + height - kMargin;
    if (title) {
        title->setColor(Color3(0, 0, 0));
        title->setAnchor(0.5f, 1);
        title->setPosition(win.width / 2, top);
        root->addChild(title);
        top -= titleHeight;
    }
    text->setColor(Color3(80, 80, 80));
    text->setAnchor(0.5f, 1);
    text->setPosition(win.width / 2, top);
    root->addChild(text);
    root->addChild(ColorLayer::create(Color4(220, 220, 220, 255), width, 1));
    root->children().back()->setPosition(x, y + kButtonHeight);
    button->setColor(Color3(0, 122, 255));
    button->setPosition(win.width / 2, y + kButtonHeight / 2);
    root->addChild(button);

    button_ = Rect(x, y, width, kButtonHeight);
    tree_ = root;
}

void MessageOverlay::press(const Vec2& world) {
    build();
    pressedButton_ = showing() && button_.contains(world);
}

void MessageOverlay::release(const Vec2& world) {
    build();
    // A tap needs both ends on the button: sliding onto it or off it before lifting closes
    // nothing.
    const bool tapped = pressedButton_ && button_.contains(world);
    pressedButton_ = false;
    if (tapped) dismiss();
}

Node* MessageOverlay::tree() {
    if (!showing()) return nullptr;
    build();
    return tree_.get();
}

}  // namespace eng
