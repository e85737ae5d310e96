// The shared records: the account and the cart/order line.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "shell/DishRecord.h"
#include "shell/MerchantRecord.h"
#include "shell/User.h"
#include "shell/Veg.h"
#include "engine/render/Texture.h"

namespace {

// Checks the two record types that screens pass around: the process-wide account and the cart or
// order line. The account half compares a fresh record with its defaults, then shows that repeated
// getInstance calls reach one object, which the test must reset because it outlives the test. The
// line half covers both constructor forms, then copying: plain members become independent, while
// the texture is shared through a counted pointer and lives until its last holder goes.
void expectDefaults(const User& u) {
    for (const std::string* text :
         {&u.userid, &u.nickname, &u.phone, &u.addr, &u.xiaoqu, &u.loginField11, &u.loginField12,
          &u.loginField10, &u.thisrand, &u.loginField14, &u.pos_x, &u.pos_y}) {
        EXPECT_EQ(*text, "");
    }
    EXPECT_EQ(u.loginField2, "0.00");
    EXPECT_EQ(u.loginField6, "0.00");
    EXPECT_EQ(u.usertype, 1);
    EXPECT_EQ(u.applystate, 0);
    EXPECT_EQ(u.cartcount, 0);
    EXPECT_EQ(u.reserved, -1);
    EXPECT_EQ(u.loginNumber1, 0);
    EXPECT_EQ(u.loginNumber7, 0);
    EXPECT_EQ(u.loginNumber8, 0);
    EXPECT_EQ(u.loginNumber9, 0);
}

// The red byte is 1, which the pixel check after the original line is gone reads back.
eng::TexturePtr onePixel() {
    return eng::Texture::create(1, 1, std::vector<uint8_t>{1, 2, 3, 255});
}

// Uses the long constructor; the 4 after the waybill is the order state, not a count.
Veg orderLine() {
    return Veg("鱼香肉丝", "小厨", 12.5f, "s7", "upload/a.jpg", "v3", 2, "o9", "顺丰", "SF100", 4,
               "张三 138");
}

}  // namespace

TEST(UserRecord, StartsWithTheSignedOutDefaults) {
    // A new object is checked here, not the shared one, so the result doesn't depend on what other
    // tests stored.
    expectDefaults(User());
    User* a = User::getInstance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, User::getInstance());
}

TEST(UserRecord, InstanceIsOneSharedRecord) {
    User* u = User::getInstance();
    u->userid = "u1";
    u->usertype = 98;
    EXPECT_EQ(User::getInstance()->userid, "u1");
    EXPECT_EQ(User::getInstance()->usertype, 98);
    *u = User();  // leave it as the process started it
    expectDefaults(*User::getInstance());
}

TEST(VegRecord, CartLineTakesEachArgumentInItsPlace) {
    const Veg v("鱼香肉丝", "小厨", 12.5f, "s7", "upload/a.jpg", "v3", 2, "o9");
    EXPECT_EQ(v.name, "鱼香肉丝");
    EXPECT_EQ(v.shopname, "小厨");
    EXPECT_FLOAT_EQ(v.price, 12.5f);
    EXPECT_EQ(v.shopid, "s7");
    EXPECT_EQ(v.picurl, "upload/a.jpg");
    EXPECT_EQ(v.vegid, "v3");
    EXPECT_EQ(v.num, 2);
    EXPECT_EQ(v.orderid, "o9");
    EXPECT_EQ(v.orderstate, 0);
    EXPECT_EQ(v.logistics, "");
    EXPECT_EQ(v.waybill, "");
    EXPECT_EQ(v.receiver, "");
    EXPECT_EQ(v.texture, nullptr);
    EXPECT_EQ(v.spare1 + v.spare2 + v.spare3 + v.spare4, 0);
    // The joined text is empty only if each of the three parts is empty.
    EXPECT_EQ(v.spareText1 + v.spareText2 + v.spareText3, "");
}

