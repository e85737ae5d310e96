// The stand-in's service: each request answered from the catalogue by its own
// fields, and the run's state carried from one request to the next.
#include "tools/standin/Service.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

using standin::Service;

// These fields carry no leading or trailing "&", so a request that joins them puts its own between
// the parts. The userid in here is also the shopid that the shop-office request of type 1005
// sends.
const std::string kUser = "userid=u-20261226&thisrand=RAND-STANDIN-5e1f";

// Cuts at each occurrence from left to right and keeps empty pieces: "a||b" gives "a", "" and "b".
// Empty text gives one empty piece, not none, so a caller that counts records must rule out an
// empty reply first. The separator must not be empty, since the search would then find it at the
// same place for ever.
std::vector<std::string> split(const std::string& s, const std::string& sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        // At the last piece end is npos; end - start is then a huge count, which substr cuts down
        // to the rest of the text.
        const size_t end = s.find(sep, start);
        out.push_back(s.substr(start, end - start));
        if (end == std::string::npos) return out;
        start = end + sep.size();
    }
}

// An index past the last field gives "", just as an empty field does. A check against "" therefore
// can't tell the two apart; the tests that care about the layout check the number of fields as
// well.
std::string fieldOf(const std::string& record, char sep, size_t i) {
    const auto f = split(record, std::string(1, sep));
    return i < f.size() ? f[i] : "";
}

// atof reads the leading number and gives 0 for text without one, so an empty amount adds nothing
// to a sum.
double amount(const std::string& s) { return std::atof(s.c_str()); }

// The parsed reply of a checkout (type 15) or of paying again (type 22). The tests read from an
// item 0 the dish name, 2 the unit price, 3 the count and 5 the shop id; from the shop 0 delivery,
// 2 dishes, 4 full reduction, 5 coupon, 6 order ids, 7 total, 8 shop id and 9 shop name.
struct HandOver {
    std::vector<std::vector<std::string>> items;
    std::vector<std::string> shop;
    std::string times;
};

// Undoes three levels of separators: ├2┤ between the sections, ├1┤ between the dish lines, ├0┤
// between a line's fields. The shop section uses "|" instead.
HandOver parseHandOver(const std::string& text) {
    HandOver h;
    const auto sections = split(text, "├2┤");
    // An EXPECT, because a fatal assertion can't be used in a function that returns a value. A
    // refusal such as "-3" has one section, so it is reported here and comes back as an empty
    // HandOver.
    EXPECT_EQ(sections.size(), 3u) << text;
    if (sections.size() < 3) return h;
    for (const auto& line : split(sections[0], "├1┤")) h.items.push_back(split(line, "├0┤"));
    h.shop = split(sections[1], "|");
    h.times = sections[2];
    return h;
}

// The shop section's amounts: dishes + delivery - full reduction - coupon = total.
void expectAddsUp(const HandOver& h) {
    // ASSERT returns from this helper alone; the test that called it goes on with its next line.
    ASSERT_EQ(h.shop.size(), 10u);
    double dishes = 0;
    for (const auto& item : h.items) dishes += amount(item[2]) * std::atoi(item[3].c_str());
    EXPECT_DOUBLE_EQ(amount(h.shop[2]), dishes);
    // With three dishes at 28.00, free delivery, 8.00 full reduction and a 5.00 coupon: 84 + 0 - 8
    // - 5 = 71. The small tolerance allows for decimal amounts that a double can't hold exactly.
    EXPECT_NEAR(amount(h.shop[2]) + amount(h.shop[0]) - amount(h.shop[4]) - amount(h.shop[5]), amount(h.shop[7]),
                0.001);
}

