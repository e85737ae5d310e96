// The ordering tab: built on its first visit and kept, the merchant-list
// request under the kept sort, the column's geometry, next pages, the sort
// bar and its arrows, a rebuild after a position change, and failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HomeFixture.h"
#include "TestPictures.h"
#include "catalogue/ShangjiaMain.h"
#include "shell/PagedList.h"
#include "shell/PublicClass.h"
#include "tests/support/FailureCases.h"
#include "engine/scene/Label.h"

namespace {

// A merchant record: id, name, rating, sales, distance, minimum, fee, time,
// discount, full reduction, featured dish, picture.
std::string merchant(const std::string& id, bool strip = false, const std::string& picture = "") {
    // Both arms of the strip choice hold one inner separator and so fill two fields, with "9折" and
    // "满50减5" or with nothing. The dish and the picture therefore keep their places, and a record
    // has twelve fields either way.
    return id + "|店" + id + "|4.5|10|800|20|3|30|" + (strip ? "9折|满50减5" : "|") + "|菜^8^1|" + picture;
}

// The lookups walk the node tree afresh on each call. A position change or a new first page
// replaces nodes, so a pointer kept across one of these may no longer belong to the tab.
class OrderingTab : public HomeFixture {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        stub.on("fennory.aspx", "1001", {200, ""});
    }
    // Opens the tab with a first page of `reply`.
    void openTab(const std::string& reply) {
        // The reply must be in place before the click, since the first visit sends its request at
        // once.
        stub.on("fennory.aspx", "1003", {200, reply});
        start();
        home->ClickDiancai(nullptr);
        // The observer of CreateDiancai goes away once the reply has been dealt with, so its
        // absence marks the end of the load. A fatal assertion here leaves this helper only; the
        // calling test runs on.
        ASSERT_TRUE(h.runUntil([&] { return !observes("CreateDiancai"); }));
        h.frame();
    }
    eng::Node* layer() const { return h.find({MainScene::kScreenTag, MainScene::kDiancaiLayerTag}); }
    eng::ScrollView* view() const {
        return dynamic_cast<eng::ScrollView*>(h.find(layer(), {PagedList::kScrollViewTag}));
    }
    eng::Node* card(int i) const {
        // The number in the tag is the record's index in the reply, not a count of the cards made:
        // with an empty second record the third is still card(2), and card(1) is null.
        return view() ? h.find(view()->container().get(), {MerchantColumn::kCardMenuTag, 1000 + i}) : nullptr;
    }
    eng::Node* sortTab(int i) const {
        eng::Node* bar = h.find(layer(), {MainScene::kSortBarTag});
        // The tabs hang under the bar's first child, tagged from 10, so the price tab, index 3,
        // has tag 13.
        return bar && !bar->children().empty() ? bar->children().front()->childByTag(10 + i).get() : nullptr;
    }
    // The visible arrow of the price tab (102 plain, 103 up, 104 down).
    int priceArrow() const {
        // Gives 0 when no arrow is visible and -1 when more than one is, so comparing with a
        // single tag also proves that the other arrows are hidden. The price tab must exist, as
        // its pointer is used unchecked.
        int shown = 0;
        for (int tag : {101, 102, 103, 104})
            if (auto a = sortTab(3)->childByTag(tag); a && a->visible()) shown = shown ? -1 : tag;
        return shown;
    }
    // Needs at least one 1003 request on record, because back() on an empty vector is undefined.
    // Where a tap should send nothing, the tests count requests instead.
    std::string lastBody() const { return bodiesOf("1003").back(); }
    void tapSort(int i) {
        // Clearing first means that what is on record afterwards came from this tap alone.
        stub.clearRequests();
        home->ChangeSort(sortTab(i));
        settle();
    }
    eng::MenuItem* moreItem() const {
        // Unlike card(), this uses view() without a null check, so call it only while a list is
        // shown.
        return dynamic_cast<eng::MenuItem*>(
            h.find(view()->container().get(), {PagedList::kMoreMenuTag, PagedList::kMoreItemTag}));
    }
};

