// Adding a dish to the cart: the request's body, and what each reply does to
// the message, the shared cart count and the cart button's badge.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Label.h"
#include "engine/stage/Stage.h"
#include "engine/testing/Harness.h"
#include "home/MainScene.h"
#include "shell/AddToCart.h"
#include "shell/PublicClass.h"
#include "shell/User.h"

namespace {

// The expected string pins the order of the fields as well as their encoding: a space turns into
// "+", "&" into "%26" and "=" into "%3D", so a value cannot split into a second parameter.
TEST(AddToCartTest, TheBodyCarriesTheSignedInUserAndTheDishEncoded) {
    eng::testkit::Harness h;
    User* user = User::getInstance();
    // User is a shared singleton, so the whole object is copied here and put back at the end;
    // otherwise the altered id would reach later tests.
    const User saved = *user;
    user->userid = "u 1";
    user->thisrand = "r&2";
    EXPECT_EQ(AddToCart::body("d=3"), "type=9&userid=u+1&thisrand=r%262&ShangPinID=d%3D3");
    *user = saved;
}

TEST(AddToCartTest, OnlyACountAboveZeroUpdatesTheCountAndTheBadge) {
    // The row "12abc" shows that the count takes the leading digits, 12, while the badge takes the
    // reply text as it came.
    const struct {
        const char* reply;
        const char* message;
        int count;
        const char* badge;
        bool shown;
    } rows[] = {
        {"3", "添加购物车成功", 3, "3", true},     {"12abc", "添加购物车成功", 12, "12abc", true},
        {"0", "添加购物车失败", 5, "5", true},     {"-1", "添加购物车失败", 5, "5", true},
        {"", "添加购物车失败", 5, "5", true},      {"abc", "添加购物车失败", 5, "5", true},
    };
    for (const auto& r : rows) {
        eng::testkit::Harness h;
        auto screen = eng::Layer::create();
        // A known start of 5 lets the failing rows prove that neither count nor badge moved.
        ordercount = 5;
        auto button = PublicClass::CreGouwuche(eng::MenuItem::Handler(), ordercount);
        // A row with count 5 is one that changed nothing, and there the return value is 0. A
        // successful reply of "5" therefore cannot be added to this table.
        EXPECT_EQ(AddToCart::handleReply(screen.get(), r.reply, button.get()), r.count == 5 ? 0 : r.count)
            << r.reply;
        ASSERT_EQ(h.messages().size(), 1u) << r.reply;
        EXPECT_EQ(h.messages()[0].text, r.message) << r.reply;
        EXPECT_EQ(h.messages()[0].title, "") << r.reply;
        EXPECT_EQ(ordercount, r.count) << r.reply;
        auto badge = button->childByTag(PublicClass::kBadgeTag);
        EXPECT_EQ(badge->childByTagAs<eng::Label>(PublicClass::kBadgeCountTag)->text(), r.badge) << r.reply;
        EXPECT_EQ(badge->visible(), r.shown) << r.reply;
    }
    ordercount = 0;
}

}  // namespace
