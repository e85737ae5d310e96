#include "orders/ChangeSendTime.h"

#include "engine/notify/NotificationCenter.h"
#include "engine/scene/Menu.h"
#include "engine/stage/Stage.h"
#include "orders/OrdersKit.h"
#include "shell/AppStyle.h"
#include "shell/PublicClass.h"

std::shared_ptr<eng::Scene> ChangeSendTime::scene(const std::string& current, const std::string& list) {
    auto s = eng::Scene::create();
    if (auto layer = create(current, list)) s->addChild(layer);
    return s;
}

std::shared_ptr<ChangeSendTime> ChangeSendTime::create(const std::string& current, const std::string& list) {
    return eng::makeInit<ChangeSendTime>(current, list);
}

bool ChangeSendTime::init(const std::string& current, const std::string& list) {
    if (!eng::Layer::init()) return false;
    m_current = current;
    m_winSize = eng::Stage::instance().winSize();
    addChild(PublicClass::CreLayerColor(eng::Color4(242, 240, 234, 255), static_cast<int>(m_winSize.width),
                                        static_cast<int>(m_winSize.height), 0, 0),
             1, kBackgroundTag);
    m_rowTop = OrdersKit::kTopBarHeight;
    CreateTopInfo();
    LoadInfoCallBack(list);
    return true;
}

void ChangeSendTime::CreateTopInfo() {
    addChild(OrdersKit::CreateTopBar("送货时间", &ChangeSendTime::menuCloseCallback, this), 1, OrdersKit::kTopBarTag);
}

void ChangeSendTime::LoadInfoCallBack(const std::string& list) {
    m_entries.clear();
    PublicClass::SplitRecords(list, "*", m_entries);
    auto menu = eng::Menu::create();
    menu->setPosition(0, 0);
    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);
    for (const std::string& entry : m_entries) {
        m_rowTop += kRowStep;
        auto row = PublicClass::CreMenuItemLayer(m_white, W, kRowHeight, 0, H - m_rowTop, "",
                                                 &ChangeSendTime::ClickOneType, this);
        row->setUserObject(eng::StringBox::create(entry));
        row->addChild(PublicClass::CreLabelTTF(entry, 34, style::kTextDark, 0, 0.5f, 35, 45));
        menu->addItem(row);
    }
    addChild(menu, 2, kMenuTag);
}

void ChangeSendTime::ClickOneType(eng::Node* sender) {
    if (m_closed || !sender) return;
    m_current = eng::textOf(sender->userObject());
    menuCloseCallback(sender);
}

void ChangeSendTime::menuCloseCallback(eng::Node*) {
    if (m_closed) return;
    m_closed = true;
    eng::Stage::instance().closeScene(eng::Node::scene());
    eng::NotificationCenter::instance().post("ChangeCallBack", eng::StringBox::create(m_current));
}
