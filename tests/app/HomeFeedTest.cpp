// The home feed: its request, its layout from the reply (strips, dots,
// category strip, rows), auto-paging and markers, the promotion taps, and
// the home screen's picture downloads by slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HomeFixture.h"
#include "TestPictures.h"
#include "catalogue/ActivityCaipin.h"
#include "catalogue/CaipinList.h"
#include "catalogue/ShangjiaMain.h"
#include "home/ActivityPic.h"
#include "shell/PicCache.h"
#include "shell/PublicClass.h"
#include "tests/support/FailureCases.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/PageView.h"

namespace {

// Banners: kind, promotion id, strip picture, page picture. Activities: kind,
// page picture or promotion id, strip picture. Rows: side text, title, -,
// price, merchant id, picture.
const std::string kFeed =
    "0|11|img/b/b1.png|img/b/b1p.png*1|12|img/b/b2.png|img/b/b2p.png"
    "^0|img/a/a1p.png|img/a/a1.png*1|21|img/a/a2.png"
    "^招牌|老张家常菜|x|28|101|img/r/r1.png*新店|渔家小院|x|46.5|102|img/r/r2.png";

// The readers start from the tag path on each call instead of keeping pointers, because an empty
// reply takes the whole feed away and a later reply may build another. Several of them answer a
// missing node with nullptr, so a test can poll them in runUntil until the feed or a picture turns
// up.
class HomeFeed : public HomeFixture {
protected:
    // nullptr means that no feed is on screen; the other readers build on this, and tests use it
    // to tell a removed feed from a built one.
    eng::Node* container() const {
        auto view = dynamic_cast<eng::ScrollView*>(h.find({MainScene::kScreenTag, MainScene::kHomeLayerTag,
                                                           MainScene::kTabScrollViewTag}));
        return view ? view->container().get() : nullptr;
    }
    eng::PageView* strip(int tag) const {
        eng::Node* c = container();
        return c ? dynamic_cast<eng::PageView*>(c->childByTag(tag).get()) : nullptr;
    }
    // i is the record's place in the reply, not its place among the rows shown: after an empty
    // record the numbering goes on, so row(1) can be nullptr while row(2) exists.
    eng::Node* row(int i) const {
        eng::Node* c = container();
        auto menu = c ? c->childByTag(MainScene::kRecommendMenuTag) : nullptr;
        return menu ? menu->childByTag(MainScene::kRecommendRowTagBase + i).get() : nullptr;
    }
    // The dots' x and which dot holds the marker.
    std::vector<float> dotsX(int markerTag, int count) const {
        // count is only an upper limit: dots that don't exist are skipped, so the length of the
        // result is the number of dots found. Asking for more than the feed should have also
        // exposes dots left from an earlier reply. The feed must be on screen, as container() is
        // used unchecked here.
        std::vector<float> xs;
        for (int i = 0; i < count; ++i)
            if (auto d = container()->childByTag(markerTag + 1 + i)) xs.push_back(d->position().x);
        return xs;
    }
    // Gives the index of the dot that has the marker as a child, -1 if none has it, and -2 if two
    // do, so a marker that was copied instead of moved can't pass for a right one.
    int markedDot(int markerTag, int count) const {
        int marked = -1;
        for (int i = 0; i < count; ++i) {
            auto d = container()->childByTag(markerTag + 1 + i);
            if (d && d->childByTag(markerTag)) {
                if (marked >= 0) return -2;  // two markers
                marked = i;
            }
        }
        return marked;
    }
    // A picture on a page (z 20), or nullptr.
    static eng::Sprite* pagePicture(eng::PageView* view, size_t page) {
        auto p = view ? view->page(page) : nullptr;
        if (!p) return nullptr;
        for (const auto& c : p->children())
            if (c->zOrder() == 20) return dynamic_cast<eng::Sprite*>(c.get());
        return nullptr;
    }
    // A row's picture has no tag of its own, so it is known by its drawn width, content width
    // times scale, being exactly 730. The placeholder of a failed download matches as well; tests
    // tell the two apart by position.
    static eng::Sprite* rowPicture(eng::Node* r) {
        if (!r) return nullptr;
        for (const auto& c : r->children())
            if (auto s = dynamic_cast<eng::Sprite*>(c.get()); s && s->contentSize().width * s->scaleX() == 730)
                return s;
        return nullptr;
    }
    // A tap on a page's picture with `moves` move events.
    void touchPage(eng::PageView* view, size_t page, int moves) {
        // The touchable image on a page carries the page index as its tag. A failed ASSERT below
        // leaves only this helper, not the calling test, so the test's own checks still run.
        auto* image = dynamic_cast<eng::Widget*>(view->page(page)->childByTag(static_cast<int>(page)).get());
        ASSERT_NE(image, nullptr);
        const eng::Vec2 p = image->toWorldSpace(eng::Vec2(image->contentSize().width / 2, image->contentSize().height / 2));
        h.press(p.x, p.y);
        // The moves alternate between one unit below and one above the start, so the finger stays
        // on the picture and the number of move events is what varies, not the distance.
        for (int i = 0; i < moves; ++i) h.moveTo(p.x, p.y + 1.0f * ((i % 2) ? 1 : -1));
        h.release();
        h.frame();
    }
    // Hands the reply straight to the callback, so layout tests need no stubbed request and the
    // feed can be checked on the next line. Call start() first, as it needs home.
    void feed(const std::string& text) { home->LoadInfoCallBack(boxed(text)); }
};

TEST_F(HomeFeed, RequestCarriesThePositionAndTheReplyBuildsTheFeed) {
    // The reply has to be in place before start(), which leads to the feed request.
    stub.on("fennory.aspx", "1001", {200, kFeed});
    start();
    ASSERT_TRUE(h.runUntil([&] { return container() != nullptr; }));
    EXPECT_EQ(bodiesOf("1001").front(), "type=1001&pos_x=120.38&pos_y=36.06");
    EXPECT_FALSE(observes("LoadInfoCallBack"));
    EXPECT_FALSE(h.find({MainScene::kScreenTag, MainScene::kSpinnerTag})->visible());

    auto* view = dynamic_cast<eng::ScrollView*>(container()->parent());
    EXPECT_EQ(view->viewSize(), eng::Size(750, 1334 - 206));
    EXPECT_EQ(view->position(), eng::Vec2(0, 90));
    // The fixed part is 786 high and each of the two row records adds 360, giving 1506.
    EXPECT_EQ(view->containerSize(), eng::Size(750, 786 + 360 * 2));
    EXPECT_EQ(strip(MainScene::kBannerViewTag)->pageCount(), 2u);
    EXPECT_EQ(strip(MainScene::kActivityViewTag)->pageCount(), 2u);
    EXPECT_NE(container()->childByTag(MainScene::kCategoryStripTag), nullptr);
    ASSERT_NE(row(1), nullptr);
    // A row keeps its merchant id, field [4] of its record, as its user object.
    EXPECT_EQ(eng::textOf(row(1)->userObject()), "102");
}

TEST_F(HomeFeed, LayoutByTheCountsOfTheReply) {
    start();
    const struct {
        const char* name;
        std::string reply;
        float height;
        std::vector<float> bannerDots;
        int rows;
    } rows[] = {
        {"one banner", "0|1|||^1|2|^a|b||1|9|", 786 + 360, {375}, 1},
        {"two banners", "0|1|*0|2|^1|2|^a|b||1|9|", 786 + 360, {363, 388}, 1},
        {"three banners", "0|1|*0|2|*0|3|^1|2|^a|b||1|9|", 786 + 360, {350, 375, 400}, 1},
        {"an empty row in between", "0|1|^1|2|^a|b||1|9|**a|c||1|9|", 786 + 360 * 3, {375}, 2},
        {"sections missing", "0|1|", 786 + 360, {375}, 0},
        {"only separators", "^^", 786 + 360, {375}, 0},
    };
    // The replies are fed one after another into the same screen, so going from three banners back
    // to one also checks that old dots, markers and rows are gone.
    for (const auto& r : rows) {
        feed(r.reply);
        ASSERT_NE(container(), nullptr) << r.name;
        EXPECT_EQ(container()->contentSize().height, r.height) << r.name;
        EXPECT_EQ(dotsX(MainScene::kBannerMarkerTag, 5), r.bannerDots) << r.name;
        EXPECT_EQ(markedDot(MainScene::kBannerMarkerTag, 5), 0) << r.name;
        auto menu = container()->childByTag(MainScene::kRecommendMenuTag);
        ASSERT_NE(menu, nullptr) << r.name;
        EXPECT_EQ(static_cast<int>(menu->children().size()), r.rows) << r.name;
    }
    // Row i sits 360 below row i - 1; an empty record leaves its place empty.
    feed(rows[3].reply);
    EXPECT_EQ(row(0)->position().y, 786 + 360 * 3 - 772 - 180);
    EXPECT_EQ(row(1), nullptr);
    EXPECT_EQ(row(2)->position().y, 786 + 360 * 3 - 772 - 180 - 720);
}

TEST_F(HomeFeed, EmptyReplyRemovesTheFeedAndStopsTheTimer) {
    start();
    feed(kFeed);
    ASSERT_NE(container(), nullptr);
    EXPECT_TRUE(home->hasTimers());
    feed("");
    EXPECT_EQ(container(), nullptr);
    EXPECT_FALSE(home->hasTimers());
    EXPECT_FALSE(h.find({MainScene::kScreenTag, MainScene::kSpinnerTag})->visible());
}

TEST_F(HomeFeed, TimerTurnsActivitiesEvery4thTickAndBannersEvery5th) {
    start();
    // Three pages in each strip make the wrap from the last page to the first visible within 20
    // ticks; the row section is empty, as it plays no part.
    feed("0|1|*0|2|*0|3^0|a|*0|b|*0|c^");
    EXPECT_TRUE(home->hasTimers()) << "the feed with activities starts the timer";
    auto* banners = strip(MainScene::kBannerViewTag);
    auto* activities = strip(MainScene::kActivityViewTag);
    std::vector<std::pair<int, int>> seen;  // (banner, activity) page after each tick
    for (int tick = 1; tick <= 20; ++tick) {
        // Ticks are given by hand, so the counts don't depend on how much time the frames take.
        home->Move(1.0f);
        h.frame();
        seen.emplace_back(banners->currentPageIndex(), activities->currentPageIndex());
    }
    // seen[n] holds the pages after tick n + 1. By tick 19 activities have turned at 4, 8, 12 and
    // 16, so 4 mod 3 = page 1, and banners at 5, 10 and 15, so 3 mod 3 = page 0. Tick 20 belongs
    // to both series and moves each one further.
    EXPECT_EQ(seen[3], std::make_pair(0, 1)) << "tick 4: activities only";
    EXPECT_EQ(seen[4], std::make_pair(1, 1)) << "tick 5: banners only";
    EXPECT_EQ(seen[7], std::make_pair(1, 2));
    EXPECT_EQ(seen[18], std::make_pair(0, 1));
    EXPECT_EQ(seen[19], std::make_pair(1, 2)) << "tick 20 turns both";
    // Gives the last page turns time to finish before the markers are read. Even a 21st tick in
    // this time would turn nothing, 21 being a multiple of neither 4 nor 5.
    h.advance(1.0f);
    EXPECT_EQ(markedDot(MainScene::kBannerMarkerTag, 3), 1) << "the marker follows the timer";
    EXPECT_EQ(markedDot(MainScene::kActivityMarkerTag, 3), 2);
}

TEST_F(HomeFeed, MarkerFollowsAPageTurnedByHand) {
    start();
    feed("0|1|*0|2|*0|3^0|a|^");
    auto* banners = strip(MainScene::kBannerViewTag);
    const eng::Vec2 p = banners->toWorldSpace(eng::Vec2(600, 190));
    // A drag of 300 to the left, starting inside the strip, turns to the next page; the pause
    // after it lets the page come to rest.
    h.drag(p.x, p.y, p.x - 300, p.y);
    h.advance(0.5f);
    EXPECT_EQ(banners->currentPageIndex(), 1);
    EXPECT_EQ(markedDot(MainScene::kBannerMarkerTag, 3), 1);
}

TEST_F(HomeFeed, TapOpensThePromotionOfItsKind) {
    start();
    feed(kFeed);
    eng::Node* screen = h.scene();
    // Banner 0 is a picture page with its field [3]; activity 0 with its field [1].
    const struct {
        int view;
        const char* picture;
    } taps[] = {{MainScene::kBannerViewTag, "img/b/b1p.png"}, {MainScene::kActivityViewTag, "img/a/a1p.png"}};
    for (const auto& t : taps) {
        pushes = 0;
        // Three moves are the most that still count as a tap; a fourth makes it a swipe, as a
        // later test shows.
        touchPage(strip(t.view), 0, 3);
        EXPECT_EQ(pushes, 1) << t.view;
        EXPECT_NE(dynamic_cast<ActivityPic*>(h.scene()->children().front().get()), nullptr) << t.view;
        settle();
        // Both kinds of strip open the same screen type, so the picture it asks for is what proves
        // that the right record and the right field were used.
        const std::vector<std::string> asked = gets();
        EXPECT_NE(std::find(asked.begin(), asked.end(), t.picture), asked.end()) << t.view;
        eng::Stage::instance().popScene();
        h.frame();
        // Popping must bring back the very same home screen, since the next round looks up its
        // strip there.
        ASSERT_EQ(h.scene(), screen);
    }
    EXPECT_FALSE(observes("Activity_end"));
}

TEST_F(HomeFeed, TapOnAPromotionOfTheOtherKindOpensItsDishList) {
    start();
    feed(kFeed);
    eng::Node* screen = h.scene();
    // Banner 1 and activity 1 are promotion lists with their field [1].
    const struct {
        int view;
        const char* id;
    } taps[] = {{MainScene::kBannerViewTag, "12"}, {MainScene::kActivityViewTag, "21"}};
    for (const auto& t : taps) {
        // Without this the second round would still see the dish request of the first, with "12"
        // as its id.
        stub.clearRequests();
        // Page 1 has to be the page on screen before it can be touched.
        strip(t.view)->setCurrentPageIndex(1);
        h.frame();
        touchPage(strip(t.view), 1, 0);
        EXPECT_NE(dynamic_cast<ActivityCaipin*>(h.scene()->children().front().get()), nullptr) << t.view;
        ASSERT_TRUE(h.runUntil([&] { return requestsOf("1002") > 0; })) << t.view;
        for (const auto& r : stub.requests()) {
            // Opening the screen may send other requests too; only those of type 1002 are checked
            // for the id.
            if (r.form("type") != "1002") continue;
            EXPECT_EQ(r.form("ActivityID"), t.id) << t.view;
        }
        eng::Stage::instance().popScene();
        h.frame();
        ASSERT_EQ(h.scene(), screen);
    }
}

TEST_F(HomeFeed, ACategoryOpensItsDishListAndARowItsMerchant) {
    start();
    feed(kFeed);
    eng::Node* strip = container()->childByTag(MainScene::kCategoryStripTag).get();
    // The category entries sit one level down, in the strip's first child. The entry tagged 12
    // must go out as shucaitype "2".
    eng::Node* soups = strip->children().front()->childByTag(12).get();
    stub.clearRequests();
    home->ChooseLabel(soups);
    h.frame();
    ASSERT_NE(dynamic_cast<CaipinList*>(h.scene()->children().front().get()), nullptr);
    ASSERT_TRUE(h.runUntil([&] { return requestsOf("1002") > 0; }));
    for (const auto& r : stub.requests()) {
        if (r.form("type") != "1002") continue;
        EXPECT_EQ(r.form("shucaitype"), "2");
    }
    eng::Stage::instance().popScene();
    h.frame();
    // Looked up only after the pop, when the home screen is the running scene again.
    home->ChooseOneItem(row(1));
    h.frame();
    EXPECT_NE(dynamic_cast<ShangjiaMain*>(h.scene()->children().front().get()), nullptr);
}

TEST_F(HomeFeed, FourMovesOrThePickerOpenNothing) {
    start();
    feed(kFeed);
    touchPage(strip(MainScene::kBannerViewTag), 0, 4);
    EXPECT_EQ(pushes, 0) << "four moves are a swipe";
    home->m_isDingWei = true;
    // No moves at all, so this would be a plain tap; only the flag set above keeps it from opening
    // the promotion.
    touchPage(strip(MainScene::kBannerViewTag), 0, 0);
    EXPECT_EQ(pushes, 0) << "the position picker is open";
    EXPECT_FALSE(observes("Activity_end"));
}

TEST_F(HomeFeed, APageScrolledUnderTheTopBarTakesNoTap) {
    start();
    feed(kFeed);
    // The banner strip scrolled up under the top bar; a tap on the bar there.
    auto* view = dynamic_cast<eng::ScrollView*>(container()->parent());
    view->setContentOffset(eng::Vec2(0, view->contentOffset().y + 200));
    h.frame();
    // The view begins at y 90 and is 1334 - 206 = 1128 high, so it ends at 1218. A touch at 1290
    // lies above it, where scrolled pages continue out of sight.
    h.tap(500, 1290);
    h.frame();
    EXPECT_EQ(pushes, 0);
    EXPECT_FALSE(observes("Activity_end"));
}

TEST_F(HomeFeed, PayloadsNamingNoRecordOpenNothing) {
    start();
    feed(kFeed);
    // The first field is the record's index. With two banners and two activities, 7 and 2 are past
    // the end and -1 is before the start; other payloads have an unknown second field, no numbers,
    // or a field missing. The valid one comes last, which also shows that the bad ones before it
    // did no lasting harm.
    for (const char* payload : {"", "7|9851", "2|7738", "-1|7738", "0|1234", "x|y", "0", "0|9851"}) {
        home->Activity_end(boxed(payload));
        h.frame();
    }
    EXPECT_EQ(pushes, 1) << "only \"0|9851\" names a record (banner 0)";
}

TEST_F(HomeFeed, TheFeedScrollsBothWays) {
    start();
    feed(kFeed);
    auto* view = dynamic_cast<eng::ScrollView*>(container()->parent());
    const float top = view->contentOffset().y;
    // The content is 1506 high in a view of 1128, which leaves 378 to scroll. The finger travels
    // further than that, so the offset is read only after the pause, when the view has settled.
    h.drag(375, 300, 375, 1000);
    h.advance(1.5f);
    const float scrolled = view->contentOffset().y;
    EXPECT_GT(scrolled, top);
    h.drag(375, 700, 375, 250);
    h.advance(1.5f);
    EXPECT_LT(view->contentOffset().y, scrolled);
    EXPECT_EQ(pushes, 0) << "a drag opens nothing";
}

// ---- Pictures by slot -----------------------------------------------------------

TEST_F(HomeFeed, CachedPicturesShowAtOnceAndOthersAreFetchedBySlot) {
    // The cache is filled before the feed arrives, so that these two pictures can be shown during
    // the callback itself, without a frame or a download.
    testpics::putInCache("img/b/b1.png", testpics::pngBytes(20, 10));
    testpics::putInCache("img/r/r1.png", testpics::pngBytes(20, 10));
    stub.picture("img/b/b2.png", testpics::pngBytes(30, 10));
    stub.picture("img/a/a1.png", testpics::pngBytes(30, 10));
    stub.picture("img/a/a2.png", "not a picture");
    stub.picture("img/r/r2.png", "", 404);
    start();
    feed(kFeed);
    EXPECT_NE(pagePicture(strip(MainScene::kBannerViewTag), 0), nullptr);
    ASSERT_NE(rowPicture(row(0)), nullptr);
    EXPECT_EQ(rowPicture(row(0))->position(), eng::Vec2(10, 64)) << "a cached row picture";
    // Row 1 gets a picture only once its download has failed and the placeholder is set, so this
    // waits for the 404 to be handled.
    ASSERT_TRUE(h.runUntil([&] { return rowPicture(row(1)) != nullptr; }));
    settle();

    std::vector<std::string> fetched = gets();
    // Downloads may be asked for in any order, so the paths are sorted before comparing. The two
    // cached pictures must be absent from the list.
    std::sort(fetched.begin(), fetched.end());
    EXPECT_EQ(fetched, (std::vector<std::string>{"img/a/a1.png", "img/a/a2.png", "img/b/b2.png", "img/r/r2.png"}));
    eng::Sprite* banner = pagePicture(strip(MainScene::kBannerViewTag), 1);
    ASSERT_NE(banner, nullptr);
    // Each axis is scaled on its own to fill the page: the 30 x 10 picture is drawn at 25 and 38
    // times its size, giving 750 x 380.
    EXPECT_FLOAT_EQ(banner->contentSize().width * banner->scaleX(), 750);
    EXPECT_FLOAT_EQ(banner->contentSize().height * banner->scaleY(), 380);
    EXPECT_NE(pagePicture(strip(MainScene::kActivityViewTag), 0), nullptr);
    EXPECT_EQ(pagePicture(strip(MainScene::kActivityViewTag), 1), nullptr) << "bytes that do not decode";
    EXPECT_EQ(rowPicture(row(1))->position(), eng::Vec2(0, 66)) << "the placeholder of a failed row picture";

    EXPECT_TRUE(testpics::isCached("img/b/b2.png")) << "page pictures are saved";
    EXPECT_TRUE(testpics::isCached("img/a/a1.png"));
    EXPECT_FALSE(testpics::isCached("img/a/a2.png")) << "undecodable bytes are not";
    EXPECT_FALSE(testpics::isCached("img/r/r2.png"));
}

TEST_F(HomeFeed, APictureForASlotThatWantsAnotherIsDropped) {
    // The delay keeps the old picture under way while the second feed replaces the first.
    stub.picture("img/b/old.png", testpics::pngBytes(10, 10), 200, 0.3);
    stub.picture("img/b/new.png", testpics::pngBytes(10, 10), 200, 0.3);
    start();
    feed("0|1|img/b/old.png|^^");
    // Two requests come besides the pictures, so the third is the one for old.png. Feeding again
    // before it has gone out would leave no late reply to test.
    ASSERT_TRUE(stub.waitForRequests(3));
    feed("0|1|img/b/new.png|^^");
    ASSERT_TRUE(h.runUntil([&] { return pagePicture(strip(MainScene::kBannerViewTag), 0) != nullptr; }));
    // Longer than the 0.3 delay, so a late old.png would have come in by now and would show in the
    // checks below.
    settle(0.5f);
    EXPECT_FALSE(testpics::isCached("img/b/old.png")) << "the old feed's picture is neither saved nor placed";
    EXPECT_TRUE(testpics::isCached("img/b/new.png"));
    EXPECT_EQ(strip(MainScene::kBannerViewTag)->page(0)->children().size(), 2u) << "image view and one picture";
}

TEST_F(HomeFeed, RecordsBeyondTheirTagRangeAskForNoPicture) {
    start();
    std::string banners;
    // Builds one record more than kMaxBanners: "0|1|b0.png|*0|1|b1.png|..." and so on. The
    // activity added below has an empty picture field, so the banner pictures can be counted
    // alone.
    for (int i = 0; i < MainScene::kMaxBanners + 1; ++i) banners += (i ? "*0|1|b" : "0|1|b") + std::to_string(i) + ".png|";
    feed(banners + "^0|a|^");
    EXPECT_EQ(strip(MainScene::kBannerViewTag)->pageCount(), PublicClass::kMaxRecords) << "the rest is dropped";
    ASSERT_TRUE(stub.waitForRequests(2 + 1000, 30));
    // The wait above ends as soon as enough requests are in; this leaves time for one too many to
    // appear.
    settle(0.5f);
    size_t asked = 0;
    // Counts the paths that start with "b": the comparison gives 0 or 1, which is added.
    for (const auto& path : gets()) asked += path.rfind("b", 0) == 0;
    EXPECT_EQ(asked, 1000u) << "banner 1000 would take activity 0's tag";
    EXPECT_EQ(markedDot(MainScene::kActivityMarkerTag, 1), 0) << "the activity strip keeps its own dot";
}

// ---- Failures --------------------------------------------------------------------

class HomeFeedFailures : public HomeFeed, public ::testing::WithParamInterface<stub::Failure> {};

TEST_P(HomeFeedFailures, TheFeedOnScreenStaysOrIsRebuiltSafely) {
    // Set before the screen starts, so that the timed-out case ends soon.
    stub::useShortServiceTimeout();
    stub.on("fennory.aspx", "1001", {200, kFeed});
    start();
    ASSERT_TRUE(h.runUntil([&] { return container() != nullptr; }));
    // The first feed is already on screen, so the failure hits a refresh. The second text breaks
    // off inside the activity record, with no row section.
    stub::arrange(stub, GetParam(), "fennory.aspx", "1001", {kFeed, "0|11|img/b/b1.png^0|img"});
    // Messages from the start must not count for the refresh, whose outcome is judged by the
    // number of messages.
    h.clearRecords();
    home->sendFeedRequest();
    // Either sign ends the wait: the callback's observer is gone once a reply was handled, or a
    // message has appeared for a failed request.
    ASSERT_TRUE(h.runUntil([&] { return !observes("LoadInfoCallBack") || !h.messages().empty(); }));
    settle(0.6f);
    // A network failure gives exactly one message and leaves the feed alone. Replies that do
    // arrive, even empty or garbled, give no message; whether a feed remains then depends on the
    // text, so that isn't checked.
    if (stub::isNetworkFailure(GetParam())) {
        EXPECT_EQ(h.messages().size(), 1u);
        EXPECT_NE(container(), nullptr) << "the old feed stays";
    } else {
        EXPECT_TRUE(h.messages().empty());
    }
    // A tick must also work on whatever the reply left behind, be it missing strips or no feed at
    // all.
    home->Move(1.0f);
    h.advance(1.0f);
}

INSTANTIATE_TEST_SUITE_P(Rows, HomeFeedFailures,
                         stub::failureRows({stub::Failure::ServiceDown, stub::Failure::Http500, stub::Failure::TimedOut,
                                            stub::Failure::Empty, stub::Failure::Short, stub::Failure::Garbage}),
                         stub::failureName);

}  // namespace
