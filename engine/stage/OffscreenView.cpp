/*
 * Draws the running scene in memory through the shared drawFrame, at the stage's current scale.
 */
#include "engine/stage/OffscreenView.h"

#include <cmath>

namespace eng {

OffscreenView::OffscreenView(Size frame, Color4 background)
    : frame_(frame),
      background_(background),
      renderer_(static_cast<int>(std::lround(frame.width)), static_cast<int>(std::lround(frame.height))) {}

void OffscreenView::present(Scene* scene) {
    if (everyFrame_) draw(scene);
}

void OffscreenView::draw(Scene* scene) {
    // Read on each draw, since a new design resolution changes the stage's scale after this view
    // is made.
    renderer_.setScale(Stage::instance().scale());
    drawFrame(renderer_, scene, background_);
}

const SoftwareRenderer& OffscreenView::capture() {
    draw(Stage::instance().runningScene());
    return renderer_;
}

bool OffscreenView::savePng(const std::string& path) {
    // Draws afresh, so the file shows the scene as it is now, not the last presented frame.
    capture();
    return renderer_.savePng(path);
}

}  // namespace eng
