// PublicClass: dialogs shown above a screen and closed by their tag.
#include "shell/PublicClass.h"

#include <algorithm>
#include <utility>

#include "shell/CustomMenu.h"
#include "engine/input/Touch.h"
#include "shell/PublicClassParts.h"

using namespace publicclass_parts;

// ---- Dialogs ------------------------------------------------------------------------

namespace {

// titleX is a pixel position inside the panel and places the message as well as the title; titleY
// and messageY are fractions that buildDialog multiplies by the panel height.
struct DialogLayout {
    float titleX, titleY;  // fraction of the panel height for y
    float messageY;
    int messageSize;
};

// The dim layer, the panel with its title and message, and the touch
// blocker; the buttons come from the caller through `buttons`.
std::shared_ptr<eng::ColorLayer> buildDialog(const std::string& title, const std::string& message,
                                             const DialogLayout& layout, const eng::MenuPtr& buttons,
                                             eng::Vec2 buttonsAt) {
    // Merely building a dialog takes down one found on the running scene under the same tag, even
    // if the new one is never passed to ShowTanKuang.
    if (eng::Scene* running = eng::Stage::instance().runningScene())
        running->removeChildByTag(PublicClass::kTanKuangTag, true);
    const eng::Size win = windowSize();
    const int w = static_cast<int>(win.width), h = static_cast<int>(win.height);
    auto dim = PublicClass::CreLayerColor(eng::Color4(0, 0, 0, 50), w, h, 0, 0);
    // If the picture is missing the panel is an empty node, ph becomes 0 and both labels drop to y
    // 0. With a panel 400 high, a titleY of 0.8 puts the title at 320.
    auto panel = pictureOrEmpty("res/tankuang/tankuang_bg.png", 0.5f, 0.5f, w / 2, h / 2 + 20);
    const float ph = panel->contentSize().height;
    auto titleLabel = PublicClass::CreLabelTTF(title, 40, eng::Color3(0, 0, 0), 0.5f, 0.5f,
                                               static_cast<int>(layout.titleX),
                                               static_cast<int>(ph * layout.titleY));
    auto messageLabel = PublicClass::CreLabelTTF(message, layout.messageSize, eng::Color3(44, 44, 44), 0.5f, 0.5f,
                                                 static_cast<int>(layout.titleX),
                                                 static_cast<int>(ph * layout.messageY));
    buttons->setPosition(buttonsAt);
    panel->addChild(buttons);
    panel->addChild(titleLabel);
    panel->addChild(messageLabel);
    // At 99 the panel lies over the blocker added below at 0, so the buttons get their chance at a
    // touch first.
    dim->addChild(panel, 99);

    // Claims every touch the buttons above it do not take, and swallows it.
    auto blocker = PublicClass::CreMenuItemLayerTouming(eng::Color4(255, 255, 255, 0), w, h, w / 2, h / 2, "",
                                                        eng::MenuItem::Handler());
    // CreMenuItemLayerTouming anchors at the corner, but the position passed is the window centre;
    // without this anchor the blocker would begin at the centre and leave much of the window
    // uncovered.
    blocker->setAnchor(0.5f, 0.5f);
    blocker->setContentSize(win);
    auto listener = eng::TouchListener::create();
    listener->swallow = true;
    listener->began = [](const eng::Touch&) { return true; };
    blocker->addTouchListener(listener);
    dim->addChild(blocker, 0);
    return dim;
}

std::shared_ptr<eng::ColorLayer> twoButtonDialog(const std::string& title, const std::string& message,
                                                 eng::MenuItem::Handler onCancel, eng::MenuItem::Handler onOk,
                                                 const std::string& okUserObject, const std::string& leftText,
                                                 const std::string& rightText, const DialogLayout& layout) {
    // Both items use anchor (1, 1), so their positions name top right corners: the right edge of
    // ok lies 306 to the right of cancel's. Types 1 and 2 pick the left and right button pictures.
    auto cancel = PublicClass::CreMenuItemImage(leftText, 34, 1, 1, 1, 0, std::move(onCancel), 1);
    auto ok = PublicClass::CreMenuItemImage(rightText, 34, 1, 1, 306, 0, std::move(onOk), 2);
    setUserText(ok.get(), okUserObject);
    auto menu = eng::Menu::create();
    menu->addItem(cancel);
    menu->addItem(ok);
    const float w = windowSize().width;
    return buildDialog(title, message, layout, menu, eng::Vec2(static_cast<float>(static_cast<int>(w) / 2 - 73), 89));
}

}  // namespace

