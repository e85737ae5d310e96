#include "orders/AdressManage.h"

#include <vector>

#include "engine/notify/NotificationCenter.h"
#include "engine/platform/MessageBox.h"
#include "engine/scene/Menu.h"
#include "engine/stage/Stage.h"
#include "home/ChangeDingWei.h"
#include "orders/OrdersKit.h"
#include "shell/AppStyle.h"
#include "shell/HttpConnect.h"
#include "shell/PublicClass.h"
#include "shell/User.h"

namespace {
const char* const kPlaceResult = "AfterChangeDingWei";
const char* const kSaveTag = "AfterSave";

}  // namespace

// ---- The request ---------------------------------------------------------------------

std::string AdressManage::SaveBody(const std::string& nickname, const std::string& phone, const std::string& addr,
                                   const std::string& xiaoqu, const std::string& posX, const std::string& posY) {
    // The identity comes from User and the address from the arguments, so form values can be sent
    // before User holds them.
    const User* user = User::getInstance();
    std::string body = "type=11";
    PublicClass::AppendField(body, "userid", user->userid);
    PublicClass::AppendField(body, "thisrand", user->thisrand);
    PublicClass::AppendField(body, "nickname", nickname);
    PublicClass::AppendField(body, "phone", phone);
    PublicClass::AppendField(body, "addr", addr);
    PublicClass::AppendField(body, "xiaoqu", xiaoqu);
    PublicClass::AppendField(body, "pos_x", posX);
    PublicClass::AppendField(body, "pos_y", posY);
    return body;
}

bool AdressManage::IsPhone(const std::string& text) {
    // Counts bytes, so eleven full-width digits fail here, each taking three bytes in UTF-8.
    if (text.size() != 11) return false;
    // "12345678901" passes and "1234567 901" fails at the space. The direct comparison also works
    // for bytes that are negative as char.
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// ---- Building the view -----------------------------------------------------------------

std::shared_ptr<eng::Scene> AdressManage::scene(int mode) {
    auto s = eng::Scene::create();
    // If the layer cannot be made, the caller still gets a scene, only an empty one.
    if (auto layer = create(mode)) s->addChild(layer);
    return s;
}

std::shared_ptr<AdressManage> AdressManage::create(int mode) { return eng::makeInit<AdressManage>(mode); }

// Place and save observers may still be registered when the user leaves, and they must not outlive
// the screen they call.
AdressManage::~AdressManage() { eng::NotificationCenter::instance().removeAll(this); }

bool AdressManage::init(int mode) {
    if (!eng::Layer::init()) return false;
    m_mode = mode;
    m_winSize = eng::Stage::instance().winSize();
    const User* user = User::getInstance();
    m_nickname = user->nickname;
    m_xiaoqu = user->xiaoqu;
    m_posX = user->pos_x;
    m_posY = user->pos_y;
    m_phone = user->phone;
    m_addr = user->addr;

    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);
    auto background = PublicClass::CreLayerColor(eng::Color4(242, 240, 234, 255), W, H, 0, 0);
    addChild(background, 1, kBackgroundTag);
    m_rowTop = OrdersKit::kTopBarHeight;
    CreateTopInfo(background.get());

    auto name = addRow(background.get(), 100, "　　收货人");
    addBox(name.get(), kNameBoxTag, m_nickname, "请输入收货人姓名    ", eng::InputMode::SingleLine);
    auto phone = addRow(background.get(), 81, "　　手机号");
    addBox(phone.get(), kPhoneBoxTag, m_phone, "请输入收货人手机号", eng::InputMode::Numeric);

    auto map = addRow(background.get(), 81, "　地图定位");
    map->setTag(kMapRowTag);
    map->setZOrder(1);
    auto place = PublicClass::CreLabelTTF(m_xiaoqu, 28, style::kTextDark, 0, 0.5f, 200, 40);
    m_placeLabel = place.get();
    map->addChild(place, 1, kPlaceLabelTag);
    auto choose = PublicClass::CreMenuItemByImage("res/shanghumain/choose.png", 1, 0.5f, W, 40,
                                                  &AdressManage::gotoDingWei, this, "");
    choose->setScaleY(80.0f / 87.0f);
    auto chooseMenu = eng::Menu::create({choose});
    chooseMenu->setPosition(0, 0);
    map->addChild(chooseMenu, 1, kMenuTag);

    auto detail = addRow(background.get(), 81, "小区门牌号");
    addBox(detail.get(), kDetailBoxTag, m_addr, "请输入小区门牌号", eng::InputMode::SingleLine);

    auto save = PublicClass::CreMenuItemByImageWithFontSize("res/login/denglubg.png", 0.5f, 1, W / 2, H - 479,
                                                            &AdressManage::Save, this, 33, "保存收货地址");
    auto saveMenu = eng::Menu::create({save});
    saveMenu->setPosition(0, 0);
    background->addChild(saveMenu, 2, kMenuTag);
    return true;
}

