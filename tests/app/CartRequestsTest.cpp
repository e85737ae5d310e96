// The cart and checkout's texts: cart lines and the checkout hand-over text
// as the service sends them, the exact request bodies, and the readings of
// typed quantities and amounts to pay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CartScreens.h"
#include "orders/AdressManage.h"
#include "orders/GouWuChe.h"
#include "orders/JiesuanCenter.h"
#include "shell/User.h"

namespace {

// Gives each test a signed-in user and an address. Both are global, and the body builders read the
// user from there instead of taking it as an argument.
class CartRequestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        carttest::giveAddress();
        // The space here and the +, / and = in the next value change when form-encoded, so a body
        // built without encoding fails the comparison.
        User::getInstance()->userid = "u 7";
        User::getInstance()->thisrand = "a+b/c=";
    }
    // Assigns a blank user into the existing instance, so pointers to it stay valid while its
    // contents are reset.
    void TearDown() override { *User::getInstance() = User(); }
};

// In form encoding a space becomes +, so a real + must be written %2B; a+b/c= therefore turns into
// a%2Bb%2Fc%3D.
const char* const kSignedIn = "userid=u+7&thisrand=a%2Bb%2Fc%3D";

TEST_F(CartRequestsTest, CartLineFieldsGoIntoTheirMembers) {
    // The order is picture, name, price, a field not checked here, quantity, dish id, order line
    // id, merchant name and merchant id.
    const Veg v = GouWuChe::ParseLine("Images/a/1.jpg*红烧肉*12.5*x*3*1001*77*老张家*101");
    EXPECT_EQ(v.picurl, "Images/a/1.jpg");
    EXPECT_EQ(v.name, "红烧肉");
    EXPECT_FLOAT_EQ(v.price, 12.5f);
    EXPECT_EQ(v.num, 3);
    EXPECT_EQ(v.vegid, "1001");
    EXPECT_EQ(v.orderid, "77");
    EXPECT_EQ(v.shopname, "老张家");
    EXPECT_EQ(v.shopid, "101");

    // Fields beyond the end of a short line are empty or zero, and a price that is not a number
    // reads as zero.
    const Veg shortLine = GouWuChe::ParseLine("p*name*abc");
    EXPECT_EQ(shortLine.name, "name");
    EXPECT_FLOAT_EQ(shortLine.price, 0.0f);
    EXPECT_EQ(shortLine.num, 0);
    EXPECT_EQ(shortLine.orderid, "");
    EXPECT_EQ(shortLine.shopid, "");
}

TEST_F(CartRequestsTest, CartReplySplitsLinesAndAnEmptyReplyIsAnEmptyCart) {
    // The empty reply needs its own rule: by the splitting shown below it would give one empty
    // line, not an empty cart.
    EXPECT_TRUE(GouWuChe::ParseCart("").empty());
    const auto lines = GouWuChe::ParseCart("a*A*1*x*1*1*5*S*1|b*B*2*x*2*2*9*T*2|");
    ASSERT_EQ(lines.size(), 3u) << "a trailing '|' gives an empty last line";
    EXPECT_EQ(lines[1].orderid, "9");
    EXPECT_EQ(lines[2].name, "");
}

TEST_F(CartRequestsTest, ContentHeightCountsAHeaderAtEveryChangeOfMerchant) {
    // Only the fourth argument varies, the merchant id, as the headers depend on nothing else.
    auto line = [](const std::string& shop) { return Veg("n", "s", 1, shop, "", "", 1, "1"); };
    // Each line takes 211, each header 59 and the list a fixed 100. A line is compared only with
    // the one before it, so A, B, A needs three headers: 633 + 177 + 100 = 910.
    EXPECT_EQ(GouWuChe::ContentHeight({line("A"), line("B"), line("A")}), 3 * 211 + 3 * 59 + 100);
    EXPECT_EQ(GouWuChe::ContentHeight({line("A")}), 211 + 59 + 100);
    EXPECT_EQ(GouWuChe::ContentHeight({line(""), line("A"), line("A")}), 3 * 211 + 59 + 100)
        << "a first line without a merchant id has no header";
    EXPECT_EQ(GouWuChe::ContentHeight({}), 100);
}

