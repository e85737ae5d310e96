#pragma once
// The position picker: a search strip with an edit box; every change of the
// text asks the map search of the Java side for matching places in "青岛"
// and lists the answer, each row with the place's distance from the
// position the picker was opened with. A tap on a row, or the back button,
// closes the picker once and then posts "AfterChangeDingWei" with the
// position text "place|x|y" (the picked place, or the opening values).
#include <memory>
#include <string>

#include "shell/MyNativeHelper.h"
#include "engine/scene/Node.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ScrollView.h"
#include "shell/AppStyle.h"

class ChangeDingWei : public eng::Layer, public eng::EditBoxDelegate, public eng::ScrollViewDelegate {
public:
    static constexpr const char* kResultName = "AfterChangeDingWei";
    static constexpr const char* kCityPrefix = "青岛@";
    static constexpr int kBackgroundTag = 100;
    static constexpr int kTopBarTag = 11;
    static constexpr int kStripTag = 112;
    static constexpr int kEditBoxTag = 91;
    // The result list (the scroll view in the screen, the menu in its content).
    static constexpr int kListTag = 102;
    // In a row: the name, the mask under the distance, the distance.
    static constexpr int kRowNameTag = 1;
    static constexpr int kRowMaskTag = 2;
    static constexpr int kRowDistanceTag = 3;
    static constexpr int kRowHeight = 90;
    static constexpr int kRowPitch = 91;

    static std::shared_ptr<eng::Scene> scene(const std::string& position, const std::string& posX,
                                             const std::string& posY, int mode);
    static std::shared_ptr<ChangeDingWei> create(const std::string& position, const std::string& posX,
                                                 const std::string& posY, int mode);
    ~ChangeDingWei() override;
    using eng::Layer::init;
    bool init(const std::string& position, const std::string& posX, const std::string& posY, int mode);

    // Binds the place-search answer and asks for places matching `text`.
    void callDitu(const std::string& text);
    // The place-search answer: list 3 the names, 4 the y and 5 the x values.
    void DealWithMap(std::string status, MyNativeHelper::Texts first, MyNativeHelper::Texts second,
                     MyNativeHelper::Texts names, MyNativeHelper::Texts ys, MyNativeHelper::Texts xs);
    // A tap on a row (ignored while the list is dragged).
    void ClickOneType(eng::Node* sender);
    // The back button, and the way out after a pick.
    void menuCloseCallback(eng::Node* sender);

    void textChanged(eng::EditBox* box, const std::string& text) override;
    void onScroll(eng::ScrollView* view) override;

    // Whole metres between two positions (x longitude, y latitude, degrees,
    // as decimal texts; a text without a number counts as 0), by the
    // spherical law of cosines on a 6,371,004 m Earth; 0 when not finite.
    static long long distanceMetres(const std::string& x0, const std::string& y0, const std::string& x,
                                    const std::string& y);
    // A row's distance text: "%0.1fkm".
    static std::string distanceText(long long metres);
    // The result payload: place (each '|' made a blank), x and y.
    static std::string positionText(const std::string& place, const std::string& x, const std::string& y);

    const std::string& place() const { return m_place; }
    eng::ScrollView* list() const { return m_list.get(); }

private:
    std::string m_place, m_x, m_y;
    int m_mode = 0;
    eng::Size m_winSize;
    int m_topHeight = style::kTopBarHeight;
    bool m_isMoved = false;
    bool m_closing = false;
    eng::ScrollViewPtr m_list;
};
