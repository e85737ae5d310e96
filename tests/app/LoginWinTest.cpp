// The user agreement: its text block in a scroll view under the top bar, and
// the way back to an unchanged login screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AccountScreens.h"
#include "account/LoginWin.h"
#include "engine/scene/Label.h"
#include "engine/ui/ScrollView.h"

namespace {

using accounttest::AccountTest;

// Opens the agreement screen directly to measure its layout, then reaches it from a partly filled
// login screen and goes back to see that the input survived. Both tests drive the screens through
// the harness and helpers inherited from the fixture, so the class adds nothing itself.
class LoginWinTest : public AccountTest {};

TEST_F(LoginWinTest, TheTextSitsAtTheTopOfItsScrollView) {
    auto agreement = push<LoginWin>(LoginWin::scene());
    ASSERT_NE(agreement, nullptr);
    EXPECT_EQ(eng::labelText(h.find(agreement.get(), {11, 1, 1})), "Fennory用户协议");
    EXPECT_EQ(LoginWin::ContentHeight(LoginWin::AgreementText()), 205);

    auto* scroll = dynamic_cast<eng::ScrollView*>(agreement->childByTag(LoginWin::kScrollTag).get());
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->direction(), eng::ScrollDirection::Vertical);
    // The view gets what the 116-high bar leaves of the screen, 1218; with 205 of content the
    // offset checked below comes to 1013.
    EXPECT_EQ(scroll->viewSize(), eng::Size(750, 1334 - 116));
    EXPECT_EQ(scroll->containerSize(), eng::Size(750, 205));
    // Shorter than the view: the content hangs from the view's top.
    EXPECT_FLOAT_EQ(scroll->contentOffset().y, 1334 - 116 - 205);

    auto* text = dynamic_cast<eng::Label*>(scroll->container()->childByTag(LoginWin::kTextTag).get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), LoginWin::AgreementText());
    // rfind with position 0 can match only at the start, so this is a "starts with" test.
    EXPECT_EQ(text->text().rfind("   这是Fennory的用户协议，", 0), 0u);
    EXPECT_NE(text->text().find("\r\n   这是"), std::string::npos);
    EXPECT_FLOAT_EQ(text->fontSize(), 28);
    // 710 wide at x 20 leaves a margin of 20 on both sides.
    EXPECT_EQ(text->dimensions(), eng::Size(750 - 40, 205));
    EXPECT_EQ(text->horizontalAlignment(), eng::HAlign::Left);
    EXPECT_EQ(text->verticalAlignment(), eng::VAlign::Top);
    EXPECT_EQ(text->position(), eng::Vec2(20, 0));
    // As drawn: both paragraphs open with their three blanks, and no line
    // ends inside "Fennory".
    ASSERT_GE(text->lines().size(), 2u);
    EXPECT_EQ(text->lines().front().rfind("   这是Fennory", 0), 0u);
    EXPECT_EQ(text->lines().back(), "   这是Fennory的用户协议，");
    for (const auto& line : text->lines()) {
        // Without the n >= 3 guard, n - 3 would wrap around on a short line and compare would
        // throw.
        const size_t n = line.size();
        EXPECT_FALSE(n >= 3 && line.compare(n - 3, 3, "Fen") == 0) << line;
    }
}

TEST_F(LoginWinTest, BackReturnsToTheLoginScreenAsItWas) {
    auto login = openLogin();
    enter(login->box(Login::kPhoneBox), "13800138000");
    // Changes a second piece of state besides the phone number, so a login screen built anew would
    // be noticed.
    tapNode(login->quickSwitchItem());
    tapNode(login->agreementItem());
    auto agreement = std::dynamic_pointer_cast<LoginWin>(eng::Stage::instance().runningScene()->children().front());
    ASSERT_NE(agreement, nullptr);
    tapNode(backButtonOf(agreement.get()));
    h.advance(0.1f);
    EXPECT_TRUE(onTop(login));
    EXPECT_EQ(login->box(Login::kPhoneBox)->text(), "13800138000");
    EXPECT_TRUE(login->quickLogin());
    EXPECT_EQ(opener->results, 0) << "nothing is posted";
}

}  // namespace
