#include "shell/XYToast.h"

#include <functional>

#include "engine/action/Action.h"
#include "engine/scene/Label.h"
#include "engine/stage/Stage.h"

eng::NineSlicePtr XYToast::makeBackground() {
    const eng::Stage& stage = eng::Stage::instance();
    const eng::Size size = stage.visibleSize();
    const eng::Vec2 origin = stage.visibleOrigin();
    auto bg = eng::NineSlice::create(kBackground);
    // Without the picture an empty background stands in, so callers can use the result unchecked.
    if (!bg) bg = eng::NineSlice::createEmpty();
    // The height scales with the window: 130 up in a visible area 960 high, 260 in one 1920 high.
    bg->setPosition(origin.x + size.width / 2, origin.y + size.height * 130 / 960);
    return bg;
}

eng::LabelPtr XYToast::fillBackground(eng::NineSlice* bg, const std::string& text) {
    auto label = eng::Label::create(text, "", kFontSize, eng::Size(), eng::HAlign::Center, eng::VAlign::Top);
    label->setColor(eng::Color3(255, 255, 255));
    const eng::Size s = label->contentSize();
    // Sized before the label is placed, because the label's centre is read from the background's
    // size. A 200 x 30 text asks for a 210 x 40 background.
    bg->setPreferredSize(eng::Size(s.width + kPadding, s.height + kPadding));
    label->setPosition(bg->contentSize().width / 2, bg->contentSize().height / 2);
    bg->addChild(label, 1);
    return label;
}

void XYToast::runFades(eng::Node* label, eng::Node* bg, float duration, std::function<void(eng::Node*)> then) {
    // A duration of 2 seconds gives 0.4 in, 1.2 at rest and 0.4 out.
    const float fade = duration / 5, stay = 3 * duration / 5;
    // Both start transparent, so the toast really fades in.
    label->setOpacity(0);
    bg->setOpacity(0);
    label->runAction(eng::Sequence::create({eng::fadeIn(fade), eng::Delay::create(stay), eng::fadeOut(fade)}));
    // Only the background's sequence ends with the callback, so it runs once; the label is the
    // background's child and leaves with it.
    bg->runAction(eng::Sequence::create(
        {eng::fadeIn(fade), eng::Delay::create(stay), eng::fadeOut(fade), eng::CallFunc::create(std::move(then))}));
}

void XYToast::showToast(eng::Node* parent, const std::string& text, float duration) {
    if (!parent) return;
    auto bg = makeBackground();
    auto label = fillBackground(bg.get(), text);
    parent->addChild(bg, kZOrder);
    runFades(label.get(), bg.get(), duration, [](eng::Node* n) { removeToast(n); });
}

std::shared_ptr<XYToast> XYToast::create() { return eng::makeInit<XYToast>(); }

bool XYToast::init() {
    if (!eng::ColorLayer::init()) return false;  // window-sized, fully transparent
    m_visibleSize = eng::Stage::instance().visibleSize();
    m_visibleOrigin = eng::Stage::instance().visibleOrigin();
    m_bg = makeBackground();
    return true;
}

void XYToast::initToast(const std::string& text, float duration) {
    // A background that already has a parent is in use, so a second call on the same layer changes
    // nothing.
    if (!m_bg || m_bg->parent()) return;
    auto label = fillBackground(m_bg.get(), text);
    addChild(m_bg, kZOrder);
    // The layer owns the background whose action holds this callback; a shared pointer here would
    // close an ownership cycle.
    std::weak_ptr<XYToast> weak = std::static_pointer_cast<XYToast>(self());
    runFades(label.get(), m_bg.get(), duration, [weak](eng::Node*) {
        if (auto me = weak.lock()) me->removeSelf();
    });
}

void XYToast::removeSelf() { removeFromParent(true); }

void XYToast::removeToast(eng::Node* background) {
    if (background) background->removeFromParent(true);
}
