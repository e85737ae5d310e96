// The favourite merchants: page requests, the column's geometry with the
// strip allowance, next pages growing the list in place and the end of
// paging, card pictures, a card opening its merchant's page, and the list
// under failed or odd replies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PictureBytes.h"
#include "CatalogueTestKit.h"
#include "ServiceUrl.h"
#include "catalogue/ShangjiaMain.h"
#include "catalogue/ShouCang.h"
#include "shell/CustomMenu.h"
#include "shell/HttpConnect.h"
#include "shell/MerchantColumn.h"
#include "shell/PicCache.h"
#include "shell/PublicClass.h"
#include "shell/User.h"
#include "engine/platform/Files.h"
#include "engine/stage/Stage.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"
#include "tests/support/FailureCases.h"
#include "tests/support/ServiceStub.h"

using namespace eng;

namespace {

// Runs the favourites screen on the stage against a stub service and checks the node tree it
// builds and the requests it sends. A test usually calls open() with the first page: the reply is
// registered, the scene pushed, and frames run until a list, the empty text or a message appears.
// nextPage() then swaps the reply for the same request type and asks for more, so it needs a
// screen that open() or push() has set. The stage, the User object and the service address are
// shared by the whole process, so SetUp fills them and TearDown puts them back. Two parameterised
// suites reuse the fixture, one for column geometry and one for failing replies.
constexpr int W = 750, H = 1334;

// id|name|rating|sales|distance|minimum|fee|minutes|discount|reduction|featured|picture
std::string shop(const std::string& id, const std::string& discount = "", const std::string& reduction = "",
                 const std::string& picture = "") {
    // The featured field is itself split by ^, and the picture comes last, so a record without one
    // ends in a bar. shop("1", "折", "减") gives 1|店1|4.5|10|100|20|3|30|折|减|菜^9.00^d1| with all
    // twelve fields in place.
    return id + "|店" + id + "|4.5|10|100|20|3|30|" + discount + "|" + reduction + "|菜^9.00^d1|" + picture;
}

class ShouCangTest : public ::testing::Test {
protected:
    void SetUp() override {
        useServiceUrl(service.baseUrl());
        // The space and the ampersand are deliberate: unescaped, the ampersand would split the
        // form body in two. The first-page test expects them as u+1 and r%261.
        User::getInstance()->userid = "u 1";
        User::getInstance()->thisrand = "r&1";
        Stage::instance().runScene(Scene::create());
    }
    void TearDown() override {
        // The stage lets go of its scenes first, while the account and the service address they
        // were opened with are still set.
        Stage::instance().reset();
        User::getInstance()->userid.clear();
        User::getInstance()->thisrand.clear();
        resetServiceUrl();
    }
    // The reply has to be registered before push(), because opening the screen already sends the
    // request. A message also ends the wait, so a failed first page stops here at once instead of
    // running into the time limit. The ASSERT leaves only this helper, not the calling test, which
    // is why callers check the nodes they go on to use.
    void open(const std::string& firstPage) {
        service.on("fennory.aspx", "10031", {200, firstPage});
        push();
        ASSERT_TRUE(h.runUntil([&] {
            return screen->childByTag(PagedList::kScrollViewTag) || screen->childByTag(PagedList::kEmptyTextTag) ||
                   !h.messages().empty();
        }));
    }
    void push() {
        auto s = ShouCang::scene();
        // The screen is the scene's first child. The cast gives null if the scene ever puts
        // something else there, and the later uses of screen would then fail.
        screen = std::dynamic_pointer_cast<ShouCang>(s->children().front());
        Stage::instance().pushScene(s);
        h.frame();
    }
    // Null when the list was not built, as after an empty first page. cards() and card()
    // dereference this result unchecked, so use them only once a list is known to exist.
    ScrollView* view() const { return dynamic_cast<ScrollView*>(screen->childByTag(PagedList::kScrollViewTag).get()); }
    Node* cards() const { return view()->container()->childByTag(MerchantColumn::kCardMenuTag).get(); }
    Node* card(int i) const { return cards()->childByTag(MerchantColumn::kCardTagBase + i).get(); }
    // Picks out the list requests in the order the stub recorded them, so pictures and merchant
    // pages do not disturb the counts. It returns copies, and the result does not grow as more
    // requests arrive.
    std::vector<stub::RecordedRequest> pages() const {
        std::vector<stub::RecordedRequest> out;
        for (const auto& r : service.requests())
            if (r.form("type") == "10031") out.push_back(r);
        return out;
    }
    Node* moreItem() const {
        return h.find(view()->container().get(), {PagedList::kMoreMenuTag, PagedList::kMoreItemTag});
    }
    void nextPage(const std::string& reply) {
        service.on("fennory.aspx", "10031", {200, reply});
        // The count is taken before the click. Waiting only for "nothing pending" could succeed
        // before the request has reached the stub, and waiting only for the request could succeed
        // before its reply is handled, so both are required.
        const size_t before = pages().size();
        screen->ClickCheckMore(nullptr);
        ASSERT_TRUE(h.runUntil([&] { return pages().size() > before && !screen->list().nextPagePending(); }));
        h.frame();
    }