// GoogleTest builds a new fixture for each TEST_F, so each test starts with a Service of its own,
// while the requests inside one test share it and see what earlier ones changed.
class StandinService : public ::testing::Test {
protected:
    std::string zel(const std::string& rest) { return service.answer("APP_ZEL.aspx", rest); }
    std::string fen(const std::string& rest) { return service.answer("fennory.aspx", rest); }
    std::string dishes(const std::string& fields) {
        return fen("type=1002&pos_x=120.38&pos_y=36.07&" + fields + "&m=3000");
    }
    // Asks the service again at each call, so a text kept from an earlier call still shows the
    // cart as it was then.
    std::string cart() { return zel("type=8&" + kUser); }
    // Type 25 lists the orders as the buyer sees them, 251 as the shop does. The OrderState sent
    // here picks a tab and is not the state in field 1 of a record: a freshly paid order is on the
    // buyer's tab 1 with state 0.
    std::string orders(int tab, const char* type = "25") {
        return zel(std::string("type=") + type + "&" + kUser + "&pageindex=0&OrderState=" + std::to_string(tab));
    }
    Service service;
};

TEST_F(StandinService, MerchantPageNamesItsOwnMerchantAndDishes) {
    for (const std::string shop : {"101", "102", "104"}) {
        const std::string header = fen("type=1004&pos_x=1&pos_y=2&shopid=" + shop + "&userid=");
        const auto* m = standin::findMerchant(shop);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(fieldOf(header, '|', 0), m->name);
        EXPECT_EQ(fieldOf(header, '|', 9), "Images/shangjia/shop" + shop + "-banner.jpg");
        EXPECT_EQ(split(header, "|").size(), 11u);
        const std::string list = dishes("shucaitype=-1&shopid=" + shop + "&paixu=0&asc=0&pageindex=0");
        // Must come before the loop: splitting an empty list would give one empty record, and the
        // checks below would then report wrong fields instead of a missing list.
        ASSERT_FALSE(list.empty()) << shop;
        for (const auto& r : split(list, "*")) {
            EXPECT_EQ(fieldOf(r, '|', 4), shop) << r;
            EXPECT_EQ(fieldOf(r, '|', 1), m->name) << r;
            EXPECT_EQ(fieldOf(r, '|', 5), "Images/caipin/dish" + fieldOf(r, '|', 6) + ".jpg") << r;
            EXPECT_EQ(split(r, "|").size(), 9u);
        }
    }
}

TEST_F(StandinService, DishListAnswersByCategoryKeywordActivitySortAndPage) {
    // The ids are compared as a sequence, so a row fixes the order of the reply as well as its
    // content.
    struct Row {
        const char* name;
        std::string fields;
        std::vector<std::string> ids;
    };
    // A shucaitype or shopid of -1 leaves that filter out. In the two price rows the descending
    // list is not the ascending one reversed: 1006 stands before 1009 in both, which can only be
    // if they cost the same. Dishes of equal price thus keep their unsorted order, and a sort that
    // turned them round would fail here.
    const std::vector<Row> rows = {
        {"category 汤羹 of every shop", "shucaitype=2&shopid=-1&paixu=0&asc=0&pageindex=0",
         {"1011", "1006", "1009", "1019", "1016"}},
        {"category and shop", "shucaitype=1&shopid=101&paixu=0&asc=0&pageindex=0", {"1003", "1007"}},
        {"price ascending", "shucaitype=2&shopid=-1&paixu=3&asc=1&pageindex=0", {"1019", "1011", "1016", "1006", "1009"}},
        {"price descending", "shucaitype=2&shopid=-1&paixu=3&asc=0&pageindex=0",
         {"1006", "1009", "1016", "1011", "1019"}},
        {"keyword in a dish name", "shucaitype=-1&shopid=-1&paixu=0&asc=0&pageindex=0&keyword=红烧", {"1001"}},
        {"keyword in a merchant name", "shucaitype=-1&shopid=-1&paixu=0&asc=0&pageindex=0&keyword=煎饼铺",
         {"1004", "1019", "1021"}},
        {"promotion", "ActivityID=21&shucaitype=-1&shopid=-1&paixu=0&asc=0&pageindex=0&keyword=",
         {"1011", "1006", "1009", "1019", "1016"}},
        {"second page of a shop", "shucaitype=-1&shopid=101&paixu=0&asc=0&pageindex=1", {"1018"}},  // 1017 is off sale
        {"past the last page", "shucaitype=-1&shopid=101&paixu=0&asc=0&pageindex=2", {}},
    };
    for (const auto& row : rows) {
        const std::string list = dishes(row.fields);
        std::vector<std::string> ids;
        if (!list.empty())
            for (const auto& r : split(list, "*")) ids.push_back(fieldOf(r, '|', 6));
        EXPECT_EQ(ids, row.ids) << row.name;
    }
    // Six records fill a page, so the single dish on the second page makes seven on sale for shop
    // 101.
    EXPECT_EQ(split(dishes("shucaitype=-1&shopid=101&paixu=0&asc=0&pageindex=0"), "*").size(), 6u);
}

