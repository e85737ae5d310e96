// The shared paged lists: the dish grid's and the merchant column's geometry,
// a next page growing the list in place, the end of paging, the more item's
// guard (drag, pending page, failed page), replies and pictures that arrive
// for a list that was rebuilt meanwhile, and the sort bar's rule.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PictureBytes.h"
#include "ServiceUrl.h"
#include "engine/platform/Files.h"
#include "engine/stage/Stage.h"
#include "engine/scene/Label.h"
#include "engine/testing/Harness.h"
#include "shell/DishGrid.h"
#include "shell/MerchantColumn.h"
#include "shell/PicCache.h"
#include "shell/PublicClass.h"
#include "shell/SortBarRule.h"
#include "tests/support/FailureCases.h"
#include "tests/support/ServiceStub.h"

using namespace eng;

namespace {

// Drives the two paged lists and the sort bar's rule on a 750 by 1334 stage. The tests hand first
// pages straight to LoadInfoCallBack, while a next page mostly goes the whole way: a tap on the
// more item, a POST to the stub, the reply into CheckMoreCallBack, then a new content height and
// new card places. Places count from the content's bottom, so a list that grows at its end shows
// as old cards moving up. Host holds a list and forwards its callbacks, and the fixture owns the
// harness, stub and scene they run on.
constexpr int W = 750, H = 1334;

// A list screen as the hosts build it, with its handlers delegating.
template <class List>
struct Host : Layer, ScrollViewDelegate {
    List m_list;
    std::vector<std::string> opened;

