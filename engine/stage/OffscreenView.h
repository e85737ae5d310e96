#pragma once
// A view with no display: frames are drawn by the software renderer into an
// RGBA buffer of the frame size, on request (capture) or on every present
// when asked to, and can be written as PNG.
#include <string>

#include "engine/render/SoftwareRenderer.h"
#include "engine/stage/Stage.h"

namespace eng {

class OffscreenView : public View {
public:
    explicit OffscreenView(Size frame, Color4 background = Color4(0, 0, 0, 255));

    Size frameSize() const override { return frame_; }
    // Draws the scene only when drawing every frame is on (off by default:
    // headless runs draw when they look at a frame).
    void present(Scene* scene) override;
    void setDrawEveryFrame(bool on) { everyFrame_ = on; }

    // Draws the stage's running scene now (or clears when there is none).
    const SoftwareRenderer& capture();
    // Captures and writes the frame as a PNG file.
    bool savePng(const std::string& path);
    // The last drawn frame.
    const SoftwareRenderer& renderer() const { return renderer_; }

private:
    void draw(Scene* scene);

    Size frame_;
    Color4 background_;
    bool everyFrame_ = false;
    SoftwareRenderer renderer_;
};

}  // namespace eng
