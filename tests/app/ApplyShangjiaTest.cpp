// The merchant application form: the prefill in its three modes, the shop
// type from the picker, the checks before a submit, the submit and its
// reply, one submit at a time, and failures of the prefill.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MerchantScreens.h"
#include "engine/notify/NotificationCenter.h"
#include "home/MainScene.h"
#include "merchant/ApplyShangjia.h"
#include "merchant/ChangeShopType.h"
#include "shell/HttpConnect.h"
#include "shell/PublicClass.h"
#include "tests/support/FailureCases.h"

namespace {

using merchanttest::kSignedIn;

// Nine fields: -, applicant, phone, shop name, type, place, permit, years, account.
const std::string kPrefill = "0|王小明|13800138000|老张家常菜|家常菜|青岛市南区|3702026|5|62220202";

// Prepares an account place and a position that differ from the prefill's address, so a test can
// tell which source a value came from. The form pointer doesn't own the form; it is good while the
// scene holds it.
class ApplyShangjiaTest : public merchanttest::MerchantScreenTest {
protected:
    // The base class sets up first, and the values here are laid over its state. The position goes
    // into the submit's body, the place into the address label.
    void SetUp() override {
        MerchantScreenTest::SetUp();
        User::getInstance()->xiaoqu = "香港中路";
        nowpos_x = "120.38";
        nowpos_y = "36.06";
    }
    // The position is global and would outlive the test, so it is cleared before the base class
    // takes down the rest.
    void TearDown() override {
        nowpos_x.clear();
        nowpos_y.clear();
        MerchantScreenTest::TearDown();
    }
    void open(int mode, const std::string& reply = kPrefill) {
        service.on("fennory.aspx", "7", {200, reply});
        form = push<ApplyShangjia>(ApplyShangjia::scene(mode));
        ASSERT_NE(form, nullptr);
        // The fields don't exist until the prefill has arrived. Waiting for the applicant box
        // makes the other lookups usable, as the form is built from one reply.
        ASSERT_TRUE(h.runUntil([&] { return node(ApplyShangjia::kApplicantTag) != nullptr; }));
    }
    eng::Node* node(int tag) const { return form->formPicture()->childByTag(tag).get(); }
    // Gives null for a missing node and also for one that is not an edit box, such as the shop
    // type and address labels. The parameterised check below uses this to tell the two kinds
    // apart.
    eng::EditBox* box(int tag) const { return dynamic_cast<eng::EditBox*>(node(tag)); }
    std::string label(int tag) const { return eng::labelText(node(tag)); }
    // A missing or empty menu gives null instead of failing, because a form without a submit
    // button is an expected result in mode 1.
    eng::Node* submit() const {
        eng::Node* menu = form->childByTag(ApplyShangjia::kSubmitMenuTag).get();
        return menu && !menu->children().empty() ? menu->children().front().get() : nullptr;
    }
    // Needs a form that is already built: the menu is used without a null check, and an index out
    // of range throws.
    eng::Node* choose(size_t i) const { return node(ApplyShangjia::kChooseMenuTag)->children().at(i).get(); }