    // The part of the setup both hosts share. topHeight is what the screen keeps above the list,
    // so the grid's scroll view gets 1334 - 351 = 983. moreAbove is a strict bound: with 5, five
    // records show no more item and six do.
    PagedList::Params params(int topHeight, const std::string& emptyText, int moreAbove) {
        PagedList::Params p;
        p.topHeight = topHeight;
        p.emptyText = emptyText;
        p.moreAbove = moreAbove;
        // The list supplies the page number, and the first page after the one loaded is 1, so the
        // first tap sends type=1002&pageindex=1.
        p.nextPageBody = [](int page) { return "type=1002&pageindex=" + std::to_string(page); };
        // Replies arrive as objects and textOf takes the string out. The tests call the same two
        // list methods with plain text, which skips the network but runs the same code from there.
        p.firstPageArrived = [this](const ObjectPtr& r) { m_list.LoadInfoCallBack(textOf(r)); };
        p.nextPageArrived = [this](const ObjectPtr& r) { m_list.CheckMoreCallBack(textOf(r)); };
        p.moreTapped = PublicClass::BindTap(&Host::ClickCheckMore, this);
        p.delegate = this;
        return p;
    }
    void ClickCheckMore(Node*) { m_list.ClickCheckMore(); }
    void SelectOne(Node* sender) {
        // While the list is moving, a tap on a card is taken as part of the drag and ignored.
        if (!m_list.m_isMoving) opened.push_back(textOf(sender->userObject()));
    }
    // Bound as the download handler of each card, so a picture reply comes to the host first and
    // the list then finds the card it belongs to.
    void onHttpRequestCompleted(HttpClient*, const HttpResponsePtr& r) { m_list.onHttpRequestCompleted(r); }
    // params makes the host the scroll view's delegate, so the list hears of scrolling only
    // through this call.
    void onScroll(ScrollView* view) override { m_list.onScroll(view); }
};

// Two cards to a row of 501. save decides whether downloaded pictures are kept on disk, which the
// picture test runs both ways. This init takes an argument, so makeInit has to pass the value on.
struct GridHost : Host<DishGrid> {
    bool init(bool save) {
        if (!Layer::init()) return false;
        DishGrid::Grid grid;
        grid.cellHeight = 501;
        // The list picks the tag and the place, the host only builds the node. The tag is the
        // record's index, which is how the tests find a card: childByTag(6) is the seventh dish.
        grid.buildCard = [this](const DishRecord& record, int tag, const Rect& clip, int x, int y) -> NodePtr {
            return PublicClass::CreateOneCaiPin2(record, tag, clip, x, y,
                                                 PublicClass::BindCard<GridHost>(
                                                     &GridHost::SelectOne, this, &GridHost::onHttpRequestCompleted,
                                                     nullptr, nullptr));
        };
        // A downloaded picture lies on the card as an item of its own, so it needs the card's
        // handler too. It carries the dish id as its user object.
        grid.pictureTapped = PublicClass::BindTap(&GridHost::SelectOne, this);
        grid.savePictures = save;
        m_list.setup(this, this, params(351, "暂无此类商品", 5), grid);
        return true;
    }
};

// One card to a row, all cards in one menu, and a more item from the fifth merchant on, since
// moreAbove is 4. There is no switch for saving pictures here; the column saves them by itself.
struct ColumnHost : Host<MerchantColumn> {
    bool init() override {
        if (!Layer::init()) return false;
        MerchantColumn::Column column;
        column.buildCard = [this](const MerchantRecord& record, int tag, int x, int y) -> MenuItemPtr {
            return PublicClass::CreateOneShangjia(record, tag, x, y, &ColumnHost::SelectOne, this,
                                                  &ColumnHost::onHttpRequestCompleted);
        };
        m_list.setup(this, this, params(200, "附近无此类商家", 4), column);
        return true;
    }
};

// Dish record: name|merchant|distance|price|merchant id|picture|dish id|stock|regular.
std::string dish(int i, const std::string& picture = "") {
    // The index goes into the name, the merchant id and the dish id, so a card can be traced to
    // its record: dish(0) has the dish id d0. With no picture path there is nothing to download,
    // which lets tests count requests exactly.
    return "菜" + std::to_string(i) + "|店|100|12|s" + std::to_string(i) + "|" + picture + "|d" + std::to_string(i) +
           "|5|12";
}
std::string dishes(int from, int count) {
    // Puts '*' between records and none in front, so dishes(0, 6) + "*" + dish(6) is the same text
    // as dishes(0, 7).
    std::string out;
    for (int i = from; i < from + count; ++i) out += (out.empty() ? "" : "*") + dish(i);
    return out;
}
// Merchant record with [8] discount, [9] full reduction, [11] picture.
std::string merchant(int i, bool strip, const std::string& picture = "") {
    // strip fills fields 8 and 9 together, which adds 42 to the row's plain height of 320. Field
    // 10 stays empty, so the picture falls on index 11.
    return "m" + std::to_string(i) + "|店|4|10|300|20|5|30|" + std::string(strip ? "九折" : "") + "|" +
           (strip ? "满50减5" : "") + "||" + picture;
}

// The picture items a download put on a dish card.
std::vector<Node*> pictureItems(testkit::Harness& h, Node* card) {
    return h.collect(card, [](Node* n) {
        return dynamic_cast<SpriteItem*>(n) != nullptr && dynamic_cast<ImageItem*>(n) == nullptr;
    });
}

// GoogleTest builds a new fixture for each test, so records, page index and the stub's requests
// start from nothing. The harness is the first member, so it exists before the scene and is
// destroyed last.
class PagedListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before a page is loaded, because cards with a picture path start their
        // downloads then.
        useServiceUrl(service.baseUrl());
        Stage::instance().runScene(scene);
    }
    void TearDown() override { resetServiceUrl(); }

    // Each call adds another host to the running scene. A test that loops takes the old one off
    // with removeFromParent, or the lists would lie over each other.
    std::shared_ptr<GridHost> grid(bool save = false) {
        auto host = makeInit<GridHost>(save);
        scene->addChild(host);
        return host;
    }
    std::shared_ptr<ColumnHost> column() {
        auto host = makeInit<ColumnHost>();
        scene->addChild(host);
        return host;
    }
    // Gives null for a null content and for a list without the more menu, so tests also use it to
    // check that there is no more item.
    static Node* moreItem(Node* content) {
        Node* menu = content ? content->childByTag(PagedList::kMoreMenuTag).get() : nullptr;
        return menu ? menu->childByTag(PagedList::kMoreItemTag).get() : nullptr;
    }
    static std::string moreText(Node* content) {
        Node* item = moreItem(content);
        auto label = item ? item->childByTagAs<Label>(PagedList::kMoreLabelTag) : nullptr;
        return label ? label->text() : "";
    }
    // Taps the more item of a grid whose top shows the content's bottom.
    template <class L>
    void tapMore(Host<L>& host) {
        ScrollView* view = host.m_list.scrollView();
        ASSERT_NE(view, nullptr);
        // Offset 0 shows the content's bottom, where the more item sits. It also fixes the start
        // for later offset checks: growth by 521 must then end at -521.
        view->setContentOffset(Vec2(0, 0));
        Node* item = moreItem(view->container().get());
        ASSERT_NE(item, nullptr);
        const Vec2 centre = item->toWorldSpace(Vec2(item->contentSize().width / 2, 50));
        h.tap(centre.x, centre.y);
    }
    size_t posts(const std::string& type) {
        size_t n = 0;
        for (const auto& r : service.requests())
            if (r.method == "POST" && r.form("type") == type) ++n;
        return n;
    }
    // Runs until `n` POSTs have been answered and delivered.
    void settle(size_t n) {
        ASSERT_TRUE(service.waitForRequests(n));
        h.advance(0.3f);
        h.runUntil([] { return false; }, 0.3f);
    }

    testkit::Harness h;
    stub::ServiceStub service;
    std::shared_ptr<Scene> scene = Scene::create();
};

