// The cart against the test service: the list it builds from the cart reply,
// its pictures, selection and totals, quantity changes, delete, the checkout
// start and what the cart does under failing requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "CartScreens.h"
#include "TestPictures.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/EditBox.h"
#include "orders/JiesuanCenter.h"
#include "shell/HttpConnect.h"
#include "shell/PublicClass.h"

namespace {

using carttest::cartLine;
using carttest::kScript;

// Shared helpers for the cart tests. They find rows and buttons by tag and give null when a piece
// is missing, so a test can also ask whether something exists.
class GouWuCheTest : public carttest::ScreenTest {
protected:
    // Opens the cart on `reply` and waits until it shows it.
    GouWuChe* open(const std::string& reply) {
        stub.on(kScript, "8", {200, reply});
        push(GouWuChe::scene());
        GouWuChe* cart = top<GouWuChe>();
        // Not an ASSERT, because those return without a value and can't be used in a function with
        // a result. The caller may get null here.
        EXPECT_NE(cart, nullptr);
        if (cart) {
            // The list and the empty-cart text share this tag, so the wait ends for either. It
            // times out only when the cart shows neither.
            EXPECT_TRUE(h.runUntil([&] { return cart->childByTag(GouWuChe::kListTag) != nullptr; }));
        }
        return cart;
    }
    static eng::Node* button(GouWuChe* cart, int line, int tag) {
        eng::Node* row = cart->row(line);
        eng::Node* menu = row ? row->childByTag(GouWuChe::kRowMenuTag).get() : nullptr;
        return menu ? menu->childByTag(tag).get() : nullptr;
    }
    static eng::EditBox* box(GouWuChe* cart, int line) {
        eng::Node* row = cart->row(line);
        return row ? dynamic_cast<eng::EditBox*>(row->childByTag(GouWuChe::kQuantityBoxTag).get()) : nullptr;
    }
    // Selection is visible as an extra child on the select button. This checks the drawn mark,
    // while selectFlags() gives the state behind it; the two can be compared.
    static bool marked(GouWuChe* cart, int line) {
        eng::Node* b = button(cart, line, GouWuChe::kSelectTag);
        return b && b->childByTag(GouWuChe::kMarkTag) != nullptr;
    }
    void tapBottom(int tag) {
        GouWuChe* cart = top<GouWuChe>();
        ASSERT_NE(cart, nullptr);
        tapNode(h.find(cart, {GouWuChe::kBottomBarTag, tag}));
    }
    static std::string total(GouWuChe* cart) { return cart->totalLabel()->text(); }
    static std::string count(GouWuChe* cart) { return cart->countLabel()->text(); }
};

// ---- Load and rows -------------------------------------------------------------------

TEST_F(GouWuCheTest, RowsUnderAHeaderAtEveryChangeOfMerchant) {
    // Merchants A, B, A: a header is added at each change, not once per merchant, so A gets two of
    // them and the list holds three headers for two merchants.
    GouWuChe* cart = open(cartLine("5", "A", "12.5", 3) + "|" + cartLine("9", "B", "2", 1) + "|" +
                          cartLine("12", "A", "1", 1));
    ASSERT_EQ(posts("8").size(), 1u);
    // The plus sign in the random value "r+1" must go out as %2B, since a bare plus in a form body
    // is read as a space.
    EXPECT_EQ(posts("8")[0].body, "type=8&userid=42&thisrand=r%2B1");
    ASSERT_EQ(gouwuchegoods.size(), 3u);
    EXPECT_EQ(gouwuchegoods[0].orderid, "5");
    EXPECT_EQ(gouwuchegoods[0].shopid, "A");

    eng::ScrollView* list = cart->scrollView();
    ASSERT_NE(list, nullptr);
    // The list fills what the top strip of 116 and the bottom bar of 89 leave over: 1334 - 116 -
    // 89 = 1129.
    EXPECT_EQ(list->viewSize(), eng::Size(750, 1334 - 116 - 89));
    EXPECT_EQ(list->position(), eng::Vec2(0, 89));
    // Three rows of 211, three headers of 59 and a margin of 100: 633 + 177 + 100 = 910. A change
    // to a row or header height moves each number in the next check as well.
    EXPECT_EQ(list->containerSize(), eng::Size(750, 3 * 211 + 3 * 59 + 100));
    // Lower edges from the top row down: 640, 370 and 100. Each step is one header and one row,
    // 270, and the last row ends exactly on the margin of 100.
    const float rows[] = {910 - 59 - 211, 910 - 2 * 59 - 2 * 211, 910 - 3 * 59 - 3 * 211};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(cart->row(i), nullptr);
        EXPECT_EQ(cart->row(i)->position(), eng::Vec2(0, rows[i])) << i;
    }
    EXPECT_EQ(list->container()->children().size(), 6u) << "three rows and three headers";

