// The order list: reading the order entries, grouping them into orders, the
// request bodies; on screen the list's blocks, the tabs, every action and
// its replies, the delete dialog, the results of the checkout and the
// review form, closing, row pictures and the request failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "OrdersTestSupport.h"
#include "TestPictures.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/ui/ScrollView.h"
#include "orders/JiesuanCenter.h"
#include "orders/MyOrder.h"
#include "orders/PingJia.h"
#include "shell/PublicClass.h"
#include "tests/support/FailureCases.h"

namespace {

// Tests the order list on two levels. The static functions of MyOrder that parse, group, format
// and build bodies are fed plain strings. The screen tests go through open(), which stubs the
// first reply, pushes the scene and waits until LoadInfoCallBack is handled; they then tap nodes
// found by tag, wait for the named reply and compare posts, messages and nodes. Header, row and
// footer tags are built from line indexes, so the order of entries in a reply decides which tags a
// test must look up.
const std::string F = "├0┤";
// F parts the fields inside an entry, E parts the entries of a reply.
const std::string E = "├1┤";

// One order entry of 13 fields.
std::string entry(const std::string& id, int state, const std::string& name = "鱼", const std::string& pic = "",
                  const std::string& receiver = "张三:138:青岛路1号") {
    // The place of a field is its meaning: the number 3 is the ninth field, after the price 12.5
    // and a field \"x\". The receiver comes last and is itself parted by colons into name, phone
    // and address.
    return id + F + std::to_string(state) + F + "顺丰" + F + "SF9" + F + pic + F + name + F + "12.5" + F + "x" + F +
           "3" + F + "d1" + F + "s1" + F + "小店" + F + receiver;
}

std::string join(const std::vector<std::string>& entries) {
    std::string r;
    // E goes between entries only, because one at the end would add an empty line. No entries give
    // the empty string, which is the empty reply.
    for (size_t i = 0; i < entries.size(); ++i) r += (i ? E : "") + entries[i];
    return r;
}

std::vector<Veg> linesWithIds(const std::vector<std::string>& ids) {
    std::vector<Veg> lines;
    // Two fields are enough here, since grouping and height depend on the ids and the number of
    // lines.
    for (const auto& id : ids) lines.push_back(MyOrder::ParseEntry(id + F + "1"));
    return lines;
}

// ---- Reading the reply ---------------------------------------------------------------

TEST(OrderEntry, AWholeEntryFillsEveryMemberOfTheLine) {
    // Fourteen fields, with a negative state: the minus must survive the reading, and the field
    // after the receiver is ignored. The receiver is kept whole; splitting it at the colons is
    // left to ReceiverLines.
    const Veg v = MyOrder::ParseEntry("A1" + F + "-2" + F + "顺丰" + F + "SF9" + F + "Images/a/p.jpg" + F + "鱼" + F +
                                      "12.5" + F + "x" + F + "3" + F + "d1" + F + "s1" + F + "小店" + F + "a:b:c" + F +
                                      "extra");
    EXPECT_EQ(v.orderid, "A1");
    EXPECT_EQ(v.orderstate, -2);
    EXPECT_EQ(v.logistics, "顺丰");
    EXPECT_EQ(v.waybill, "SF9");
    EXPECT_EQ(v.picurl, "Images/a/p.jpg");
    EXPECT_EQ(v.name, "鱼");
    EXPECT_FLOAT_EQ(v.price, 12.5f);
    EXPECT_EQ(v.num, 3);
    EXPECT_EQ(v.vegid, "d1");
    EXPECT_EQ(v.shopid, "s1");
    EXPECT_EQ(v.shopname, "小店");
    EXPECT_EQ(v.receiver, "a:b:c");
}

TEST(OrderEntry, AnEntryOfTwelveFieldsLeavesTheDishShopAndReceiverEmpty) {
    // The dish id, shop id and shop name are present in this entry, yet they stay empty: without
    // the thirteenth field none of the last four is taken. The fields before them are read as
    // usual.
    const Veg v = MyOrder::ParseEntry("A1" + F + "1" + F + F + F + "p.jpg" + F + "鱼" + F + "abc" + F + F + "2" + F +
                                      "d1" + F + "s1" + F + "小店");
    EXPECT_EQ(v.name, "鱼");
    EXPECT_EQ(v.num, 2);
    EXPECT_FLOAT_EQ(v.price, 0.0f) << "a price that is no number reads 0";
    EXPECT_EQ(v.vegid, "");
    EXPECT_EQ(v.shopid, "");
    EXPECT_EQ(v.shopname, "");
    EXPECT_EQ(v.receiver, "");
}

TEST(OrderEntry, TheEmptyReplyHasNoLinesAndATrailingSeparatorAnEmptyOne) {
    // The empty reply must not become one empty line, or the screen would show a blank order
    // instead of the text for an empty list.
    EXPECT_TRUE(MyOrder::ParseLines("").empty());
    const auto lines = MyOrder::ParseLines(entry("A", 1) + E);
    // The part after the last separator counts as an entry, so \"A\" plus a separator gives two
    // lines, the second with empty members and the number 0.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].orderid, "");
    EXPECT_EQ(lines[1].name, "");
    EXPECT_EQ(lines[1].num, 0);
}

struct GroupingCase {
    const char* name;
    std::vector<std::string> ids;
    int orders;
    // 172 for each line plus 278 for each order: AAB has three lines in two orders, 516 + 556 =
    // 1072.
    int height;
};

// Found by GoogleTest when it prints a parameter, so a failure shows the case's name instead of
// raw bytes.
void PrintTo(const GroupingCase& c, std::ostream* os) { *os << c.name; }

class OrderGrouping : public ::testing::TestWithParam<GroupingCase> {};

TEST_P(OrderGrouping, OrdersFollowChangesOfIdFromLineToLine) {
    const auto lines = linesWithIds(GetParam().ids);
    EXPECT_EQ(MyOrder::CountOrders(lines), GetParam().orders);
    EXPECT_EQ(MyOrder::ContentHeight(lines), GetParam().height);
}

// An id that comes back later opens a new order, so ABA counts 3 and is 516 + 834 = 1350 high. A
// first line with an empty id opens none, as if the id before it had been empty too: that case has
// one order and the height 344 + 278 = 622.
INSTANTIATE_TEST_SUITE_P(Lines, OrderGrouping,
                         ::testing::Values(GroupingCase{"AAB", {"A", "A", "B"}, 2, 172 * 3 + 278 * 2},
                                           GroupingCase{"ABA", {"A", "B", "A"}, 3, 172 * 3 + 278 * 3},
                                           GroupingCase{"EmptyFirstId", {"", "A"}, 1, 172 * 2 + 278},
                                           GroupingCase{"OneLine", {"A"}, 1, 450}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first line joins the name and the phone with four blanks, the second is the address. A part
// may be empty, as in \"a::c\", but it has to be there; a fourth part is dropped.
TEST(OrderReceiver, TwoLinesOnlyFromThreePartsOrMore) {
    const struct {
        const char* receiver;
        std::vector<std::string> lines;
    } rows[] = {
        {"a:b:c", {"收货人：a    b", "c"}},
        {"a:b:c:d", {"收货人：a    b", "c"}},
        {"a::c", {"收货人：a    ", "c"}},
        {"a:b", {}},
        {"", {}},
    };
    for (const auto& row : rows) EXPECT_EQ(MyOrder::ReceiverLines(row.receiver), row.lines) << row.receiver;
}

TEST(OrderFooter, ButtonsByStateAndMode) {
    using Texts = std::vector<std::string>;
    // The same state offers different buttons to the two sides: 0 gives the buyer (mode 1) nothing
    // and the merchant (mode 2) two buttons, while -2 lets only the buyer act. A state outside the
    // known ones, such as 7, gives an empty footer.
    const struct {
        int state, mode;
        Texts buttons;
    } rows[] = {
        {-2, 1, {"去付款"}}, {1, 1, {"确认到货"}}, {2, 1, {"去评价"}}, {0, 1, {}},  {99, 1, {}}, {7, 1, {}},
        {0, 2, {"去发货", "拒绝订单"}},           {-2, 2, {}},        {1, 2, {}}, {99, 2, {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(MyOrder::FooterButtons(row.state, row.mode), row.buttons) << row.state << " in mode " << row.mode;
}

TEST(OrderBodies, KeysInOrderAndEveryValueEncoded) {
    // The values are chosen for their encoding: a blank becomes +, so a real + has to become %2B,
    // and / becomes %2F.
    User::getInstance()->userid = "u 7";
    User::getInstance()->thisrand = "r+1/2";
    const std::string who = "&userid=u+7&thisrand=r%2B1%2F2";
    // The mode picks the request type, 25 for the buyer and 251 for the merchant; the tab goes out
    // as OrderState.
    EXPECT_EQ(MyOrder::ListBody(1, 2), "type=25" + who + "&pageindex=0&OrderState=2");
    EXPECT_EQ(MyOrder::ListBody(2, 0), "type=251" + who + "&pageindex=0&OrderState=0");
    // The key is orderid in small letters here and OrderID in the bodies of types 26 and 24. The
    // tests compare whole bodies, so the spelling must stay as it is in each.
    EXPECT_EQ(MyOrder::PayAgainBody("A&1"), "type=22" + who + "&orderid=A%261");
    EXPECT_EQ(MyOrder::ChangeStateBody("A 1", 2), "type=26" + who + "&OrderID=A+1&OrderState=2");
    EXPECT_EQ(MyOrder::ChangeStateBody("A1", 1), "type=26" + who + "&OrderID=A1&OrderState=1");
    EXPECT_EQ(MyOrder::ChangeStateBody("A1", 99), "type=26" + who + "&OrderID=A1&OrderState=99");
    EXPECT_EQ(MyOrder::DeleteBody("A=1"), "type=24" + who + "&OrderID=A%3D1");
    *User::getInstance() = User();
}

// ---- The screen --------------------------------------------------------------------------

class MyOrderTest : public orderstest::ScreenTest {
protected:
    // Opens the list with the stub answering its first request with `reply`.
    void open(int tab, int mode, const std::string& reply) {
        // Set before the push, since the opening screen sends its list request by itself. The type
        // must match the mode, or the answer would not be found.
        stub.on("APP_ZEL.aspx", mode == 1 ? "25" : "251", {200, reply});
        scene = MyOrder::scene(tab, mode);
        order = std::dynamic_pointer_cast<MyOrder>(scene->children().front());
        ASSERT_NE(order, nullptr);
        push(scene);
        // Returns with the list already built, so callers may look up rows and buttons straight
        // away.
        ASSERT_TRUE(answered(order.get(), "LoadInfoCallBack"));
    }
    eng::Node* content() const { return order->content(); }
    eng::Node* footerButton(int lastIndex, size_t button = 0) const {
        auto footer = content() ? content()->childByTag(MyOrder::kFooterTagBase + lastIndex) : nullptr;
        if (!footer || footer->children().empty()) return nullptr;
        const auto& items = footer->children().front()->children();
        return button < items.size() ? items[button].get() : nullptr;
    }
    // The header holds labels as well, so the button is found as the first item of a menu with
    // children. Null also when the header has no menu, which is how tests see that deleting is not
    // offered.
    eng::Node* deleteButton(int firstIndex) const {
        auto header = content() ? content()->childByTag(MyOrder::kHeaderTagBase + firstIndex) : nullptr;
        if (!header) return nullptr;
        for (const auto& c : header->children())
            if (dynamic_cast<eng::Menu*>(c.get()) && !c->children().empty()) return c->children().front().get();
        return nullptr;
    }
    eng::Node* tab(int i) const {
        auto bar = order->childByTag(MyOrder::kTabBarTag);
        auto menu = bar ? bar->childByTag(PublicClass::kOrderMenuTag) : nullptr;
        return menu ? menu->childByTag(PublicClass::kTabTagBase + i).get() : nullptr;
    }
    // Every tab has a highlight node and the visible one marks it. Returning all of them catches
    // two tabs marked at once. count must not exceed the number of tabs in the bar, as tab(i) is
    // used without a null check.
    std::vector<int> markedTabs(int count) const {
        std::vector<int> marked;
        for (int i = 0; i < count; ++i)
            if (tab(i)->childByTag(PublicClass::kTabHighlightTag)->visible()) marked.push_back(i);
        return marked;
    }
    std::vector<std::string> labelsOf(const eng::Node* node) const {
        std::vector<std::string> texts;
        // The cast only meets the signature of collect; nothing is changed. Nodes without text are
        // passed over, so a missing label shows up as a shorter list.
        for (eng::Node* n : h.collect(const_cast<eng::Node*>(node), [](eng::Node* c) { return !eng::labelText(c).empty(); }))
            texts.push_back(eng::labelText(n));
        return texts;
    }
    // Taps a node and waits for the reply `name`.
    void tapAndAnswer(const eng::Node* node, const std::string& name) {
        tapNode(node);
        ASSERT_TRUE(answered(order.get(), name));
    }

    std::shared_ptr<eng::Scene> scene;
    // Keeps the screen alive after its scene is popped, so a test can still read its lines. A test
    // that checks the release has to reset both scene and order.
    std::shared_ptr<MyOrder> order;
};

TEST_F(MyOrderTest, OpensWithItsTabMarkedAndAsksForThatTab) {
    open(2, 1, "");
    const auto sent = posts();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].script(), "APP_ZEL.aspx");
    EXPECT_EQ(sent[0].body, "type=25&userid=u+7&thisrand=r%2B1%2F2&pageindex=0&OrderState=2");
    auto bar = order->childByTag(MyOrder::kTabBarTag);
    ASSERT_NE(bar, nullptr);
    // The bar's position is 1145, the height that the list's view is given in the block test
    // below, so the list ends where the tabs begin.
    EXPECT_EQ(bar->position(), eng::Vec2(0, 1334 - 189));
    EXPECT_EQ(bar->contentSize(), eng::Size(750, 73));
    EXPECT_EQ(markedTabs(4), std::vector<int>{2});
    auto* title = order->childByTag(MyOrder::kTopBarTag).get();
    EXPECT_NE(title, nullptr);
    EXPECT_EQ(labelsOf(title), std::vector<std::string>{"我的订单"});
}

TEST_F(MyOrderTest, TheEmptyReplyShowsTheEmptyTextAndTheNextListRemovesIt) {
    open(0, 1, "");
    auto* text = order->childByTag(MyOrder::kEmptyTextTag).get();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(eng::labelText(text), "暂无此类订单");
    // The middle of the 750 width, 50 below the tab bar: y is 1095.
    EXPECT_EQ(text->position(), eng::Vec2(375, 1334 - 189 - 50));
    EXPECT_EQ(order->list(), nullptr);

    stub.on("APP_ZEL.aspx", "25", {200, entry("A", 1)});
    tapNode(tab(1));
    ASSERT_TRUE(answered(order.get(), "LoadInfoCallBack"));
    EXPECT_EQ(order->childByTag(MyOrder::kEmptyTextTag), nullptr);
    EXPECT_NE(order->list(), nullptr);
}

TEST_F(MyOrderTest, OneBlockPerOrderWithHeaderRowsAndFooterFromTheTop) {
    open(0, 1, join({entry("A", -2, "鱼"), entry("A", -2, "虾"), entry("B", 1, "蟹", "", "a:b")}));
    ASSERT_NE(content(), nullptr);
    // Three lines in two orders: 516 + 556 = 1072, the height from which the places below are
    // measured downwards.
    const float C = 172 * 3 + 278 * 2;
    EXPECT_EQ(content()->contentSize(), eng::Size(750, C));
    EXPECT_EQ(order->list()->viewSize(), eng::Size(750, 1334 - 189));

    struct Placed {
        int tag;
        float y;
    };
    // Down from the top: header A at 186, its rows at 356 and 528, its footer at 618, then header
    // B another 186 lower at 804, its row at 974 and footer at 1064. Rows of one order are 172
    // apart and a footer is 90 below the last row. 8 of the 1072 stay free at the bottom, 4 for
    // each order.
    for (const Placed& p : {Placed{10000, C - 186}, Placed{0, C - 356}, Placed{1, C - 528}, Placed{20001, C - 618},
                            Placed{10002, C - 804}, Placed{2, C - 974}, Placed{20002, C - 1064}}) {
        auto node = content()->childByTag(p.tag);
        ASSERT_NE(node, nullptr) << p.tag;
        EXPECT_EQ(node->position().y, p.y) << p.tag;
    }
    EXPECT_EQ(content()->childByTag(10001), nullptr);
    EXPECT_EQ(content()->childByTag(20000), nullptr);

    const auto header = labelsOf(content()->childByTag(10000).get());
    EXPECT_EQ(header, (std::vector<std::string>{"订单：A", "收货人：张三    138", "青岛路1号", "删除"}));
    EXPECT_EQ(labelsOf(content()->childByTag(10002).get()), (std::vector<std::string>{"订单：B", "删除"}))
        << "a receiver of two parts shows no receiver lines";
    EXPECT_EQ(labelsOf(content()->childByTag(0).get()), (std::vector<std::string>{"鱼", "¥12.50", "X3"}));
    EXPECT_EQ(labelsOf(content()->childByTag(20001).get()), std::vector<std::string>{"去付款"});
    EXPECT_EQ(labelsOf(content()->childByTag(20002).get()), std::vector<std::string>{"确认到货"});
}

TEST_F(MyOrderTest, DeleteOnlyOnTheFirstTabInBothModes) {
    const struct {
        int tab, mode;
        bool shown;
    } rows[] = {{0, 1, true}, {1, 1, false}, {3, 1, false}, {0, 2, true}, {2, 2, false}};
    for (const auto& row : rows) {
        open(row.tab, row.mode, entry("A", 0));
        EXPECT_EQ(deleteButton(0) != nullptr, row.shown) << row.tab << " in mode " << row.mode;
        // Popped before the next row opens its own list, so the lists do not pile up on the stage.
        eng::Stage::instance().popScene();
        h.frame();
    }
}

TEST_F(MyOrderTest, MerchantFooterShipsAtTheRightAndRefusesBeside) {
    open(0, 2, join({entry("A", 0), entry("B", -2)}));
    ASSERT_NE(footerButton(0, 0), nullptr);
    ASSERT_NE(footerButton(0, 1), nullptr);
    EXPECT_EQ(labelsOf(footerButton(0, 0)), std::vector<std::string>{"去发货"});
    EXPECT_EQ(labelsOf(footerButton(0, 1)), std::vector<std::string>{"拒绝订单"});
    EXPECT_EQ(footerButton(0, 0)->position().x, 750);
    // 300 to the left of the shipping button, which stands at the right edge of 750.
    EXPECT_EQ(footerButton(0, 1)->position().x, 450);
    EXPECT_EQ(footerButton(1), nullptr) << "an unpaid order has no merchant action";
}

TEST_F(MyOrderTest, ATabTapMarksAtOnceKeepsTheOldListUntilTheReplyAndTheSameTabSendsNothing) {
    open(0, 1, entry("A", -2));
    tapNode(tab(0));
    idle(0.2f);
    // The one request is that of open(); tapping the tab already selected must not ask again.
    EXPECT_EQ(posts().size(), 1u) << "the selected tab again";

    // The delay leaves time to see the state between tap and reply: the mark and tab() have moved
    // to 2 while the lines are still those of tab 0.
    stub.on("APP_ZEL.aspx", "25", {200, entry("B", 1), 0.3});
    tapNode(tab(2));
    EXPECT_EQ(markedTabs(4), std::vector<int>{2});
    EXPECT_EQ(order->tab(), 2);
    ASSERT_EQ(order->lines().size(), 1u);
    EXPECT_EQ(order->lines()[0].orderid, "A") << "the old list stays until the reply";
    ASSERT_TRUE(answered(order.get(), "LoadInfoCallBack"));
    EXPECT_EQ(posts().back().form("OrderState"), "2");
    EXPECT_EQ(posts().back().form("pageindex"), "0");
    EXPECT_EQ(order->lines()[0].orderid, "B");
    // Also shows that the new list was built for the new tab, as tab 2 has no delete button while
    // the list before it had one.
    EXPECT_EQ(deleteButton(0), nullptr);
}

// One action: the order shown, the button tapped, the reply, what follows.
struct ActionCase {
    // Becomes the test's name in GoogleTest, so it may hold only letters and digits and must be
    // unique.
    const char* name;
    int mode;
    int state;
    size_t button;
    const char* type;
    const char* reply;
    std::vector<std::string> messages;
    bool reloads;
    // The tab selected once the reply is handled. It differs from the opening tab 1 only when a
    // receipt was confirmed, which moves on to tab 3.
    int tabAfter;
};

void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.name; }

class MyOrderActions : public MyOrderTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(MyOrderActions, ReplyDecidesMessageAndReload) {
    const ActionCase& c = GetParam();
    // Opened on tab 1, so that a jump to tab 3 can be told from staying. The blank in the id shows
    // whether it is encoded and read back whole.
    open(1, c.mode, entry("A 1", c.state));
    stub.on("APP_ZEL.aspx", c.type, {200, c.reply});
    // The name under which the reply is delivered depends on the action. The button is tested
    // before the mode, because refusing is button 1 in mode 2 and would otherwise be taken for
    // shipping.
    const std::string tag = std::string(c.type) == "22" ? "ClickJiesuanCallBack"
                            : c.button == 1              ? "jjCallBack"
                            : c.mode == 2                ? "FahuoCallBack"
                                                         : "QuerenShouhuo";
    tapAndAnswer(footerButton(0, c.button), tag);
    if (c.reloads) {
        ASSERT_TRUE(answered(order.get(), "LoadInfoCallBack"));
    } else {
        // Gives an unwanted reload time to reach the stub before the requests are counted.
        idle(0.2f);
    }
    const auto sent = posts();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[1].form("type"), c.type);
    EXPECT_EQ(sent[1].form(std::string(c.type) == "22" ? "orderid" : "OrderID"), "A 1");
    EXPECT_EQ(messageTexts(), c.messages);
    // Request 0 is the list from open(), 1 the action and 2 the reload, if the reply calls for
    // one.
    ASSERT_EQ(sent.size(), c.reloads ? 3u : 2u);
    if (c.reloads) {
        EXPECT_EQ(sent[2].form("OrderState"), std::to_string(c.tabAfter));
    }
    EXPECT_EQ(order->tab(), c.tabAfter);
    // The marks are read only in the buyer's mode, for which the four tabs are known here.
    if (c.mode == 1) {
        EXPECT_EQ(markedTabs(4), std::vector<int>{c.tabAfter});
    }
}

const char* const kDistance = "您的送货地址超出商家送货范围（5公里），请重新选择地址或更换商家";

// Confirming reads the number at the start of the reply, so \"1abc\" and \"2\" succeed while
// \"0\", \"ok\" and the empty reply fail aloud; shipping and refusing stay silent on failure.
// Paying again needs a bar for a special message: \"-1\" alone is the general failure, \"-1|x\"
// the distance. After \"-4|\" comes the dish's name, which is put before the text, and an empty
// name leaves the text alone.
INSTANTIATE_TEST_SUITE_P(
    Replies, MyOrderActions,
    ::testing::Values(
        ActionCase{"ConfirmOne", 1, 1, 0, "26", "1", {"确认收货成功"}, true, 3},
        ActionCase{"ConfirmTwo", 1, 1, 0, "26", "2", {"确认收货成功"}, true, 3},
        ActionCase{"ConfirmLeadingNumber", 1, 1, 0, "26", "1abc", {"确认收货成功"}, true, 3},
        ActionCase{"ConfirmZero", 1, 1, 0, "26", "0", {"确认收货失败"}, false, 1},
        ActionCase{"ConfirmEmpty", 1, 1, 0, "26", "", {"确认收货失败"}, false, 1},
        ActionCase{"ConfirmText", 1, 1, 0, "26", "ok", {"确认收货失败"}, false, 1},
        ActionCase{"ShipOne", 2, 0, 0, "26", "1", {"确认发货成功"}, true, 1},
        ActionCase{"ShipZeroIsSilent", 2, 0, 0, "26", "0", {}, false, 1},
        ActionCase{"ShipTextIsSilent", 2, 0, 0, "26", "x", {}, false, 1},
        ActionCase{"RefuseOne", 2, 0, 1, "26", "1", {"拒绝订单成功"}, true, 1},
        ActionCase{"RefuseZeroIsSilent", 2, 0, 1, "26", "0", {}, false, 1},
        ActionCase{"PayAgainNoBar", 1, -2, 0, "22", "-1", {"订单生成失败"}, false, 1},
        ActionCase{"PayAgainFour", 1, -2, 0, "22", "-4", {"订单生成失败"}, false, 1},
        ActionCase{"PayAgainDistance", 1, -2, 0, "22", "-1|x", {kDistance}, false, 1},
        ActionCase{"PayAgainFailed", 1, -2, 0, "22", "-2|x", {"订单生成失败"}, false, 1},
        ActionCase{"PayAgainClosed", 1, -2, 0, "22", "-3|x", {"商家已经打烊，无法提交订单"}, false, 1},
        ActionCase{"PayAgainUnlisted", 1, -2, 0, "22", "-4|青菜", {"青菜商品已下架"}, false, 1},
        ActionCase{"PayAgainUnlistedNoName", 1, -2, 0, "22", "-4|", {"商品已下架"}, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MyOrderTest, TheMerchantsRefuseSendsStateNinetyNineAndShipOne) {
    open(0, 2, entry("A", 0));
    // The reply \"0\" changes nothing on screen, so the list is not reloaded and both buttons of
    // the order can be tapped in turn.
    stub.on("APP_ZEL.aspx", "26", {200, "0"});
    tapAndAnswer(footerButton(0, 0), "FahuoCallBack");
    tapAndAnswer(footerButton(0, 1), "jjCallBack");
    const auto sent = posts();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].body, "type=26&userid=u+7&thisrand=r%2B1%2F2&OrderID=A&OrderState=1");
    EXPECT_EQ(sent[2].body, "type=26&userid=u+7&thisrand=r%2B1%2F2&OrderID=A&OrderState=99");
}

TEST_F(MyOrderTest, ConfirmReceiptMarksOnlyTheFinishedTabAlsoWhenItWasSelected) {
    // Tab 3 is already selected here. A tap on a selected tab sends nothing, but the jump after a
    // confirmed receipt must reload all the same, or the list would keep the old state.
    open(3, 1, entry("A", 1));
    stub.on("APP_ZEL.aspx", "26", {200, "1"});
    tapAndAnswer(footerButton(0), "QuerenShouhuo");
    ASSERT_TRUE(answered(order.get(), "LoadInfoCallBack"));
    EXPECT_EQ(markedTabs(4), std::vector<int>{3});
    EXPECT_EQ(posts().back().form("OrderState"), "3");
}

TEST_F(MyOrderTest, ReviewOpensTheFormAndOnlyASubmittedReviewReloads) {
    open(1, 1, entry("A", 2));
    stub.on("APP_ZEL.aspx", "7", {200, "s1||店"});
    tapNode(footerButton(0));
    h.frame();
    ASSERT_EQ(sceneChanges.back(), "push");
    auto* form = dynamic_cast<PingJia*>(eng::Stage::instance().runningScene()->children().front().get());
    ASSERT_NE(form, nullptr);
    // Waits for the form's own LoadInfoCallBack. The list uses the same name, so the observer
    // passed here decides whose reply is meant.
    ASSERT_TRUE(answered(form, "LoadInfoCallBack"));
    EXPECT_EQ(posts().back().form("OrderID"), "A");

    form->menuCloseCallback(nullptr);  // back: "0"
    h.frame();
    idle(0.2f);
    // The list from open() and the form's type 7 request; going back added none.
    EXPECT_EQ(posts().size(), 2u);
    EXPECT_FALSE(eng::NotificationCenter::instance().observes(order.get(), "AfterPingjia"));

    // The first result ended the observing of AfterPingjia. Opening the form again starts it anew,
    // and without that the \"1\" posted below would reach nobody.
    tapNode(footerButton(0));
    h.frame();
    // Posted by hand in place of a submitted review; \"1\" asks for the reload, where the \"0\" of
    // the back button did not.
    eng::NotificationCenter::instance().post("AfterPingjia", eng::StringBox::create("1"));
    ASSERT_TRUE(answered(order.get(), "LoadInfoCallBack"));
    EXPECT_EQ(posts().back().form("type"), "25");
    EXPECT_EQ(posts().back().form("OrderState"), "1");
}

TEST_F(MyOrderTest, PayAgainOpensTheCheckoutWithTheWholeReplyAndReloadsOnlyAfterAPayment) {
    open(0, 1, entry("A", -2));
    // Does not start with one of the error codes, so it is taken as the checkout's data and the
    // checkout screen opens.
    const std::string handOver = "鱼├0┤├0┤12├0┤1├0┤├0┤s1├2┤10|0|12|0|0|0|A├2┤";
    stub.on("APP_ZEL.aspx", "22", {200, handOver});
    tapAndAnswer(footerButton(0), "ClickJiesuanCallBack");
    h.frame();
    auto* checkout = dynamic_cast<JiesuanCenter*>(eng::Stage::instance().runningScene()->children().front().get());
    ASSERT_NE(checkout, nullptr);
    // The list has to observe before the checkout closes, since closing posts the result at once.
    ASSERT_TRUE(eng::NotificationCenter::instance().observes(order.get(), "AfterJiesuan"));
    checkout->menuCloseCallback(nullptr);  // back: "0"
    h.frame();
    idle(0.2f);
    EXPECT_EQ(posted.back().payload, "0");
    EXPECT_EQ(eng::Stage::instance().runningScene(), scene.get());
    size_t lists = 0;
    // Adds 1 for each list request, so the sum counts type 25 alone and leaves out the payment
    // request.
    for (const auto& r : posts()) lists += r.form("type") == "25";
    EXPECT_EQ(lists, 1u) << "back from the checkout: no reload";

    tapAndAnswer(footerButton(0), "ClickJiesuanCallBack");
    // \"1\" stands for a payment made. The reload asks for tab 0, the tab still selected, so
    // paying does not switch tabs.
    eng::NotificationCenter::instance().post("AfterJiesuan", eng::StringBox::create("1"));
    ASSERT_TRUE(answered(order.get(), "LoadInfoCallBack"));
    EXPECT_EQ(posts().back().form("type"), "25");
    EXPECT_EQ(posts().back().form("OrderState"), "0");
}

// ---- Delete ------------------------------------------------------------------------------

class MyOrderDelete : public MyOrderTest {
protected:
    eng::Node* dialog() const { return order->childByTag(PublicClass::kTanKuangTag).get(); }
    // The dialog's buttons: 0 cancel, 1 OK.
    eng::Node* dialogButton(size_t i) const {
        // The cancel and OK buttons sit together in one menu, so the menu with exactly two
        // children is the right one; other menus in the dialog are passed over.
        for (eng::Node* n : h.collect(dialog(), [](eng::Node* c) { return dynamic_cast<eng::Menu*>(c) != nullptr; }))
            if (n->children().size() == 2) return n->children()[i].get();
        return nullptr;
    }
};

TEST_F(MyOrderDelete, CancelClosesAndSendsNothing) {
    open(0, 1, entry("A", -2));
    tapNode(deleteButton(0));
    ASSERT_NE(dialog(), nullptr);
    auto texts = labelsOf(dialog());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "确实要删除该订单吗？"), texts.end());
    // The pay button lies behind the dialog. If the tap went through, a type 22 request would
    // follow and the count below would be 2.
    tapNode(footerButton(0));
    idle(0.2f);
    EXPECT_EQ(posts().size(), 1u) << "the dialog is modal";
    tapNode(dialogButton(0));
    EXPECT_EQ(dialog(), nullptr);
    idle(0.2f);
    EXPECT_EQ(posts().size(), 1u);
}

