#pragma once
// The home screen, the root of the scene stack once the first screens have
// gone. For now a plain screen: the background and a top bar with its title.
#include <memory>
#include <string>
#include <vector>

#include "shell/Veg.h"
#include "engine/scene/Node.h"

// Program-wide values: one run's shared state, defined in MainScene.cpp with
// these initial values and never stored. Main thread only.
extern bool islogined;                  // a user is signed in (User holds the account)
extern int ordercount;                  // the cart badge's number when a cart button is built
extern std::string nowpos_x;            // x of the current position, sent as pos_x
extern std::string nowpos_y;            // y of the current position, sent as pos_y
extern std::string nowposition;         // its place text; empty: none found or picked yet
extern std::string nowcity;             // the city of the home top bar
extern std::vector<Veg> selectedgoods;  // the cart lines handed to the checkout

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