    auto labels = h.collect(cart->row(0), [](eng::Node* n) { return dynamic_cast<eng::Label*>(n) != nullptr; });
    std::vector<std::string> texts;
    for (eng::Node* n : labels) texts.push_back(static_cast<eng::Label*>(n)->text());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "菜5"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "¥12.50"), texts.end());
    EXPECT_EQ(box(cart, 0)->text(), "3");
    // Lines arrive unselected, so the total is zero although the cart has goods in it.
    EXPECT_EQ(total(cart), "¥0.00");
}

TEST_F(GouWuCheTest, AnEmptyCartSaysSoAndKeepsTheTotals) {
    GouWuChe* cart = open("");
    // In an empty cart the list's tag belongs to a label, which is why the cast must succeed here
    // and scrollView() must be null.
    auto* empty = dynamic_cast<eng::Label*>(cart->childByTag(GouWuChe::kListTag).get());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), "购物车内暂无商品");
    EXPECT_EQ(empty->position(), eng::Vec2(375, 1334 - 166));
    EXPECT_EQ(cart->scrollView(), nullptr);
    EXPECT_TRUE(gouwuchegoods.empty());
    EXPECT_TRUE(cart->selectFlags().empty());
    EXPECT_EQ(total(cart), "¥0.00");
    EXPECT_EQ(count(cart), "0件");
}

TEST_F(GouWuCheTest, PicturesFromTheCacheOrDownloadedButNeverSaved) {
    const std::string png = testpics::pngBytes(20, 20);
    // One line for each source: a picture already in the cache, one that only the stub has, and a
    // line without a picture.
    testpics::putInCache("Images/c/cached.png", png);
    stub.picture("Images/c/fetched.png", png);
    GouWuChe* cart = open(cartLine("1", "A", "1", 1, "Images/c/cached.png") + "|" +
                          cartLine("2", "A", "1", 1, "Images/c/fetched.png") + "|" + cartLine("3", "A", "1", 1));
    // The picture is the row's child at z-order 2. Null means that none has been placed yet, so
    // this can be polled while the download runs.
    auto pictureOf = [&](int line) -> eng::Sprite* {
        for (const auto& c : cart->row(line)->children())
            if (c->zOrder() == 2) return dynamic_cast<eng::Sprite*>(c.get());
        return nullptr;
    };
    ASSERT_NE(pictureOf(0), nullptr);
    EXPECT_EQ(pictureOf(0)->position(), eng::Vec2(85, 34));
    // Size times scale gives the drawn width: the 20-pixel source has to be enlarged 7.25 times to
    // reach 145.
    EXPECT_FLOAT_EQ(pictureOf(0)->contentSize().width * pictureOf(0)->scaleX(), 145);
    ASSERT_TRUE(h.runUntil([&] { return pictureOf(1) != nullptr; }));
    EXPECT_FLOAT_EQ(pictureOf(1)->contentSize().height * pictureOf(1)->scaleY(), 145);
    EXPECT_EQ(pictureOf(2), nullptr);
    EXPECT_FALSE(testpics::isCached("Images/c/fetched.png"));
    size_t gets = 0;
    for (const auto& r : stub.requests()) gets += r.method == "GET";
    EXPECT_EQ(gets, 1u) << "only the uncached picture is fetched";
}

TEST_F(GouWuCheTest, APictureForARowThatNowShowsAnotherLineIsDropped) {
    const std::string png = testpics::pngBytes(20, 20);
    // The half-second delay leaves time to reload the cart while the picture is still on its way.
    stub.picture("Images/c/slow.png", png, 200, 0.5);
    GouWuChe* cart = open(cartLine("1", "A", "1", 1) + "|" + cartLine("2", "A", "1", 1, "Images/c/slow.png"));
    // A reload before the picture lands: row 11 now shows another line.
    cart->doinit(cartLine("1", "A", "1", 1) + "|" + cartLine("7", "A", "1", 1));
    // Waits for the cart request and the picture request. Without this the test could pass simply
    // because the picture was never asked for.
    ASSERT_TRUE(h.runUntil([&] { return stub.requestCount() >= 2; }));
    // Longer than the picture's delay of 0.5, so the late reply has arrived by the time the row is
    // examined.
    settle(1.0f);
    for (const auto& c : cart->row(1)->children()) EXPECT_NE(c->zOrder(), 2) << "no picture on the new line";
}

