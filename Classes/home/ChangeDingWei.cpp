#include "home/ChangeDingWei.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "shell/TopBar.h"
#include "shell/CustomMenu.h"
#include "shell/PublicClass.h"
#include "shell/AppStyle.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/stage/Stage.h"

namespace {
const eng::Color4 kWhite(255, 255, 255, 255);
}  // namespace

// ---- Building the view ------------------------------------------------------

std::shared_ptr<eng::Scene> ChangeDingWei::scene(const std::string& position, const std::string& posX,
                                                 const std::string& posY, int mode) {
    auto s = eng::Scene::create();
    if (auto layer = create(position, posX, posY, mode)) s->addChild(layer);
    return s;
}

std::shared_ptr<ChangeDingWei> ChangeDingWei::create(const std::string& position, const std::string& posX,
                                                     const std::string& posY, int mode) {
    return eng::makeInit<ChangeDingWei>(position, posX, posY, mode);
}

// The bridge is shared and holds a callback bound to this page, so it must be released here or a
// late answer would call a destroyed object.
ChangeDingWei::~ChangeDingWei() {
    MyNativeHelper* bridge = MyNativeHelper::getMyNativeHelper();
    bridge->unbind(bridge->m_searchPlaceCallBack, this);
}

bool ChangeDingWei::init(const std::string& position, const std::string& posX, const std::string& posY, int mode) {
    if (!eng::Layer::init()) return false;
    m_mode = mode;
    m_place = position;
    m_x = posX;
    m_y = posY;
    m_winSize = eng::Stage::instance().winSize();
    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);

    addChild(PublicClass::CreLayerColor(eng::Color4(242, 240, 234, 255), W, H, 0, 0), 1, kBackgroundTag);
    addChild(TopBar::create("获得地址", PublicClass::BindTap(&ChangeDingWei::menuCloseCallback, this), W, H), 1,
             kTopBarTag);

    auto strip = PublicClass::CreSprite("res/newnew/searchDiZhi.png", 0.5f, 0.5f, W / 2, H - m_topHeight - 47);
    if (!strip) strip = eng::Sprite::createEmpty(eng::Size(static_cast<float>(W), 94));
    strip->setAnchor(0.5f, 0.5f);
    strip->setPosition(static_cast<float>(W / 2), static_cast<float>(H - m_topHeight - 47));
    addChild(strip, 1, kStripTag);

    auto box = PublicClass::CreEditbox(550, 42, eng::NineSlice::createEmpty(), 209, 38, style::kTextDark,
                                       style::kTextGrey, 24, 32, 32, "", "请输入搜索的地址 ", eng::InputFlag::Sensitive,
                                       eng::ReturnType::Done, this, eng::InputMode::SingleLine);
    strip->addChild(box, 1, kEditBoxTag);
    return true;
}

// ---- Place search ---------------------------------------------------------------

void ChangeDingWei::textChanged(eng::EditBox* box, const std::string& text) {
    callDitu(box ? box->text() : text);
}

void ChangeDingWei::callDitu(const std::string& text) {
    MyNativeHelper* bridge = MyNativeHelper::getMyNativeHelper();
    // Bound before the request goes out, so that the answer finds its receiver.
    bridge->bind(bridge->m_searchPlaceCallBack, this, &ChangeDingWei::DealWithMap);
    bridge->RunNativeFunctionWithOutReturn(MyNativeHelper::kSearchAPlace, kCityPrefix + text);
}

long long ChangeDingWei::distanceMetres(const std::string& x0, const std::string& y0, const std::string& x,
                                        const std::string& y) {
    // Great-circle distance by the spherical law of cosines, with x as longitude and y as latitude
    // in degrees. a and b are the angles from the pole, c the difference in longitude. From (0, 0)
    // to (0, 1) the angle is one degree, or about 0.01745 radians, which times the earth's radius
    // of 6371004 gives about 111 km.
    const double pi = 3.1415926;
    const double a = (90 - PublicClass::ToDouble(y0)) * pi / 180;
    const double b = (90 - PublicClass::ToDouble(y)) * pi / 180;
    const double c = (PublicClass::ToDouble(x0) - PublicClass::ToDouble(x)) * pi / 180;
    double C = std::sin(a) * std::sin(b) * std::cos(c) + std::cos(a) * std::cos(b);
    // A coordinate too large to be one ("1e999") gives no distance at all.
    if (!std::isfinite(C)) return 0;
    // Rounding can push C slightly above 1 for two equal points, and acos would then return NaN.
    // The finite check must stay ahead of this clamp, which would turn a NaN into -1 and so into
    // half the earth's circumference.
    C = std::min(1.0, std::max(-1.0, C));
    return static_cast<long long>(std::floor(6371004.0 * std::acos(C)));
}