TEST_F(StandinService, MerchantListSortsSearchesAndPages) {
    auto ids = [](const std::string& list) {
        std::vector<std::string> out;
        if (!list.empty())
            for (const auto& r : split(list, "*")) out.push_back(fieldOf(r, '|', 0));
        return out;
    };
    const std::string first = fen("type=1003&pos_x=1&pos_y=2&paixu=0&asc=0&pageindex=0");
    // Six on this page and two on the next are the whole list of eight merchants.
    EXPECT_EQ(ids(first), (std::vector<std::string>{"101", "102", "103", "104", "105", "106"}));
    EXPECT_EQ(ids(fen("type=1003&pos_x=1&pos_y=2&paixu=0&asc=0&pageindex=1")), (std::vector<std::string>{"107", "108"}));
    EXPECT_EQ(ids(fen("type=1003&pos_x=1&pos_y=2&paixu=1&asc=0&pageindex=0"))[0], "103");  // most sales
    EXPECT_EQ(ids(fen("type=1003&pos_x=1&pos_y=2&paixu=3&asc=1&pageindex=0"))[0], "103");  // lowest minimum order
    EXPECT_EQ(ids(fen("type=1003&pos_x=1&pos_y=2&paixu=3&asc=0&pageindex=0"))[0], "105");
    // This request sends no pageindex and must still be answered with the match.
    EXPECT_EQ(ids(fen("type=1003&pos_x=1&pos_y=2&paixu=0&asc=0&keyword=拉面")), (std::vector<std::string>{"104"}));
    // Each record's picture and featured dish are the merchant's own.
    for (const auto& r : split(first, "*")) {
        const std::string id = fieldOf(r, '|', 0);
        EXPECT_EQ(fieldOf(r, '|', 11), "Images/shangjia/shop" + id + ".jpg");
        // Field 10 is a record of its own, split on "^", with the dish name first and its id in
        // field 2.
        const auto* featured = standin::findDish(fieldOf(fieldOf(r, '|', 10), '^', 2));
        ASSERT_NE(featured, nullptr) << r;
        EXPECT_EQ(featured->shop, id);
        EXPECT_EQ(fieldOf(fieldOf(r, '|', 10), '^', 0), featured->name);
    }
}

TEST_F(StandinService, DishPageShowsOnlyTheDishsOwnPictures) {
    const auto f = split(fen("type=1006&ShuCaiID=1005"), "^");
    ASSERT_EQ(f.size(), 25u);
    EXPECT_EQ(f[0], "Images/caipin/dish1005.jpg");
    EXPECT_EQ(f[1], "Images/caipin/dish1005-2.jpg");
    EXPECT_EQ(f[2], "");
    EXPECT_EQ(f[3], "回锅肉");
    EXPECT_EQ(f[16], "老张家常菜");
    EXPECT_EQ(f[17], "101");
    // An unknown dish gives an empty reply, not a page with 25 empty fields.
    EXPECT_EQ(fen("type=1006&ShuCaiID=9999"), "");
}

