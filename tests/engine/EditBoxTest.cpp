// Edit boxes: typing as a user does (through the keyboard focus), the
// maximum length in characters with Chinese text, the delegate's events,
// input modes, password masking and focus moving between boxes.
#include <gtest/gtest.h>

#include "engine/input/TextInput.h"
#include "engine/scene/NineSlice.h"
#include "engine/stage/Stage.h"
#include "engine/testing/Harness.h"
#include "engine/ui/EditBox.h"

using namespace eng;

namespace {

// Events are kept in the order they come, without the box they came from, so a test with two boxes
// that must be told apart needs a second one.
struct Events : EditBoxDelegate {
    std::vector<std::string> log;
    void editingBegan(EditBox*) override { log.push_back("began"); }
    void editingEnded(EditBox*) override { log.push_back("ended"); }
    void textChanged(EditBox*, const std::string& text) override { log.push_back("changed:" + text); }
    void returnPressed(EditBox*) override { log.push_back("return"); }
};

struct Boxes : ::testing::Test {
    // Declared first, so the harness is built before the scene and destroyed after it.
    testkit::Harness h;
    std::shared_ptr<Scene> scene = Scene::create();
    Events events;
    void SetUp() override { Stage::instance().runScene(scene); }

    // A box as the search field builds it: left edge at x, middle at y.
    EditBoxPtr box(float x, float y, int maxLength = 24) {
        auto b = EditBox::create(Size(550, 42), NineSlice::createEmpty());
        b->setAnchor(0, 0.5f);
        b->setPosition(x, y);
        b->setFontColor(Color3(52, 52, 52));
        // A limit of 0 does not stop typing; tests that need room for any text pass it.
        b->setMaxLength(maxLength);
        b->setPlaceholderFontColor(Color3(134, 134, 134));
        b->setFontSize(32);
        b->setPlaceholderFontSize(32);
        b->setPlaceholder("请输入搜索的地址 ");
        b->setInputMode(InputMode::SingleLine);
        b->setInputFlag(InputFlag::Sensitive);
        b->setReturnType(ReturnType::Done);
        b->setDelegate(&events);
        scene->addChild(b);
        return b;
    }
};

}  // namespace