TEST_F(OrderingTab, FirstVisitBuildsTheTabAndAsksForPageZero) {
    openTab(merchant("101") + "*" + merchant("102"));
    EXPECT_EQ(bodiesOf("1003"),
              (std::vector<std::string>{"type=1003&pos_x=120.38&pos_y=36.06&paixu=0&asc=0&pageindex=0"}));
    ASSERT_NE(layer(), nullptr);
    EXPECT_EQ(layer()->zOrder(), 10);
    EXPECT_FALSE(h.find({MainScene::kScreenTag, MainScene::kHomeLayerTag})->visible());
    EXPECT_EQ(h.find(layer(), {MainScene::kSortBarTag})->position(), eng::Vec2(0, 1334 - 128));
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(view()->position(), eng::Vec2(0, 90));
    EXPECT_EQ(view()->viewSize(), eng::Size(750, 1334 - 210));
    EXPECT_EQ(eng::textOf(card(1)->userObject()), "102");
    EXPECT_NE(moreItem(), nullptr);

    // Away and back: the same list, nothing sent.
    auto* shown = view();
    // The second ClickDiancai comes while the tab is already showing, so both a return and a
    // repeated tap are covered. Requests were not cleared, so the count of 1 includes the first
    // load.
    home->ClickMe(nullptr);
    home->ClickDiancai(nullptr);
    home->ClickDiancai(nullptr);
    settle();
    EXPECT_EQ(view(), shown);
    EXPECT_EQ(requestsOf("1003"), 1u);
}

TEST_F(OrderingTab, ContentHeightByRecordsAndStrips) {
    openTab(merchant("1"));
    // Heights are 320 a record, 42 more for a strip and 130 on top: 3 * 320 + 42 + 130 = 1132. The
    // first centre lies 160 under the top. A strip pushes the next card down by 42, hence its
    // place in the third row's lastY. In the last row the height of 1090 counts three records,
    // while card 2 stands one step of 320 below card 0.
    const struct {
        const char* name;
        std::string reply;
        float height;
        int lastCard;  // the last card and its centre
        float lastY;
    } rows[] = {
        {"one record", merchant("1"), 450, 0, 450 - 160},
        {"one with a strip", merchant("1", true), 492, 0, 492 - 160},
        {"three, one with a strip", merchant("1") + "*" + merchant("2", true) + "*" + merchant("3"), 1132, 2,
         1132 - 160 - 320 - 42 - 320},
        {"an empty record gets no card and takes no room", merchant("1") + "**" + merchant("3"), 1090, 2,
         1090 - 160 - 320},
    };
    for (const auto& r : rows) {
        // Handing the reply straight to the callback builds a new first page in the same layer
        // without a request.
        home->CreateDiancai(boxed(r.reply));
        ASSERT_NE(view(), nullptr) << r.name;
        EXPECT_EQ(view()->containerSize().height, r.height) << r.name;
        EXPECT_EQ(card(0)->position(), eng::Vec2(375, r.height - 160)) << r.name;
        ASSERT_NE(card(r.lastCard), nullptr) << r.name;
        EXPECT_EQ(card(r.lastCard)->position().y, r.lastY) << r.name;
        EXPECT_NE(moreItem(), nullptr) << r.name << ": one record is enough for the more item";
    }
    // Holds for the last row's list, which is still on screen, so that row has to stay last.
    EXPECT_EQ(card(1), nullptr) << "no card for the empty record";
}

TEST_F(OrderingTab, EmptyFirstPageShowsTheTextAndASortAsksAgain) {
    openTab("");
    EXPECT_EQ(view(), nullptr);
    auto* text = dynamic_cast<eng::Label*>(h.find(layer(), {PagedList::kEmptyTextTag}));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "附近暂无商家");
    EXPECT_EQ(text->position(), eng::Vec2(375, 1334 - 166));
    // The new reply replaces the empty one before the tap, so the sort request is what brings the
    // list and removes the text.
    stub.on("fennory.aspx", "1003", {200, merchant("1")});
    tapSort(1);
    EXPECT_EQ(lastBody(), "type=1003&pos_x=120.38&pos_y=36.06&paixu=1&asc=0&pageindex=0");
    EXPECT_NE(view(), nullptr);
    EXPECT_EQ(h.find(layer(), {PagedList::kEmptyTextTag}), nullptr);
}

TEST_F(OrderingTab, ANextPageGrowsTheListInPlace) {
    openTab(merchant("1") + "*" + merchant("2"));
    const float oldOffset = view()->contentOffset().y;
    stub.on("fennory.aspx", "1003", {200, merchant("3", true)});
    stub.clearRequests();
    home->ClickCheckMore(nullptr);
    ASSERT_TRUE(h.runUntil([&] { return !observes("CheckMoreCallBack"); }));
    EXPECT_EQ(lastBody(), "type=1003&pos_x=120.38&pos_y=36.06&paixu=0&asc=0&pageindex=1");
    EXPECT_EQ(view()->containerSize().height, 320 * 3 + 42 + 130);
    // Positions count from the content's bottom. The height goes from 770 to 1132, so the old
    // cards move up by 362 inside the container (card 0 from 610 to 972), and the offset must drop
    // by the same 362 to keep them still on screen.
    EXPECT_EQ(view()->contentOffset().y, oldOffset - 362) << "the cards in view stay where they were";
    EXPECT_EQ(card(0)->position().y, 320 * 3 + 42 + 130 - 160);
    EXPECT_EQ(card(2)->position().y, 320 * 3 + 42 + 130 - 160 - 640);
    EXPECT_EQ(moreItem()->boundingBox().origin.y, 10) << "the more item stays at the bottom";

    // An empty page ends the list: the item is disabled and its label changed, while the request
    // still carried the next index, 2.
    stub.on("fennory.aspx", "1003", {200, ""});
    stub.clearRequests();
    home->ClickCheckMore(nullptr);
    ASSERT_TRUE(h.runUntil([&] { return !observes("CheckMoreCallBack"); }));
    EXPECT_EQ(lastBody(), "type=1003&pos_x=120.38&pos_y=36.06&paixu=0&asc=0&pageindex=2");
    EXPECT_FALSE(moreItem()->isEnabled());
    EXPECT_EQ(eng::labelText(moreItem()->childByTag(PagedList::kMoreLabelTag).get()), "没有更多内容了...");
}