// A set meal's page lists the catalogue's own dishes it contains, in the row
// format the page reads: name, unit price and, in field 5, the dish id the row
// opens and fetches its picture by. A single dish's page has no rows.
TEST_F(StandinService, SetMealPageListsItsDishesEachARealDish) {
    int meals = 0;
    for (const auto& d : standin::dishes()) {
        const auto f = split(fen("type=1006&ShuCaiID=" + d.id), "^");
        ASSERT_EQ(f.size(), 25u) << d.name;
        const standin::SetMeal* meal = standin::findSetMeal(d.id);
        // Compares two truths, so it fails both for a set meal without the mark "4" and for a
        // single dish that carries it.
        EXPECT_EQ(f[21] == "4", meal != nullptr) << d.name;
        if (!meal) {
            // A single dish stops here, since splitting its empty field 15 would still give one
            // row.
            EXPECT_EQ(f[15], "") << d.name;
            continue;
        }
        ++meals;
        const auto rows = split(f[15], "*");
        ASSERT_EQ(rows.size(), meal->dishes.size()) << d.name;
        for (size_t k = 0; k < rows.size(); ++k) {
            const auto* part = standin::findDish(fieldOf(rows[k], '|', 5));
            ASSERT_NE(part, nullptr) << rows[k];
            EXPECT_EQ(part->id, meal->dishes[k]);
            EXPECT_EQ(fieldOf(rows[k], '|', 0), part->name);
            EXPECT_DOUBLE_EQ(amount(fieldOf(rows[k], '|', 3)), part->price) << rows[k];
            // Looking a picture up by the id alone, as a row does, must lead to the same file as
            // the dish's own record.
            EXPECT_EQ(standin::pictureFile(part->id), standin::dishPicture(*part));
            // The row's tap opens that dish's own page.
            const auto opened = split(fen("type=1006&ShuCaiID=" + part->id), "^");
            EXPECT_EQ(opened[3], part->name);
            EXPECT_EQ(opened[17], d.shop) << "a set meal holds dishes of its own shop";
        }
    }
    // Keeps the loop from passing without having checked a set meal at all, and has to change when
    // the catalogue gains or loses one.
    EXPECT_EQ(meals, 2);
    const auto rows = split(split(fen("type=1006&ShuCaiID=1018"), "^")[15], "*");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "红烧肉|老张家常菜|850|28.00|101|1001|1001|20|32.00");
}

// The page's steps box has 30 units a line plus a line per 72 bytes, and its
// 28-point lines need a little more than 30: every dish's steps are long
// enough for the spare line, so the last step is not cut in half.
TEST_F(StandinService, DishPageStepsLeaveTheirBoxALineToSpare) {
    // The size counts UTF-8 bytes. A Chinese character takes three, so 72 bytes are 24 such
    // characters, and a text that long earns the box one extra line.
    for (const auto& d : standin::dishes())
        EXPECT_GE(split(fen("type=1006&ShuCaiID=" + d.id), "^")[12].size(), 72u) << d.name;
}

// A cart line is read by its fields: 1 the dish name, 4 the count, 5 the dish id, 6 the line id, 7
// and 8 the merchant's name and id. Adding names a dish, while changing a count names a line. The
// steps build on each other and their counts hold only in this order.
TEST_F(StandinService, CartFollowsAddsChangesAndDeletes) {
    EXPECT_EQ(zel("type=8&userid=&thisrand="), "") << "nobody signed in";
    const auto seeded = split(cart(), "|");
    ASSERT_EQ(seeded.size(), 4u);
    for (const auto& line : seeded) {
        const auto* d = standin::findDish(fieldOf(line, '*', 5));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(fieldOf(line, '*', 8), d->shop) << line;
        EXPECT_EQ(fieldOf(line, '*', 7), standin::findMerchant(d->shop)->name) << line;
    }
    EXPECT_EQ(zel("type=9&" + kUser + "&ShangPinID=1001"), "6");  // 2 + 1 + 1 + 1, then one more 红烧肉
    // Adding a dish that is already in the cart raises its line from 2 to 3 and opens no second
    // line.
    EXPECT_EQ(fieldOf(split(cart(), "|")[0], '*', 4), "3");
    EXPECT_EQ(zel("type=9&" + kUser + "&ShangPinID=1012"), "7");
    const auto added = split(cart(), "|");
    ASSERT_EQ(added.size(), 5u);
    EXPECT_EQ(fieldOf(added[4], '*', 1), "牛肉拉面");
    // The line's id is made when the dish is added, so it is taken from the reply and not written
    // down here.
    const std::string newLine = fieldOf(added[4], '*', 6);
    EXPECT_EQ(zel("type=13&" + kUser + "&OrderDetailID=" + newLine + "&Num=4"), "1");
    EXPECT_EQ(fieldOf(split(cart(), "|")[4], '*', 4), "4");
    // A count of 0 deletes the line, which takes the cart from five lines back to four.
    EXPECT_EQ(zel("type=13&" + kUser + "&OrderDetailID=9&Num=0"), "1");
    const std::string after = cart();
    EXPECT_EQ(split(after, "|").size(), 4u);
    EXPECT_EQ(after.find("蒜蓉西兰花"), std::string::npos);
    // A deleted line must not come back through a late change of its count.
    EXPECT_EQ(zel("type=13&" + kUser + "&OrderDetailID=9&Num=1"), "0") << "the line is gone";
    EXPECT_EQ(zel("type=9&" + kUser + "&ShangPinID=1017"), "0") << "off sale";
}

