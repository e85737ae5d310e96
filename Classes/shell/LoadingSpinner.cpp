#include "shell/LoadingSpinner.h"

#include "engine/action/Action.h"
#include "engine/platform/Files.h"
#include "engine/render/Texture.h"

std::shared_ptr<LoadingSpinner> LoadingSpinner::create(const std::string& packagePath) {
    auto spinner = std::make_shared<LoadingSpinner>();
    const bool present =
        eng::textures::find(packagePath) || eng::files::exists(eng::files::resourcePath(packagePath));
    if (!present || !spinner->initWithFile(packagePath)) spinner->init();
    return spinner;
}

void LoadingSpinner::start() {
    setVisible(true);
    stopAllActions();
    runAction(eng::RepeatForever::create(eng::RotateBy::create(0.5f, 180.0f)));
}

void LoadingSpinner::setVisible(bool visible) {
    eng::Sprite::setVisible(visible);
    if (!visible) stopAllActions();
}