// ---- Geometry --------------------------------------------------------------

TEST_F(PagedListTest, DishGridHeightAndCardPlacesByRecordCount) {
    // Height is the number of rows times 501, plus 140 for an odd count or 120 for an even one.
    // Five dishes fill three rows: 1503 + 140 = 1643. Six fill the same three, 1503 + 120 = 1623,
    // and are the first count with a more item. Seven open a fourth row: 2004 + 140 = 2144.
    struct Row {
        int n;
        int height;
        bool more;
        int lastX, lastY;
    } rows[] = {
        {1, 641, false, 187, 391},  {5, 1643, false, 187, 391}, {6, 1623, true, 561, 371},
        {7, 2144, true, 187, 391},
    };
    for (const Row& r : rows) {
        auto host = grid();
        host->m_list.LoadInfoCallBack(dishes(0, r.n));
        Node* content = host->m_list.container();
        ASSERT_NE(content, nullptr) << r.n;
        EXPECT_EQ(content->contentSize(), Size(W, r.height)) << r.n;
        EXPECT_EQ(moreItem(content) != nullptr, r.more) << r.n;
        Node* last = content->childByTag(r.n - 1).get();
        ASSERT_NE(last, nullptr);
        // An odd count ends in the left column at x 187, an even one in the right at 561. The
        // first card is 250 below the top and each row 501 lower, so the fifth dish is at 1643 -
        // 250 - 2 * 501 = 391.
        EXPECT_EQ(last->position(), Vec2(r.lastX, r.lastY)) << r.n;
        Node* first = content->childByTag(0).get();
        EXPECT_EQ(first->position(), Vec2(187, r.height - 250)) << r.n;
        ScrollView* view = host->m_list.scrollView();
        EXPECT_EQ(view->viewSize(), Size(W, H - 351));
        // The offset is view height minus content height, 983 - 1623 = -640 for six dishes. One
        // dish is shorter than the view, and the same sum gives +342, which still puts its top at
        // the view's top.
        EXPECT_EQ(view->contentOffset().y, H - 351 - r.height) << "opens at the top";
        host->removeFromParent();
    }
}

