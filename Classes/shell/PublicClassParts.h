// Small pieces shared by PublicClass's builders, dialogs, bars and cards:
// the palette, window size, package pictures that may be missing, scaled
// sprites. Internal to PublicClass's sources.
#pragma once

#include <string>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/Stage.h"
#include "shell/AppStyle.h"
#include "shell/PictureLoader.h"
#include "shell/PublicClass.h"

namespace publicclass_parts {

inline const eng::Color3& kDark = style::kTextDark;
inline const eng::Color3& kGrey = style::kTextGrey;
inline const eng::Color3& kWhite = style::kWhite;
inline const eng::Color3& kAccent = style::kAccent;
inline const eng::Color3& kPriceRed = style::kPriceRed;

inline int half(float v) { return static_cast<int>(v / 2); }

inline eng::Size windowSize() { return eng::Stage::instance().winSize(); }

// A package picture placed as CreSprite places it; when the package lacks
// it, an empty node of no size stands in its place (logged), so a lost
// asset leaves a gap instead of breaking the screen.
inline eng::SpritePtr pictureOrEmpty(const std::string& path, float anchorX, float anchorY, float x, float y) {
    eng::SpritePtr s = PublicClass::CreSprite(path, anchorX, anchorY, 0, 0);
    if (!s) {
        eng::log::write("missing package picture: " + path);
        s = eng::Sprite::createEmpty();
        s->setAnchor(anchorX, anchorY);
    }
    s->setPosition(x, y);
    return s;
}

inline eng::SpritePtr scaledTo(const eng::TexturePtr& texture, float width, float height) {
    return PictureLoader::stretched(texture, width, height);
}

inline void setUserText(eng::Node* node, const std::string& text) { node->setUserObject(eng::StringBox::create(text)); }

}  // namespace publicclass_parts
