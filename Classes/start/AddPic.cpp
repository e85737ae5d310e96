#include "start/AddPic.h"

#include "engine/platform/Files.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/Stage.h"
#include "home/MainScene.h"
#include "shell/PicCache.h"
#include "shell/PublicClass.h"

namespace {
const char* const kPictureName = "launch-picture";
}

std::shared_ptr<eng::Scene> AddPic::scene() {
    auto s = eng::Scene::create();
    if (auto layer = create()) s->addChild(layer);
    return s;
}

std::shared_ptr<AddPic> AddPic::create() { return eng::makeInit<AddPic>(); }

std::string AddPic::cacheFile() { return PicCache::cachedFilePath(kPicturePath); }

bool AddPic::init() {
    if (!eng::Layer::init()) return false;
    m_winSize = eng::Stage::instance().winSize();
    const float W = m_winSize.width, H = m_winSize.height;

    addChild(eng::ColorLayer::create(eng::Color4(232, 230, 225, 255), W, H), 1, kBackgroundTag);

    auto cached = eng::files::read(cacheFile());
    if (cached && !cached->empty()) {
        showPicture(*cached);
    } else {
        PublicClass::GetPicByHttp(kPicturePath, kPictureTag, &AddPic::onHttpRequestCompleted, this);
    }

    auto skip = PublicClass::CreMenuItemByImage("res/newnew/skip.png", 1, 0.5f, 730, static_cast<int>(H - 80),
                                                &AddPic::menuCloseCallback, this, "");
    auto menu = eng::Menu::create({skip});
    menu->setAnchor(0, 0);
    menu->setPosition(0, 0);
    addChild(menu, 3, kSkipMenuTag);

    m_timer = scheduleOnce([this](float elapsed) { updateTime(elapsed); }, kShowSeconds);
    return true;
}

bool AddPic::showPicture(const std::string& bytes) {
    auto sprite = PublicClass::CreSpriteWithData(bytes);
    if (!sprite) return false;
    const eng::Size s = sprite->contentSize();
    if (s.width <= 0 || s.height <= 0) return false;
    sprite->setScaleX(m_winSize.width / s.width);
    sprite->setScaleY(m_winSize.height / s.height);
    sprite->setAnchor(0.5f, 0.5f);
    sprite->setPosition(m_winSize.width / 2, m_winSize.height / 2);
    sprite->setName(kPictureName);
    addChild(sprite, kPictureZ);
    return true;
}

eng::Node* AddPic::picture() const {
    for (const auto& c : children())
        if (c->name() == kPictureName) return c.get();
    return nullptr;
}

void AddPic::onHttpRequestCompleted(eng::HttpClient*, const eng::HttpResponsePtr& response) {
    if (PicCache::completedWith(response, kPictureTag)) showPicture(response->data());
}

void AddPic::updateTime(float) { leave(); }

void AddPic::menuCloseCallback(eng::Node*) { leave(); }

void AddPic::leave() {
    // The skip tap and the timer may both arrive before the replacement takes
    // effect; only the first one leaves.
    if (m_leaving) return;
    m_leaving = true;
    unschedule(m_timer);
    eng::Stage::instance().replaceScene(MainScene::scene());
}
