#pragma once
// The user agreement: one block of text in a vertical scroll view under the
// top bar. Its back button returns to the login screen, unchanged.
#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"
#include "engine/ui/ScrollView.h"

class LoginWin : public eng::Layer, public eng::ScrollViewDelegate {
public:
    static constexpr int kTopBarTag = 11;
    static constexpr int kTopContentTag = 1;
    static constexpr int kScrollTag = 20;
    static constexpr int kTextTag = 13;

    static std::shared_ptr<eng::Scene> scene();
    static std::shared_ptr<LoginWin> create();
    bool init() override;

    // The agreement text, and the content height it takes:
    // (its UTF-8 byte length / 75) x 35 + 100.
    static std::string AgreementText();
    static int ContentHeight(const std::string& text);

    eng::NodePtr CreateTopInfo();
    void menuCloseCallback(eng::Node* sender);

private:
    eng::Size m_winSize;
    int m_topHeight = 0;
    eng::Color4 m_topColor{255, 255, 255, 255};
};