TEST_F(StandinService, CheckoutAddsUpAndPaymentMovesTheLinesIntoAnOrder) {
    zel("type=9&" + kUser + "&ShangPinID=1001");  // 红烧肉 x3: 84.00
    const HandOver h = parseHandOver(zel("type=15&" + kUser + "&OrderDetailIDs=5"));
    expectAddsUp(h);
    ASSERT_EQ(h.items.size(), 1u);
    EXPECT_EQ(h.items[0][0], "红烧肉");
    EXPECT_EQ(h.items[0][5], "101");
    EXPECT_EQ(h.shop[0], "0.00") << "over 老张家常菜's free-delivery amount";
    EXPECT_EQ(h.shop[3], "50.00");
    EXPECT_EQ(h.shop[4], "8.00");
    EXPECT_EQ(h.shop[5], "5.00") << "the best usable coupon";
    EXPECT_EQ(h.shop[7], "71.00");
    EXPECT_EQ(h.shop[8], "101");
    EXPECT_EQ(h.shop[9], "老张家常菜");
    // Asked between checkout and payment, to show that the checkout itself moves nothing.
    EXPECT_EQ(split(cart(), "|").size(), 4u) << "a checkout alone leaves the cart";
    EXPECT_EQ(orders(1), "") << "nothing paid yet";

    // The checkout hands out the order id and the payment must send it back; the payment then
    // answers with the total the checkout named, 71.00.
    const std::string orderId = h.shop[6];
    EXPECT_EQ(zel("type=18&" + kUser + "&Address=花园小区3号楼&Phone=13900000000&Info=&NickName=张三&OrderIDs=" +
                  orderId + "&pos_x=1&pos_y=2&shopid=101&time=12:00&ZhiFuType=1"),
              "71.00");
    const auto left = split(cart(), "|");
    EXPECT_EQ(left.size(), 3u);
    EXPECT_EQ(cart().find("红烧肉"), std::string::npos);
    // Orders are split on ├1┤ and their fields on ├0┤, as in the dish section of a checkout.
    const auto paid = split(orders(1), "├1┤");
    ASSERT_EQ(paid.size(), 1u);
    const auto f = split(paid[0], "├0┤");
    ASSERT_EQ(f.size(), 13u);
    EXPECT_EQ(f[0], orderId);
    EXPECT_EQ(f[1], "0");
    EXPECT_EQ(f[5], "红烧肉");
    EXPECT_EQ(f[8], "3");
    EXPECT_EQ(f[12], "张三:13900000000:花园小区3号楼");
    EXPECT_NE(orders(0, "251").find(orderId), std::string::npos) << "the shop sees it to ship";
    EXPECT_EQ(fieldOf(split(fen("type=10&" + kUser), "*")[1], '|', 3), "0") << "the coupon is used";
    // Four counts in one reply, taken after the payment, so they depend on the steps above.
    EXPECT_EQ(fen("type=5&" + kUser), "0|2|1|1");
}

