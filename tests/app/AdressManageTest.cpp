// The address form: prefilled from User, the edits it keeps, the phone check,
// the position picker's result, and saving by mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CartScreens.h"
#include "engine/ui/EditBox.h"
#include "home/ChangeDingWei.h"
#include "orders/AdressManage.h"

namespace {

using carttest::kScript;

// Opens the form on a stage whose User already holds an address, and drives it through taps and
// key presses rather than by setting its fields.
class AdressManageTest : public carttest::ScreenTest {
protected:
    // The address has to be in User before a form opens, because the form fills its boxes from
    // there.
    void SetUp() override {
        ScreenTest::SetUp();
        carttest::giveAddress();
    }
    // Returns the form now on top, or null if another screen is there. The stage owns it, so the
    // pointer is good only while its scene stays pushed.
    AdressManage* open(int mode) {
        push(AdressManage::scene(mode));
        return top<AdressManage>();
    }
    // Matches on tag and type together, which makes the later static_cast valid. Gives null when
    // no such box exists.
    eng::EditBox* box(AdressManage* form, int tag) {
        auto found = h.collect(form, [tag](eng::Node* n) { return n->tag() == tag && dynamic_cast<eng::EditBox*>(n); });
        return found.empty() ? nullptr : static_cast<eng::EditBox*>(found.front());
    }
    // Typing an empty string into the box first directs the following keys to it; backspaces then
    // remove the prefilled text, and Enter ends the edit, which is when the form takes the value.
    // A failed ASSERT leaves only this helper, not the calling test.
    void retype(eng::EditBox* b, const std::string& text) {
        ASSERT_TRUE(h.typeText(b, ""));
        while (!b->text().empty()) h.pressBackspace();
        h.typeText(text);
        h.pressEnter();
    }
    // Positions are measured from the top of a 1334 high screen but y counts upward, so this taps
    // y = 1334 - 479 - 45 = 810.
    void tapSave() { h.tap(375, 1334 - 479 - 45); }
};

TEST_F(AdressManageTest, PrefilledFromUserAndEditsKept) {
    AdressManage* form = open(2);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(box(form, AdressManage::kNameBoxTag)->text(), "张三");
    EXPECT_EQ(box(form, AdressManage::kPhoneBoxTag)->text(), "13800138000");
    EXPECT_EQ(box(form, AdressManage::kDetailBoxTag)->text(), "3号楼");
    EXPECT_EQ(form->placeLabel()->text(), "花园小区");
    retype(box(form, AdressManage::kNameBoxTag), "李四");
    retype(box(form, AdressManage::kDetailBoxTag), "5号");
    // The form holds the edits in its own fields, and User keeps the old name until a save goes
    // through.
    EXPECT_EQ(form->nickname(), "李四");
    EXPECT_EQ(form->addr(), "5号");
    EXPECT_EQ(User::getInstance()->nickname, "张三") << "User changes only on a save from the checkout";
}

TEST_F(AdressManageTest, ThePhoneIsCheckedWhenEditingEnds) {
    // The lengths are 11, 10, 12 and 0 digits; only 11 passes.
    const std::pair<const char*, bool> rows[] = {
        {"13900139000", true}, {"1390013900", false}, {"139001390001", false}, {"", false},
    };
    for (const auto& [typed, ok] : rows) {
        h.clearRecords();
        AdressManage* form = open(2);
        eng::EditBox* phone = box(form, AdressManage::kPhoneBoxTag);
        retype(phone, typed);
        if (ok) {
            EXPECT_TRUE(h.messages().empty()) << typed;
            EXPECT_EQ(form->phone(), typed);
        } else {
            EXPECT_EQ(messageTexts(), std::vector<std::string>{"请输入正确的手机号"}) << typed;
            // A rejected number is dropped from both the box and the form's field, so a later save
            // cannot send the bad digits.
            EXPECT_EQ(phone->text(), "");
            EXPECT_EQ(phone->placeholder(), "请输入11位手机号  ");
            EXPECT_EQ(form->phone(), "");
        }
        // Leaves the form so that the next row starts with a fresh one, prefilled again.
        eng::Stage::instance().popScene();
        h.frame();
    }
}

TEST_F(AdressManageTest, ChoosePushesThePickerWithTheStoredPlace) {
    AdressManage* form = open(1);
    // The argument is "name|x|y", the same form in which the picker's result arrives below.
    form->AfterChangeDingWei("别处|1|2");
    h.tap(750 - 40, 1334 - 378 + 40);  // the map row's choose button
    h.frame();
    ASSERT_NE(top<ChangeDingWei>(), nullptr);
    // The picker's back button answers with the place it was seeded with.
    eng::NotificationCenter::instance().post("AfterChangeDingWei", eng::StringBox::create("花园小区|120.1|30.2"));
    // The result came by notification this time, not by a direct call, so this also shows that the
    // form observes that name while the picker covers it.
    EXPECT_EQ(form->xiaoqu(), "花园小区");
    EXPECT_EQ(form->posX(), "120.1");
    EXPECT_EQ(form->placeLabel()->text(), "花园小区");
    // A result without separators sets the name and empties both coordinates; keeping 120.1 and
    // 30.2 would pair the new place with the old position.
    form->AfterChangeDingWei("只有名字");
    EXPECT_EQ(form->xiaoqu(), "只有名字");
    EXPECT_EQ(form->posX(), "");
    EXPECT_EQ(form->posY(), "");
}

TEST_F(AdressManageTest, SavingByMode) {
    struct Row {
        int mode;
        const char* reply;
        const char* message;  // "" none
        bool closes;
        bool covered;  // the position picker is over the form when the reply comes
    };
    // The reply "1" means saved. Mode 2 then shows a message and stays open, while mode 1 closes
    // silently, updates User and posts its result. Other replies, "0" and "x", keep the form open
    // in either mode.
    const Row rows[] = {{2, "1", "保存成功", false, false},
                        {1, "1", "", true, false},
                        {1, "0", "保存失败，请重试！", false, false},
                        {2, "x", "保存失败，请重试！", false, false},
                        {1, "1", "", true, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.mode << r.reply << (r.covered ? " covered" : ""));
        h.clearRecords();
        stub.clearRequests();
        *User::getInstance() = User();
        // The rest of User is blank in this test, which is why the expected body below has an
        // empty phone and an empty detail.
        User::getInstance()->nickname = "张三";
        // The covered row delays its reply by 0.3 seconds, leaving time to open the picker before
        // the form hears that it was saved.
        stub.on(kScript, "11", {200, r.reply, r.covered ? 0.3 : 0.0});
        eng::Scene* below = h.scene();
        // The watcher must be listening before the save, since a notification posted earlier would
        // be missed.
        auto watcher = carttest::ResultWatcher::watching("AfterBackToJieSuan");
        AdressManage* form = open(r.mode);
        form->AfterChangeDingWei("新地方|7|8");
        retype(box(form, AdressManage::kNameBoxTag), "王五");
        // Counted with the form open and the picker not yet pushed. The covered row thus expects +
        // 1 for the picker and - 1 for the form, which is the same number again.
        const size_t scenes = eng::Stage::instance().sceneCount();
        tapSave();
        if (r.covered) {
            h.tap(750 - 40, 1334 - 378 + 40);  // the map row's choose button
            h.frame();
            ASSERT_NE(top<ChangeDingWei>(), nullptr);
        }
        ASSERT_TRUE(waitForPosts("11", 1));
        // The longer wait outlasts the 0.3 second delay of the covered row.
        settle(r.covered ? 0.6f : 0.3f);
        EXPECT_EQ(posts("11")[0].body,
                  AdressManage::SaveBody("王五", "", "", "新地方", "7", "8"));
        EXPECT_EQ(messageTexts(), *r.message ? std::vector<std::string>{r.message} : std::vector<std::string>{});
        EXPECT_EQ(eng::Stage::instance().sceneCount(), scenes + (r.covered ? 1 : 0) - (r.closes ? 1 : 0));
        EXPECT_EQ(watcher->results.size(), r.closes ? 1u : 0u);
        EXPECT_EQ(User::getInstance()->nickname, r.closes ? "王五" : "张三");
        EXPECT_EQ(User::getInstance()->xiaoqu, r.closes ? "新地方" : "");
        if (r.covered) {
            // The form is gone from under the picker, which still closes, onto
            // the screen below the form.
            ChangeDingWei* picker = top<ChangeDingWei>();
            ASSERT_NE(picker, nullptr);
            picker->menuCloseCallback(nullptr);
            h.frame();
            EXPECT_EQ(h.scene(), below);
            // Closing the picker must not report to the checkout a second time.
            EXPECT_EQ(watcher->results.size(), 1u);
        }
        // A form that stayed open is popped by hand, so the next row starts from the same scene
        // below.
        if (!r.closes) {
            eng::Stage::instance().popScene();
            h.frame();
        }
    }
}

TEST_F(AdressManageTest, BackOnlyPopsAndAFailedSaveCanBeSentAgain) {
    // Shortens the wait for the service so that a failing request is reported quickly.
    stub::useShortServiceTimeout();
    stub.on(kScript, "11", {500, ""});
    auto watcher = carttest::ResultWatcher::watching("AfterBackToJieSuan");
    AdressManage* form = open(1);
    tapSave();
    ASSERT_TRUE(h.runUntil([&] { return !h.messages().empty(); }));
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"您当前网络环境不给力哦"});
    stub.on(kScript, "11", {200, "0"});
    // The second save goes out only if the first failure released the form for another request.
    tapSave();
    ASSERT_TRUE(waitForPosts("11", 2));
    ASSERT_TRUE(h.runUntil([&] { return h.messages().size() == 2; }));
    EXPECT_EQ(h.messages()[1].text, "保存失败，请重试！");
    const size_t scenes = eng::Stage::instance().sceneCount();
    // Holds a reference so that the form outlives its own scene and can still take the second call
    // to close.
    auto keep = form->self();
    h.tap(30, 1334 - 58);
    // The tap on the back button has already closed the form. This repeated call must not pop the
    // screen beneath as well, so the scene count falls by one, not two, and no result is posted.
    form->menuCloseCallback(nullptr);
    h.frame();
    EXPECT_EQ(eng::Stage::instance().sceneCount(), scenes - 1);
    EXPECT_TRUE(watcher->results.empty());
}

}  // namespace
