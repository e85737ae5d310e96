// The dish grid on its two hosts, the merchant page and the promotion list:
// each host's empty text and its place, row height, touch clip, the place
// and caching of a downloaded picture, a first page of six records grown by
// a next page of one, and taps that end a drag.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PictureBytes.h"
#include "ServiceUrl.h"
#include "catalogue/ActivityCaipin.h"
#include "catalogue/CaipinMain.h"
#include "catalogue/ShangjiaMain.h"
#include "home/MainScene.h"
#include "shell/CustomMenu.h"
#include "shell/PagedList.h"
#include "shell/PicCache.h"
#include "engine/platform/Files.h"
#include "engine/stage/Stage.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"
#include "tests/support/ServiceStub.h"

using namespace eng;

namespace {

constexpr int W = 750, H = 1334;

// One row of expectations per host. The tests run unchanged on each host and take every differing
// number from here, so a new host needs a new row and no new test.
struct HostCase {
    const char* name;
    // A function rather than a ready scene, so the host is built when a test opens it, after SetUp
    // has pointed the service address at the stub.
    std::function<std::shared_ptr<Scene>()> open;
    // The strip above the list. What remains is the list's height: 1334 - 583 = 751 on the
    // merchant page and 1334 - 116 = 1218 on the promotion list.
    int topHeight;
    int cellHeight;
    const char* emptyText;
    Vec2 pictureOrigin;
    // Tells whether a downloaded picture is expected as a file in the picture cache afterwards.
    bool savesPictures;
};

std::vector<HostCase> hosts() {
    return {
        {"MerchantPage", [] { return ShangjiaMain::scene("101"); }, 583, 429, "无此类菜品", Vec2(0, 110), true},
        {"PromotionList", [] { return ActivityCaipin::scene("11"); }, 116, 501, "暂无此类商品", Vec2(10, 182), false},
    };
}

// name|merchant|distance|price|merchant id|picture|dish id|stock|regular price
std::string dish(int i, const std::string& picture = "") {
    // For example dish(2) gives "菜2|店|100|9.00|s2||d2|5|9.00". The picture field stays in place
    // when empty, so the fields after it don't shift.
    return "菜" + std::to_string(i) + "|店|100|9.00|s" + std::to_string(i) + "|" + picture + "|d" + std::to_string(i) +
           "|5|9.00";
}
// Records are joined by "*" with none at the end, and a count of zero gives an empty reply.
std::string dishes(int from, int count) {
    std::string out;
    for (int i = from; i < from + count; ++i) out += (out.empty() ? "" : "*") + dish(i);
    return out;
}

// Empty both for a node that is not a sprite and for a sprite without a file. The picture test
// uses the second case to tell a downloaded picture from the icons.
std::string fileOf(const Node* n) {
    auto* s = dynamic_cast<const Sprite*>(n);
    return s ? s->file() : "";
}

class GridHosts : public ::testing::TestWithParam<HostCase> {
protected:
    void SetUp() override {
        useServiceUrl(service.baseUrl());
        service.on("fennory.aspx", "1004", {200, "店|4|10|100|9|21|20|5|50||0"});
    }
    void TearDown() override {
        // The stage and the login flag are global, so they are put back here; otherwise a test
        // that logs in would change the ones after it.
        Stage::instance().reset();
        islogined = false;
        resetServiceUrl();
    }

    // The reply is set before the scene is created, so even a request sent during creation finds
    // it. Returns once either the list or the empty text is there; `layer` is a raw pointer and
    // relies on the stage to keep the scene alive.
    void open(const std::string& firstPage) {
        service.on("fennory.aspx", "1002", {200, firstPage});
        auto s = GetParam().open();
        layer = s->children().front().get();
        Stage::instance().runScene(Scene::create());
        Stage::instance().pushScene(s);
        ASSERT_TRUE(h.runUntil([&] {
            return layer->childByTag(PagedList::kScrollViewTag) || layer->childByTag(PagedList::kEmptyTextTag);
        }));
    }
    // Null while the host shows its empty text. content() dereferences this without a check, so
    // call that one only once a list is up.
    ScrollView* view() const { return dynamic_cast<ScrollView*>(layer->childByTag(PagedList::kScrollViewTag).get()); }
    Node* content() const { return view()->container().get(); }
    std::vector<stub::RecordedRequest> lists() const {
        std::vector<stub::RecordedRequest> out;
        for (const auto& r : service.requests())
            if (r.form("type") == "1002") out.push_back(r);
        return out;
    }
    // The world centre of the first item of `card` whose face is `file`.
    bool itemCentre(Node* card, const std::string& file, Vec2& at) const {
        for (Node* n : h.collect(card, [&](Node* x) {
                 auto* item = dynamic_cast<SpriteItem*>(x);
                 return item && fileOf(item->normalFace().get()) == file;
             })) {
            at = n->toWorldSpace(Vec2(n->contentSize().width / 2, n->contentSize().height / 2));
            return true;
        }
        return false;
    }

