// The activity picture page: its bar and scroll view, the picture from the
// cache or downloaded (stretched over the window, never saved), and what a
// missing, failed, undecodable or late picture leaves.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "home/ActivityPic.h"
#include "ServiceUrl.h"
#include "TestPictures.h"
#include "engine/stage/Stage.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"
#include "tests/support/ServiceStub.h"

namespace {

// The path has no leading slash. The request for it must add one, as the download test checks.
const char* const kPath = "Images/activity/big/1_page.jpg";

class ActivityPicTest : public ::testing::Test {
protected:
    void SetUp() override {
        useServiceUrl(stub.baseUrl());
        eng::Stage::instance().runScene(eng::Scene::create());
    }
    void TearDown() override {
        stub.stop();
        resetServiceUrl();
    }
    // Pushes the page for `path` and lets the push take effect.
    ActivityPic* open(const std::string& path) {
        // The push takes effect in the next frame, so the new page can be looked up after
        // h.frame(). The stage owns the page, and the returned pointer is good until its scene is
        // popped.
        eng::Stage::instance().pushScene(ActivityPic::scene(path));
        h.frame();
        return dynamic_cast<ActivityPic*>(h.scene()->children().front().get());
    }
    // The picture placed in the page's scroll view, or nullptr.
    static eng::Sprite* picture(ActivityPic* page) {
        // A null page, an empty container and a first child that is no sprite all give nullptr, so
        // tests can poll this while a download runs.
        eng::Node* c = page ? page->pictureContainer() : nullptr;
        if (!c || c->children().empty()) return nullptr;
        return dynamic_cast<eng::Sprite*>(c->children().front().get());
    }
    size_t gets() const {
        size_t n = 0;
        // Each comparison adds 1 or 0. GETs for every path count, so a request for a wrong picture
        // would show too.
        for (const auto& r : stub.requests()) n += r.method == "GET";
        return n;
    }

    eng::testkit::Harness h;
    stub::ServiceStub stub;
};

TEST_F(ActivityPicTest, TopBarTitleAndScrollViewUnderIt) {
    ActivityPic* page = open("");
    ASSERT_NE(page, nullptr);
    auto* bar = dynamic_cast<eng::ColorLayer*>(page->childByTag(ActivityPic::kTopBarTag).get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->position(), eng::Vec2(0, 1334 - 116));
    EXPECT_EQ(bar->contentSize(), eng::Size(750, 116));
    auto* title = dynamic_cast<eng::Label*>(h.find(bar, {ActivityPic::kTitleNodeTag, ActivityPic::kTitleTag}));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "活动");

    auto* view = dynamic_cast<eng::ScrollView*>(page->childByTag(ActivityPic::kScrollViewTag).get());
    ASSERT_NE(view, nullptr);
    // The view is 1334 - 116 = 1218 high and its container 1334, so the page can scroll by the
    // height of the bar.
    EXPECT_EQ(view->viewSize(), eng::Size(750, 1334 - 116));
    EXPECT_EQ(view->containerSize(), eng::Size(750, 1334));
    EXPECT_EQ(picture(page), nullptr) << "an empty path shows no picture";
    h.advance(0.2f);
    EXPECT_EQ(gets(), 0u) << "and asks for none";
}

TEST_F(ActivityPicTest, CachedPictureFillsTheWindowWithoutADownload) {
    // The file is in place before the page opens, and the picture is looked for right after the
    // first frame. The 30 x 60 picture needs scales of 25 and about 22.2; width and height stretch
    // separately.
    testpics::putInCache(kPath, testpics::pngBytes(30, 60));
    eng::Sprite* pic = picture(open(kPath));
    ASSERT_NE(pic, nullptr);
    EXPECT_FLOAT_EQ(pic->contentSize().width * pic->scaleX(), 750);
    EXPECT_FLOAT_EQ(pic->contentSize().height * pic->scaleY(), 1334);
    EXPECT_EQ(pic->position(), eng::Vec2(0, 0));
    EXPECT_EQ(pic->anchor(), eng::Vec2(0, 0));
    h.advance(0.2f);
    EXPECT_EQ(gets(), 0u);
}

TEST_F(ActivityPicTest, MissingPictureIsDownloadedStretchedAndNotSaved) {
    stub.picture(kPath, testpics::pngBytes(100, 40));
    ActivityPic* page = open(kPath);
    ASSERT_TRUE(h.runUntil([&] { return picture(page) != nullptr; }));
    eng::Sprite* pic = picture(page);
    // For 100 x 40 pixels the scales are 7.5 and 33.35, so the proportions are not kept.
    EXPECT_FLOAT_EQ(pic->contentSize().width * pic->scaleX(), 750);
    EXPECT_FLOAT_EQ(pic->contentSize().height * pic->scaleY(), 1334);
    EXPECT_EQ(stub.requests().front().path, std::string("/") + kPath);
    EXPECT_FALSE(testpics::isCached(kPath));
}

TEST_F(ActivityPicTest, UnreadableCacheFileIsDownloadedAgain) {
    // The file exists but does not decode. The page must then go to the service as if there were
    // no file, and ask once.
    testpics::putInCache(kPath, "not a picture");
    stub.picture(kPath, testpics::pngBytes(10, 10));
    ActivityPic* page = open(kPath);
    ASSERT_TRUE(h.runUntil([&] { return picture(page) != nullptr; }));
    EXPECT_EQ(gets(), 1u);
}

TEST_F(ActivityPicTest, FailedOrUndecodablePictureLeavesThePageEmpty) {
    const struct {
        const char* name;
        int status;
        std::string bytes;
    } rows[] = {{"404", 404, ""}, {"undecodable", 200, std::string(2000, 'x')}};
    for (const auto& row : rows) {
        stub.picture(kPath, row.bytes, row.status);
        // Without this, the wait below would be met at once by the request of the row before.
        stub.clearRequests();
        ActivityPic* page = open(kPath);
        ASSERT_TRUE(stub.waitForRequests(1)) << row.name;
        // Gives the reply time to be handled, as an empty container right after the request would
        // prove nothing.
        h.advance(0.5f);
        EXPECT_EQ(picture(page), nullptr) << row.name;
        EXPECT_TRUE(h.messages().empty()) << row.name;
        // Popping returns to the base scene, so the next row starts a new page with its own
        // download.
        eng::Stage::instance().popScene();
        h.frame();
    }
}

TEST_F(ActivityPicTest, PictureArrivingAfterThePageClosedIsDropped) {
    // The 0.3 delay leaves room to close the page while the download is under way; waiting for the
    // request below makes sure it has started.
    stub.picture(kPath, testpics::pngBytes(10, 10), 200, 0.3);
    std::weak_ptr<eng::Object> gone;
    {
        ActivityPic* page = open(kPath);
        // A weak pointer can tell whether the page was freed without keeping it alive itself.
        gone = page->weak_from_this();
        ASSERT_TRUE(stub.waitForRequests(1));
        page->menuCloseCallback(nullptr);
        h.frame();
    }
    EXPECT_TRUE(gone.expired()) << "the back button pops and frees the page";
    h.advance(0.6f);
    // The condition is never true, so this runs for its whole limit and the delayed reply has time
    // to arrive.
    h.runUntil([] { return false; }, 0.5f);
    EXPECT_EQ(eng::Stage::instance().sceneCount(), 1u);
    EXPECT_FALSE(testpics::isCached(kPath));
}

}  // namespace
