#pragma once
// The welcome pages of the first launch: four full-window pictures side by
// side on a strip that follows a horizontal drag; a release turns one page
// in the direction of the drag. The last page carries the start button,
// which replaces the screen with the home screen.
#include <memory>

#include "engine/input/Touch.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class welcom : public eng::Layer {
public:
    static constexpr int totalImgNum = 4;
    // Seconds a page turn (or a slide back to the resting page) takes.
    static constexpr float kTurnSeconds = 0.2f;

    static std::shared_ptr<eng::Scene> scene();
    static std::shared_ptr<welcom> create();
    bool init() override;

    // The start button: on to the home screen.
    void menuCloseCallback(eng::Node* sender);

    int pageIndex() const { return nowIndex; }
    // The page strip (its x is the turn position) and page i (0 to 3).
    eng::Sprite* strip() const { return m_strip.get(); }
    eng::Sprite* page(int i) const;

private:
    bool onTouchBegan(const eng::Touch& touch);
    void onTouchMoved(const eng::Touch& touch);
    void onTouchEnded(const eng::Touch& touch);
    void onTouchCancelled(const eng::Touch& touch);
    // No page before the first (dx > 0) or after the last (dx < 0).
    bool atEdge(float dx) const;
    // Slides the strip to x over one turn time, from wherever it is.
    void slideTo(float x);

    eng::Size m_winSize;
    eng::SpritePtr m_strip;
    eng::SpritePtr m_pages[totalImgNum];
    std::shared_ptr<eng::TouchListener> m_listener;

    int nowIndex = 0;        // the page at rest
    float nowX = 0;          // the strip's resting x: -nowIndex * width
    float touchbeginx = 0;   // world x where the current touch began
};