// ---- Selection and totals --------------------------------------------------------------

TEST_F(GouWuCheTest, OneMerchantPerCheckoutAndSelectAllSpansMerchants) {
    GouWuChe* cart = open(cartLine("1", "A", "10", 1) + "|" + cartLine("2", "A", "2.5", 2) + "|" +
                          cartLine("3", "B", "3", 3));
    tapNode(button(cart, 0, GouWuChe::kSelectTag));
    tapNode(button(cart, 1, GouWuChe::kSelectTag));
    // 10 * 1 + 2.5 * 2 = 15, and the count beside it adds quantities rather than lines: 1 + 2 = 3.
    EXPECT_EQ(total(cart), "¥15.00");
    EXPECT_EQ(count(cart), "3件");
    EXPECT_TRUE(h.messages().empty()) << "a second line of the same merchant";

    // Choosing merchant B drops both of A's lines instead of refusing the tap. The total is then
    // B's alone, 3 * 3 = 9.
    tapNode(button(cart, 2, GouWuChe::kSelectTag));
    EXPECT_EQ(cart->selectFlags(), (std::vector<int>{0, 0, 1}));
    EXPECT_FALSE(marked(cart, 0));
    EXPECT_FALSE(marked(cart, 1));
    EXPECT_TRUE(marked(cart, 2));
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"每次结算只能选择一家商户"}) << "once for both lines";
    EXPECT_EQ(total(cart), "¥9.00");

    tapNode(button(cart, 2, GouWuChe::kSelectTag));
    EXPECT_EQ(total(cart), "¥0.00");
    EXPECT_EQ(h.messages().size(), 1u) << "deselecting says nothing";

    // Tapped twice to show that the second tap doesn't undo the first. The one-merchant rule isn't
    // applied here: 10 + 5 + 9 = 24 across A and B, without a new message.
    tapBottom(GouWuChe::kQuanxuanTag);
    tapBottom(GouWuChe::kQuanxuanTag);
    EXPECT_EQ(cart->selectFlags(), (std::vector<int>{1, 1, 1})) << "select-all never deselects";
    EXPECT_EQ(total(cart), "¥24.00");
    EXPECT_EQ(count(cart), "6件");
    EXPECT_EQ(h.messages().size(), 1u);
}