// The four line ids are those the cart starts with. They go out joined by "|", while the order ids
// come back joined by ",". Delivery is charged per merchant and summed: 0.00 + 5.00 = 5.00.
TEST_F(StandinService, CheckoutOfEveryLineCoversBothMerchants) {
    const HandOver h = parseHandOver(zel("type=15&" + kUser + "&OrderDetailIDs=5|9|12|14"));
    expectAddsUp(h);
    ASSERT_EQ(h.items.size(), 4u);
    EXPECT_EQ(h.items[0][5], "101");
    EXPECT_EQ(h.items[3][5], "102");
    EXPECT_EQ(split(h.shop[6], ",").size(), 2u) << "one order per merchant";
    EXPECT_EQ(h.shop[9], "共2家商户");
    EXPECT_EQ(h.shop[0], "5.00") << "老张家常菜 free over 50, 渔家小院 5 under 100";
}

TEST_F(StandinService, PayAgainHandsOverTheUnpaidOrderWithAllTenShopFields) {
    // An unpaid order must come back in the checkout's layout, so the same parser and the same sum
    // serve for both.
    const HandOver h = parseHandOver(zel("type=22&" + kUser + "&orderid=20261226001"));
    expectAddsUp(h);
    ASSERT_EQ(h.items.size(), 2u);
    EXPECT_EQ(h.shop[6], "20261226001");
    EXPECT_EQ(h.shop[7], "41.00");
    EXPECT_EQ(h.shop[9], "老张家常菜");
    EXPECT_FALSE(h.times.empty());
    // A refusal is a bare negative number without sections, so it is compared as text and not
    // parsed.
    EXPECT_EQ(zel("type=22&" + kUser + "&orderid=20261226002"), "-2") << "already paid";
}

TEST_F(StandinService, OrdersMoveThroughTheirStates) {
    struct Step {
        std::string body;
        std::string reply;
    };
    // The steps run in this order on one service. A request repeated right after it succeeded must
    // answer "0", which shows that the first one moved the order on and that a second leaves it
    // alone.
    const std::vector<Step> steps = {
        {"type=26&OrderID=20261226002&OrderState=2", "1"},   // buyer confirms the shipped order
        {"type=26&OrderID=20261226002&OrderState=2", "0"},   // not twice
        {"type=10&ShopID=102&Words=&PingFen=5&OrderID=20261226002&keywords=&niming=0", "1"},
        {"type=10&ShopID=102&Words=&PingFen=5&OrderID=20261226002&keywords=&niming=0", "0"},
        {"type=26&OrderID=20261226101&OrderState=1", "1"},   // the shop ships
        {"type=26&OrderID=20261226003&OrderState=1", "0"},   // another shop's order
        {"type=24&OrderID=20261226004", "1"},
        {"type=24&OrderID=20261226004", "0"},
    };
    for (const auto& s : steps) EXPECT_EQ(zel(s.body + "&" + kUser), s.reply) << s.body;
    EXPECT_EQ(orders(2), "") << "nothing left to receive";
    // The separators on both sides tie the 3 to the state field, so a 3 elsewhere in the record
    // can't match.
    EXPECT_NE(orders(3).find("20261226002├0┤3├0┤"), std::string::npos) << "reviewed, finished";
    EXPECT_EQ(orders(0).find("20261226004"), std::string::npos);
    EXPECT_NE(orders(1, "251").find("20261226101├0┤1├0┤顺丰"), std::string::npos);
    EXPECT_EQ(zel("type=7&" + kUser + "&OrderID=20261226003"),
              "103|Images/caipin/dish1004.jpg|山东煎饼铺：杂粮煎饼");
}

