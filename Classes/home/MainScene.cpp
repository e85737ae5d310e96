#include "home/MainScene.h"

#include "shell/PublicClass.h"
#include "engine/platform/Stage.h"

bool islogined = false;
int ordercount = 0;
std::string nowpos_x;
std::string nowpos_y;
std::string nowposition;
std::string nowcity;
std::vector<Veg> selectedgoods;

std::shared_ptr<eng::Scene> MainScene::scene() {
    auto s = eng::Scene::create();
    if (auto layer = create()) s->addChild(layer, 0, kScreenTag);
    return s;
}

std::shared_ptr<MainScene> MainScene::create() { return eng::makeInit<MainScene>(); }

bool MainScene::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size win = eng::Stage::instance().winSize();
    const int W = static_cast<int>(win.width), H = static_cast<int>(win.height);

    auto home = PublicClass::CreLayerColor(eng::Color4(232, 230, 225, 255), W, H, 0, 0);
    addChild(home, 1, kHomeLayerTag);

    auto bar = PublicClass::CreLayerColor(eng::Color4(255, 255, 255, 255), W, kTopBarHeight, 0, H - kTopBarHeight);
    home->addChild(bar, 2, kTopBarTag);
    bar->addChild(PublicClass::CreLabelTTF("首页", 33, eng::Color3(52, 52, 52), 0.5f, 0.5f, W / 2,
                                           kTopBarHeight / 2 - 18));
    return true;
}
