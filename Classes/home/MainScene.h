#pragma once
// The home screen, the root of the scene stack once the first screens have
// gone. For now a plain screen: the background and a top bar with its title.
#include <memory>

#include "engine/scene/Node.h"

class MainScene : public eng::Layer {
public:
    // The screen's tag in its scene (the request transport finds it by it).
    static constexpr int kScreenTag = 9988;
    static constexpr int kHomeLayerTag = 100;
    static constexpr int kTopBarTag = 11;
    static constexpr int kTopBarHeight = 116;

    static std::shared_ptr<eng::Scene> scene();
    static std::shared_ptr<MainScene> create();
    bool init() override;
};
