#include "home/ChangeCity.h"

#include "shell/TopBar.h"
#include "shell/PublicClass.h"
#include "engine/stage/Stage.h"

std::shared_ptr<eng::Scene> ChangeCity::scene() {
    auto s = eng::Scene::create();
    if (auto layer = create()) s->addChild(layer);
    return s;
}

std::shared_ptr<ChangeCity> ChangeCity::create() { return eng::makeInit<ChangeCity>(); }

bool ChangeCity::init() {
    if (!eng::Layer::init()) return false;
    m_winSize = eng::Stage::instance().winSize();
    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);
    addChild(PublicClass::CreLayerColor(eng::Color4(242, 240, 234, 255), W, H, 0, 0), 1, kBackgroundTag);
    addChild(TopBar::create("切换城市", PublicClass::BindTap(&ChangeCity::menuCloseCallback, this), W, H), 1,
             TopBar::kTag);
    // The picture hangs by its top edge from the bar: at a height of 1136 that is y = 1136 - 116 =
    // 1020. If it cannot be created, the page opens without it.
    if (auto picture = PublicClass::CreSprite(kPicture, 0.5f, 1, W / 2, H - m_topHeight))
        addChild(picture, 1, kPictureTag);
    return true;
}

void ChangeCity::menuCloseCallback(eng::Node*) { eng::Stage::instance().closeScene(eng::Node::scene()); }
