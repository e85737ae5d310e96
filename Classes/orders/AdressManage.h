#pragma once
// The delivery-address form ("地址管理"): receiver name, phone, a place from
// the position picker and the house number, saved to the service (type 11).
// Mode 1 (from the checkout): a successful save writes the address into
// User, pops the form and posts "AfterBackToJieSuan". Mode 2 (from the me
// tab): a successful save says so and the form stays. The back button only
// pops it.
#include <memory>
#include <string>

#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/ui/EditBox.h"

class AdressManage : public eng::Layer, public eng::EditBoxDelegate {
public:
    static constexpr int kBackgroundTag = 100;
    static constexpr int kNameBoxTag = 91;
    static constexpr int kPhoneBoxTag = 92;
    static constexpr int kPlaceLabelTag = 93;
    static constexpr int kDetailBoxTag = 94;
    static constexpr int kMapRowTag = 11;
    static constexpr int kMenuTag = 101;   // the choose and the save button's menus
    static constexpr int kModeCheckout = 1;

    static std::shared_ptr<eng::Scene> scene(int mode);
    static std::shared_ptr<AdressManage> create(int mode);
    using eng::Layer::init;
    virtual bool init(int mode);
    ~AdressManage() override;

    // The save request (type 11) of the form's texts, in the service's key order.
    static std::string SaveBody(const std::string& nickname, const std::string& phone, const std::string& addr,
                                const std::string& xiaoqu, const std::string& posX, const std::string& posY);
    // Exactly 11 ASCII digits.
    static bool IsPhone(const std::string& text);

    void CreateTopInfo(eng::Node* background);
    void gotoDingWei(eng::Node* sender);
    void Save(eng::Node* sender);
    void menuCloseCallback(eng::Node* sender);
    void AfterChangeDingWei(const std::string& place);
    void AfterSave(const std::string& reply);

    void editingEnded(eng::EditBox* box) override;
    void textChanged(eng::EditBox* box, const std::string& text) override;

    // The working copy, for tests and the runner.
    const std::string& nickname() const { return m_nickname; }
    const std::string& phone() const { return m_phone; }
    const std::string& addr() const { return m_addr; }
    const std::string& xiaoqu() const { return m_xiaoqu; }
    const std::string& posX() const { return m_posX; }
    const std::string& posY() const { return m_posY; }
    eng::Label* placeLabel() const { return m_placeLabel; }

private:
    eng::NodePtr addRow(eng::Node* background, int step, const std::string& caption);
    void addBox(eng::Node* row, int tag, const std::string& text, const std::string& placeholder,
                eng::InputMode mode);
    void store(eng::EditBox* box);

    int m_rowTop = 0;
    eng::Size m_winSize;
    std::string m_nickname;
    std::string m_xiaoqu;
    std::string m_posX;
    std::string m_posY;
    std::string m_phone;
    std::string m_addr;
    eng::Color4 m_white{255, 255, 255, 255};
    eng::Label* m_placeLabel = nullptr;
    int m_mode = 0;
    bool m_closed = false;
};