    ApplyShangjia* form = nullptr;
};

TEST_F(ApplyShangjiaTest, AsksForThePrefillUnderTheFormPicture) {
    // The reply is held back for 0.3 seconds, which leaves time to look at the form while it is
    // still empty.
    service.on("fennory.aspx", "7", {200, kPrefill, 0.3});
    form = push<ApplyShangjia>(ApplyShangjia::scene(0));
    eng::Node* picture = form->formPicture();
    EXPECT_EQ(merchanttest::fileOf(picture), ApplyShangjia::kFormPicture);
    // The picture hangs from its top left corner, 116 below the top of the screen: 1334 - 116 =
    // 1218.
    EXPECT_EQ(picture->anchor(), eng::Vec2(0, 1));
    EXPECT_EQ(picture->position(), eng::Vec2(0, 1334 - 116));
    EXPECT_TRUE(picture->children().empty()) << "nothing before the reply";
    ASSERT_TRUE(service.waitForRequests(1));
    EXPECT_EQ(service.requests()[0].body, std::string("type=7") + kSignedIn);
    EXPECT_EQ(service.requests()[0].script(), "fennory.aspx");
}

TEST_F(ApplyShangjiaTest, TheBoxesTakeThePrefillWithTheirPlacesAndModes) {
    open(0);
    struct Row {
        int tag;
        const char* text;
        eng::Vec2 at;
        int maxLength;
        eng::InputMode mode;
    };
    // The numbers are the node tags. Tags 94 and 100 are absent because address and shop type are
    // labels filled by the pickers, not boxes. Positions are relative to the form picture.
    const Row rows[] = {{91, "王小明", {230, 741}, 24, eng::InputMode::SingleLine},
                        {92, "13800138000", {230, 642}, 24, eng::InputMode::Numeric},
                        {93, "老张家常菜", {230, 543}, 40, eng::InputMode::SingleLine},
                        {95, "3702026", {280, 245}, 30, eng::InputMode::SingleLine},
                        {96, "5", {230, 145}, 24, eng::InputMode::SingleLine},
                        {97, "62220202", {230, 45}, 24, eng::InputMode::SingleLine}};
    for (const Row& r : rows) {
        ASSERT_NE(box(r.tag), nullptr) << r.tag;
        EXPECT_EQ(box(r.tag)->text(), r.text) << r.tag;
        EXPECT_EQ(box(r.tag)->position(), r.at) << r.tag;
        EXPECT_EQ(box(r.tag)->maxLength(), r.maxLength) << r.tag;
        EXPECT_EQ(box(r.tag)->inputMode(), r.mode) << r.tag;
        EXPECT_EQ(box(r.tag)->contentSize(), eng::Size(350, 48)) << r.tag;
    }
}

TEST_F(ApplyShangjiaTest, TheModeDecidesTheShopTypeTheAddressAndTheSubmitButton) {
    struct Row {
        int mode;
        const char* type;
        const char* address;
        bool submit;
    };
    // Modes 0 and 1 ignore the type and address of the prefill and show the default type and the
    // account's place. Mode 2 shows both from the reply. Mode 1 differs from mode 0 in having no
    // submit button.
    const Row rows[] = {{0, "快餐", "香港中路", true}, {1, "快餐", "香港中路", false}, {2, "家常菜", "青岛市南区", true}};
    for (const Row& r : rows) {
        // Mode 2 overwrites the account's place, so it is set again for each row and the rows
        // don't depend on their order.
        User::getInstance()->xiaoqu = "香港中路";
        open(r.mode);
        EXPECT_EQ(label(ApplyShangjia::kShopTypeTag), r.type) << r.mode;
        EXPECT_EQ(label(ApplyShangjia::kAddressTag), r.address) << r.mode;
        // The address label and the account's place must agree in all three modes; in mode 2 this
        // means that the reply's address has been written into User.
        EXPECT_EQ(User::getInstance()->xiaoqu, r.address) << "the account's place, mode " << r.mode;
        EXPECT_EQ(submit() != nullptr, r.submit) << r.mode;
        if (submit()) {
            EXPECT_EQ(submit()->position(), eng::Vec2(375, 285));
        }
        eng::Stage::instance().popScene();
        h.frame();
    }
    // Mode 2 keeps the place it wrote after the form has gone.
    EXPECT_EQ(User::getInstance()->xiaoqu, "青岛市南区");
}

// One field is changed in an otherwise valid form, so the result can be put down to that field
// alone.
struct CheckCase {
    int tag;
    const char* value;
    const char* message;  // "" : sent
};

class ApplyCheckTest : public ApplyShangjiaTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(ApplyCheckTest, TheFirstFailingValueStopsTheSubmit) {
    const CheckCase& c = GetParam();
    service.on("shouji.aspx", "1000", {200, "1"});
    open(0);
    // Edit boxes and labels take their text through different types. If there is no box with the
    // tag, the node must be a label.
    if (auto* b = box(c.tag)) {
        b->setText(c.value);
    } else {
        dynamic_cast<eng::Label*>(node(c.tag))->setText(c.value);
    }
    tap(submit());
    const bool sends = std::string(c.message).empty();
    if (sends) {
        // The prefill was the first request, so the second one is the submit.
        ASSERT_TRUE(service.waitForRequests(2));
    }
    const auto sent = posts("shouji.aspx", "1000");
    if (sends) {
        EXPECT_EQ(sent.size(), 1u);
    } else {
        // Checked right after the tap without waiting: the checks run inside the tap itself, and a
        // value that fails sends nothing.
        EXPECT_TRUE(sent.empty());
        EXPECT_EQ(messageTexts(), std::vector<std::string>{c.message});
    }
}

// Three rows mark where the checks end. A phone made of Chinese characters passes, as just certain
// symbols are refused and digits aren't required. A shop type with a bar passes, as it is tested
// for being empty and nothing else. A space in the account number is allowed.
INSTANTIATE_TEST_SUITE_P(
    Values, ApplyCheckTest,
    ::testing::Values(CheckCase{91, "", "申请人不能为空！"}, CheckCase{91, "王|明", "申请人含有非法字符！"},
                      CheckCase{92, "", "电话不能为空！"}, CheckCase{92, "138=1", "电话格式不正确！"},
                      CheckCase{92, "电话号码", ""}, CheckCase{93, "", "店面名称不能为空！"},
                      CheckCase{93, "老张*", "店面名称含有非法字符！"}, CheckCase{100, "", "店面类型不能为空！"},
                      CheckCase{100, "快|餐", ""}, CheckCase{94, "", "店面地址不能为空！"},
                      CheckCase{94, "路#1", "店面地址含有非法字符！"}, CheckCase{95, "", "营业执照不能为空！"},
                      CheckCase{95, "37&02", "营业执照含有非法字符！"}, CheckCase{96, "", "营业年限不能为空！"},
                      CheckCase{96, "5?", "营业年限含有非法字符！"}, CheckCase{97, "", "银行账号不能为空！"},
                      CheckCase{97, "6222^", "银行账号含有非法字符！"}, CheckCase{97, "6222 0202", ""}));

TEST_F(ApplyShangjiaTest, ChecksRunInFormOrder) {
    open(0);
    // Two fields are blanked, the later one first. A single message about the phone shows that the
    // order of the fields decides and that the checks stop at the first failure.
    box(97)->setText("");
    box(92)->setText("");
    tap(submit());
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"电话不能为空！"});
}

