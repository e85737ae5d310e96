#pragma once
// The shop-type picker of the merchant application. It asks the service once
// (an empty request) and, when any reply arrives, lists the five fixed types.
// A row or the back button pops the picker and posts "AfterChangeShopType"
// with the chosen type, or with the type it was given.
#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"

class ChangeShopType : public eng::Layer {
public:
    static constexpr const char* kResultName = "AfterChangeShopType";
    static constexpr const char* kTypes = "快餐|家常菜|星级酒店|蔬菜水果店|其他";
    static constexpr int kRowMenuTag = 102;
    static constexpr int kRowHeight = 90;
    static constexpr int kRowStep = 100;

    static std::shared_ptr<eng::Scene> scene(const std::string& current);
    static std::shared_ptr<ChangeShopType> create(const std::string& current);
    ~ChangeShopType() override;
    using eng::Layer::init;  // the plain one stays reachable
    virtual bool init(const std::string& current);

    eng::NodePtr CreateTopInfo();
    void LoadInfoCallBack(const eng::ObjectPtr& reply);
    void ClickOneType(eng::Node* sender);
    void menuCloseCallback(eng::Node* sender);

    const std::string& currentType() const { return m_current; }

private:
    std::string m_current;
    int m_rowCursor = 0;
    eng::Size m_winSize;
    eng::Color4 m_barColor{255, 255, 255, 255};
    // The picker closes once, even when a row and the back button are tapped
    // in one frame (the pop takes effect after the event).
    bool m_closed = false;
};