TEST_F(PagedListTest, MerchantColumnRowsAddTheStripAllowance) {
    auto host = column();
    // Only the middle merchant has a strip, so the allowance counts once: 3 * 320 + 42 + 130 =
    // 1132.
    host->m_list.LoadInfoCallBack(merchant(0, false) + "*" + merchant(1, true) + "*" + merchant(2, false));
    Node* content = host->m_list.container();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->contentSize().height, 1132);
    Node* menu = content->childByTag(MerchantColumn::kCardMenuTag).get();
    ASSERT_NE(menu, nullptr);
    // From the top: 1132 - 160 = 972, then 972 - 320 = 652, then 652 - 320 - 42 = 290. The
    // allowance lies below the card with the strip, so only the cards after it shift.
    const float ys[] = {972, 652, 290};
    for (int i = 0; i < 3; ++i) {
        Node* card = menu->childByTag(1000 + i).get();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->position(), Vec2(375, ys[i])) << i;
    }
    EXPECT_EQ(moreItem(content), nullptr) << "three merchants: no more item";

    // Loading again replaces the first list, so content and menu from above must not be used after
    // this call.
    host->m_list.LoadInfoCallBack(merchant(0, false) + "*" + merchant(1, false) + "*" +
                                  merchant(2, false) + "*" + merchant(3, false) + "*" + merchant(4, false));
    EXPECT_NE(moreItem(host->m_list.container()), nullptr) << "five merchants: a more item";
}

TEST_F(PagedListTest, AnEmptyFirstPageShowsTheTextAndANewPageRemovesIt) {
    auto host = grid();
    host->m_list.LoadInfoCallBack(dishes(0, 3));
    // An empty page after a filled one also has to take the old scroll view down, and scrollView()
    // must then give null.
    host->m_list.LoadInfoCallBack("");
    auto text = host->childByTagAs<Label>(PagedList::kEmptyTextTag);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "暂无此类商品");
    EXPECT_EQ(text->position(), Vec2(375, H - 351 - 50));
    EXPECT_EQ(host->childByTag(PagedList::kScrollViewTag), nullptr);
    EXPECT_EQ(host->m_list.scrollView(), nullptr);

    host->m_list.LoadInfoCallBack(dishes(0, 2));
    EXPECT_EQ(host->childByTag(PagedList::kEmptyTextTag), nullptr);
    EXPECT_NE(host->m_list.scrollView(), nullptr);
    EXPECT_EQ(host->m_list.records().size(), 2u);
}

// ---- Next pages ------------------------------------------------------------

TEST_F(PagedListTest, ANextPageGrowsTheGridInPlace) {
    service.on("fennory.aspx", "1002", {200, dish(6)});
    auto host = grid();
    host->m_list.LoadInfoCallBack(dishes(0, 6));
    // These raw pointers are compared later to prove identity. They stay good only because the
    // list extends its container instead of building a new one.
    Node* content = host->m_list.container();
    Node* card0 = content->childByTag(0).get();
    Node* card5 = content->childByTag(5).get();
    const float y0 = card0->position().y, y5 = card5->position().y;
    ScrollView* view = host->m_list.scrollView();

    tapMore(*host);
    ASSERT_TRUE(service.waitForRequests(1));
    EXPECT_EQ(service.requests()[0].body, "type=1002&pageindex=1");
    ASSERT_TRUE(h.runUntil([&] { return host->m_list.records().size() == 7; }));
    EXPECT_EQ(host->m_list.container(), content) << "grown, not rebuilt";
    EXPECT_EQ(content->childByTag(0).get(), card0);
    EXPECT_EQ(content->contentSize().height, 2144);
    EXPECT_EQ(view->containerSize().height, 2144);
    // The content grows by 2144 - 1623 = 521 at its bottom. Old cards go up by that much and the
    // offset goes down by it, so on screen the two cancel out.
    EXPECT_EQ(view->contentOffset().y, -521) << "the cards in view stay where they were";
    EXPECT_EQ(card0->position().y, y0 + 521);
    EXPECT_EQ(card5->position().y, y5 + 521);
    EXPECT_EQ(content->childByTag(6)->position(), Vec2(187, 391));
    EXPECT_EQ(content->childByTag(PagedList::kMoreMenuTag)->position(), Vec2(0, 0));
    EXPECT_EQ(host->m_list.m_pageIndex, 1);
    EXPECT_EQ(host->m_list.m_listText, dishes(0, 6) + "*" + dish(6));
}