TEST_F(ApplyShangjiaTest, TheSubmitSendsTheTwelveValuesInOrderEncoded) {
    service.on("shouji.aspx", "1000", {200, "1"});
    // Mode 2 is used so that type and address come from the prefill and differ from the defaults.
    open(2);
    // The space in the name makes the encoding visible beyond the Chinese characters.
    box(91)->setText("王 小明");
    tap(submit());
    ASSERT_TRUE(h.runUntil([&] { return !h.messages().empty(); }));
    const auto sent = posts("shouji.aspx", "1000");
    ASSERT_EQ(sent.size(), 1u);
    // The texts that need it go through the same encoder the app uses, while the plain numbers are
    // written out as they read the same encoded. The comparison covers the whole body, so a change
    // in the order of the values fails too.
    const std::string expected = std::string("type=1000") + kSignedIn + "&pos_x=120.38&pos_y=36.06" +
                                 "&nickname=" + PublicClass::UrlEncode("王 小明") + "&phone=13800138000" +
                                 "&dianmianmingcheng=" + PublicClass::UrlEncode("老张家常菜") +
                                 "&dianmianleixing=" + PublicClass::UrlEncode("家常菜") +
                                 "&xiaoqu=" + PublicClass::UrlEncode("青岛市南区") + "&yingyezhizhao=3702026" +
                                 "&yingyenianxian=5&duizhangzhanghao=62220202";
    EXPECT_EQ(sent[0].body, expected);
}

TEST_F(ApplyShangjiaTest, OnlyAWholeOneIsASuccessAndTheFormStays) {
    // The reply is compared as text and not read as a number, which is why " 1" with a leading
    // space counts as a failure. An empty reply is a failed submit as well, not a network failure.
    const std::pair<std::string, std::string> rows[] = {{"1", "提交成功，请耐心等待审核。"},
                                                        {" 1", "提交失败，请检查填写内容后重试。"},
                                                        {"0", "提交失败，请检查填写内容后重试。"},
                                                        {"-1", "提交失败，请检查填写内容后重试。"},
                                                        {"", "提交失败，请检查填写内容后重试。"}};
    open(0);
    for (const auto& [reply, message] : rows) {
        // The form is opened once and used for all the rows, so old messages are cleared before
        // each submit. That the next row can submit at all shows that each reply frees the button.
        h.clearRecords();
        service.on("shouji.aspx", "1000", {200, reply});
        tap(submit());
        ASSERT_TRUE(h.runUntil([&] { return !h.messages().empty(); })) << reply;
        EXPECT_EQ(messageTexts(), std::vector<std::string>{message}) << "'" << reply << "'";
        EXPECT_EQ(box(91)->text(), "王小明");
        // Even the successful first row leaves the form on screen with its values.
        EXPECT_FALSE(onBase());
    }
}

