#include "merchant/ChangeShopType.h"

#include <vector>

#include "engine/notify/NotificationCenter.h"
#include "engine/scene/Menu.h"
#include "engine/stage/Stage.h"
#include "merchant/MerchantPage.h"
#include "shell/AppStyle.h"
#include "shell/PublicClass.h"

std::shared_ptr<eng::Scene> ChangeShopType::scene(const std::string& current) {
    return MerchantPage::sceneOf<ChangeShopType>(current);
}

std::shared_ptr<ChangeShopType> ChangeShopType::create(const std::string& current) {
    return eng::makeInit<ChangeShopType>(current);
}

ChangeShopType::~ChangeShopType() { eng::NotificationCenter::instance().removeAll(this); }

// ---- View -----------------------------------------------------------------

bool ChangeShopType::init(const std::string& current) {
    if (!eng::Layer::init()) return false;
    m_current = current;
    m_winSize = eng::Stage::instance().winSize();
    m_rowCursor = 0;
    MerchantPage::addFrame(this, m_winSize, CreateTopInfo());
    m_rowCursor = MerchantPage::kTopHeight;

    // The list is fixed; the reply only says the service is there.
    MerchantPage::send(this, "fennory.aspx", "", "LoadInfoCallBack", &ChangeShopType::LoadInfoCallBack);
    return true;
}

eng::NodePtr ChangeShopType::CreateTopInfo() {
    return MerchantPage::topBar("商户申请", m_winSize,
                                PublicClass::BindTap(&ChangeShopType::menuCloseCallback, this));
}

// ---- Reply ------------------------------------------------------------------

void ChangeShopType::LoadInfoCallBack(const eng::ObjectPtr&) {
    eng::NotificationCenter::instance().remove(this, "LoadInfoCallBack");
    std::vector<std::string> names;
    PublicClass::split(kTypes, "|", names);

    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);
    auto menu = eng::Menu::create();
    menu->setAnchor(0, 0);
    menu->setPosition(0, 0);
    addChild(menu, 2, kRowMenuTag);
    for (const std::string& name : names) {
        m_rowCursor += kRowStep;
        auto row = PublicClass::CreMenuItemLayer(eng::Color4(255, 255, 255, 255), W, kRowHeight, 0, H - m_rowCursor,
                                                 "", &ChangeShopType::ClickOneType, this);
        row->setUserObject(eng::StringBox::create(name));
        menu->addItem(row);
        row->addChild(PublicClass::CreLabelTTF(name, 34, style::kTextDark, 0, 0.5f, 35, kRowHeight / 2));
    }
}

// ---- Taps -------------------------------------------------------------------

void ChangeShopType::ClickOneType(eng::Node* sender) {
    if (m_closed || !sender) return;
    m_current = eng::textOf(sender->userObject());
    menuCloseCallback(sender);
}

void ChangeShopType::menuCloseCallback(eng::Node*) {
    if (m_closed) return;
    m_closed = true;
    eng::Stage::instance().closeScene(eng::Node::scene());
    eng::NotificationCenter::instance().post(kResultName, eng::StringBox::create(m_current));
}
