#pragma once
// The merchant application form. The service prefills it (type 7); the
// shop type comes from the shop-type picker; a submit sends the eight values
// (type 1000 on "shouji.aspx") and the form stays open.
//   mode 0  a first application        (submit button)
//   mode 1  an application under review (no submit button)
//   mode 2  a rejected application      (submit button; shop type and the
//           account's place name taken from the prefill)
#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/EditBox.h"

class ApplyShangjia : public eng::Layer, public eng::EditBoxDelegate {
public:
    // Children of the form picture.
    static constexpr int kApplicantTag = 91;
    static constexpr int kPhoneTag = 92;
    static constexpr int kShopNameTag = 93;
    static constexpr int kAddressTag = 94;
    static constexpr int kPermitTag = 95;
    static constexpr int kYearsTag = 96;
    static constexpr int kAccountTag = 97;
    static constexpr int kShopTypeTag = 100;
    static constexpr int kChooseMenuTag = 101;
    // The submit button's menu, a child of the screen.
    static constexpr int kSubmitMenuTag = 102;
    static constexpr const char* kFormPicture = "res/shanghumain/shanghushenqing.png";
    static constexpr const char* kFirstShopType = "快餐";

    static std::shared_ptr<eng::Scene> scene(int mode);
    static std::shared_ptr<ApplyShangjia> create(int mode);
    ~ApplyShangjia() override;
    using eng::Layer::init;  // the plain one stays reachable
    virtual bool init(int mode);

    eng::NodePtr CreateTopInfo();
    void gotoShangHu(const eng::ObjectPtr& reply);
    void ChooseShangjiaType(eng::Node* sender);
    void AfterChangeShopType(const eng::ObjectPtr& type);
    void ClickApply(eng::Node* sender);
    void applayCallBack(const eng::ObjectPtr& reply);
    void menuCloseCallback(eng::Node* sender);

    int mode() const { return m_mode; }
    const std::string& shopType() const { return m_shopType; }
    eng::Node* formPicture() const { return m_form.get(); }
    bool submitting() const { return m_submitting; }

private:
    std::string formText(int tag) const;

    int m_mode = 0;
    std::string m_shopType = kFirstShopType;
    eng::Size m_winSize;
    int m_topHeight = 0;
    eng::Color4 m_topColor{255, 255, 255, 255};
    eng::SpritePtr m_form;
    // A submit is out: further taps send nothing until its reply or failure.
    bool m_submitting = false;
};