    testkit::Harness h;
    stub::ServiceStub service;
    Node* layer = nullptr;
};

TEST_P(GridHosts, AnEmptyFirstPageShowsTheHostsTextUnderItsBars) {
    open("");
    auto* text = dynamic_cast<Label*>(layer->childByTag(PagedList::kEmptyTextTag).get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), GetParam().emptyText);
    // Fifty below the bars: y is 1334 - 583 - 50 = 701 on the merchant page and 1334 - 116 - 50 =
    // 1168 on the promotion list.
    EXPECT_EQ(text->position(), Vec2(W / 2, static_cast<float>(H - GetParam().topHeight - 50)));
    EXPECT_EQ(layer->childByTag(PagedList::kScrollViewTag), nullptr);
}

TEST_P(GridHosts, SixRecordsThenANextPageOfOne) {
    const HostCase& c = GetParam();
    open(dishes(0, 6));
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(view()->viewSize(), Size(W, static_cast<float>(H - c.topHeight)));
    EXPECT_EQ(view()->position(), Vec2(0, 0));
    // Six cards in two columns make three rows, plus 120 at the bottom: 3 * 429 + 120 = 1407 for
    // the merchant page, 3 * 501 + 120 = 1623 for the promotion list.
    const int oldHeight = 3 * c.cellHeight + 120;
    EXPECT_EQ(content()->contentSize().height, oldHeight);
    for (int i = 0; i < 6; ++i) {
        Node* card = content()->childByTag(i).get();
        ASSERT_NE(card, nullptr) << i;
        // Even cards go left and odd ones right, filled from the top, with whole-number division
        // throughout. On the merchant page card 3 is in row 1 at x = 3 * 187 = 561 and y = 1407 -
        // 429 - 214 = 764.
        EXPECT_EQ(card->position(), Vec2(i % 2 ? 3 * (W / 4) : W / 4,
                                         static_cast<float>(oldHeight - (i / 2) * c.cellHeight - c.cellHeight / 2)))
            << i;
    }
    // Every tappable part of a card takes touches only inside the list.
    std::vector<Node*> menus = h.collect(content(), [](Node* n) { return dynamic_cast<CustomMenu*>(n) != nullptr; });
    ASSERT_FALSE(menus.empty());
    for (Node* m : menus)
        EXPECT_EQ(static_cast<CustomMenu*>(m)->m_clipRect.size, Size(W, static_cast<float>(H - c.topHeight)));
    for (Node* m : menus) EXPECT_EQ(static_cast<CustomMenu*>(m)->m_clipRect.origin, Vec2(0, 0));
    ASSERT_NE(content()->childByTag(PagedList::kMoreMenuTag), nullptr);

    service.on("fennory.aspx", "1002", {200, dish(6)});
    // Scrolled to the bottom, the more item is in view.
    view()->setContentOffset(Vec2(0, 0));
    h.frame();
    Node* more = h.find(content(), {PagedList::kMoreMenuTag, PagedList::kMoreItemTag});
    const Vec2 at = more->toWorldSpace(Vec2(more->contentSize().width / 2, 50));
    h.tap(at.x, at.y);
    ASSERT_TRUE(h.runUntil([&] { return content()->childByTag(6) != nullptr; }));
    const auto sent = lists();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].form("pageindex"), "1");
    EXPECT_EQ(sent[1].form("m"), "3000");
    // The seventh record opens a fourth row, and the margin is now 140: 4 * 429 + 140 = 1856 on
    // the merchant page.
    const int newHeight = 4 * c.cellHeight + 140;
    EXPECT_EQ(content()->contentSize().height, newHeight);
    // The content grows upwards from its lower edge, so the offset drops by the growth to keep the
    // cards still on the screen. On the merchant page both the cards' shift and the offset's drop
    // are 1856 - 1407 = 449.
    EXPECT_EQ(view()->contentOffset().y, 0 - (newHeight - oldHeight));
    EXPECT_EQ(content()->childByTag(0)->position().y,
              static_cast<float>(oldHeight - c.cellHeight / 2 + c.cellHeight + 20));
    EXPECT_EQ(content()->childByTag(6)->position(),
              Vec2(W / 4, static_cast<float>(newHeight - 3 * c.cellHeight - c.cellHeight / 2)));
}

