#include "merchant/ApplyShangjia.h"

#include <vector>

#include "engine/notify/NotificationCenter.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/stage/Stage.h"
#include "merchant/ChangeShopType.h"
#include "merchant/MerchantPage.h"
#include "shell/AppStyle.h"
#include "shell/ProgramValues.h"
#include "shell/PublicClass.h"
#include "shell/User.h"

namespace {


// One input box. Its position is in the form picture's coordinates, and its tag is how formText
// finds it again.
struct BoxSpec {
    int tag;
    size_t field;  // prefill reply field
    const char* placeholder;
    int maxLength;
    int x, y;
    eng::InputMode mode;
};

// Split from the lower boxes because prefill fields 4 and 5, the shop type and place name, come
// between them as labels at 446 and 346.
const BoxSpec kUpperBoxes[] = {
    {ApplyShangjia::kApplicantTag, 1, "点击输入申请人", 24, 230, 741, eng::InputMode::SingleLine},
    {ApplyShangjia::kPhoneTag, 2, "点击输入电话", 24, 230, 642, eng::InputMode::Numeric},
    {ApplyShangjia::kShopNameTag, 3, "点击输入店面名称", 40, 230, 543, eng::InputMode::SingleLine},
};
const BoxSpec kLowerBoxes[] = {
    {ApplyShangjia::kPermitTag, 6, "点击输入执照号", 30, 280, 245, eng::InputMode::SingleLine},
    {ApplyShangjia::kYearsTag, 7, "点击输入营业年限", 24, 230, 145, eng::InputMode::SingleLine},
    {ApplyShangjia::kAccountTag, 8, "点击输入银行账号", 24, 230, 45, eng::InputMode::SingleLine},
};

// One value of the form, its messages when empty and when it holds a
// separator character (none: not tested).
struct Check {
    int tag;
    const char* empty;
    const char* wrong;
};

// The order decides which message appears, because ClickApply stops at the first failure: with
// phone and permit both empty, only the phone's is shown.
const Check kChecks[] = {
    {ApplyShangjia::kApplicantTag, "申请人不能为空！", "申请人含有非法字符！"},
    {ApplyShangjia::kPhoneTag, "电话不能为空！", "电话格式不正确！"},
    {ApplyShangjia::kShopNameTag, "店面名称不能为空！", "店面名称含有非法字符！"},
    {ApplyShangjia::kShopTypeTag, "店面类型不能为空！", nullptr},
    {ApplyShangjia::kAddressTag, "店面地址不能为空！", "店面地址含有非法字符！"},
    {ApplyShangjia::kPermitTag, "营业执照不能为空！", "营业执照含有非法字符！"},
    {ApplyShangjia::kYearsTag, "营业年限不能为空！", "营业年限含有非法字符！"},
    {ApplyShangjia::kAccountTag, "银行账号不能为空！", "银行账号含有非法字符！"},
};

}  // namespace

std::shared_ptr<eng::Scene> ApplyShangjia::scene(int mode) {
    return MerchantPage::sceneOf<ApplyShangjia>(mode);
}

std::shared_ptr<ApplyShangjia> ApplyShangjia::create(int mode) { return eng::makeInit<ApplyShangjia>(mode); }

// The picker's observer holds a bare pointer to this form, so no observer may outlive it, for
// instance when the user goes back before a reply.
ApplyShangjia::~ApplyShangjia() { eng::NotificationCenter::instance().removeAll(this); }

// ---- View -----------------------------------------------------------------

bool ApplyShangjia::init(int mode) {
    if (!eng::Layer::init()) return false;
    m_mode = mode;
    // Must be set before CreateTopInfo runs, as that builds the bar from it.
    m_winSize = eng::Stage::instance().winSize();
    const int H = static_cast<int>(m_winSize.height);
    MerchantPage::addFrame(this, m_winSize, CreateTopInfo());
    m_topHeight = MerchantPage::kTopHeight;

    m_form = PublicClass::CreSprite(kFormPicture, 0, 1, 0, H - m_topHeight);
    // Keeps a parent for the boxes when the picture is missing. The highest box is at 741, so it
    // still lies within the 790.
    if (!m_form) m_form = eng::Sprite::createEmpty(eng::Size(m_winSize.width, 790));
    // Set again for the empty sprite, which did not get the anchor and position passed to
    // CreSprite.
    m_form->setAnchor(0, 1);
    m_form->setPosition(0, static_cast<float>(H - m_topHeight));
    addChild(m_form, 2);

    // MainScene observes a reply of the same name, but its handler removes that observer before it
    // opens this form.
    MerchantPage::send(this, "fennory.aspx", MerchantPage::signedInBody("7"), "gotoShangHu",
                       &ApplyShangjia::gotoShangHu);
    return true;
}

eng::NodePtr ApplyShangjia::CreateTopInfo() {
    return MerchantPage::topBar("商户申请", m_winSize,
                                PublicClass::BindTap(&ApplyShangjia::menuCloseCallback, this));
}

// ---- Prefill reply -----------------------------------------------------------

