#pragma once
// The city page: the top bar "切换城市" and one picture of the cities served.
// The city is fixed; only the back button does anything.
#include <memory>

#include "engine/scene/Node.h"
#include "shell/AppStyle.h"

class ChangeCity : public eng::Layer {
public:
    static constexpr int kBackgroundTag = 100;
    static constexpr int kPictureTag = 12;
    static constexpr const char* kPicture = "res/newnew/chengshi.png";

    static std::shared_ptr<eng::Scene> scene();
    static std::shared_ptr<ChangeCity> create();
    bool init() override;

    // The back button: pops the page, posts nothing.
    void menuCloseCallback(eng::Node* sender);

private:
    eng::Size m_winSize;
    int m_topHeight = style::kTopBarHeight;
};