TEST_F(ApplyShangjiaTest, OneSubmitAtATimeAndAFailureFreesTheButton) {
    stub::useShortServiceTimeout();
    open(0);
    // The delay keeps the first submit under way while the second tap arrives, so the second must
    // be ignored.
    service.on("shouji.aspx", "1000", {200, "1", 0.3});
    tap(submit());
    tap(submit());
    ASSERT_TRUE(h.runUntil([&] { return !h.messages().empty(); }));
    // A condition that is never true simply lets time pass. A wrongly sent second submit would
    // have 0.3 seconds more to show up before the count.
    h.runUntil([] { return false; }, 0.3f);
    EXPECT_EQ(posts("shouji.aspx", "1000").size(), 1u);

    h.clearRecords();
    service.on("shouji.aspx", "1000", {500, ""});
    tap(submit());
    ASSERT_TRUE(h.runUntil([&] { return !h.messages().empty(); }));
    EXPECT_EQ(h.messages()[0].text, HttpConnect::kFailureText);
    // The typed values must survive the failure, so the user can send again without filling in the
    // form a second time.
    EXPECT_EQ(box(93)->text(), "老张家常菜");
    service.on("shouji.aspx", "1000", {200, "1"});
    tap(submit());
    // The total runs over the whole test: one from the double tap, one that failed and one after
    // it make three.
    EXPECT_TRUE(h.runUntil([&] { return posts("shouji.aspx", "1000").size() == 3; }));
}

TEST_F(ApplyShangjiaTest, ThePickersTypeComesBackToTheLabel) {
    service.on("fennory.aspx", "", {200, "0"});
    open(1);  // the choose buttons work without a submit button too
    // The first round picks another type, and the second leaves through the back button. The
    // second thus starts from the type picked in the first, and must give it back unchanged.
    for (size_t button : {0u, 1u}) {
        tap(choose(button));
        auto* picker = dynamic_cast<ChangeShopType*>(eng::Stage::instance().runningScene()->children().front().get());
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->currentType(), button == 0 ? "快餐" : "蔬菜水果店");
        eng::Node* rows = nullptr;
        // The predicate stores the menu as it looks for it, so the loop ends with the pointer
        // ready to use. The rows appear only after the picker's own request has been answered.
        ASSERT_TRUE(h.runUntil([&] { return (rows = picker->childByTag(ChangeShopType::kRowMenuTag).get()); }));
        if (button == 0) {
            tap(rows->children()[3].get());
        } else {
            tap(backButton(picker));  // the label stays
        }
        EXPECT_EQ(form->shopType(), "蔬菜水果店");
        EXPECT_EQ(label(ApplyShangjia::kShopTypeTag), "蔬菜水果店");
        // The form must stop listening after each answer, by choice or by back. Otherwise
        // observers would pile up with every visit to the picker.
        EXPECT_FALSE(eng::NotificationCenter::instance().observes(form, ChangeShopType::kResultName));
    }
}

// The home screen below has asked for the merchant status under the same name.
class PendingStatus : public eng::Layer {
public:
    static std::shared_ptr<PendingStatus> create() { return std::make_shared<PendingStatus>(); }
    // Listens before it sends, so the reply can't arrive unheard. The observer removes itself on
    // the first reply and then stores the text, so one call records one reply at most while it
    // works as intended.
    void ask() {
        eng::NotificationCenter::instance().observe(this, "gotoShangHu", [this](const eng::ObjectPtr& r) {
            eng::NotificationCenter::instance().remove(this, "gotoShangHu");
            replies.push_back(eng::textOf(r));
        });
        HttpConnect::sharedHttpConnectUtil()->httpconnect(1, "fennory.aspx", "type=6", "gotoShangHu", this);
    }
    std::vector<std::string> replies;
};