TEST_F(CartRequestsTest, RequestBodiesInTheServiceKeyOrder) {
    const std::string s = kSignedIn;
    EXPECT_EQ(GouWuChe::CartBody(), "type=8&" + s);
    EXPECT_EQ(GouWuChe::QuantityBody("77", 200), "type=13&" + s + "&OrderDetailID=77&Num=200");
    EXPECT_EQ(GouWuChe::QuantityBody("7 7", 0), "type=13&" + s + "&OrderDetailID=7+7&Num=0");

    auto line = [](const std::string& id) { return Veg("n", "s", 1, "1", "", "", 1, id); };
    // The ids are joined with | and the joined text is then encoded, which gives %7C between ids
    // and none after the last.
    EXPECT_EQ(GouWuChe::CheckoutBody({line("5"), line("9"), line("12")}),
              "type=15&" + s + "&OrderDetailIDs=5%7C9%7C12");
    EXPECT_EQ(GouWuChe::CheckoutBody({line("5")}), "type=15&" + s + "&OrderDetailIDs=5");

    EXPECT_EQ(JiesuanCenter::DistanceBody("101"), "type=12&" + s + "&shopid=101");
    // Of the chosen time only the part after | is sent, so 今天|12:00 becomes 12%3A00. The last
    // argument goes out one lower: 2 is sent as 1, and 1 as 0. Address, phone and position come
    // from no argument but from the stored address.
    EXPECT_EQ(JiesuanCenter::SubmitBody("o1|o2", "101", "今天|12:00", 2),
              "type=18&" + s +
                  "&Address=%E8%8A%B1%E5%9B%AD%E5%B0%8F%E5%8C%BA3%E5%8F%B7%E6%A5%BC&Phone=13800138000&Info="
                  "&NickName=%E5%BC%A0%E4%B8%89&OrderIDs=o1%7Co2&pos_x=120.1&pos_y=30.2&shopid=101"
                  "&time=12%3A00&ZhiFuType=1");
    EXPECT_EQ(JiesuanCenter::SubmitBody("o", "", "", 1),
              "type=18&" + s +
                  "&Address=%E8%8A%B1%E5%9B%AD%E5%B0%8F%E5%8C%BA3%E5%8F%B7%E6%A5%BC&Phone=13800138000&Info="
                  "&NickName=%E5%BC%A0%E4%B8%89&OrderIDs=o&pos_x=120.1&pos_y=30.2&shopid=&time=&ZhiFuType=0")
        << "no delivery time sends an empty time";

    EXPECT_EQ(AdressManage::SaveBody("李四", "139", "5号", "小区 A", "1", "2"),
              "type=11&" + s +
                  "&nickname=%E6%9D%8E%E5%9B%9B&phone=139&addr=5%E5%8F%B7&xiaoqu=%E5%B0%8F%E5%8C%BA+A"
                  "&pos_x=1&pos_y=2");
}

TEST_F(CartRequestsTest, TypedQuantitiesReadLeadingAsciiDigitsOnly) {
    // Reading stops at the first character that is not an ASCII digit, so 7x gives 7, while a
    // leading sign, space or full-width digit gives 0. Too large a number stays at the highest int
    // instead of wrapping.
    const std::pair<const char*, int> rows[] = {
        {"12", 12}, {"", 0}, {"-5", 0}, {"+5", 0}, {" 5", 0}, {"7x", 7}, {"00250", 250},
        {"99999999999", 2147483647}, {"１２", 0},
    };
    for (const auto& [text, value] : rows) EXPECT_EQ(GouWuChe::ReadQuantity(text), value) << text;
}

TEST_F(CartRequestsTest, CheckoutStartCodesAndTheirMessages) {
    // The code is the part before the first |. For -4 the rest names the dish and is put before
    // the message; for -1 and -3 it is ignored. An empty reply counts as failure, while -5 and a
    // hand-over text give no message.
    const std::pair<const char*, const char*> rows[] = {
        {"", "订单生成失败"},
        {"-1", "您的送货地址超出商家送货范围（5公里），请重新选择地址或更换商家"},
        {"-1|whatever", "您的送货地址超出商家送货范围（5公里），请重新选择地址或更换商家"},
        {"-2", "订单生成失败"},
        {"-3|x", "商家已经打烊，无法提交订单"},
        {"-4|青菜", "青菜商品已下架"},
        {"-4", "商品已下架"},
        {"-5", ""},
        {"a├0┤b├2┤x|y", ""},
    };
    for (const auto& [reply, message] : rows) EXPECT_EQ(GouWuChe::CheckoutStartMessage(reply), message) << reply;
}