TEST_F(PagedListTest, AnEmptyNextPageEndsThePaging) {
    service.on("fennory.aspx", "1002", {200, ""});
    auto host = grid();
    host->m_list.LoadInfoCallBack(dishes(0, 6));
    tapMore(*host);
    ASSERT_TRUE(h.runUntil([&] { return moreText(host->m_list.container()) == PagedList::kNoMoreText; }));
    // The item stays in its place, disabled and with the end text, so the second tapMore still
    // finds a node to tap.
    auto* item = dynamic_cast<MenuItem*>(moreItem(host->m_list.container()));
    EXPECT_FALSE(item->isEnabled());
    EXPECT_EQ(host->m_list.m_pageIndex, 1) << "the page index stays one higher";
    tapMore(*host);
    h.advance(0.3f);
    EXPECT_EQ(service.requestCount(), 1u) << "an ended list asks for nothing";
}

TEST_F(PagedListTest, TheMoreItemAsksOncePerPendingPageAndAgainAfterAFailure) {
    stub::useShortServiceTimeout();
    // The failure comes 0.2 s late, which leaves time for the second tap to fall while the page is
    // pending.
    service.on("fennory.aspx", "1002", {500, "", 0.2});
    auto host = grid();
    host->m_list.LoadInfoCallBack(dishes(0, 6));
    tapMore(*host);
    tapMore(*host);
    // The message shows that the failure has been handled. Counting requests before that could
    // miss a second one still on its way.
    ASSERT_TRUE(h.runUntil([&] { return h.messages().size() == 1; }));
    h.advance(0.1f);
    EXPECT_EQ(posts("1002"), 1u) << "the second tap came while the page was pending";
    EXPECT_EQ(host->m_list.m_pageIndex, 0) << "a failed page skips nothing";

    // The retry must ask for page 1 again and not page 2, or the seventh dish would be skipped.
    service.on("fennory.aspx", "1002", {200, dish(6)});
    tapMore(*host);
    ASSERT_TRUE(h.runUntil([&] { return host->m_list.records().size() == 7; }));
    EXPECT_EQ(service.requests().back().form("pageindex"), "1");
    EXPECT_EQ(host->m_list.m_pageIndex, 1);
}

TEST_F(PagedListTest, ADragThatEndsOnTheMoreItemAsksForNothing) {
    auto host = grid();
    host->m_list.LoadInfoCallBack(dishes(0, 6));
    ScrollView* view = host->m_list.scrollView();
    view->setContentOffset(Vec2(0, 0));
    // The finger goes down at y 200 and lifts at y 60, on the more item. The second of frames
    // after it gives an unwanted request time to reach the stub.
    h.drag(375, 200, 375, 60);
    h.advance(1.0f);
    EXPECT_EQ(service.requestCount(), 0u);
}

TEST_F(PagedListTest, ANextPageForARebuiltListFindsTheListAtReplyTime) {
    // No frame runs in this test, so the replies to the two ClickCheckMore calls cannot come in
    // between. The test delivers the pages by hand at the moment it wants.
    auto host = grid();
    host->m_list.LoadInfoCallBack(dishes(0, 6));
    ASSERT_TRUE(host->m_list.ClickCheckMore());

    // Rebuilt with an empty first page: the page has no list to extend.
    host->m_list.LoadInfoCallBack("");
    host->m_list.CheckMoreCallBack(dish(6));
    EXPECT_TRUE(host->m_list.records().empty());
    EXPECT_EQ(host->childByTag(PagedList::kScrollViewTag), nullptr);

    // Rebuilt with a short page (no more item): the page is appended, and
    // an empty one changes no label.
    host->m_list.LoadInfoCallBack(dishes(0, 6));
    // The page asked for before the rebuild must not keep the new list from asking.
    ASSERT_TRUE(host->m_list.ClickCheckMore());
    host->m_list.LoadInfoCallBack(dishes(0, 2));
    // The six-dish list asked for this page, but it is added to the two dishes there now, as index
    // 2.
    host->m_list.CheckMoreCallBack(dish(2));
    ASSERT_EQ(host->m_list.records().size(), 3u);
    EXPECT_NE(host->m_list.container()->childByTag(2), nullptr);
    host->m_list.CheckMoreCallBack("");
    EXPECT_EQ(moreItem(host->m_list.container()), nullptr);
}