std::string ChangeDingWei::distanceText(long long metres) {
    // 1540 metres become "1.5km", and anything below about 50 metres reads "0.0km".
    char text[48];
    std::snprintf(text, sizeof text, "%0.1fkm", static_cast<double>(metres) / 1000);
    return text;
}

std::string ChangeDingWei::positionText(const std::string& place, const std::string& x, const std::string& y) {
    // The bar character separates the fields, so one inside the name would shift the coordinates
    // when the text is split: "A|B" with 1 and 2 becomes "A B|1|2".
    std::string safe = place;
    std::replace(safe.begin(), safe.end(), '|', ' ');
    return safe + "|" + x + "|" + y;
}

void ChangeDingWei::DealWithMap(std::string status, MyNativeHelper::Texts, MyNativeHelper::Texts,
                                MyNativeHelper::Texts names, MyNativeHelper::Texts ys, MyNativeHelper::Texts xs) {
    removeChildByTag(kListTag, true);
    m_list.reset();
    if (status == "error") return;

    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);
    const int n = static_cast<int>(std::min({names.size(), ys.size(), xs.size()}));
    const int contentHeight = 92 * n + 20;
    auto container = PublicClass::CreLayerColor(eng::Color4(232, 230, 225, 255), W, contentHeight, 0, 0);
    // Rows take a tap only inside the list's visible area, never under the
    // search strip or the top bar.
    auto menu = CustomMenu::create(eng::Rect(0, 0, static_cast<float>(W), static_cast<float>(H - 210)));
    menu->setAnchor(0, 0);
    menu->setPosition(0, 0);
    container->addChild(menu, 2, kListTag);

    for (int i = 0; i < n; ++i) {
        const long long d = distanceMetres(m_x, m_y, xs[i], ys[i]);
        auto row = PublicClass::CreMenuItemLayer(kWhite, W, kRowHeight, 0, contentHeight - kRowPitch * (i + 1), "",
                                                 &ChangeDingWei::ClickOneType, this);
        row->setUserObject(eng::StringBox::create(positionText(names[i], xs[i], ys[i])));
        row->addChild(PublicClass::CreLabelTTF(names[i], 28, style::kTextDark, 0, 0.5f, 35, kRowHeight / 2), 1,
                      kRowNameTag);
        row->addChild(PublicClass::CreLayerColor(kWhite, 160, kRowHeight, 605, 0), 2, kRowMaskTag);
        row->addChild(PublicClass::CreLabelTTF(distanceText(d), 28, style::kTextDark, 1, 0.5f, 725, kRowHeight / 2), 3,
                      kRowDistanceTag);
        menu->addItem(row);
    }

    m_list = PublicClass::CreScrollView(W, H - 210, W, contentHeight, container, eng::ScrollDirection::Vertical, 0,
                                        0, 0, 0, this);
    addChild(m_list, 1, kListTag);
}

// ---- Taps -------------------------------------------------------------------------

void ChangeDingWei::ClickOneType(eng::Node* sender) {
    // Ignores the end of a drag, and taps on a page already closing, which would otherwise change
    // the place after it was chosen.
    if (m_isMoved || m_closing || !sender) return;
    std::vector<std::string> fields;
    PublicClass::split(eng::textOf(sender->userObject()), "|", fields);
    m_place = PublicClass::Field(fields, 0);
    m_x = PublicClass::Field(fields, 1);
    m_y = PublicClass::Field(fields, 2);
    menuCloseCallback(sender);
}

void ChangeDingWei::menuCloseCallback(eng::Node*) {
    // A second tap before the pop has taken effect closes nothing more.
    if (m_closing) return;
    m_closing = true;
    eng::Stage::instance().closeScene(eng::Node::scene());
    eng::NotificationCenter::instance().post(kResultName,
                                             eng::StringBox::create(positionText(m_place, m_x, m_y)));
}

void ChangeDingWei::onScroll(eng::ScrollView* view) {
    // Keeps the drag state that ClickOneType checks before it accepts a row.
    if (view) m_isMoved = view->isTouchMoved();
}
