#pragma once
// A picture node: a texture (or part of one) drawn over the node's content
// size. Content size = the picture's size; scaleX/scaleY stretch it. The
// default anchor is the centre.
#include <memory>
#include <string>

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace eng {

class Sprite : public Node {
public:
    // A sprite of a package file ("res/..."); nullptr and a log line when the
    // file is missing or does not decode.
    static std::shared_ptr<Sprite> create(const std::string& packagePath);
    // The same, but the picture is decoded when the sprite is first drawn on
    // screen (large pages that may never be shown); nullptr when the file is
    // missing or its header is no picture.
    static std::shared_ptr<Sprite> createDeferred(const std::string& packagePath);
    // A sprite of a texture (the whole picture, or the part `src` in texture
    // pixels, origin top-left); nullptr for a null texture.
    static std::shared_ptr<Sprite> createWithTexture(const TexturePtr& texture);
    static std::shared_ptr<Sprite> createWithTexture(const TexturePtr& texture, const Rect& src);
    // A sprite without picture that only has a size (a strip to hold others).
    static std::shared_ptr<Sprite> createEmpty(const Size& contentSize = Size());

    bool init() override;
    bool initWithFile(const std::string& packagePath, bool deferred = false);
    bool initWithTexture(const TexturePtr& texture, const Rect& src);

    const TexturePtr& texture() const { return texture_; }
    // Shows the whole new texture and takes its size (null: no picture).
    void setTexture(const TexturePtr& texture);
    Rect textureRect() const { return src_; }
    // Shows the part `src` and takes its size.
    void setTextureRect(const Rect& src);
    // The package path the sprite was made from ("" otherwise).
    const std::string& file() const { return file_; }

    // Multiplies the picture's colours (white: unchanged).
    Color3 color() const { return tint_; }
    void setColor(const Color3& c) { tint_ = c; }

    void draw(Renderer& r, const Affine& toWorld, float opacity) override;

private:
    TexturePtr texture_;
    Rect src_;
    std::string file_;
    Color3 tint_;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace eng