TEST_F(MyOrderDelete, OkDeletesTheTappedOrderOfSeveralLinesAndReloadsOnlyOnOne) {
    // Only \"1\" counts as deleted: \"2\" fails here, although the same reply confirms a receipt.
    // The last number is the total of requests, 3 with the reload and 2 without.
    const struct {
        const char* reply;
        const char* message;
        size_t requests;
    } rows[] = {{"1", "订单删除成功", 3}, {"0", "订单删除失败", 2}, {"2", "订单删除失败", 2}, {"", "订单删除失败", 2}};
    for (const auto& row : rows) {
        // The rows share one stub and one harness, and the checks below use fixed indexes, so each
        // row must start with no requests and no messages.
        stub.clearRequests();
        h.clearRecords();
        open(0, 1, join({entry("A", -2), entry("B", -2), entry("B", -2)}));
        stub.on("APP_ZEL.aspx", "24", {200, row.reply});
        tapNode(deleteButton(1));
        tapAndAnswer(dialogButton(1), "DeleteCallBack");
        if (row.requests == 3) {
            ASSERT_TRUE(answered(order.get(), "LoadInfoCallBack"));
        } else {
            idle(0.2f);
        }
        const auto sent = posts();
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ(sent[1].body, "type=24&userid=u+7&thisrand=r%2B1%2F2&OrderID=B");
        EXPECT_EQ(messageTexts(), std::vector<std::string>{row.message}) << row.reply;
        EXPECT_EQ(sent.size(), row.requests) << row.reply;
        EXPECT_EQ(dialog(), nullptr);
        eng::Stage::instance().popScene();
        h.frame();
    }
}