eng::NodePtr PublicClass::ShowTanKuang(eng::Node* layer, const eng::NodePtr& dialog) {
    if (!layer || !dialog) return nullptr;
    int z = kTanKuangZ;
    // The dialog goes one above the highest other child, so a child at 500 lifts it to at least
    // 501. It skips itself, otherwise showing it repeatedly would raise z each time.
    for (const auto& child : layer->children())
        if (child != dialog) z = std::max(z, child->zOrder() + 1);
    // Detaching first lets a dialog move from another parent, or be shown again on the same layer
    // with a fresh z.
    if (dialog->parent()) dialog->removeFromParent();
    layer->addChild(dialog, z, kTanKuangTag);
    return dialog;
}

// The first argument is ignored: the dialog leaves whatever parent it has, and a null or detached
// one is left alone.
void PublicClass::CloseTanKuang(eng::Node*, const eng::NodePtr& dialog) {
    if (dialog && dialog->parent()) dialog->removeFromParent();
}

void PublicClass::CloseTanKuang(eng::Node* layer) {
    if (layer) layer->removeChildByTag(kTanKuangTag, true);
    // Covers a dialog placed on the scene instead of the layer, so a null layer still closes that
    // one.
    if (eng::Scene* running = eng::Stage::instance().runningScene()) running->removeChildByTag(kTanKuangTag, true);
}

std::shared_ptr<eng::ColorLayer> PublicClass::CreTanKuang(const std::string& title, const std::string& message,
                                                          eng::MenuItem::Handler onCancel,
                                                          eng::MenuItem::Handler onOk,
                                                          const std::string& okUserObject) {
    // Halved as a whole number before the shift: a window 640 wide gives 320 - 73 = 247.
    // twoButtonDialog computes the same x for the menu, so a change here must be made there too.
    const float x = static_cast<float>(static_cast<int>(windowSize().width) / 2 - 73);
    return twoButtonDialog(title, message, std::move(onCancel), std::move(onOk), okUserObject, "取消", "确定",
                           DialogLayout{x, 0.8f, 0.55f, 34});
}

std::shared_ptr<eng::ColorLayer> PublicClass::CreTanKuangWithAnNiuString(
    const std::string& title, const std::string& message, eng::MenuItem::Handler onCancel,
    eng::MenuItem::Handler onOk, const std::string& okUserObject, const std::string& leftText,
    const std::string& rightText) {
    const float x = static_cast<float>(static_cast<int>(windowSize().width) / 2 - 73);
    return twoButtonDialog(title, message, std::move(onCancel), std::move(onOk), okUserObject, leftText, rightText,
                           DialogLayout{x, 0.85f, 0.5f, 30});
}

std::shared_ptr<eng::ColorLayer> PublicClass::CreTanKuang1(const std::string& title, const std::string& message,
                                                           eng::MenuItem::Handler onTap,
                                                           const std::string& buttonText) {
    const int centre = static_cast<int>(windowSize().width) / 2 - 17;
    // The menu stands at y 89 and the button at -44 within it, so its centre is 45 above the
    // panel's bottom and its 89 high face spans roughly 0 to 89.
    auto button = CreMenuItemLabel(eng::Color4(255, 255, 255, 255), 590, 89, buttonText, 34, eng::Color3(0, 0, 0),
                                   0.5f, 0.5f, 0, -44, std::move(onTap), kTanKuangOneButtonTag);
    auto menu = eng::Menu::create();
    menu->addItem(button);
    auto dim = buildDialog(title, message, DialogLayout{static_cast<float>(centre), 0.8f, 0.55f, 34}, menu,
                           eng::Vec2(static_cast<float>(centre), 89));
    // Turns off the dim layer's own blocking; the blocker child from buildDialog still claims
    // touches.
    dim->setTouchBlocking(false);
    return dim;
}