TEST_F(PagedListTest, AMerchantNextPageMovesTheOldCardsByTheNewRows) {
    service.on("fennory.aspx", "1002", {200, merchant(2, false)});
    auto host = column();
    host->m_list.LoadInfoCallBack(merchant(0, true) + "*" + merchant(1, false) + "*" + merchant(3, false) + "*" +
                                  merchant(4, false) + "*" + merchant(5, false));
    Node* content = host->m_list.container();
    Node* menu = content->childByTag(MerchantColumn::kCardMenuTag).get();
    const float y0 = menu->childByTag(1000)->position().y;
    tapMore(*host);
    ASSERT_TRUE(h.runUntil([&] { return host->m_list.records().size() == 6; }));
    // The new merchant has no strip, so the column grows by 320, from 1772 to 2092, and the first
    // card goes from 1612 to 1932.
    EXPECT_EQ(content->contentSize().height, 320 * 6 + 42 + 130);
    EXPECT_EQ(menu->childByTag(1000)->position().y, y0 + 320);
    EXPECT_EQ(menu->childByTag(1005)->position(), Vec2(375, 290));
}

// ---- Pictures --------------------------------------------------------------

TEST_F(PagedListTest, ADownloadedDishPictureLandsOnItsCardAndIsSavedWhereTheHostSaves) {
    // The pass without saving comes first. A file left by a saving pass could serve the picture
    // from the cache, and nothing would be downloaded.
    for (bool save : {false, true}) {
        service.picture("up/d0.png", pngBytes(20, 10));
        auto host = grid(save);
        host->m_list.LoadInfoCallBack(dish(0, "up/d0.png") + "*" + dish(1));
        Node* card = host->m_list.container()->childByTag(0).get();
        ASSERT_TRUE(h.runUntil([&] { return !pictureItems(h, card).empty(); }));
        Node* picture = pictureItems(h, card).front();
        EXPECT_EQ(picture->position(), Vec2(10, 182));
        // The picture is stretched to 350 by 315 whatever its shape: 20 by 10 pixels need scales
        // of 17.5 and 31.5.
        Node* face = static_cast<SpriteItem*>(picture)->normalFace().get();
        EXPECT_FLOAT_EQ(face->contentSize().width * face->scaleX(), 350);
        EXPECT_FLOAT_EQ(face->contentSize().height * face->scaleY(), 315);
        EXPECT_EQ(textOf(picture->userObject()), "d0");
        EXPECT_EQ(files::exists(PicCache::cachedFilePath("up/d0.png")), save);
        if (save) files::removeFile(PicCache::cachedFilePath("up/d0.png"));
        host->removeFromParent();
    }
}

TEST_F(PagedListTest, ALatePictureStaysOffTheCardThatNowShowsAnotherRecord) {
    service.picture("up/old.png", pngBytes(8, 8), 200, 0.3);
    service.picture("up/bad.png", "not a picture");
    auto host = grid(true);
    host->m_list.LoadInfoCallBack(dish(0, "up/old.png"));
    // Same dish and same card tag, but another picture path. The first download is still under
    // way, so its result has to be matched to the record now on the card, not to the tag alone.
    host->m_list.LoadInfoCallBack(dish(0, "up/bad.png"));
    ASSERT_TRUE(service.waitForRequests(2));
    // Nothing should happen, so there is no event to wait for. The 0.8 s cover the 0.3 s delay of
    // the old picture as well as its delivery.
    h.runUntil([] { return false; }, 0.8f);
    Node* card = host->m_list.container()->childByTag(0).get();
    EXPECT_TRUE(pictureItems(h, card).empty());
    EXPECT_FALSE(files::exists(PicCache::cachedFilePath("up/old.png")));
    EXPECT_FALSE(files::exists(PicCache::cachedFilePath("up/bad.png"))) << "bytes that do not decode";
}