TEST_F(MyOrderDelete, OkAfterAListReplyDeletesOnlyAnOrderStillListed) {
    const struct {
        const char* name;
        std::string listed;
        bool sends;
    } rows[] = {{"Gone", entry("C", -2), false}, {"Moved", join({entry("C", -2), entry("B", -2)}), true}};
    for (const auto& row : rows) {
        stub.clearRequests();
        open(0, 1, join({entry("A", -2), entry("B", -2)}));
        // A tab tap's list reply lands while the dialog is open.
        stub.on("APP_ZEL.aspx", "25", {200, row.listed, 0.3});
        tapNode(tab(1));
        // Must come before the delayed reply: the new list belongs to tab 1 and has no delete
        // buttons.
        tapNode(deleteButton(1));
        ASSERT_NE(dialog(), nullptr);
        ASSERT_TRUE(answered(order.get(), "LoadInfoCallBack"));
        ASSERT_NE(dialog(), nullptr);
        tapNode(dialogButton(1));
        if (row.sends) {
            // The opening list, the tab's list and the delete request. Only the sending matters
            // here, so the reply to the delete is not awaited.
            stub.waitForRequests(3);
        } else {
            idle(0.3f);
        }
        EXPECT_EQ(dialog(), nullptr);
        const auto sent = posts();
        ASSERT_EQ(sent.size(), row.sends ? 3u : 2u) << row.name;
        if (row.sends) {
            EXPECT_EQ(sent[2].form("OrderID"), "B") << row.name;
        }
        eng::Stage::instance().popScene();
        h.frame();
    }
}