TEST_F(Boxes, MaxLengthCountsChineseCharactersAndEveryChangeIsReported) {
    auto b = box(100, 600, 5);
    ASSERT_TRUE(h.typeText(b.get(), "青岛"));
    // The limit is 5 and two characters are in, so the first three of these seven are taken and
    // the rest dropped. It is reported as one change, not three.
    ASSERT_TRUE(h.typeText("市南区香港中路"));  // a composed word; only three fit
    EXPECT_EQ(b->text(), "青岛市南区");
    EXPECT_EQ(EditBox::charCount(b->text()), 5u);
    // The log below has no entry for this letter.
    h.typeText("a");  // full: no change, no event
    h.pressBackspace();  // one whole character goes
    EXPECT_EQ(b->text(), "青岛市南");
    h.typeText("路");
    // Enter ends the editing first and reports the return after it, which is the order the log
    // checks.
    h.pressEnter();
    EXPECT_FALSE(b->isEditing());
    EXPECT_FALSE(h.typeText("x"));  // nothing has the focus now
    EXPECT_EQ(events.log, (std::vector<std::string>{"began", "changed:青岛", "changed:青岛市南区",
                                                    "changed:青岛市南", "changed:青岛市南路", "ended",
                                                    "return"}));
    // Typed text that is not valid UTF-8 goes in replaced, never as stray bytes.
    b->setMaxLength(0);
    b->setText("");
    // The length is given because the bytes are raw. Each of the two bad bytes turns into U+FFFD,
    // three bytes in UTF-8, so the box ends up with four characters in eight bytes.
    h.typeText(b.get(), std::string("ok\xff\xfe", 4));
    EXPECT_EQ(b->text(), "ok\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(Boxes, TextAndPlaceholderSetByCodeAnyTimeWithoutEvents) {
    auto b = box(100, 600);
    EXPECT_EQ(b->displayedText(), "请输入搜索的地址 ");
    // Text set by code replaces the placeholder on screen and reports nothing.
    b->setText("菜品");
    EXPECT_EQ(b->displayedText(), "菜品");
    // Typing adds to the text set by code, so the change is reported as "菜品x".
    h.typeText(b.get(), "x");
    b->setPlaceholder("请输入商家");
    // Emptying the box during editing shows the new placeholder at once and leaves the focus where
    // it is.
    b->setText("");
    EXPECT_EQ(b->displayedText(), "请输入商家");
    EXPECT_TRUE(b->isEditing());
    EXPECT_EQ(events.log, (std::vector<std::string>{"began", "changed:菜品x"}));
}

TEST_F(Boxes, InputModesLimitWhatTypingAccepts) {
    struct Case {
        InputMode mode;
        std::string typed, text;
    };
    // Characters a mode does not take are dropped one by one and the rest is kept. Decimal takes
    // only the first point, so "1.2.3x" becomes "1.23"; Phone loses just the letter.
    const std::vector<Case> cases = {
        {InputMode::Any, "a b\n中", "a b中"},
        {InputMode::SingleLine, "line\r\none", "lineone"},
        {InputMode::Numeric, "1a2.3-", "123"},
        {InputMode::Decimal, "1.2.3x", "1.23"},
        {InputMode::Phone, "+86 (0)532-8a#", "+86 (0)532-8#"},
    };
    auto b = box(100, 600, 0);
    for (const auto& c : cases) {
        // The box is shared by all cases, so the text of the case before has to go first.
        b->setText("");
        b->setInputMode(c.mode);
        h.typeText(b.get(), c.typed);
        EXPECT_EQ(b->text(), c.text) << static_cast<int>(c.mode);
    }
}

TEST_F(Boxes, PasswordShowsMaskedTextSwitchableWhileEditing) {
    auto b = box(100, 600);
    b->setInputFlag(InputFlag::Password);
    h.typeText(b.get(), "密码ab");
    // One star stands for each character, not each byte: "密码ab" is eight bytes in UTF-8 but shows
    // four stars. The text itself stays readable to the code.
    EXPECT_EQ(b->displayedText(), "****");
    EXPECT_EQ(b->text(), "密码ab");
    b->setInputFlag(InputFlag::Sensitive);
    EXPECT_EQ(b->displayedText(), "密码ab");
    b->setInputFlag(InputFlag::Password);
    // No box is named here, so the letter goes in only if the two switches of the flag have left
    // the focus alone.
    h.typeText("c");
    EXPECT_EQ(b->displayedText(), "*****");
    EXPECT_TRUE(b->isEditing());
}

TEST_F(Boxes, FocusMovesBetweenBoxesAndATouchElsewhereEndsEditing) {
    auto a = box(100, 600);
    auto b = box(100, 800);
    Events other;
    // The second box gets its own log, so the events of each box can be checked apart.
    b->setDelegate(&other);
    h.typeText(a.get(), "一");
    // Moving the focus to b ends the editing of a. Its log gets "ended" but no "return", since
    // Enter was not pressed.
    h.typeText(b.get(), "二");
    EXPECT_FALSE(a->isEditing());
    EXPECT_TRUE(b->isEditing());
    EXPECT_EQ(a->text(), "一");
    EXPECT_EQ(b->text(), "二");
    EXPECT_EQ(events.log, (std::vector<std::string>{"began", "changed:一", "ended"}));
    // Both boxes run from x 100 to 650 and lie around y 600 and 800, so this point is outside
    // them.
    h.tap(700, 100);
    EXPECT_FALSE(b->isEditing());
    EXPECT_EQ(other.log, (std::vector<std::string>{"began", "changed:二", "ended"}));

    // Hidden or disabled boxes cannot be focused; a removed box drops the focus.
    b->setVisible(false);
    // The false result means the box could not get the focus, so nothing was typed.
    EXPECT_FALSE(h.typeText(b.get(), "x"));
    a->setEnabled(false);
    EXPECT_FALSE(h.typeText(a.get(), "x"));
    a->setEnabled(true);
    ASSERT_TRUE(h.typeText(a.get(), "x"));
    // The box is removed in the middle of editing. The focus must be empty afterwards and not
    // point at the removed box, so the next typing goes nowhere.
    a->removeFromParent();
    EXPECT_EQ(textinput::focused(), nullptr);
    EXPECT_FALSE(h.typeText("y"));
}