TEST_F(StandinService, FavouriteToggleShowsInTheHeaderAndTheList) {
    // Reads field 10 of the merchant's header with a new request each time, and sends the user
    // along because the mark belongs to a user.
    auto heart = [&](const char* shop) {
        return fieldOf(fen(std::string("type=1004&pos_x=1&pos_y=2&shopid=") + shop + "&" + kUser), '|', 10);
    };
    EXPECT_EQ(heart("101"), "0");
    EXPECT_EQ(zel("type=16&" + kUser + "&shopid=101"), "1");
    EXPECT_EQ(heart("101"), "1");
    EXPECT_EQ(fieldOf(fen("type=10031&" + kUser + "&pageindex=1"), '|', 0), "105");
    // The new favourite stands after 105, which was in the list already.
    EXPECT_EQ(fieldOf(split(fen("type=10031&" + kUser + "&pageindex=1"), "*")[1], '|', 0), "101");
    EXPECT_EQ(zel("type=16&" + kUser + "&shopid=101"), "0");
    EXPECT_EQ(heart("101"), "0");
}

TEST_F(StandinService, ShopSettingsOpenStateAndListingLastForTheRun) {
    // Takes the part before the first "^" and cuts it into its 13 fields. It is a new request at
    // each call, so the checks below see the settings as they are at that moment.
    auto office = [&] { return split(split(fen("type=1005&" + kUser + "&shopid=u-20261226"), "^")[0], "|"); };
    EXPECT_EQ(service.answer("shouji.aspx", "type=10162&" + kUser + "&peisongfei=6"), "1");
    EXPECT_EQ(service.answer("shouji.aspx", "type=10161&" + kUser + "&peisongshijian1=8&peisongshijian2=22"), "1");
    // A value that is no number is refused, and the reply gives the kept one, 20, after the "0".
    EXPECT_EQ(service.answer("shouji.aspx", "type=10163&" + kUser + "&qisongjia=x"), "0|20");
    // Hour 25 is out of range, so both hours are refused together; 8 and 22 are those the request
    // above stored.
    EXPECT_EQ(service.answer("shouji.aspx", "type=10161&" + kUser + "&peisongshijian1=8&peisongshijian2=25"),
              "0|8|22");
    const auto o = office();
    ASSERT_EQ(o.size(), 13u);
    EXPECT_EQ(o[4], "8");
    EXPECT_EQ(o[5], "22");
    EXPECT_EQ(o[6], "20");
    EXPECT_EQ(o[7], "6");
    EXPECT_EQ(o[9], "1") << "赵敏's paid order waits to be shipped";
    EXPECT_EQ(fieldOf(fen("type=1004&pos_x=1&pos_y=2&shopid=101&userid="), '|', 7), "6") << "the buyer sees the fee";

    EXPECT_EQ(service.answer("shouji.aspx", "type=1015&" + kUser), "1*1");  // closed
    EXPECT_EQ(office()[12], "1");
    EXPECT_EQ(zel("type=15&" + kUser + "&OrderDetailIDs=5"), "-3");
    EXPECT_EQ(service.answer("shouji.aspx", "type=1015&" + kUser), "1*0");  // open again

    EXPECT_EQ(fen("type=10051&" + kUser + "&shucaiid=1003"), "1*0");
    EXPECT_EQ(dishes("shucaitype=1&shopid=101&paixu=0&asc=0&pageindex=0").find("蒜蓉西兰花"), std::string::npos);
    // Taking a dish off sale leaves it in carts that hold it; the checkout then refuses and names
    // the dish after the code.
    EXPECT_EQ(zel("type=15&" + kUser + "&OrderDetailIDs=9"), "-4|蒜蓉西兰花");
    EXPECT_EQ(fen("type=10051&" + kUser + "&shucaiid=1003"), "1*1");
    EXPECT_EQ(fen("type=10051&" + kUser + "&shucaiid=1002"), "0") << "another shop's dish";
}