void ApplyShangjia::gotoShangHu(const eng::ObjectPtr& reply) {
    const std::vector<std::string> f = MerchantPage::received(this, "gotoShangHu", reply, "|");

    auto addBox = [&](const BoxSpec& b) {
        auto box = PublicClass::CreEditbox(350, 48, nullptr, static_cast<float>(b.x), static_cast<float>(b.y),
                                           style::kTextDark, style::kTextGrey, b.maxLength, 32, 32,
                                           PublicClass::Field(f, b.field), b.placeholder, eng::InputFlag::Sensitive,
                                           eng::ReturnType::Done, this, b.mode);
        m_form->addChild(box, 1, b.tag);
    };
    for (const BoxSpec& b : kUpperBoxes) addBox(b);

    if (m_mode == 2) {
        m_shopType = PublicClass::Field(f, 4);
        User::getInstance()->xiaoqu = PublicClass::Field(f, 5);
    }

    const int W = static_cast<int>(m_winSize.width);
    m_form->addChild(PublicClass::CreLabelTTF(m_shopType, 32, style::kTextDark, 0, 0.5f, 230, 446), 1, kShopTypeTag);
    auto chooseType = PublicClass::CreMenuItemByImage("res/shanghumain/choose.png", 1, 0.5f, W, 442,
                                                      &ApplyShangjia::ChooseShangjiaType, this, "");
    m_form->addChild(PublicClass::CreLabelTTF(User::getInstance()->xiaoqu, 32, style::kTextDark, 0, 0.5f, 230, 346), 1,
                     kAddressTag);
    auto chooseAgain = PublicClass::CreMenuItemByImage("res/shanghumain/choose.png", 1, 0.5f, W, 342,
                                                       &ApplyShangjia::ChooseShangjiaType, this, "");
    auto chooseMenu = eng::Menu::create({chooseType, chooseAgain});
    chooseMenu->setAnchor(0, 0);
    chooseMenu->setPosition(0, 0);
    m_form->addChild(chooseMenu, 1, kChooseMenuTag);

    for (const BoxSpec& b : kLowerBoxes) addBox(b);

    if (m_mode != 1) {
        auto submit = PublicClass::CreMenuItemByImage("res/shanghumain/anniubg.png", 0.5f, 0.5f, W / 2, 285,
                                                      &ApplyShangjia::ClickApply, this, "申请");
        auto submitMenu = eng::Menu::create({submit});
        submitMenu->setAnchor(0, 0);
        submitMenu->setPosition(0, 0);
        addChild(submitMenu, 2, kSubmitMenuTag);
    }
}

// ---- Shop type -----------------------------------------------------------------

void ApplyShangjia::ChooseShangjiaType(eng::Node*) {
    // The picker gets the current type and posts it back when the user leaves without choosing, so
    // the label then stays as it is.
    eng::NotificationCenter::instance().observe(
        this, "AfterChangeShopType", [this](const eng::ObjectPtr& type) { AfterChangeShopType(type); });
    eng::Stage::instance().pushScene(ChangeShopType::scene(m_shopType));
}

void ApplyShangjia::AfterChangeShopType(const eng::ObjectPtr& type) {
    eng::NotificationCenter::instance().remove(this, "AfterChangeShopType");
    m_shopType = eng::textOf(type);
    // ClickApply reads the type from this label and not from m_shopType, so both have to change
    // together.
    if (auto label = m_form->childByTagAs<eng::Label>(kShopTypeTag)) label->setText(m_shopType);
}

// ---- Submit ----------------------------------------------------------------------

std::string ApplyShangjia::formText(int tag) const {
    // Boxes and labels share one set of tags, so a single lookup serves both; the cast tells
    // whether the text is typed or only shown.
    eng::NodePtr node = m_form->childByTag(tag);
    if (auto box = std::dynamic_pointer_cast<eng::EditBox>(node)) return box->text();
    return eng::labelText(node.get());
}

void ApplyShangjia::ClickApply(eng::Node*) {
    if (m_submitting) return;
    for (const Check& c : kChecks) {
        const std::string value = formText(c.tag);
        if (value.empty()) {
            MerchantPage::message(c.empty);
            return;
        }
        if (c.wrong && PublicClass::IsHaveWrong(value)) {
            MerchantPage::message(c.wrong);
            return;
        }
    }
    std::string body = MerchantPage::signedInBody("1000");
    PublicClass::AppendField(body, "pos_x", nowpos_x);
    PublicClass::AppendField(body, "pos_y", nowpos_y);
    PublicClass::AppendField(body, "nickname", formText(kApplicantTag));
    PublicClass::AppendField(body, "phone", formText(kPhoneTag));
    PublicClass::AppendField(body, "dianmianmingcheng", formText(kShopNameTag));
    PublicClass::AppendField(body, "dianmianleixing", formText(kShopTypeTag));
    PublicClass::AppendField(body, "xiaoqu", formText(kAddressTag));
    PublicClass::AppendField(body, "yingyezhizhao", formText(kPermitTag));
    PublicClass::AppendField(body, "yingyenianxian", formText(kYearsTag));
    PublicClass::AppendField(body, "duizhangzhanghao", formText(kAccountTag));
    // send gets m_submitting by address as its busy flag; ClickApply does not set it itself.
    MerchantPage::send(this, "shouji.aspx", body, "applayCallBack", &ApplyShangjia::applayCallBack, &m_submitting);
}

void ApplyShangjia::applayCallBack(const eng::ObjectPtr& reply) {
    eng::NotificationCenter::instance().remove(this, "applayCallBack");
    // Cleared for a refused submit as well as an accepted one, so the form can be sent again.
    m_submitting = false;
    // Only the exact text "1" means success; an empty reply is reported as a failure.
    MerchantPage::message(eng::textOf(reply) == "1" ? "提交成功，请耐心等待审核。" : "提交失败，请检查填写内容后重试。");
}

// ---- Back --------------------------------------------------------------------------

void ApplyShangjia::menuCloseCallback(eng::Node*) { eng::Stage::instance().closeScene(eng::Node::scene()); }