TEST_F(OrderingTab, ANextPageThatFailedIsAskedForAgainAndADoubleTapSendsOne) {
    stub::useShortServiceTimeout();
    openTab(merchant("1"));
    stub.on("fennory.aspx", "1003", {500, ""});
    stub.clearRequests();
    home->ClickCheckMore(nullptr);
    // Sent before any frame has run, so the first request is still unanswered.
    home->ClickCheckMore(nullptr);
    ASSERT_TRUE(h.runUntil([&] { return !h.messages().empty(); }));
    settle();
    EXPECT_EQ(requestsOf("1003"), 1u) << "the second tap came while the page was pending";
    stub.on("fennory.aspx", "1003", {200, merchant("2")});
    home->ClickCheckMore(nullptr);
    ASSERT_TRUE(h.runUntil([&] { return card(1) != nullptr; }));
    EXPECT_EQ(bodiesOf("1003").back(), "type=1003&pos_x=120.38&pos_y=36.06&paixu=0&asc=0&pageindex=1")
        << "the failed page is not skipped";
}

TEST_F(OrderingTab, TheMoreItemUnderTheBottomBarTakesNoTap) {
    openTab(merchant("1") + "*" + merchant("2") + "*" + merchant("3") + "*" + merchant("4"));
    // Scroll so the more item (10 to 110 above the content's bottom) lies under the bottom bar.
    view()->setContentOffset(eng::Vec2(0, 0 - 60));
    h.frame();
    const eng::Vec2 at = moreItem()->toWorldSpace(eng::Vec2(100, 20));
    ASSERT_LT(at.y, 90);
    stub.clearRequests();
    h.tap(at.x, at.y);
    settle();
    EXPECT_EQ(requestsOf("1003"), 0u);
}

TEST_F(OrderingTab, SortTabsAndThePriceArrows) {
    openTab(merchant("1"));
    EXPECT_EQ(priceArrow(), 102);
    tapSort(0);
    EXPECT_EQ(requestsOf("1003"), 0u) << "the selected overall tab sends nothing";
    // The rows share one running state, so their order matters. A first tap on price sends asc=1
    // and shows 104, and each further tap flips both. Leaving for tab 1 sets the arrow back to
    // 102, and a repeated tap there sends nothing.
    const struct {
        int tab;
        const char* sent;  // paixu and asc, "" for nothing
        int arrow;
    } taps[] = {{3, "paixu=3&asc=1", 104}, {3, "paixu=3&asc=0", 103}, {3, "paixu=3&asc=1", 104},
                {3, "paixu=3&asc=0", 103}, {1, "paixu=1&asc=0", 102}, {1, "", 102}};
    for (const auto& t : taps) {
        tapSort(t.tab);
        if (*t.sent) {
            EXPECT_EQ(lastBody(), std::string("type=1003&pos_x=120.38&pos_y=36.06&") + t.sent + "&pageindex=0");
        } else {
            EXPECT_EQ(requestsOf("1003"), 0u);
        }
        EXPECT_EQ(priceArrow(), t.arrow) << t.tab << " " << t.sent;
        EXPECT_TRUE(sortTab(t.tab)->childByTag(PublicClass::kTabHighlightTag)->visible());
    }
}