TEST_F(CartRequestsTest, HandOverSectionsItemsShopAndTimes) {
    // ├2┤ separates the three sections, ├1┤ the items and ├0┤ an item's fields; the shop section
    // uses |. The second item has an empty picture, which must not shift its later fields.
    const auto h = JiesuanCenter::Parse("鱼├0┤p/1.jpg├0┤12.5├0┤2├0┤x├0┤A├1┤菜├0┤├0┤3├0┤3├0┤x├0┤B"
                                        "├2┤1|2|3|4|5|6|o1|7|101|店├2┤今天|12:00*明天|18:00");
    ASSERT_EQ(h.items.size(), 2u);
    EXPECT_EQ(h.items[0][0], "鱼");
    EXPECT_EQ(h.items[0][5], "A");
    EXPECT_EQ(h.items[1][1], "");
    ASSERT_EQ(h.shop.size(), 10u);
    EXPECT_EQ(h.shop[6], "o1");
    EXPECT_EQ(h.shop[9], "店");
    EXPECT_EQ(h.timeList, "今天|12:00*明天|18:00");

    // Without markers the whole text becomes one item and the other sections stay empty. Both
    // offers then read as absent, leaving the bottom stack at its base height of 428.
    const auto bare = JiesuanCenter::Parse("garbage without markers");
    ASSERT_EQ(bare.items.size(), 1u);
    EXPECT_EQ(bare.timeList, "");
    EXPECT_FALSE(JiesuanCenter::HasRedEnvelope(bare));
    EXPECT_FALSE(JiesuanCenter::HasFullReduction(bare));
    EXPECT_EQ(JiesuanCenter::BottomStackHeight(bare), 428);
}

TEST_F(CartRequestsTest, ItemListHeightAndTheBottomStack) {
    // Makes one item per character, with that character as merchant id in the sixth field, so AAB
    // describes two items of one merchant and one of another.
    auto items = [](const std::string& shops) {
        std::string text;
        for (char c : shops) text += std::string(text.empty() ? "" : "├1┤") + "n├0┤├0┤1├0┤1├0┤├0┤" + c;
        return JiesuanCenter::Parse(text + "├2┤0|0|0|0|0|0");
    };
    EXPECT_EQ(JiesuanCenter::ItemListHeight(items("AAB")), 121 * 3 + 59 * 2);
    // Headers follow changes between neighbours, as in the cart: ABA needs three and comes to 363
    // + 177 = 540.
    EXPECT_EQ(JiesuanCenter::ItemListHeight(items("ABA")), 121 * 3 + 59 * 3);
    EXPECT_EQ(JiesuanCenter::ItemListHeight(JiesuanCenter::Parse("")), 121) << "one row under no header";

    // A value in the sixth shop field adds one row of 110 to the base of 428. Values in the fourth
    // and fifth add another, giving 648 below.
    const auto red = JiesuanCenter::Parse("├2┤0|0|0|0|0|3");
    EXPECT_EQ(JiesuanCenter::BottomStackHeight(red), 538);
    const auto both = JiesuanCenter::Parse("├2┤0|0|0|60|8|3");
    EXPECT_EQ(JiesuanCenter::BottomStackHeight(both), 648);
}

TEST_F(CartRequestsTest, AmountsToPayAndTheirFen) {
    struct Row {
        const char* reply;
        bool payable;
        long long fen;
    };
    // Amounts become whole fen: 19.99 must give exactly 1999, although 19.99 * 100 in binary
    // floating point falls just short of it. Below one fen, as with 0.004, nothing is payable, and
    // neither are signs, exponents, a second point or a number too large to hold.
    const Row rows[] = {
        {"12.5", true, 1250},   {"0.01", true, 1},       {"19.99", true, 1999}, {"10000", true, 1000000},
        {"9999.99", true, 999999}, {"65.", true, 6500},  {".5", true, 50},      {"0", false, 0},
        {"", false, 0},         {"0.00", false, 0},      {"-3", false, 0},      {"1.2.3", false, 0},
        {"1e3", false, 0},      {"<html>", false, 0},    {"99999999999999999999", false, 0},
        {".", false, 0},        {"0.004", false, 0},
    };
    for (const Row& r : rows) {
        // Starts at a value no payable row expects, so a result that was never written is noticed.
        long long fen = -1;
        EXPECT_EQ(JiesuanCenter::ReadAmount(r.reply, fen), r.payable) << r.reply;
        // For a refused amount only the return value is checked; callers should not rely on fen
        // then.
        if (r.payable) {
            EXPECT_EQ(fen, r.fen) << r.reply;
        }
    }
    // The parts are joined with @ and left unencoded: the user id keeps its space and the order
    // ids their |.
    EXPECT_EQ(JiesuanCenter::PayParam("12.5", "o1|o2"), "12.5@o1|o2@u 7@1");
}

TEST_F(CartRequestsTest, PhoneCheckTakesElevenAsciiDigits) {
    // The rows lie one digit either side of eleven. The last has eleven digits in full-width form,
    // which are several bytes each and do not count as ASCII.
    const std::pair<const char*, bool> rows[] = {
        {"13800138000", true}, {"1380013800", false}, {"138001380001", false}, {"1380013800a", false},
        {"", false},           {"１３８００１３８０００", false},
    };
    for (const auto& [text, ok] : rows) EXPECT_EQ(AdressManage::IsPhone(text), ok) << text;
}

}  // namespace