// ---- Closing and pictures ------------------------------------------------------------------

TEST_F(MyOrderTest, BackPopsOncePostsOnceAndDropsLaterReplies) {
    open(0, 1, entry("A", 1));
    stub.on("APP_ZEL.aspx", "25", {200, entry("B", 1), 0.3});
    tapNode(tab(1));
    order->menuCloseCallback(nullptr);
    // The second call stands for a quick double tap on the back button; it must neither pop the
    // scene below nor post again.
    order->menuCloseCallback(nullptr);
    h.frame();
    EXPECT_EQ(std::count(sceneChanges.begin(), sceneChanges.end(), "pop"), 1);
    EXPECT_EQ(postedCount("AfterCheckOrder"), 1u);
    // Makes sure the tab's request is really out. Otherwise the wait below could pass with no
    // reply on its way, and the check would prove nothing.
    ASSERT_TRUE(h.runUntil([&] { return stub.requestCount() >= 2; }));
    // Longer than the reply's delay of 0.3, so the reply has come back by the time the lines are
    // read.
    idle(0.6f);
    EXPECT_EQ(order->lines()[0].orderid, "A") << "a reply after the close is dropped";
    EXPECT_EQ(postedCount("AfterCheckOrder"), 1u);
}

TEST_F(MyOrderTest, RowPictureFromTheCacheWithoutARequest) {
    // Stored under the same path that the entry carries as its picture, which is how the row finds
    // it.
    testpics::putInCache("Images/x/fish.png", testpics::pngBytes(20, 10));
    open(0, 1, entry("A", 1, "鱼", "Images/x/fish.png"));
    h.advance(0.3f);
    auto pic = content()->childByTag(0)->childByTag(MyOrder::kRowPictureTag);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->position(), eng::Vec2(35, 85));
    EXPECT_EQ(pic->anchor(), eng::Vec2(0, 0.5f));
    // The 20 by 10 picture is drawn 145 by 143: it is stretched to fill the frame and its
    // proportions are not kept.
    EXPECT_FLOAT_EQ(pic->contentSize().width * pic->scaleX(), 145);
    EXPECT_FLOAT_EQ(pic->contentSize().height * pic->scaleY(), 143);
    // The one request is the list; a picture taken from the cache adds none.
    EXPECT_EQ(stub.requestCount(), 1u);
}

