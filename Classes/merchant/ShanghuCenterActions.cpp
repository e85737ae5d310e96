// The back office's shop actions: open or close, withdrawal, the four shop
// settings, and the merchant's order lists.
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/notify/NotificationCenter.h"
#include "engine/stage/Stage.h"
#include "merchant/MerchantPage.h"
#include "merchant/ShanghuCenter.h"
#include "orders/MyOrder.h"
#include "shell/PublicClass.h"

// Turns taps on the header card, the settings panel and the order buttons into requests and
// applies their replies to the page. Each shop action checks its busy flag and its input, sends,
// and lets its reply handler free the flag before it reads the result. ClickTixian compares
// amounts in cents through CentsOf, and ClickXiugai leaves the tapped button's tag for
// XiugaiCallBack. The order buttons open another scene and reload the page when AfterCheckOrder is
// posted.
long long ShanghuCenter::CentsOf(const std::string& text) {
    // Rounding matters: 19.99 * 100 is 1998.9999999999998 as a double, which a plain cast would
    // cut to 1998 instead of 1999.
    const double cents = std::round(PublicClass::ToDouble(text) * 100);
    // Beyond the range of the type: the nearest end, never a wrapped value.
    constexpr double kLimit = 9.2e18;
    if (std::isnan(cents) || cents >= kLimit) return LLONG_MAX;
    if (cents <= -kLimit) return LLONG_MIN;
    // The value is now strictly within 9.2e18 either way, inside the range of long long, so the
    // cast is defined.
    return static_cast<long long>(cents);
}

// ---- Open or close ---------------------------------------------------------------

void ShanghuCenter::ClickDaYang(eng::Node*) {
    if (m_dayangBusy) return;
    // The body does not say whether to open or close; the handler learns the resulting state from
    // the reply.
    MerchantPage::send(this, "shouji.aspx", MerchantPage::signedInBody("1015"), "DaYangCallBack",
                       &ShanghuCenter::DaYangCallBack, &m_dayangBusy);
}

void ShanghuCenter::DaYangCallBack(const eng::ObjectPtr& reply) {
    const std::vector<std::string> f = MerchantPage::received(this, "DaYangCallBack", reply, "*", &m_dayangBusy);
    if (PublicClass::Field(f, 0) != "1") {
        MerchantPage::message("操作失败");
        return;
    }
    // "1*1" means the shop is now closed, so the caption below switches to offering the opposite
    // action.
    const bool closed = PublicClass::Field(f, 1) == "1";
    MerchantPage::message(closed ? "打烊成功" : "开张成功");
    // A reload replaces this member, so the text goes to the label on the page shown now.
    if (m_openCloseLabel) m_openCloseLabel->setText(closed ? "立即开张" : "立即打烊");
}

// ---- Withdrawal ---------------------------------------------------------------------

void ShanghuCenter::ClickTixian(eng::Node*) {
    eng::Node* card = headerCard();
    if (!card || m_tixianBusy) return;
    // Looked up on each tap, because every load reply builds a new box.
    auto* box = dynamic_cast<eng::EditBox*>(card->childByTag(kWithdrawBoxTag).get());
    if (!box) return;
    const std::string amount = box->text();
    if (amount.empty()) {
        MerchantPage::message("提现金额输入为空");
        return;
    }
    if (!PublicClass::IsNumbers(amount) || PublicClass::ToInt(amount) < 1) {
        MerchantPage::message("提现金额输入不合法");
        return;
    }
    // Both sides are in cents. A balance of 120.50 is 12050, so 120 (12000) passes and 121 (12100)
    // is refused; an amount equal to the balance passes.
    if (CentsOf(amount) > m_balanceCents) {
        MerchantPage::message("申请提现金额大于可提现金额");
        return;
    }
    std::string body = MerchantPage::signedInBody("1018");
    PublicClass::AppendField(body, "shenqingtixian", amount);
    MerchantPage::send(this, "shouji.aspx", body, "TixianCallBack", &ShanghuCenter::TixianCallBack, &m_tixianBusy);
}

void ShanghuCenter::TixianCallBack(const eng::ObjectPtr& reply) {
    // This reply is split on "|", unlike the open/close reply, which uses "*".
    const std::vector<std::string> f = MerchantPage::received(this, "TixianCallBack", reply, "|", &m_tixianBusy);
    const std::string code = PublicClass::Field(f, 0);
    if (code == "1") {
        MerchantPage::message("提交成功成功，我们会在三个工作日内为您结算");
        // The new balance, when the reply carries it.
        if (f.size() > 2) {
            // The cents and the label change together, so the next check in ClickTixian uses the
            // balance the merchant sees.
            m_balanceCents = CentsOf(f[2]);
            eng::Node* card = headerCard();
            if (auto* label = card ? dynamic_cast<eng::Label*>(card->childByTag(kBalanceTag).get()) : nullptr)
                label->setText(f[2]);
        }
    } else if (code == "2") {
        // A very large double prints more than 300 digits, and 512 bytes hold that together with
        // the text.
        char text[512];
        std::snprintf(text, sizeof text, "您有一笔申请（¥%0.2f）正在处理中，请耐心等待",
                      PublicClass::ToDouble(PublicClass::Field(f, 1)));
        MerchantPage::message(text);
    } else if (code == "3") {
        MerchantPage::message("申请金额不能低于500元。");
    }
}

