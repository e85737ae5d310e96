#pragma once
// Draws what it is handed into an RGBA pixel buffer in software, so a frame
// is the same on every machine: solid rectangles with alpha blending, textured
// quads under any affine transform (bilinear sampling), opacity and clip
// rectangles. World coordinates (design units, y up) map to buffer pixels
// (y down) by the scale: px = x * scale, py = height - y * scale.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace eng {

class SoftwareRenderer : public Renderer {
public:
    SoftwareRenderer(int width, int height);

    void resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    void setScale(float scale) { scale_ = scale; }
    float scale() const { return scale_; }

    void clear(const Color4& colour);
    // A frame: begins cleared to `background`, with no clip, then takes the
    // drawing calls of whoever walks the tree (the stage) until it ends.
    void beginFrame(const Color4& background);
    void endFrame();

    void fillRect(const Affine& toWorld, const Size& size, const Color4& colour) override;
    void drawTexture(const Affine& toWorld, const Size& size, const Texture& texture, const Rect& src,
                     const Color4& tint) override;
    void pushClip(const Rect& world) override;
    void popClip() override;
    bool outside(const Affine& toWorld, const Size& size) const override;
    size_t clipDepth() const { return clips_.size(); }

    // The buffer: width * height * 4 bytes, RGBA, premultiplied alpha.
    const std::vector<uint8_t>& buffer() const { return pixels_; }
    // The buffer with straight alpha (as a PNG stores it).
    std::vector<uint8_t> straightPixels() const;
    Color4 pixel(int x, int y) const;
    bool savePng(const std::string& path) const;

private:
    struct PixelRect {
        int x0, y0, x1, y1;  // half-open
    };
    Affine worldToPixels() const;
    PixelRect clip() const;

    int width_;
    int height_;
    float scale_ = 1;
    std::vector<uint8_t> pixels_;
    std::vector<PixelRect> clips_;
};

}  // namespace eng