void AdressManage::CreateTopInfo(eng::Node* background) {
    background->addChild(OrdersKit::CreateTopBar("地址管理", &AdressManage::menuCloseCallback, this), 1,
                         OrdersKit::kTopBarTag);
}

eng::NodePtr AdressManage::addRow(eng::Node* background, int step, const std::string& caption) {
    m_rowTop += step;
    auto row = PublicClass::CreSpriteOrEmpty("res/login/shurukuang.png", 0, 0, 0, m_winSize.height - m_rowTop);
    row->addChild(PublicClass::CreLabelTTF(caption, 28, style::kTextDark, 0, 0.5f, 23, 40));
    background->addChild(row);
    return row;
}

void AdressManage::addBox(eng::Node* row, int tag, const std::string& text, const std::string& placeholder,
                          eng::InputMode mode) {
    auto box = PublicClass::CreEditbox(705, 42, nullptr, 200, 40, style::kTextDark, style::kTextGrey, 24, 32, 32, text,
                                       placeholder, eng::InputFlag::Sensitive, eng::ReturnType::Done, this, mode);
    row->addChild(box, 1, tag);
}

// ---- Replies -------------------------------------------------------------------------------

void AdressManage::AfterChangeDingWei(const std::string& place) {
    // gotoDingWei observes again on each tap, so the observer is used once and dropped.
    OrdersKit::Forget(this, kPlaceResult);
    std::vector<std::string> parts;
    PublicClass::split(place, "|", parts);
    // "Garden|31.2|121.4" gives the name and the two coordinates. All three are replaced together,
    // so Save never mixes a new name with the old position.
    m_xiaoqu = PublicClass::Field(parts, 0);
    m_posX = PublicClass::Field(parts, 1);
    m_posY = PublicClass::Field(parts, 2);
    if (m_placeLabel) m_placeLabel->setText(m_xiaoqu);
}

void AdressManage::AfterSave(const std::string& reply) {
    OrdersKit::Forget(this, kSaveTag);
    if (reply != "1") {
        eng::msgbox::show("保存失败，请重试！", "");
        return;
    }
    if (m_mode != kModeCheckout) {
        eng::msgbox::show("保存成功", "");
        return;
    }
    if (m_closed) return;
    m_closed = true;
    User* user = User::getInstance();
    user->nickname = m_nickname;
    user->phone = m_phone;
    user->addr = m_addr;
    user->xiaoqu = m_xiaoqu;
    user->pos_x = m_posX;
    user->pos_y = m_posY;
    eng::Stage::instance().closeScene(eng::Node::scene());
    eng::NotificationCenter::instance().post("AfterBackToJieSuan");
}

// ---- Taps and editing --------------------------------------------------------------------

void AdressManage::gotoDingWei(eng::Node*) {
    // The picker starts from the stored address, not from the form's copy.
    const User* user = User::getInstance();
    // Observed before the scene is pushed, so its result cannot arrive unheard.
    OrdersKit::Observe(this, kPlaceResult, &AdressManage::AfterChangeDingWei);
    eng::Stage::instance().pushScene(ChangeDingWei::scene(user->xiaoqu, user->pos_x, user->pos_y, m_mode));
}

void AdressManage::Save(eng::Node*) {
    if (m_closed) return;
    // The observer has to be in place before the request goes out, or an early reply would find
    // nobody.
    OrdersKit::Observe(this, kSaveTag, &AdressManage::AfterSave);
    HttpConnect::sharedHttpConnectUtil()->httpconnect(1, "APP_ZEL.aspx",
                                                      SaveBody(m_nickname, m_phone, m_addr, m_xiaoqu, m_posX, m_posY),
                                                      kSaveTag, this);
}

void AdressManage::menuCloseCallback(eng::Node*) {
    if (m_closed) return;
    m_closed = true;
    eng::Stage::instance().closeScene(eng::Node::scene());
}

void AdressManage::store(eng::EditBox* box) {
    switch (box->tag()) {
        case kNameBoxTag: m_nickname = box->text(); break;
        case kPhoneBoxTag: m_phone = box->text(); break;
        case kDetailBoxTag: m_addr = box->text(); break;
        default: break;
    }
}

// Stores each change at once, so a tap on Save in the middle of editing still sends what the box
// shows. A half-typed phone number is stored too and is checked only in editingEnded.
void AdressManage::textChanged(eng::EditBox* box, const std::string&) {
    if (box) store(box);
}

void AdressManage::editingEnded(eng::EditBox* box) {
    if (!box) return;
    // Only the phone number has a format to check; the other boxes take any text.
    if (box->tag() != kPhoneBoxTag) {
        store(box);
        return;
    }
    if (IsPhone(box->text())) {
        m_phone = box->text();
        return;
    }
    eng::msgbox::show("请输入正确的手机号", "");
    // The rejected text has to go, otherwise the new placeholder would stay hidden behind it.
    box->setText("");
    box->setPlaceholder("请输入11位手机号  ");
    // textChanged may already have stored the rejected number, so the member is cleared along with
    // the box.
    m_phone.clear();
}