TEST_F(StandinService, WithdrawalTakesTheBalanceOnce) {
    // This refused amount has to come first: it must leave nothing pending, or the 600 after it
    // would be answered with "2".
    EXPECT_EQ(service.answer("shouji.aspx", "type=1018&" + kUser + "&shenqingtixian=100"), "3");
    EXPECT_EQ(service.answer("shouji.aspx", "type=1018&" + kUser + "&shenqingtixian=600"), "1|600.00|680.50");
    // The 680.50 in the reply before would cover another 600, so it is the second withdrawal that
    // is refused, not its amount.
    EXPECT_EQ(service.answer("shouji.aspx", "type=1018&" + kUser + "&shenqingtixian=600"), "2|600.00");
}

TEST_F(StandinService, UnknownRequestsAnswerEmpty) {
    EXPECT_EQ(service.answer("APP_ZEL.aspx", "type=999"), "");
    // Type 8 is the cart at another script, so a type has a meaning only together with its script.
    EXPECT_EQ(service.answer("other.aspx", "type=8"), "");
    EXPECT_EQ(fen(""), "1") << "the shop-type picker's empty body";
    EXPECT_EQ(split(service.answer("Default.aspx", "type=2&username=13912345678&pwd=x"), "|").size(), 21u);
}

// The pictures the replies name are drawn, each once, for its own dish or merchant.
TEST(StandinCatalogue, EveryPictureExistsAndBelongsToOneRecord) {
    struct stat st {};
    auto exists = [&](const std::string& rel) {
        return ::stat((std::string(STANDIN_DATA_DIR) + "/" + rel).c_str(), &st) == 0;
    };
    // One set for dishes and merchants together, so a merchant can't share a picture name with a
    // dish either.
    std::set<std::string> seen;
    for (const auto& d : standin::dishes()) {
        EXPECT_NE(standin::findMerchant(d.shop), nullptr) << d.name;
        for (const auto& p : {standin::dishPicture(d), standin::dishCloseUp(d)}) {
            EXPECT_TRUE(exists(p)) << p;
            // insert reports false for a name already in the set. The folder is cut off first:
            // "Images/caipin/dish1005.jpg" is kept as "dish1005.jpg", so equal names in two
            // folders count as a repeat.
            EXPECT_TRUE(seen.insert(p.substr(p.rfind('/') + 1)).second) << p;
        }
    }
    for (const auto& m : standin::merchants())
        for (const auto& p : {standin::merchantPicture(m), standin::merchantBanner(m)}) {
            EXPECT_TRUE(exists(p)) << p;
            EXPECT_TRUE(seen.insert(p.substr(p.rfind('/') + 1)).second) << p;
        }
    for (const auto& a : standin::activities())
        for (const auto& id : a.dishes) EXPECT_NE(standin::findDish(id), nullptr) << a.id << " " << id;
}

// The 套餐 category holds the set meals and nothing else; each holds single
// dishes of its own shop and costs less than they do one by one, which is its
// regular price.
TEST(StandinCatalogue, SetMealsAreTheSetMealCategoryAndAddUp) {
    // Holds in both directions: no single dish in category 4 and no set meal outside it.
    for (const auto& d : standin::dishes())
        EXPECT_EQ(d.category == 4, standin::findSetMeal(d.id) != nullptr) << d.name;
    for (const auto& meal : standin::setMeals()) {
        const auto* d = standin::findDish(meal.id);
        ASSERT_NE(d, nullptr) << meal.id;
        ASSERT_GE(meal.dishes.size(), 2u) << d->name;
        double apart = 0;
        for (const auto& id : meal.dishes) {
            const auto* part = standin::findDish(id);
            ASSERT_NE(part, nullptr) << d->name << " " << id;
            EXPECT_EQ(part->shop, d->shop) << part->name;
            // A set meal inside another is ruled out, so the sum below is one of single dishes.
            EXPECT_EQ(standin::findSetMeal(id), nullptr) << part->name;
            // Adds the parts' current prices, not their regular ones. A price change of one dish
            // therefore needs the regular price of its set meals changed with it.
            apart += part->price;
        }
        EXPECT_DOUBLE_EQ(d->regular, apart) << d->name;
        EXPECT_LT(d->price, apart) << d->name;
    }
}

}  // namespace