TEST(VegRecord, OrderLineAddsLogisticsWaybillStateAndReceiver) {
    const Veg v = orderLine();
    EXPECT_EQ(v.name, "鱼香肉丝");
    EXPECT_EQ(v.vegid, "v3");
    EXPECT_EQ(v.orderid, "o9");
    EXPECT_EQ(v.num, 2);
    EXPECT_EQ(v.logistics, "顺丰");
    EXPECT_EQ(v.waybill, "SF100");
    EXPECT_EQ(v.orderstate, 4);
    EXPECT_EQ(v.receiver, "张三 138");
}

TEST(VegRecord, ChangedCopyLeavesTheOriginal) {
    const Veg original = orderLine();
    // The braces copy the original into the list, so original, list element and copy are three
    // separate records, each changed or checked on its own below.
    std::vector<Veg> list{original};
    Veg copy = list.front();
    copy.num = 5;
    copy.name = "changed";
    copy.orderstate = 1;
    list.front().price = 1.0f;
    EXPECT_EQ(original.num, 2);
    EXPECT_EQ(original.name, "鱼香肉丝");
    EXPECT_EQ(original.orderstate, 4);
    EXPECT_FLOAT_EQ(original.price, 12.5f);
    EXPECT_EQ(list.front().num, 2);

    copy = original;  // assignment copies every member back
    EXPECT_EQ(copy.num, 2);
    EXPECT_EQ(copy.receiver, "张三 138");
}

TEST(VegRecord, CopiesShareTheTextureAndKeepItAlive) {
    std::vector<Veg> kept;  // stands for a process-wide list of lines
    std::weak_ptr<eng::Texture> watch;
    {
        Veg line = orderLine();
        line.texture = onePixel();
        ASSERT_NE(line.texture, nullptr);
        // A weak pointer doesn't count as a holder, so the count of 2 below is the line and its
        // copy in the list.
        watch = line.texture;
        kept.push_back(line);
        EXPECT_EQ(kept.back().texture, line.texture);
        EXPECT_EQ(line.texture.use_count(), 2);
    }
    // The line that downloaded the picture is gone; the copy still holds it.
    ASSERT_FALSE(watch.expired());
    ASSERT_NE(kept.back().texture, nullptr);
    EXPECT_EQ(kept.back().texture->width(), 1);
    EXPECT_EQ(kept.back().texture->pixel(0, 0).r, 1);

    // With the line out of scope, the list element is the last holder, so clearing the list must
    // free the texture.
    kept.clear();
    EXPECT_TRUE(watch.expired());  // the last holder releases it
}

// ---- List records -----------------------------------------------------------------------

TEST(ListRecords, EachFieldInItsPlaceAndAMissingOneEmpty) {
    const DishRecord dish(std::string("鱼香肉丝|老张家|850|12.5|s7|img/d.png|d9|3|15"));
    EXPECT_EQ(dish.name, "鱼香肉丝");
    EXPECT_EQ(dish.merchantName, "老张家");
    EXPECT_EQ(dish.distance, "850");
    EXPECT_EQ(dish.price, "12.5");
    EXPECT_EQ(dish.merchantId, "s7");
    EXPECT_EQ(dish.picture, "img/d.png");
    EXPECT_EQ(dish.dishId, "d9");
    EXPECT_EQ(dish.stock, "3");
    EXPECT_EQ(dish.regularPrice, "15");
    const DishRecord cut("菜|店");
    EXPECT_EQ(cut.merchantName, "店");
    EXPECT_EQ(cut.picture, "");
    EXPECT_EQ(cut.regularPrice, "");

    const MerchantRecord shop(std::string("m1|店|4.5|10|800|20|3|30|9折|满50减5|菜^8^1|img/m.png"));
    EXPECT_EQ(shop.id, "m1");
    EXPECT_EQ(shop.rating, "4.5");
    EXPECT_EQ(shop.deliveryTime, "30");
    EXPECT_EQ(shop.featuredDish, "菜^8^1");
    EXPECT_EQ(shop.picture, "img/m.png");
    EXPECT_TRUE(shop.hasStrip());
    EXPECT_FALSE(MerchantRecord("m1|店|4.5|10|800|20|3|30|9折||x|p").hasStrip()) << "a discount alone";
    EXPECT_EQ(MerchantRecord("").picture, "");
}
