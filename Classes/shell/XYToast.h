#pragma once
// A short message that fades in, stays and fades out near the bottom of the
// window, then removes itself. Either shown straight on a parent node
// (showToast) or as a transparent layer of its own (create + initToast).
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Label.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Node.h"

class XYToast : public eng::ColorLayer {
public:
    static constexpr const char* kBackground = "res/toast_bg.png";
    static constexpr int kFontSize = 27;
    // The background is this much larger than the text in each direction.
    static constexpr int kPadding = 10;
    static constexpr int kZOrder = 10;

    // Shows `text` on `parent` for `duration` seconds: a fifth fading in,
    // three fifths shown, a fifth fading out; then the toast is removed.
    static void showToast(eng::Node* parent, const std::string& text, float duration);

    static std::shared_ptr<XYToast> create();
    bool init() override;
    // Shows the toast on this layer; the layer removes itself when done.
    void initToast(const std::string& text, float duration);
    // Removes this layer from its parent, with cleanup.
    void removeSelf();
    // Removes a toast's background from its parent, with cleanup.
    static void removeToast(eng::Node* background);

    eng::NineSlice* background() const { return m_bg.get(); }

private:
    // The background, centred a little above the bottom of the visible area.
    static eng::NineSlicePtr makeBackground();
    // Puts the label on the background and sizes the background to it.
    static eng::LabelPtr fillBackground(eng::NineSlice* bg, const std::string& text);
    // Starts the fade sequence on both; `then` runs on the background at the end.
    static void runFades(eng::Node* label, eng::Node* bg, float duration, std::function<void(eng::Node*)> then);

    eng::Size m_visibleSize;
    eng::Vec2 m_visibleOrigin;
    eng::NineSlicePtr m_bg;
};
