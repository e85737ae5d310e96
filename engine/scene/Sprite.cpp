/*
 * Shows a picture, or a rectangle cut from it, stretched over the node's content size. Choosing a
 * texture or source rectangle also sets the content size, so a different size has to be set
 * afterwards. Without a texture the sprite draws nothing but keeps its place and children in the
 * tree.
 */
#include "engine/scene/Sprite.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace eng {

std::shared_ptr<Sprite> Sprite::create(const std::string& packagePath) {
    auto s = std::make_shared<Sprite>();
    // The initWith methods call init themselves, so a plain make_shared is enough; a failed load
    // drops the new sprite and gives nullptr.
    return s->initWithFile(packagePath) ? s : nullptr;
}

std::shared_ptr<Sprite> Sprite::createDeferred(const std::string& packagePath) {
    auto s = std::make_shared<Sprite>();
    return s->initWithFile(packagePath, true) ? s : nullptr;
}

std::shared_ptr<Sprite> Sprite::createWithTexture(const TexturePtr& texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect(0, 0, texture->size().width, texture->size().height));
}

std::shared_ptr<Sprite> Sprite::createWithTexture(const TexturePtr& texture, const Rect& src) {
    auto s = std::make_shared<Sprite>();
    return s->initWithTexture(texture, src) ? s : nullptr;
}

std::shared_ptr<Sprite> Sprite::createEmpty(const Size& contentSize) {
    auto s = makeInit<Sprite>();
    if (s) s->setContentSize(contentSize);
    return s;
}

bool Sprite::init() {
    setAnchor(0.5f, 0.5f);
    return true;
}

bool Sprite::initWithFile(const std::string& packagePath, bool deferred) {
    auto tex = deferred ? textures::loadDeferred(packagePath) : textures::load(packagePath);
    if (!tex) {
        log::write("sprite: no picture " + packagePath);
        return false;
    }
    init();
    file_ = packagePath;
    setTexture(tex);
    return true;
}

bool Sprite::initWithTexture(const TexturePtr& texture, const Rect& src) {
    if (!texture) return false;
    init();
    // Set directly, not through setTexture, which would first select the whole picture.
    texture_ = texture;
    setTextureRect(src);
    return true;
}

void Sprite::setTexture(const TexturePtr& texture) {
    texture_ = texture;
    if (texture_)
        setTextureRect(Rect(0, 0, texture_->size().width, texture_->size().height));
    else
        src_ = Rect();
}

void Sprite::setTextureRect(const Rect& src) {
    src_ = src;
    setContentSize(src.size);
}

void Sprite::draw(Renderer& r, const Affine& toWorld, float opacity) {
    if (!texture_) return;
    const Color4 tint(tint_, static_cast<uint8_t>(255 * opacity + 0.5f));
    if (tint.a == 0) return;
    // Source and target sizes are independent: a 32 by 32 src_ with a content size of 64 by 64 is
    // drawn at double size.
    r.drawTexture(toWorld, contentSize(), *texture_, src_, tint);
}

}  // namespace eng
