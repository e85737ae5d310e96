/*
 * Builds the agreement page once, in init, and then only waits for the back tap. The text is made
 * first, because its byte length sets the height shared by the label and the scrolled content. The
 * top bar takes a fixed strip at the upper edge and the scroll view the rest. The page keeps no
 * result and sends no request.
 */
#include "account/LoginWin.h"

#include "account/AccountForm.h"
#include "shell/PublicClass.h"
#include "shell/AppStyle.h"
#include "engine/stage/Stage.h"
#include "engine/scene/Label.h"

std::shared_ptr<eng::Scene> LoginWin::scene() {
    auto s = eng::Scene::create();
    if (auto layer = create()) s->addChild(layer);
    return s;
}

std::shared_ptr<LoginWin> LoginWin::create() { return eng::makeInit<LoginWin>(); }

std::string LoginWin::AgreementText() {
    std::string text = "   ";
    for (int i = 0; i < 7; ++i) text += "这是Fennory的用户协议，";
    text += "\r\n   这是Fennory的用户协议，";
    return text;
}

// The division is done in whole numbers before the multiplication, so the height grows in steps of
// 35. The text from AgreementText has 256 bytes in UTF-8: 256 / 75 = 3, and 3 x 35 + 100 = 205.
int LoginWin::ContentHeight(const std::string& text) { return static_cast<int>(text.size() / 75) * 35 + 100; }

bool LoginWin::init() {
    if (!eng::Layer::init()) return false;
    m_topHeight = 0;
    m_winSize = eng::Stage::instance().winSize();
    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);
    addChild(PublicClass::CreLayerColor(eng::Color4(255, 255, 255, 255), W, H, 0, 0), 0);

    // Set before the bar and the scroll view, which both take their size from it.
    m_topHeight = AccountForm::kTopBarHeight;
    auto bar = PublicClass::CreLayerColor(m_topColor, W, m_topHeight, 0, H - m_topHeight);
    addChild(bar, 1, kTopBarTag);
    bar->addChild(CreateTopInfo(), 1, kTopContentTag);

    const std::string text = AgreementText();
    const int contentHeight = ContentHeight(text);
    auto content = PublicClass::CreLayerColor(eng::Color4(255, 255, 255, 255), W, contentHeight, 0, 0);
    auto label = eng::Label::create(text, "the system font", 28,
                                    eng::Size(static_cast<float>(W - 40), static_cast<float>(contentHeight)),
                                    eng::HAlign::Left, eng::VAlign::Top);
    label->setColor(style::kTextDark);
    label->setAnchor(0, 0);
    label->setPosition(20, 0);
    content->addChild(label, 1, kTextTag);
    addChild(PublicClass::CreScrollView(W, H - m_topHeight, W, contentHeight, content, eng::ScrollDirection::Vertical,
                                        0, 0, 0, 0, this),
             1, kScrollTag);
    return true;
}

eng::NodePtr LoginWin::CreateTopInfo() {
    AccountForm::TopContent top = AccountForm::CreTopContent(static_cast<int>(m_winSize.width), "Fennory用户协议",
                                                             PublicClass::BindTap(&LoginWin::menuCloseCallback, this));
    top.node->addChild(top.menu, 0);
    return top.node;
}

// The qualified name is needed: the static scene() of this class hides the inherited one, and a
// plain call would build a second agreement page instead of naming the one to close.
void LoginWin::menuCloseCallback(eng::Node*) { eng::Stage::instance().closeScene(eng::Node::scene()); }