TEST_F(OrderingTab, APositionChangeRebuildsTheTabUnderTheKeptSort) {
    // The first row ends with the tab on screen, which the second row needs as its start.
    const struct {
        const char* name;
        bool tabShowing;  // the ordering tab shows when the position changes
        bool located;     // the location answer, else the picker's result
    } rows[] = {
        {"a pick while the home tab shows: made again on the next visit", false, false},
        {"a location answer while the tab shows: made again at once", true, true},
    };
    openTab(merchant("1"));
    tapSort(3);
    tapSort(3);  // price, descending
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        if (!r.tabShowing) home->ClickShouye(nullptr);
        stub.clearRequests();
        if (r.located)
            home->DealWithMap("", {""}, {"新地点"}, {""}, 36.5f, 120.5f);
        else
            home->AfterChangeDingWei(boxed("新地点|120.5|36.5"));
        h.frame();
        if (!r.tabShowing) {
            EXPECT_EQ(layer(), nullptr);
            home->ClickDiancai(nullptr);
        }
        ASSERT_TRUE(h.runUntil([&] { return view() != nullptr; }));
        ASSERT_NE(layer(), nullptr);
        EXPECT_TRUE(layer()->visible());
        // Comparing the whole vector also proves that the rebuild sent one request, not two.
        EXPECT_EQ(bodiesOf("1003"),
                  (std::vector<std::string>{"type=1003&pos_x=120.5&pos_y=36.5&paixu=3&asc=0&pageindex=0"}));
        EXPECT_TRUE(sortTab(3)->childByTag(PublicClass::kTabHighlightTag)->visible());
        EXPECT_EQ(priceArrow(), 103) << "the rebuilt bar shows the kept direction";
    }
}

TEST_F(OrderingTab, CardPicturesAreSavedAndACardOpensItsMerchant) {
    stub.picture("img/s/m1.png", testpics::pngBytes(20, 20));
    stub.picture("img/s/m2.png", "not a picture");
    openTab(merchant("101", false, "img/s/m1.png") + "*" + merchant("102", false, "img/s/m2.png"));
    ASSERT_TRUE(h.runUntil([&] { return testpics::isCached("img/s/m1.png"); }));
    settle();
    EXPECT_FALSE(testpics::isCached("img/s/m2.png"));
    // The records differ only in id and picture, so the extra child can be put down to the picture
    // that could be decoded.
    EXPECT_EQ(card(0)->children().size(), card(1)->children().size() + 1) << "one picture more on card 0";

    const eng::Vec2 p = card(0)->toWorldSpace(eng::Vec2(400, 150));
    h.tap(p.x, p.y);
    h.frame();
    auto* page = dynamic_cast<ShangjiaMain*>(h.scene()->children().front().get());
    ASSERT_NE(page, nullptr);
}

TEST_F(OrderingTab, ADragOverTheCardsOpensNothing) {
    openTab(merchant("1") + "*" + merchant("2") + "*" + merchant("3") + "*" + merchant("4"));
    h.drag(375, 400, 375, 900);
    // Leaves a second for a late opening to show up before the count is checked.
    h.advance(1.0f);
    EXPECT_EQ(pushes, 0);
}

class OrderingTabFailures : public OrderingTab, public ::testing::WithParamInterface<stub::Failure> {};

TEST_P(OrderingTabFailures, TheListStaysOrShowsWhatTheReplyHolds) {
    stub::useShortServiceTimeout();
    openTab(merchant("1"));
    // Arranged after the tab is open, so the failure hits the sort request and merchant 1 is
    // already listed. The replies use ids 5 and 6, so finding "1" later proves that the old list
    // stayed.
    stub::arrange(stub, GetParam(), "fennory.aspx", "1003", {merchant("5") + "*" + merchant("6"), "5|店"});
    h.clearRecords();
    tapSort(2);
    // A failure may show as a message rather than as a finished callback, so either one ends the
    // wait.
    ASSERT_TRUE(h.runUntil([&] { return !observes("CreateDiancai") || !h.messages().empty(); }));
    settle(0.6f);
    if (stub::isNetworkFailure(GetParam())) {
        EXPECT_EQ(h.messages().size(), 1u);
        EXPECT_EQ(eng::textOf(card(0)->userObject()), "1") << "the list on screen stays";
    } else if (GetParam() == stub::Failure::Empty) {
        EXPECT_NE(h.find(layer(), {PagedList::kEmptyTextTag}), nullptr);
    } else {
        EXPECT_NE(view(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, OrderingTabFailures,
                         stub::failureRows({stub::Failure::ServiceDown, stub::Failure::Http500, stub::Failure::TimedOut,
                                            stub::Failure::Empty, stub::Failure::Short, stub::Failure::Garbage}),
                         stub::failureName);

TEST_F(OrderingTab, AReplyAfterTheLayerIsGoneIsDropped) {
    // The delay of 0.3 keeps the reply under way while the clicks below run. openTab() would not
    // do here, as it waits for the reply.
    stub.on("fennory.aspx", "1003", {200, merchant("1"), 0.3});
    start();
    home->ClickDiancai(nullptr);
    home->ClickShouye(nullptr);
    // The position change removes the hidden layer while its request is pending; the late reply
    // must not bring the layer back.
    home->AfterChangeDingWei(boxed("新地点|1|2"));
    ASSERT_TRUE(h.runUntil([&] { return !observes("CreateDiancai"); }));
    settle();
    EXPECT_EQ(layer(), nullptr);
}

}  // namespace