TEST_F(ApplyShangjiaTest, EachScreenGetsItsOwnReplyOfTheSharedName) {
    auto home = PendingStatus::create();
    base->addChild(home);
    // The delay makes the home screen's reply arrive after the form has been opened, when both
    // screens know the same notification name.
    service.on("fennory.aspx", "6", {200, "x|1|0", 0.3});
    home->ask();
    open(0);
    ASSERT_TRUE(h.runUntil([&] { return !home->replies.empty(); }));
    // One frame more gives a wrongly delivered reply the chance to reach the form before the
    // checks.
    h.frame();
    EXPECT_EQ(home->replies, std::vector<std::string>{"x|1|0"});
    EXPECT_EQ(box(91)->text(), "王小明");
    size_t applicants = 0;
    // Adds one for each child with the applicant's tag. If the home screen's reply had reached the
    // form too, it would be built a second time and the sum would be two.
    for (const auto& c : form->formPicture()->children()) applicants += c->tag() == ApplyShangjia::kApplicantTag;
    EXPECT_EQ(applicants, 1u) << "the form is built once";
}

class ApplyShangjiaFailures : public ApplyShangjiaTest, public ::testing::WithParamInterface<stub::Failure> {};

// Runs in mode 2, the mode that writes to the account, so that a failed prefill can be seen to
// leave the account's place alone.
TEST_P(ApplyShangjiaFailures, ThePrefill) {
    const stub::Failure f = GetParam();
    stub::useShortServiceTimeout();
    stub::arrange(service, f, "fennory.aspx", "7", {kPrefill, "1"});
    auto scene = ApplyShangjia::scene(2);
    form = push<ApplyShangjia>(scene);
    // The late reply has a path of its own, because the form is closed before the answer is there
    // and none of the checks on its fields can apply.
    if (f == stub::Failure::LateReply) {
        ASSERT_TRUE(service.waitForRequests(1));
        tap(backButton(form));
        // Both the pointer and the test's own hold on the scene are given up, so the test doesn't
        // keep the form alive artificially when the reply arrives.
        form = nullptr;
        scene.reset();
        h.runUntil([] { return false; }, 0.8f);
        EXPECT_TRUE(onBase());
        EXPECT_EQ(User::getInstance()->xiaoqu, "香港中路") << "a reply after the form closed changes nothing";
        return;
    }
    // A prefill ends either in a built form or in a message, and the wait covers both. The short
    // wait after it lets a second, unwanted message show up.
    h.runUntil([&] { return node(ApplyShangjia::kApplicantTag) != nullptr || !h.messages().empty(); }, 5);
    h.runUntil([] { return false; }, 0.1f);
    // A failure of the connection shows the failure text and builds nothing. A reply that arrived
    // but is empty, short or garbled still builds the form and shows no message.
    if (stub::isNetworkFailure(f)) {
        EXPECT_EQ(messageTexts(), std::vector<std::string>{HttpConnect::kFailureText});
        EXPECT_TRUE(form->formPicture()->children().empty());
        EXPECT_EQ(User::getInstance()->xiaoqu, "香港中路");
    } else {
        ASSERT_NE(box(91), nullptr);
        EXPECT_TRUE(h.messages().empty());
        // A garbled reply is checked for building the form without a message, but not for the text
        // in its fields. Short and empty replies have definite results: the fields they lack are
        // empty.
        if (f != stub::Failure::Garbage) {
            // Missing fields read as empty: nothing can be sent as it stands.
            EXPECT_EQ(box(97)->text(), "");
            EXPECT_EQ(label(ApplyShangjia::kShopTypeTag), "");
            tap(submit());
            EXPECT_EQ(messageTexts(), std::vector<std::string>{"申请人不能为空！"});
        }
    }
    // Back has to work after each of these failures, with or without a built form.
    tap(backButton(form));
    EXPECT_TRUE(onBase());
}

INSTANTIATE_TEST_SUITE_P(Rows, ApplyShangjiaFailures,
                         stub::failureRows({stub::Failure::ServiceDown, stub::Failure::Http500, stub::Failure::TimedOut,
                                            stub::Failure::Empty, stub::Failure::Short, stub::Failure::Garbage,
                                            stub::Failure::LateReply}),
                         stub::failureName);

}  // namespace
