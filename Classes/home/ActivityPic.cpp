#include "home/ActivityPic.h"

#include "shell/PicCache.h"
#include "shell/PictureLoader.h"
#include "shell/PublicClass.h"
#include "shell/AppStyle.h"
#include "engine/input/Touch.h"
#include "engine/stage/Stage.h"
#include "engine/scene/Menu.h"

namespace {
const eng::Color4 kBackground(232, 230, 225, 255);
const eng::Color4 kTopBarColour(255, 255, 255, 255);
}  // namespace

std::shared_ptr<eng::Scene> ActivityPic::scene(const std::string& path) {
    auto s = eng::Scene::create();
    if (auto layer = create(path)) s->addChild(layer);
    return s;
}

std::shared_ptr<ActivityPic> ActivityPic::create(const std::string& path) {
    return eng::makeInit<ActivityPic>(path);
}

// ---- Building the view --------------------------------------------------------

bool ActivityPic::init(const std::string& path) {
    if (!eng::Layer::init()) return false;
    m_topBarHeight = 0;
    m_winSize = eng::Stage::instance().winSize();
    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);

    addChild(PublicClass::CreLayerColor(kBackground, W, H, 0, 0), 1, kBackgroundTag);

    m_topBarHeight = kTopBarHeightValue;
    auto bar = PublicClass::CreLayerColor(kTopBarColour, W, m_topBarHeight, 0, H - m_topBarHeight);
    addChild(bar, 2, kTopBarTag);
    bar->addChild(CreateTopInfo(), 2, kTitleNodeTag);

    // Has to run after m_topBarHeight is set, because the scroll view's height is the window's
    // less that value.
    LoadInfoCallBack(path);

    // The device back key is ignored.
    auto keys = eng::KeyListener::create();
    keys->released = [](eng::Key) {};
    addKeyListener(keys);
    return true;
}

eng::NodePtr ActivityPic::CreateTopInfo() {
    const int W = static_cast<int>(m_winSize.width);
    auto node = eng::Node::create();
    node->setAnchor(0, 0);
    node->setPosition(0, 0);
    node->addChild(PublicClass::CreLabelTTF("活动", 33, style::kTextDark, 0.5f, 0.5f, W / 2, m_topBarHeight / 2 - 18),
                   1, kTitleTag);
    auto back = PublicClass::CreMenuItemByImage("res/all/all_back.png", 0, 0.5f, 0, m_topBarHeight / 2,
                                                &ActivityPic::menuCloseCallback, this, "");
    auto menu = eng::Menu::create({back});
    menu->setPosition(0, 0);
    node->addChild(menu);
    return node;
}

void ActivityPic::LoadInfoCallBack(const std::string& path) {
    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);
    auto container = PublicClass::CreLayerColor(kBackground, W, H, 0, 0);
    auto view = PublicClass::CreScrollView(W, H - m_topBarHeight, W, H, container, eng::ScrollDirection::Vertical, 0,
                                           0, 0, 0, this);
    addChild(view, 1, kScrollViewTag);
    if (path.empty()) return;

    bool download = false;
    if (placePicture(PictureLoader::cached(path, download))) return;
    PictureLoader::download(path, kPictureTag, &ActivityPic::onHttpRequestCompleted, this);
}

bool ActivityPic::placePicture(const eng::TexturePtr& picture) {
    eng::Node* container = pictureContainer();
    if (!container) return false;
    auto sprite = PictureLoader::stretched(picture, m_winSize.width, m_winSize.height);
    if (!sprite) return false;
    sprite->setPosition(0, 0);
    container->addChild(sprite);
    return true;
}

eng::Node* ActivityPic::pictureContainer() const {
    auto view = childByTagAs<eng::ScrollView>(kScrollViewTag);
    return view ? view->container().get() : nullptr;
}

// ---- Replies ----------------------------------------------------------------------

void ActivityPic::onHttpRequestCompleted(eng::HttpClient*, const eng::HttpResponsePtr& response) {
    // A downloaded activity picture is shown, not kept.
    if (PicCache::completedWith(response, kPictureTag))
        PictureLoader::whenDecoded(response, std::string(), PictureLoader::kDoNotSave, this, nullptr,
                                   [this](const eng::TexturePtr& picture) { placePicture(picture); });
}

// ---- Taps ----------------------------------------------------------------------------

void ActivityPic::menuCloseCallback(eng::Node*) { eng::Stage::instance().closeScene(eng::Node::scene()); }