// ---- Shop settings -------------------------------------------------------------------

void ShanghuCenter::ClickXiugai(eng::Node* sender) {
    // The panel is missing until the first load reply, and the one flag covers all four buttons.
    if (!sender || !settingsPanel() || m_xiugaiBusy) return;
    const int tag = sender->tag();
    struct Setting {
        int button;
        const char* type;
        int box;
        const char* key;
        const char* empty;
        const char* invalid;
    };
    // One line per setting that has a single box. A new one also needs its box and button in
    // buildSettingsPanel and a case in XiugaiCallBack.
    static const Setting kSettings[] = {
        {kMinimumButtonTag, "10163", kMinimumTag, "qisongjia", "起送价输入不能为空", "起送价输入不合法"},
        {kFeeButtonTag, "10162", kFeeTag, "peisongfei", "配送费输入不能为空", "配送费输入不合法"},
        {kFreeButtonTag, "10164", kFreeTag, "mianpeisong", "订单满减配送，输入不能为空", "订单满减配送，输入不合法"},
    };

    std::string body;
    // The hours are handled apart because one button sends two boxes in a single request.
    if (tag == kHoursButtonTag) {
        eng::EditBox* from = settingsBox(kHoursFromTag);
        eng::EditBox* to = settingsBox(kHoursToTag);
        if (!from || !to) return;
        const std::string a = from->text(), b = to->text();
        if (a.empty() || b.empty()) {
            MerchantPage::message("营业时间不能为空");
            return;
        }
        // Both 0 and 24 pass and 25 does not. Each box is checked on its own, so 22 to 6 is
        // accepted.
        auto hour = [](const std::string& t) {
            const int h = PublicClass::ToInt(t);
            return PublicClass::IsNumbers(t) && h >= 0 && h <= 24;
        };
        if (!hour(a) || !hour(b)) {
            MerchantPage::message("营业时间输入不合法");
            return;
        }
        body = MerchantPage::signedInBody("10161");
        PublicClass::AppendField(body, "peisongshijian1", a);
        PublicClass::AppendField(body, "peisongshijian2", b);
    } else {
        const Setting* s = nullptr;
        for (const Setting& candidate : kSettings)
            if (candidate.button == tag) s = &candidate;
        // An unknown tag leaves s null, which makes box null too, so the code after the return can
        // use s freely.
        eng::EditBox* box = s ? settingsBox(s->box) : nullptr;
        if (!box) return;
        const std::string value = box->text();
        if (value.empty()) {
            MerchantPage::message(s->empty);
            return;
        }
        if (!PublicClass::IsNumbers(value)) {
            MerchantPage::message(s->invalid);
            return;
        }
        body = MerchantPage::signedInBody(s->type);
        PublicClass::AppendField(body, s->key, value);
    }
    // Set only once the input has passed. The busy flag stops another button from changing it
    // before the reply is handled.
    m_xiugaiTag = tag;
    MerchantPage::send(this, "shouji.aspx", body, "XiugaiCallBack", &ShanghuCenter::XiugaiCallBack, &m_xiugaiBusy);
}

void ShanghuCenter::XiugaiCallBack(const eng::ObjectPtr& reply) {
    const std::vector<std::string> f = MerchantPage::received(this, "XiugaiCallBack", reply, "|", &m_xiugaiBusy);
    // On success the boxes are left alone; only a refusal writes values back.
    if (PublicClass::Field(f, 0) == "1") {
        MerchantPage::message("修改成功");
        return;
    }
    MerchantPage::message("修改失败");
    // The service's values, for the fields the reply has.
    auto set = [&](int boxTag, size_t field) {
        eng::EditBox* box = settingsBox(boxTag);
        // A field the reply lacks leaves the typed text in place; "0|9|21" after an hours request
        // puts 9 and 21 into the two boxes.
        if (box && field < f.size()) box->setText(f[field]);
    };
    switch (m_xiugaiTag) {
        case kHoursButtonTag:
            set(kHoursFromTag, 1);
            set(kHoursToTag, 2);
            break;
        case kMinimumButtonTag: set(kMinimumTag, 1); break;
        case kFeeButtonTag: set(kFeeTag, 1); break;
        case kFreeButtonTag: set(kFreeTag, 1); break;
        default: break;
    }
}

// ---- Order lists -----------------------------------------------------------------------

void ShanghuCenter::clickSecondLabels(eng::Node* sender) {
    if (!sender) return;
    // Tags 11, 12 and 13 become tabs 0, 1 and 2.
    const int tab = sender->tag() - kToShipTag;
    // Observed before the other scene is pushed, so a post from it cannot come too early.
    eng::NotificationCenter::instance().observe(this, "AfterCheckOrder",
                                                [this](const eng::ObjectPtr& o) { AfterCheckOrder(o); });
    eng::Stage::instance().pushScene(MyOrder::scene(tab, 2));
}

void ShanghuCenter::AfterCheckOrder(const eng::ObjectPtr&) {
    // Each tap observes anew, so the observer is dropped after one use. The reload then rebuilds
    // the page with fresh badge counts.
    eng::NotificationCenter::instance().remove(this, "AfterCheckOrder");
    sendLoad();
}