TEST_F(MyOrderTest, ADownloadedPictureIsShownAndNotSaved) {
    stub.picture("Images/x/a.png", testpics::pngBytes(8, 8));
    stub.picture("Images/x/bad.png", "not a picture");
    open(0, 1, join({entry("A", 1, "鱼", "Images/x/a.png"), entry("B", 1, "虾", "Images/x/bad.png")}));
    ASSERT_TRUE(h.runUntil([&] { return content()->childByTag(0)->childByTag(MyOrder::kRowPictureTag) != nullptr; }));
    // The wait above ends with the good picture; this gives the undecodable one time to arrive as
    // well, so that its row is not empty merely for being early.
    idle(0.3f);
    EXPECT_EQ(content()->childByTag(1)->childByTag(MyOrder::kRowPictureTag), nullptr) << "undecodable: no picture";
    EXPECT_FALSE(testpics::isCached("Images/x/a.png"));
}

TEST_F(MyOrderTest, APictureGoesOnlyToARowStillShowingItsLine) {
    // Two quick tab taps; the first reply builds a list whose row 1 asks for
    // a picture, a third tap asks again, and the second reply rebuilds the
    // list (row 1 another line) before the picture arrives.
    open(0, 1, "");
    stub.picture("Images/x/b.png", testpics::pngBytes(8, 8));
    // Answers are handed out in the order of the requests: the first tab tap gets order B after
    // 0.3, the second gets order D after 0.5.
    stub.onEach("APP_ZEL.aspx", "25",
                {{200, join({entry("A", 1), entry("B", 1, "虾", "Images/x/b.png")}), 0.3},
                 {200, join({entry("A", 1), entry("D", 1, "蛋", "Images/x/d.png")}), 0.5}});
    tapNode(tab(1));
    tapNode(tab(2));
    // Both requests must be at the stub before the first reply is awaited, so that the second
    // reply is already under way when the list is built.
    ASSERT_TRUE(stub.waitForRequests(2));
    ASSERT_TRUE(answered(order.get(), "LoadInfoCallBack"));
    ASSERT_EQ(order->lines()[1].orderid, "B");
    // The first reply ended the observing of LoadInfoCallBack; this tap starts it again, so the
    // second reply is taken when it lands.
    tapNode(tab(3));
    ASSERT_TRUE(h.runUntil([&] { return order->lines()[1].orderid == "D"; }));
    ASSERT_TRUE(h.runUntil([&] { return stub.requestCount() >= 4; }));
    idle(0.3f);
    // The stub offers no d.png, so a picture in row 1 could only be the late b.png of the line
    // that stood there before.
    EXPECT_EQ(content()->childByTag(1)->childByTag(MyOrder::kRowPictureTag), nullptr);
}

