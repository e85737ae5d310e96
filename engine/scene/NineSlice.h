#pragma once
// A nine-slice picture: the corners keep their size, the edges stretch along
// one axis and the centre along both, so the picture fits any content size.
// Without a picture it draws nothing and only has a size (an edit box's bare
// background). The default anchor is the centre.
#include <memory>
#include <string>

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace eng {

class NineSlice : public Node {
public:
    // From a package file; the centre rectangle is the middle third of the
    // picture. nullptr and a log line when the file is missing or no picture.
    static std::shared_ptr<NineSlice> create(const std::string& packagePath);
    // `centre`: the stretched middle part, in picture pixels (origin top-left).
    static std::shared_ptr<NineSlice> create(const std::string& packagePath, const Rect& centre);
    static std::shared_ptr<NineSlice> createWithTexture(const TexturePtr& texture);
    static std::shared_ptr<NineSlice> createWithTexture(const TexturePtr& texture, const Rect& centre);
    // No picture: a size only.
    static std::shared_ptr<NineSlice> createEmpty(const Size& size = Size());

    bool init() override;

    const TexturePtr& texture() const { return texture_; }
    // Takes the picture, its size and the middle-third centre.
    void setTexture(const TexturePtr& texture);
    Rect centre() const { return centre_; }
    void setCentre(const Rect& centre) { centre_ = centre; }
    // The size the picture is stretched to (the content size).
    void setPreferredSize(const Size& s) { setContentSize(s); }
    Size preferredSize() const { return contentSize(); }
    const std::string& file() const { return file_; }

    Color3 color() const { return tint_; }
    void setColor(const Color3& c) { tint_ = c; }

    void draw(Renderer& r, const Affine& toWorld, float opacity) override;

private:
    TexturePtr texture_;
    Rect centre_;
    std::string file_;
    Color3 tint_;
};

using NineSlicePtr = std::shared_ptr<NineSlice>;

}  // namespace eng