    testkit::Harness h;
    stub::ServiceStub service;
    // A second owner beside the scene: while this is set, taking the scene off the stage does not
    // destroy the screen. The late-reply case has to reset it for that reason.
    std::shared_ptr<ShouCang> screen;
};

TEST_F(ShouCangTest, TitleWithoutCartAndTheFirstPageRequest) {
    open("");
    Node* bar = screen->childByTag(ShouCang::kTopBarTag).get();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(h.collect(bar,
                        [](Node* n) {
                            auto* l = dynamic_cast<Label*>(n);
                            return l && l->text() == "我的收藏";
                        })
                  .size(),
              1u);
    EXPECT_EQ(bar->zOrder(), 2);
    catalogue_test::expectTopBar(screen.get(), "我的收藏", 2);
    // Looks through the whole screen, not just the bar, for a button whose normal face is the cart
    // picture. Items without a sprite face count as no match.
    EXPECT_TRUE(h.collect(screen.get(), [](Node* n) {
                     auto* item = dynamic_cast<SpriteItem*>(n);
                     auto* face = item ? dynamic_cast<Sprite*>(item->normalFace().get()) : nullptr;
                     return face && face->file() == "res/newnew/gouwuche.png";
                 }).empty());
    const auto sent = pages();
    // Exactly one request: opening the screen must not ask for the first page twice. The body is
    // compared as a whole, so the order of the fields is fixed too.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].script(), "fennory.aspx");
    EXPECT_EQ(sent[0].body, "type=10031&userid=u+1&thisrand=r%261&pageindex=0");
}

TEST_F(ShouCangTest, AnEmptyFirstPageShowsTheTextOnly) {
    open("");
    auto* text = dynamic_cast<Label*>(screen->childByTag(PagedList::kEmptyTextTag).get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "暂无收藏");
    // With the 750 x 1334 canvas this is (375, 1168).
    EXPECT_EQ(text->position(), Vec2(W / 2, H - 166));
    EXPECT_EQ(screen->childByTag(PagedList::kScrollViewTag), nullptr);
}

// One row of the geometry table. cardYs runs from the top card down, with the index used for the
// card's tag. The heights follow 130 + 320 per card, plus 42 for a card that has both a discount
// and a reduction: 450 for one card, 770 for two, 812 when one of the two has the strip.
struct ColumnCase {
    const char* name;
    std::vector<std::string> records;
    int height;
    std::vector<float> cardYs;
};

class FavouriteColumn : public ShouCangTest, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(FavouriteColumn, CardsRowsAndTheMoreRowOnEveryNonEmptyFirstPage) {
    const ColumnCase& c = GetParam();
    std::string reply;
    // The star goes between records only; a leading or trailing one would add an empty record to
    // the page.
    for (const auto& r : c.records) reply += (reply.empty() ? "" : "*") + r;
    open(reply);
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(view()->viewSize(), Size(W, H - 116));
    EXPECT_EQ(view()->container()->contentSize().height, c.height);
    auto* menu = dynamic_cast<CustomMenu*>(cards());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->m_clipRect.origin, Vec2(0, 0));
    EXPECT_EQ(menu->m_clipRect.size, Size(W, H - 116));
    for (size_t i = 0; i < c.cardYs.size(); ++i) {
        ASSERT_NE(card(static_cast<int>(i)), nullptr) << i;
        EXPECT_EQ(card(static_cast<int>(i))->position(), Vec2(W / 2, c.cardYs[i])) << i;
    }
    // The more row is expected even under a single card, since a short page does not tell that it
    // is the last; only an empty next page does.
    ASSERT_NE(moreItem(), nullptr);
    EXPECT_EQ(moreItem()->boundingBox().origin, Vec2(10, 10));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FavouriteColumn,
    ::testing::Values(ColumnCase{"OneFavourite", {shop("1")}, 450, {290}},
                      ColumnCase{"TwoTheFirstWithBothTerms", {shop("1", "折", "减"), shop("2")}, 812, {652, 290}},
                      ColumnCase{"OnlyOneTermNoStrip", {shop("1", "折"), shop("2", "", "减")}, 770, {610, 290}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShouCangTest, ANextPageGrowsTheListInPlaceAndAnEmptyOneEndsIt) {
    open(shop("1", "折", "减") + "*" + shop("2"));
    // Kept to compare after the page is added. The new card makes the content 320 taller and
    // pushes the old cards up by 320, so the offset must drop by 320 for the cards on show to stay
    // where they are.
    const float offset = view()->contentOffset().y;
    nextPage(shop("3"));
    EXPECT_EQ(pages().back().body, "type=10031&userid=u+1&thisrand=r%261&pageindex=1");
    EXPECT_EQ(view()->container()->contentSize().height, 1132);
    // From 812 the content grows to 1132. The first two cards move from 652 and 290 to 972 and
    // 610, and the new one takes the lowest place at 290.
    EXPECT_EQ(card(0)->position().y, 972);
    EXPECT_EQ(card(1)->position().y, 610);
    EXPECT_EQ(card(2)->position().y, 290);
    EXPECT_EQ(view()->contentOffset().y, offset - 320);
    EXPECT_EQ(moreItem()->boundingBox().origin, Vec2(10, 10));

    nextPage("");
    EXPECT_EQ(pages().back().form("pageindex"), "2");
    auto* label = dynamic_cast<Label*>(moreItem()->childByTag(PagedList::kMoreLabelTag).get());
    EXPECT_EQ(label->text(), "没有更多内容了...");
    EXPECT_FALSE(static_cast<MenuItem*>(moreItem())->isEnabled());
    // Tapped for real instead of calling ClickCheckMore, so that the disabled state of the item is
    // what stops the request. The condition that is never true makes the next line a plain wait of
    // 0.2 s, time for a wrong request to show up.
    const Vec2 at = moreItem()->toWorldSpace(Vec2(100, 50));
    h.tap(at.x, at.y);
    h.runUntil([] { return false; }, 0.2f);
    // Page indexes 0, 1 and 2; the tap added none.
    EXPECT_EQ(pages().size(), 3u);
}

TEST_F(ShouCangTest, PagesOfTheLargestSizeBuildAtMostTheRecordBoundEach) {
    // Nothing but separators: n stars part n + 1 empty records, the most records a reply of that
    // length can hold. At one byte under the reply limit, it is the record bound that cuts the
    // page.
    const std::string separators(HttpConnect::kMaxReplyBytes - 1, '*');
    open(separators);
    EXPECT_EQ(screen->list().records().size(), PublicClass::kMaxRecords);
    nextPage(separators);
    // The bound holds for a page, not for the whole list, so a second such page doubles the total.
    EXPECT_EQ(screen->list().records().size(), 2 * PublicClass::kMaxRecords);
    EXPECT_TRUE(h.logged("records kept"));
}

TEST_F(ShouCangTest, PicturesComeFromTheCacheOrAreDownloadedSavedAndShown) {
    const std::string bytes = pngBytes(41, 31);
    // Puts the file where the cache looks for Images/fav/c.png before the screen opens; only d.png
    // is offered by the stub.
    ASSERT_TRUE(files::writeAtomic(files::writableDir() + "c.png", bytes));
    service.picture("Images/fav/d.png", bytes);
    open(shop("1", "", "", "Images/fav/c.png") + "*" + shop("2", "", "", "Images/fav/d.png"));
    auto picture = [&](int i) -> Node* {
        // Tells the merchant's picture from the card's other sprites by its lack of a file name.
        // Null until the picture has been set.
        for (const auto& c : card(i)->children())
            if (auto* s = dynamic_cast<Sprite*>(c.get()); s && s->file().empty()) return s;
        return nullptr;
    };
    ASSERT_TRUE(h.runUntil([&] { return picture(1) != nullptr; }));
    for (int i : {0, 1}) {
        Node* p = picture(i);
        ASSERT_NE(p, nullptr) << i;
        EXPECT_EQ(p->boundingBox().origin, Vec2(25, 140)) << i;
        // The source is 41 x 31 pixels, so both sides are scaled by five: 41 * 5 = 205 and 31 * 5
        // = 155.
        EXPECT_EQ(p->boundingBox().size, Size(205, 155)) << i;
    }
    EXPECT_EQ(files::read(PicCache::cachedFilePath("Images/fav/d.png")), bytes);
    for (const auto& r : service.requests())
        EXPECT_NE(r.path, "/Images/fav/c.png") << "the cached one is not asked for";
}

TEST_F(ShouCangTest, ACardOpensItsMerchantsPageButNotAtTheEndOfADrag) {
    service.on("fennory.aspx", "1004", {200, ""});
    open(shop("71") + "*" + shop("72"));
    const Vec2 at = card(1)->toWorldSpace(Vec2(375, 200));
    // The second drag takes the finger back to where the first began, so the release is again over
    // the card and still must not count as a tap.
    h.drag(at.x, at.y, at.x, at.y + 100, 10);
    h.drag(at.x, at.y + 100, at.x, at.y, 10);
    h.advance(0.5f);
    EXPECT_EQ(Stage::instance().runningScene()->children().front().get(), screen.get());
    // Worked out again because the drags may have left the card somewhere else.
    const Vec2 now = card(1)->toWorldSpace(Vec2(375, 200));
    h.tap(now.x, now.y);
    h.frame();
    auto* page = dynamic_cast<ShangjiaMain*>(Stage::instance().runningScene()->children().front().get());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(h.runUntil([&] {
        for (const auto& r : service.requests())
            if (r.form("type") == "1004") return true;
        return false;
    }));
    for (const auto& r : service.requests())
        if (r.form("type") == "1004") {
            // The second card must send its own record's id; 71 here would mean that the cards and
            // records are out of step.
            EXPECT_EQ(r.form("shopid"), "72");
        }
}

class FavouriteFailures : public ShouCangTest, public ::testing::WithParamInterface<stub::Failure> {};

TEST_P(FavouriteFailures, TheFirstPageUnderEachFailure) {
    const stub::Failure f = GetParam();
    stub::useShortServiceTimeout();
    // Both sample replies are needed: a good page of two records, and a record cut off after its
    // second field.
    stub::arrange(service, f, "fennory.aspx", "10031", {shop("1") + "*" + shop("2"), "1|店"});
    push();
    if (f == stub::Failure::LateReply) {
        ASSERT_TRUE(service.waitForRequests(1));
        Node* closing = screen.get();
        // Drops the test's own reference, so that closing the screen can really destroy it before
        // the reply comes. closing is kept only as a raw pointer.
        screen.reset();
        catalogue_test::expectLateReplyDropped(h, closing);
        return;
    }
    catalogue_test::settleFirstReply(h, screen.get());
    h.advance(0.2f);
    if (stub::isNetworkFailure(f)) {
        catalogue_test::expectNetworkAlert(h, screen.get());
        EXPECT_EQ(screen->childByTag(PagedList::kScrollViewTag), nullptr);
        EXPECT_EQ(screen->childByTag(PagedList::kEmptyTextTag), nullptr);
        return;
    }
    EXPECT_TRUE(h.messages().empty());
    if (f == stub::Failure::Empty) {
        EXPECT_NE(screen->childByTag(PagedList::kEmptyTextTag), nullptr);
    } else if (f == stub::Failure::DoubleTap) {
        service.on("fennory.aspx", "10031", {200, shop("3"), 0.3});
        // No frame runs between the two clicks, so the second one finds the first request still
        // pending and must be ignored. The count of 2 below is the first page plus one next page.
        screen->ClickCheckMore(nullptr);
        screen->ClickCheckMore(nullptr);
        ASSERT_TRUE(h.runUntil([&] { return card(2) != nullptr; }));
        h.runUntil([] { return false; }, 0.4f);
        EXPECT_EQ(pages().size(), 2u);
    } else {
        EXPECT_NE(screen->childByTag(PagedList::kScrollViewTag), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FavouriteFailures, stub::failureRows(), stub::failureName);

// The page index may move on only when a page has arrived. The requests carry 0, then 1 for the
// failed try, then 1 again; raising it on the click would ask for 2 and lose a page for good.
TEST_F(ShouCangTest, AFailedNextPageSkipsNoPage) {
    stub::useShortServiceTimeout();
    open(shop("1") + "*" + shop("2"));
    service.on("fennory.aspx", "10031", {500, ""});
    screen->ClickCheckMore(nullptr);
    ASSERT_TRUE(h.runUntil([&] { return !h.messages().empty() && !screen->list().nextPagePending(); }));
    nextPage(shop("3"));
    const auto sent = pages();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].form("pageindex"), "1");
    EXPECT_EQ(sent[2].form("pageindex"), "1");
}

}  // namespace