TEST_F(GouWuCheTest, HugeQuantitiesAndPricesReadAsBoundedTotals) {
    // The first row shows two bounds at once. Each line's quantity counts as at most 99999, so the
    // money is 99999 * 2 + 99999 * 3 = 499995, and the sum of the quantities is again held at
    // 99999 pieces.
    struct Row {
        const char* name;
        std::string reply;
        const char* total;
        const char* count;
    } rows[] = {
        {"two quantities at the int limit", cartLine("1", "A", "2", INT_MAX) + "|" + cartLine("2", "A", "3", INT_MAX),
         "¥499995.00", "99999件"},
        {"a price past any real one", cartLine("1", "A", "1e300", 2), "¥99999999.99", "2件"},
        {"many lines of large figures",
         [] {
             std::string r;
             for (int i = 0; i < 50; ++i) r += (i ? "|" : "") + cartLine(std::to_string(i), "A", "99999999", 99999);
             return r;
         }(),
         "¥99999999.99", "99999件"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        GouWuChe* cart = open(r.reply);
        ASSERT_NE(cart, nullptr);
        tapBottom(GouWuChe::kQuanxuanTag);
        EXPECT_EQ(total(cart), r.total);
        EXPECT_EQ(count(cart), r.count);
        // Each round pushes its own cart, so the old one is popped and a frame run before the next
        // reply is opened.
        eng::Stage::instance().popScene();
        h.frame();
    }
}

TEST_F(GouWuCheTest, AReplyOfTheLargestSizeBuildsAtMostTheRecordBound) {
    // 4 MiB of separators: every piece a line, each a row of its own.
    GouWuChe* cart = open(std::string(HttpConnect::kMaxReplyBytes - 1, '|'));
    ASSERT_NE(cart, nullptr);
    // A reply of n separators splits into n + 1 pieces, far more than the bound, so the records
    // beyond it must be dropped and the cut logged.
    EXPECT_EQ(gouwuchegoods.size(), PublicClass::kMaxRecords);
    EXPECT_NE(cart->row(static_cast<int>(PublicClass::kMaxRecords) - 1), nullptr);
    EXPECT_EQ(cart->row(static_cast<int>(PublicClass::kMaxRecords)), nullptr);
    EXPECT_TRUE(h.logged("records kept"));
}

// ---- Quantities -----------------------------------------------------------------------------

enum class Act { Plus, Minus, Type };
// One quantity change and what must follow from it: the text in the box, the number sent, the
// box's shift and whether the delete question appears.
struct QuantityRow {
    const char* name;
    int start;
    Act act;
    const char* typed;  // for Type
    const char* shown;  // the box afterwards
    int sent;           // Num sent, -1 none
    float dx;           // the box's move
    bool dialog;
};

// Takes the parameter interface beside the fixture, because GouWuCheTest already brings the gtest
// base class and TestWithParam would bring it in a second time.
class GouWuCheQuantity : public GouWuCheTest, public ::testing::WithParamInterface<QuantityRow> {};

TEST_P(GouWuCheQuantity, ChangesTheBoxAndSendsTheQuantity) {
    const QuantityRow& r = GetParam();
    stub.on(kScript, "13", {200, "1"});
    GouWuChe* cart = open(cartLine("77", "A", "1", r.start));
    eng::EditBox* b = box(cart, 0);
    // Read before the change, since the box shifts by 15 when the quantity crosses between one
    // digit and more: 9 to 10 moves it left, 10 to 9 moves it back, 199 to 200 leaves it.
    const float x0 = b->position().x;
    if (r.act == Act::Plus) tapNode(button(cart, 0, GouWuChe::kPlusTag));
    if (r.act == Act::Minus) tapNode(button(cart, 0, GouWuChe::kMinusTag));
    if (r.act == Act::Type) {
        // Typing an empty text starts the edit; the raw value is then put straight into the box,
        // and Enter ends the edit and applies it.
        ASSERT_TRUE(h.typeText(b, ""));
        b->setText(r.typed);  // as a keyboard may deliver it, signs included
        ASSERT_TRUE(h.pressEnter());
    }
    EXPECT_EQ(b->text(), r.shown);
    EXPECT_FLOAT_EQ(b->position().x - x0, r.dx);
    EXPECT_EQ(cart->deleteDialog() != nullptr, r.dialog);
    // Zero is a real quantity that goes to the service, as when 0 is typed, so only -1 stands for
    // no request.
    if (r.sent >= 0) {
        ASSERT_TRUE(waitForPosts("13", 1));
        EXPECT_EQ(posts("13")[0].form("OrderDetailID"), "77");
        EXPECT_EQ(posts("13")[0].form("Num"), std::to_string(r.sent));
        EXPECT_EQ(gouwuchegoods[0].num, r.sent);
    } else {
        // Gives a request that shouldn't exist the time to show up; checking at once would pass
        // too easily.
        settle();
        EXPECT_TRUE(posts("13").empty());
        EXPECT_EQ(gouwuchegoods[0].num, r.start);
    }
}

// Two limits are covered. A plus at 200 changes nothing in the box but still sends 200, and a
// typed -5 stays in the box as text while 0 is sent and stored.
INSTANTIATE_TEST_SUITE_P(
    Rows, GouWuCheQuantity,
    ::testing::Values(QuantityRow{"PlusOn199", 199, Act::Plus, "", "200", 200, 0, false},
                      QuantityRow{"PlusOn200StillSends", 200, Act::Plus, "", "200", 200, 0, false},
                      QuantityRow{"PlusOn9MovesLeft", 9, Act::Plus, "", "10", 10, -15, false},
                      QuantityRow{"MinusOn10MovesRight", 10, Act::Minus, "", "9", 9, 15, false},
                      QuantityRow{"MinusOn1AsksToDelete", 1, Act::Minus, "", "1", -1, 0, true},
                      QuantityRow{"MinusOn0AsksToDelete", 0, Act::Minus, "", "0", -1, 0, true},
                      QuantityRow{"Typed250Caps", 5, Act::Type, "250", "200", 200, -15, false},
                      QuantityRow{"Typed12OverNine", 9, Act::Type, "12", "12", 12, -15, false},
                      QuantityRow{"Typed5OverTwelve", 12, Act::Type, "5", "5", 5, 15, false},
                      QuantityRow{"Typed0SendsZero", 5, Act::Type, "0", "0", 0, 0, false},
                      QuantityRow{"TypedNegativeSendsZero", 5, Act::Type, "-5", "-5", 0, 0, false}),
    [](const ::testing::TestParamInfo<QuantityRow>& info) { return std::string(info.param.name); });

TEST_F(GouWuCheTest, ARowScrolledUnderTheBottomBarTakesNoTap) {
    stub.on(kScript, "13", {200, "1"});
    std::string reply;
    // Eight lines of one merchant make content of 8 * 211 + 59 + 100 = 1847 in a view 1129 high,
    // so some rows must lie below the visible part.
    for (int i = 0; i < 8; ++i) reply += (i ? "|" : "") + cartLine(std::to_string(i + 1), "A", "1", 2);
    GouWuChe* cart = open(reply);
    // The first row whose plus lies under the bottom bar; the tap there
    // reaches the bar (结算 without a selection) and nothing else.
    eng::Node* hidden = nullptr;
    for (int i = 0; i < 8 && !hidden; ++i) {
        eng::Node* plus = button(cart, i, GouWuChe::kPlusTag);
        if (plus && screentaps::centreOf(plus).y < GouWuChe::kBottomHeight) hidden = plus;
    }
    // Without a covered button the tap would test nothing, so the test stops here rather than pass
    // by accident.
    ASSERT_NE(hidden, nullptr);
    tapNode(hidden);
    settle();
    EXPECT_TRUE(posts("13").empty());
    for (const Veg& line : gouwuchegoods) EXPECT_EQ(line.num, 2);
}

// The box changes at once, but the total waits for the service: it goes from 10 * 2 = 20 to 10 * 3
// = 30 on "1" and stays at 20 on "0".
TEST_F(GouWuCheTest, OnlyAOneReplyRecomputesTheTotals) {
    for (const char* reply : {"0", "1"}) {
        stub.on(kScript, "13", {200, reply});
        GouWuChe* cart = open(cartLine("1", "A", "10", 2));
        tapNode(button(cart, 0, GouWuChe::kSelectTag));
        ASSERT_EQ(total(cart), "¥20.00");
        tapNode(button(cart, 0, GouWuChe::kPlusTag));
        ASSERT_TRUE(waitForPosts("13", 1));
        settle();
        EXPECT_EQ(total(cart), std::string(reply) == "1" ? "¥30.00" : "¥20.00") << reply;
        EXPECT_EQ(box(cart, 0)->text(), "3") << "the new quantity stays";
        // Empties the record of requests, so that the next round's wait for one post can't be
        // satisfied by this round's.
        stub.clearRequests();
        eng::Stage::instance().popScene();
        h.frame();
    }
}

TEST_F(GouWuCheTest, AQuantityEditActsOnlyOnTheLineItBeganOn) {
    GouWuChe* cart = open(cartLine("1", "A", "1", 1) + "|" + cartLine("2", "A", "1", 1));
    eng::EditBox* b = box(cart, 1);
    ASSERT_TRUE(h.typeText(b, "4"));
    // A reload while editing: row 11 is now another line, the old box is gone.
    cart->doinit(cartLine("1", "A", "1", 1) + "|" + cartLine("9", "A", "1", 1));
    h.pressEnter();
    cart->editingEnded(b);
    settle();
    EXPECT_TRUE(posts("13").empty());
    // The 4 typed for the old line must not reach the new one, neither in the stored goods nor as
    // a request.
    EXPECT_EQ(gouwuchegoods[1].num, 1);
}

// ---- Delete -------------------------------------------------------------------------------------

TEST_F(GouWuCheTest, TheDeleteDialogIsModalAndCancelChangesNothing) {
    GouWuChe* cart = open(cartLine("1", "A", "10", 1));
    tapNode(button(cart, 0, GouWuChe::kSelectTag));
    tapNode(button(cart, 0, GouWuChe::kMinusTag));
    ASSERT_NE(cart->deleteDialog(), nullptr);
    tapBottom(GouWuChe::kJiesuanTag);
    tapNode(button(cart, 0, GouWuChe::kPlusTag));
    h.tap(carttest::kDialogCancelX, carttest::kDialogButtonY);
    EXPECT_EQ(cart->deleteDialog(), nullptr);
    settle();
    // The one request is the cart's first load. Both taps made under the dialog, on checkout and
    // on plus, have left no trace.
    EXPECT_EQ(stub.requestCount(), 1u) << "neither the bar nor the row took a tap under the dialog";
    // Cancelling also keeps the selection: the line's 10 * 1 is still in the total.
    EXPECT_EQ(total(cart), "¥10.00");
    EXPECT_EQ(box(cart, 0)->text(), "1");
}

TEST_F(GouWuCheTest, ADeleteReloadsWithTheSelectedLinesKept) {
    stub.on(kScript, "13", {200, "1"});
    GouWuChe* cart = open(cartLine("X", "A", "1", 2) + "|" + cartLine("Y", "A", "2", 1) + "|" +
                          cartLine("Z", "A", "3", 1));
    tapNode(button(cart, 0, GouWuChe::kSelectTag));
    tapNode(button(cart, 1, GouWuChe::kSelectTag));
    tapNode(button(cart, 2, GouWuChe::kMinusTag));
    // Set before OK is tapped, because a successful delete loads the cart again and must then find
    // Z gone.
    stub.on(kScript, "8", {200, cartLine("X", "A", "1", 2) + "|" + cartLine("Y", "A", "2", 1)});
    h.tap(carttest::kDialogOkX, carttest::kDialogButtonY);
    EXPECT_EQ(cart->deleteDialog(), nullptr);
    ASSERT_TRUE(waitForPosts("8", 2));
    // The post being recorded doesn't mean that its reply has been handled, so the wait goes on
    // until the goods have shrunk to two.
    ASSERT_TRUE(h.runUntil([&] { return gouwuchegoods.size() == 2; }));
    EXPECT_EQ(posts("13")[0].form("OrderDetailID"), "Z");
    // There is no separate delete request: removing a line is the quantity request with a Num of
    // 0.
    EXPECT_EQ(posts("13")[0].form("Num"), "0");
    // X and Y were selected before the delete and stay so after the reload. The total is 1 * 2 + 2
    // * 1 = 4.
    EXPECT_EQ(cart->selectFlags(), (std::vector<int>{1, 1}));
    EXPECT_TRUE(marked(cart, 0));
    EXPECT_EQ(total(cart), "¥4.00");
}

TEST_F(GouWuCheTest, ARefusedDeleteKeepsTheCart) {
    stub.on(kScript, "13", {200, "0"});
    GouWuChe* cart = open(cartLine("1", "A", "1", 1));
    tapNode(button(cart, 0, GouWuChe::kMinusTag));
    h.tap(carttest::kDialogOkX, carttest::kDialogButtonY);
    ASSERT_TRUE(waitForPosts("13", 1));
    settle();
    // Still the single load from opening the cart; a refusal must not cause a reload. The dialog
    // closes all the same.
    EXPECT_EQ(posts("8").size(), 1u);
    EXPECT_EQ(gouwuchegoods.size(), 1u);
    EXPECT_EQ(cart->deleteDialog(), nullptr);
}

TEST_F(GouWuCheTest, TheDeleteDialogSendsNothingOnceItsLineIsGone) {
    GouWuChe* cart = open(cartLine("1", "A", "1", 2) + "|" + cartLine("2", "A", "1", 1));
    tapNode(button(cart, 1, GouWuChe::kMinusTag));
    ASSERT_NE(cart->deleteDialog(), nullptr);
    cart->doinit(cartLine("3", "A", "1", 1) + "|" + cartLine("4", "A", "1", 1));
    // Calls the handler directly, so the check doesn't depend on whether the dialog survived the
    // reload. The line the question was about has to be looked up again, not assumed.
    cart->DeleteOneShangpin(nullptr);
    settle();
    EXPECT_TRUE(posts("13").empty()) << "line 2 is no longer in the cart";
}

// ---- Checkout start --------------------------------------------------------------------------

TEST_F(GouWuCheTest, CheckoutWithoutASelectionSendsNothing) {
    open(cartLine("1", "A", "1", 1));
    tapBottom(GouWuChe::kJiesuanTag);
    settle();
    EXPECT_TRUE(posts("15").empty());
    EXPECT_TRUE(selectedgoods.empty());
    EXPECT_TRUE(h.messages().empty());
}

// A reply to the checkout request and its outcome: either a message that keeps the cart on top, or
// an empty message that stands for the checkout opening.
struct StartRow {
    const char* name;
    const char* reply;
    const char* message;  // "" opens the checkout
};

class GouWuCheCheckoutStart : public GouWuCheTest, public ::testing::WithParamInterface<StartRow> {};

TEST_P(GouWuCheCheckoutStart, CodesSayWhyElseTheCheckoutOpens) {
    const StartRow& r = GetParam();
    stub.on(kScript, "15", {200, r.reply});
    stub.on(kScript, "12", {200, "100"});
    GouWuChe* cart = open(cartLine("5", "A", "1", 1) + "|" + cartLine("9", "A", "1", 1) + "|" +
                          cartLine("12", "A", "1", 1));
    tapBottom(GouWuChe::kQuanxuanTag);
    tapBottom(GouWuChe::kJiesuanTag);
    ASSERT_TRUE(waitForPosts("15", 1));
    // The chosen lines go out as one field in cart order, "5|9|12", with each bar encoded as %7C.
    EXPECT_EQ(posts("15")[0].body, "type=15&userid=42&thisrand=r%2B1&OrderDetailIDs=5%7C9%7C12");
    ASSERT_EQ(selectedgoods.size(), 3u);
    // Ends on either outcome, so a wrong one fails in the checks below with a clear difference
    // instead of running into the time limit.
    ASSERT_TRUE(h.runUntil([&] { return !h.messages().empty() || top<JiesuanCenter>() != nullptr; }));
    if (*r.message) {
        EXPECT_EQ(messageTexts(), std::vector<std::string>{r.message});
        EXPECT_EQ(top<GouWuChe>(), cart);
        EXPECT_EQ(selectedgoods.size(), 3u) << "the cart stays as it was";
    } else {
        EXPECT_TRUE(h.messages().empty());
        EXPECT_NE(top<JiesuanCenter>(), nullptr);
    }
}

// Codes -1 to -4 and an empty reply stop the checkout, and any text after the code's bar is
// tolerated or, for -4, put into the message. The unlisted -5 opens it just like a proper
// hand-over does.
INSTANTIATE_TEST_SUITE_P(
    Rows, GouWuCheCheckoutStart,
    ::testing::Values(StartRow{"Empty", "", "订单生成失败"},
                      StartRow{"TooFar", "-1|x", "您的送货地址超出商家送货范围（5公里），请重新选择地址或更换商家"},
                      StartRow{"Failed", "-2", "订单生成失败"},
                      StartRow{"Closed", "-3", "商家已经打烊，无法提交订单"},
                      StartRow{"Unlisted", "-4|青菜", "青菜商品已下架"},
                      StartRow{"OtherCodeOpens", "-5", ""},
                      StartRow{"HandOverOpens", "菜├0┤├0┤1├0┤1├0┤├0┤A├2┤0|0|0|0|0|0|o|1|A|店├2┤", ""}),
    [](const ::testing::TestParamInfo<StartRow>& info) { return std::string(info.param.name); });

TEST_F(GouWuCheTest, TheCheckoutClosingReloadsWithNothingSelected) {
    // Either payload must lead to the same result, a reload with nothing selected.
    for (const char* payload : {"0", "1"}) {
        stub.on(kScript, "15", {200, "hand-over"});
        GouWuChe* cart = open(cartLine("1", "A", "10", 1));
        tapNode(button(cart, 0, GouWuChe::kSelectTag));
        tapBottom(GouWuChe::kJiesuanTag);
        ASSERT_TRUE(h.runUntil([&] { return top<JiesuanCenter>() != nullptr; }));
        // The delay keeps the reload's reply away while the total is read. No frame runs between
        // the post and that check, so the reset must happen inside the notification itself.
        stub.on(kScript, "8", {200, cartLine("1", "A", "10", 1), 0.3});
        eng::NotificationCenter::instance().post("AfterJiesuan", eng::StringBox::create(payload));
        EXPECT_EQ(total(cart), "¥0.00") << "reset before the reload's reply";
        EXPECT_EQ(count(cart), "0件");
        ASSERT_TRUE(waitForPosts("8", 2));
        // The reloaded line equals the old one, so its content can't show that the reload is done;
        // the cleared mark and flag are waited for as well.
        ASSERT_TRUE(h.runUntil([&] { return cart->row(0) != nullptr && !marked(cart, 0) && cart->selectFlags() == std::vector<int>{0}; }));
        stub.clearRequests();
        // Two scenes come off, the checkout and the cart under it, so that the next round starts
        // from the same stage.
        eng::Stage::instance().popScene();
        eng::Stage::instance().popScene();
        h.frame();
    }
}

TEST_F(GouWuCheTest, ADoubleTapOnCheckoutSendsTwiceAndOpensOneCheckout) {
    // The delay holds back the first reply until both taps have been made, so two requests are
    // really under way together.
    stub.on(kScript, "15", {200, "hand-over", 0.2});
    GouWuChe* cart = open(cartLine("1", "A", "10", 1));
    tapNode(button(cart, 0, GouWuChe::kSelectTag));
    tapBottom(GouWuChe::kJiesuanTag);
    tapBottom(GouWuChe::kJiesuanTag);
    ASSERT_TRUE(waitForPosts("15", 2));
    // Well past the delay of 0.2, so the second reply has been handled too before the scenes are
    // counted.
    settle(0.8f);
    // The base scene, the cart and one checkout. A second checkout would make four.
    EXPECT_EQ(eng::Stage::instance().sceneCount(), 3u) << "the first reply wins";
}

// ---- Failing requests -------------------------------------------------------------------------

class GouWuCheFailures : public GouWuCheTest, public ::testing::WithParamInterface<stub::Failure> {};

TEST_P(GouWuCheFailures, TheLoadLeavesTheScreenUsable) {
    const stub::Failure f = GetParam();
    // Must come before the cart is pushed, so that the request that times out does so quickly.
    stub::useShortServiceTimeout();
    const std::string good = cartLine("1", "A", "1", 1);
    stub::arrange(stub, f, kScript, "8", {good, "p*name*3"});
    push(GouWuChe::scene());
    GouWuChe* cart = top<GouWuChe>();
    ASSERT_NE(cart, nullptr);
    // The cart is closed before its reply comes, so none of the later checks, which use the cart,
    // may run for this case.
    if (f == stub::Failure::LateReply) {
        eng::Stage::instance().popScene();
        h.frame();
        settle(0.8f);
        EXPECT_TRUE(gouwuchegoods.empty()) << "a reply for a closed cart is dropped";
        return;
    }
    ASSERT_TRUE(h.runUntil([&] { return !h.messages().empty() || cart->childByTag(GouWuChe::kListTag); }, 10));
    // Service down, error status and timeout look alike to the user: one message, no list, and
    // totals that still read zero.
    if (stub::isNetworkFailure(f)) {
        EXPECT_EQ(messageTexts(), std::vector<std::string>{"您当前网络环境不给力哦"});
        EXPECT_EQ(cart->childByTag(GouWuChe::kListTag), nullptr) << "no list";
        EXPECT_EQ(total(cart), "¥0.00");
        return;
    }
    EXPECT_TRUE(h.messages().empty());
    if (f == stub::Failure::Empty) {
        EXPECT_EQ(cart->scrollView(), nullptr);
    }
    // The record "p*name*3" ends after three fields. The name is read from the second, and the
    // missing quantity becomes 0 instead of spoiling the load.
    if (f == stub::Failure::Short) {
        ASSERT_EQ(gouwuchegoods.size(), 1u);
        EXPECT_EQ(gouwuchegoods[0].name, "name");
        EXPECT_EQ(gouwuchegoods[0].num, 0);
    }
    // Whatever came, the list's buttons still work.
    if (cart->row(0)) {
        tapNode(button(cart, 0, GouWuChe::kSelectTag));
        EXPECT_EQ(cart->selectFlags()[0], 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, GouWuCheFailures,
                         stub::failureRows({stub::Failure::ServiceDown, stub::Failure::Http500,
                                            stub::Failure::TimedOut, stub::Failure::Empty, stub::Failure::Short,
                                            stub::Failure::Garbage, stub::Failure::LateReply}),
                         stub::failureName);

TEST_F(GouWuCheTest, AFailedQuantityChangeKeepsTheNewQuantity) {
    stub.on(kScript, "13", {500, "oops"});
    GouWuChe* cart = open(cartLine("1", "A", "10", 2));
    tapNode(button(cart, 0, GouWuChe::kSelectTag));
    tapNode(button(cart, 0, GouWuChe::kPlusTag));
    ASSERT_TRUE(h.runUntil([&] { return !h.messages().empty(); }));
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"您当前网络环境不给力哦"});
    EXPECT_EQ(box(cart, 0)->text(), "3");
    EXPECT_EQ(gouwuchegoods[0].num, 3);
    // The box and the stored line already say 3, but the total remains 10 * 2 = 20, because it is
    // recomputed on a good reply and this request failed.
    EXPECT_EQ(total(cart), "¥20.00");
}

}  // namespace