TEST_P(GridHosts, ADownloadedPictureShows350By315AtTheHostsPlace) {
    const HostCase& c = GetParam();
    // Has the proportions of the displayed picture, 70 * 5 = 350 and 63 * 5 = 315, so the size
    // check sees a plain enlargement.
    const std::string bytes = pngBytes(70, 63);
    service.picture("Images/grid/p1.png", bytes);
    open(dish(0, "Images/grid/p1.png") + "*" + dish(1));
    Node* card = content()->childByTag(0).get();
    // The icons on a card have faces loaded from files, while the downloaded picture's face has no
    // file name. Null until the download has been placed, which makes this usable as a wait
    // condition.
    auto pictureItem = [&]() -> Node* {
        for (Node* n : h.collect(card, [](Node* x) { return dynamic_cast<SpriteItem*>(x) != nullptr; })) {
            auto* item = static_cast<SpriteItem*>(n);
            if (fileOf(item->normalFace().get()).empty()) return n;
        }
        return nullptr;
    };
    ASSERT_TRUE(h.runUntil([&] { return pictureItem() != nullptr; }));
    Node* item = pictureItem();
    EXPECT_EQ(item->position(), c.pictureOrigin);
    const Rect box = static_cast<SpriteItem*>(item)->normalFace()->boundingBox();
    // The bounding box includes the scale, so this is the size as drawn, not the 70 by 63 of the
    // source.
    EXPECT_EQ(box.size, Size(350, 315));
    EXPECT_EQ(textOf(item->userObject()), "d0");
    EXPECT_EQ(files::exists(PicCache::cachedFilePath("Images/grid/p1.png")), c.savesPictures);

    // The picture opens the dish's page.
    const Vec2 at = item->toWorldSpace(Vec2(175, 157));
    h.tap(at.x, at.y);
    h.frame();
    EXPECT_NE(dynamic_cast<CaipinMain*>(Stage::instance().runningScene()->children().front().get()), nullptr);
}

TEST_P(GridHosts, ADragThatEndsOnACartIconOrTheMoreItemDoesNothing) {
    islogined = true;
    open(dishes(0, 6));
    Vec2 cart;
    ASSERT_TRUE(itemCentre(content()->childByTag(0).get(), "res/newnew/gouwuche2.png", cart));
    // The first drag begins on the cart icon and leaves it, the second begins 150 above and ends
    // on it. Neither may count as a tap.
    h.drag(cart.x, cart.y, cart.x, cart.y + 150, 10);
    h.drag(cart.x, cart.y + 150, cart.x, cart.y, 10);
    // Lets any leftover scrolling run out before the offset is set by hand and positions are
    // measured.
    h.advance(1.0f);
    view()->setContentOffset(Vec2(0, 0));
    h.frame();
    Node* more = h.find(content(), {PagedList::kMoreMenuTag, PagedList::kMoreItemTag});
    const Vec2 m = more->toWorldSpace(Vec2(more->contentSize().width / 2, 50));
    h.press(m.x, m.y);
    // The finger goes 120 up and returns to the point where it was pressed. Start and end alone
    // look like a tap; the way travelled in between is what must rule it out.
    h.moveTo(m.x, m.y + 120);
    h.frame();
    h.moveTo(m.x, m.y);
    h.release();
    h.advance(0.5f);
    // The condition is never true, so this runs its full time and gives a wrongly sent request the
    // chance to reach the stub before the counts are checked.
    h.runUntil([] { return false; }, 0.3f);
    for (const auto& r : service.requests()) EXPECT_NE(r.form("type"), "9");
    EXPECT_EQ(lists().size(), 1u);
    EXPECT_EQ(layer->childByTag(567), nullptr);
}

// The case's name becomes part of the test's name, so names in the table must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Hosts, GridHosts, ::testing::ValuesIn(hosts()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