TEST_F(PagedListTest, AMerchantPictureIsSavedAndShownWhereACachedOneWould) {
    service.picture("shop/m0.png", pngBytes(40, 30));
    auto host = column();
    host->m_list.LoadInfoCallBack(merchant(0, false, "shop/m0.png"));
    Node* card = host->m_list.container()->childByTag(MerchantColumn::kCardMenuTag)->childByTag(1000).get();
    // The card has children from the start, so one more is the sign that the picture came. It is
    // added last and therefore found at the back.
    const size_t before = card->children().size();
    ASSERT_TRUE(h.runUntil([&] { return card->children().size() > before; }));
    Node* picture = card->children().back().get();
    EXPECT_EQ(picture->position(), Vec2(25, 140));
    EXPECT_FLOAT_EQ(picture->contentSize().width * picture->scaleX(), 205);
    EXPECT_FLOAT_EQ(picture->contentSize().height * picture->scaleY(), 155);
    EXPECT_TRUE(files::exists(PicCache::cachedFilePath("shop/m0.png")));
}

// ---- Sort bar --------------------------------------------------------------

TEST(SortBarRuleTest, TapSequencesMoveTheMarkAndTheArrows) {
    testkit::Harness h;
    // Tab 3, the price, is the one that toggles here: its first tap gives ascending 1 and arrow
    // 104, the second 0 and arrow 103, the third 1 again. Tapping another tab that is already
    // selected changes nothing, and tab 0 counts as selected before any tap. When another tab is
    // selected, the price shows 102.
    struct Row {
        const char* name;
        std::vector<int> taps;
        SortBarRule::Change last;
        int sort, asc;
        bool plain, up, down;  // the price tab's arrows 102, 103, 104
    } rows[] = {
        {"selected overall again", {0}, SortBarRule::Change::None, 0, 0, true, false, false},
        {"price", {3}, SortBarRule::Change::Switched, 3, 1, false, false, true},
        {"price twice", {3, 3}, SortBarRule::Change::Toggled, 3, 0, false, true, false},
        {"price three times", {3, 3, 3}, SortBarRule::Change::Toggled, 3, 1, false, false, true},
        {"price then sales", {3, 3, 1}, SortBarRule::Change::Switched, 1, 0, true, false, false},
        {"sales twice", {1, 1}, SortBarRule::Change::None, 1, 0, true, false, false},
    };
    for (const Row& r : rows) {
        // A new bar and a new rule for each row, so no mark or arrow is left from the row before.
        // The tabs carry the tags 10 to 13.
        auto bar = PublicClass::CreSortLabelMenu({"综合", "销量", "评价", "价格"}, W, 84, 0, 0, 0,
                                                 MenuItem::Handler(), 0, Rect(0, 0, W, H));
        Node* menu = bar->children().front().get();
        SortBarRule rule;
        SortBarRule::Change last = SortBarRule::Change::None;
        for (int t : r.taps) last = rule.tap(menu->childByTag(10 + t).get());
        EXPECT_EQ(last, r.last) << r.name;
        EXPECT_EQ(rule.m_sortIndex, r.sort) << r.name;
        EXPECT_EQ(rule.m_ascending, r.asc) << r.name;
        // Exactly one tab may show its mark. The mark's tag 11 is also the second tab's tag, but
        // it is looked up within a tab, so the two do not clash.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(menu->childByTag(10 + i)->childByTag(11)->visible(), i == r.sort) << r.name << " tab " << i;
        Node* price = menu->childByTag(13).get();
        EXPECT_EQ(price->childByTag(102)->visible(), r.plain) << r.name;
        EXPECT_EQ(price->childByTag(103)->visible(), r.up) << r.name;
        EXPECT_EQ(price->childByTag(104)->visible(), r.down) << r.name;
    }
}

}  // namespace