// ---- Failures ------------------------------------------------------------------------------

class MyOrderFailures : public MyOrderTest, public ::testing::WithParamInterface<stub::Failure> {};

TEST_P(MyOrderFailures, ListRequestAfterATabTap) {
    const stub::Failure f = GetParam();
    // Two lines here and one in the new reply, so the size of lines() tells the old list from the
    // new.
    open(0, 1, join({entry("A", 1), entry("A", 1)}));
    // Shortened only after the list has opened, so the opening request still has the usual time.
    stub::useShortServiceTimeout();
    stub::arrange(stub, f, "APP_ZEL.aspx", "25", {entry("B", 1), "B├0┤0├0┤x"});
    tapNode(tab(2));
    // The double tap goes to another tab, since a second tap on the same one would send nothing.
    // The tab tapped last must win.
    if (f == stub::Failure::DoubleTap) tapNode(tab(1));
    if (f == stub::Failure::LateReply) {
        ASSERT_TRUE(stub.waitForRequests(2)) << "the tab's request is out before the list closes";
        // A weak pointer does not keep the screen alive, so it shows whether something else still
        // does.
        std::weak_ptr<eng::Object> alive = order;
        order->menuCloseCallback(nullptr);
        h.frame();
        // The fixture's own two pointers have to go first, or they would keep the closed screen
        // alive and the check below would fail.
        scene.reset();
        order.reset();
        idle(static_cast<float>(stub::kLateReplySeconds + 0.3));
        EXPECT_TRUE(alive.expired()) << "the closed list is released";
        EXPECT_EQ(eng::Stage::instance().sceneCount(), 1u);
        EXPECT_TRUE(h.messages().empty()) << "the late reply reaches no screen";
        EXPECT_EQ(postedCount("AfterCheckOrder"), 1u) << "closing posts once, the reply nothing";
        EXPECT_EQ(stub.requestCount(), 2u);
        return;
    }
    // Ends with the reply handled or with the first alert, whichever the case brings. The result
    // is not asserted; the checks per case below tell what happened.
    h.runUntil([&] {
        return !eng::NotificationCenter::instance().observes(order.get(), "LoadInfoCallBack") || !h.messages().empty();
    });
    idle(0.2f);
    if (stub::isNetworkFailure(f)) {
        EXPECT_EQ(messageTexts(), std::vector<std::string>{"您当前网络环境不给力哦"});
        EXPECT_EQ(markedTabs(4), std::vector<int>{2}) << "the new tab stays marked";
        EXPECT_EQ(order->lines().size(), 2u) << "over the old list";
        // After a network failure the list goes on observing, in contrast to a handled reply,
        // which ends it.
        EXPECT_TRUE(eng::NotificationCenter::instance().observes(order.get(), "LoadInfoCallBack"));
        return;
    }
    EXPECT_TRUE(h.messages().empty());
    switch (f) {
        case stub::Failure::Empty:
            EXPECT_NE(order->childByTag(MyOrder::kEmptyTextTag), nullptr);
            break;
        case stub::Failure::Short:
            ASSERT_EQ(order->lines().size(), 1u);
            // The cut entry's second field is 0. In the buyer's mode that state has no button,
            // hence the missing footer button below.
            EXPECT_EQ(order->lines()[0].orderstate, 0);
            EXPECT_EQ(footerButton(0), nullptr) << "a cut entry still gets its footer, here without button";
            break;
        case stub::Failure::DoubleTap:
            EXPECT_EQ(order->tab(), 1);
            EXPECT_EQ(order->lines()[0].orderid, "B");
            break;
        default:
            EXPECT_NE(order->list(), nullptr) << "garbage becomes one odd line, nothing crashes";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, MyOrderFailures, stub::failureRows(), stub::failureName);

// The money and state actions: one request at a time per action. A double
// tap (or a tap while the reply is pending) sends once; a failed request
// shows the network alert and frees the button for another tap.
struct ActionButton {
    const char* name;
    int mode;
    int state;
    size_t button;     // footer button; SIZE_MAX: the delete button and its dialog's OK
    const char* type;
    const char* good;  // a reply that reloads nothing or the list once
};

// Built on the delete fixture, because one of the actions is started through the dialog and needs
// dialog() and dialogButton().
class MyOrderActionFailures
    : public MyOrderDelete,
      public ::testing::WithParamInterface<std::tuple<ActionButton, stub::Failure>> {
protected:
    void tapAction(const ActionButton& a) {
        // SIZE_MAX is no real index; it marks the delete action, which takes two taps, the order's
        // delete button and the dialog's OK.
        if (a.button != SIZE_MAX) {
            tapNode(footerButton(0, a.button));
            return;
        }
        tapNode(deleteButton(0));
        // The dialog may not be there when a delete is still pending; then the second round has
        // nothing to confirm and sends nothing.
        if (dialog()) tapNode(dialogButton(1));
    }
    // Counts by type, so that the list's own requests and reloads do not blur the number of action
    // requests.
    size_t sent(const char* type) const {
        size_t n = 0;
        for (const auto& r : posts()) n += r.form("type") == type;
        return n;
    }
};

TEST_P(MyOrderActionFailures, OneRequestAtATimeAndAFailureFreesTheButton) {
    const ActionButton a = std::get<0>(GetParam());
    const stub::Failure f = std::get<1>(GetParam());
    open(0, a.mode, entry("A", a.state));
    stub::useShortServiceTimeout();
    stub::arrange(stub, f, "APP_ZEL.aspx", a.type, {a.good, ""});
    tapAction(a);
    tapAction(a);
    const bool tapsOnly = f == stub::Failure::DoubleTap;
    // The double tap row gets a good reply and so shows no alert; it waits for the request to
    // arrive instead. The other rows end in the network alert.
    ASSERT_TRUE(h.runUntil([&] { return tapsOnly ? sent(a.type) >= 1 : !h.messages().empty(); }, 10));
    idle(0.3f);
    // A second request would reach the stub, or show a second alert.
    const size_t first = f == stub::Failure::ServiceDown ? 0 : 1;
    EXPECT_EQ(sent(a.type), first) << "the second tap came while the first was pending";
    // This row has no failure to recover from, so the part about freeing the button does not
    // apply.
    if (tapsOnly) return;
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"您当前网络环境不给力哦"});
    stub.on("APP_ZEL.aspx", a.type, {200, a.good});
    // Leads the requests to the running stub again, which the row with the service down needs
    // before the new tap can arrive.
    useServiceUrl(stub.baseUrl());
    tapAction(a);
    // One more than before: 1 after the service was down, 2 after the other failures, whose first
    // request had reached the stub.
    ASSERT_TRUE(h.runUntil([&] { return sent(a.type) == first + 1; }, 10)) << "the failure freed the button";
}

// Five actions times four cases, 20 tests. The delete row carries SIZE_MAX as its button and so
// goes through the dialog.
INSTANTIATE_TEST_SUITE_P(
    Rows, MyOrderActionFailures,
    ::testing::Combine(::testing::Values(ActionButton{"PayAgain", 1, -2, 0, "22", "-1"},
                                         ActionButton{"Confirm", 1, 1, 0, "26", "1"},
                                         ActionButton{"Ship", 2, 0, 0, "26", "1"},
                                         ActionButton{"Refuse", 2, 0, 1, "26", "1"},
                                         ActionButton{"Delete", 1, -2, SIZE_MAX, "24", "1"}),
                       stub::failureRows({stub::Failure::ServiceDown, stub::Failure::Http500, stub::Failure::TimedOut,
                                          stub::Failure::DoubleTap})),
    [](const auto& info) {
        // Both parts are needed for a unique name, as each action occurs once for every case.
        return std::string(std::get<0>(info.param).name) + "_" + stub::nameOf(std::get<1>(info.param));
    });

}  // namespace
