// The launch page: its layout, the launch picture from the cache or from the
// service (failures and pictures that do not decode show the plain page),
// and leaving for the home screen after 3 s or on skip, exactly once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "start/AddPic.h"
#include "shell/HttpConnect.h"
#include "ServiceUrl.h"
#include "home/MainScene.h"
#include "shell/PicCache.h"
#include "engine/platform/Config.h"
#include "engine/platform/Files.h"
#include "engine/platform/Image.h"
#include "engine/stage/Stage.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"
#include "tests/support/ServiceStub.h"

namespace {

// A real picture of w x h pixels, as a service would send it.
std::string jpegBytes(int w, int h) {
    // The picture is made through a file because saveJpeg writes to one. Its name differs from the
    // cached 1_1.jpg and it is removed again, so it can't pass for a cached launch picture.
    const std::string file = eng::files::writableDir() + "made.jpg";
    // Four bytes a pixel, all 180. The cast comes first so that the whole product is worked out in
    // size_t.
    const std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 180);
    EXPECT_TRUE(eng::Image::saveJpeg(file, w, h, rgba.data()));
    std::string bytes = eng::files::read(file).value_or("");
    eng::files::removeFile(file);
    return bytes;
}

class AddPicTest : public ::testing::Test {
protected:
    void SetUp() override {
        useServiceUrl(stub.baseUrl());
        // Set before the page starts, so no replacement is missed. The recorded pointers are
        // counted and never followed, as their scenes may be gone.
        eng::Stage::instance().setSceneObserver([this](const char* what, eng::Scene* s) {
            if (std::string(what) == "replace") replaced.push_back(s);
        });
    }
    void TearDown() override {
        stub.stop();
        resetServiceUrl();
    }
    // Starts the page; it is kept alive by the test after it is replaced.
    void start() {
        // The test's own references keep the page usable after the home scene has replaced it. A
        // test that checks that the page is freed has to drop both scene and page.
        scene = AddPic::scene();
        eng::Stage::instance().runScene(scene);
        page = std::dynamic_pointer_cast<AddPic>(scene->children().front());
        ASSERT_NE(page, nullptr);
    }
    bool onHomeScreen() const {
        eng::Scene* s = eng::Stage::instance().runningScene();
        // The home layer is looked up by tag and checked by type; with no running scene the answer
        // is false.
        return s && dynamic_cast<MainScene*>(s->childByTag(MainScene::kScreenTag).get());
    }
    size_t pictureRequests() const {
        size_t n = 0;
        // The method and full path must both match, so requests made by the home screen are not
        // counted.
        for (const auto& r : stub.requests()) n += r.method == "GET" && r.path == "/Images/add/1_1.jpg";
        return n;
    }

    eng::testkit::Harness h;
    stub::ServiceStub stub;
    std::shared_ptr<eng::Scene> scene;
    std::shared_ptr<AddPic> page;
    std::vector<eng::Scene*> replaced;
};

TEST_F(AddPicTest, BackgroundAndSkipButton) {
    start();
    auto* bg = dynamic_cast<eng::ColorLayer*>(page->childByTag(AddPic::kBackgroundTag).get());
    ASSERT_NE(bg, nullptr);
    // The background has order 1, the picture 2 and the skip menu 3, so a picture covering the
    // window still leaves the button on top.
    EXPECT_EQ(bg->zOrder(), 1);
    EXPECT_EQ(bg->color(), eng::Color4(232, 230, 225, 255));
    EXPECT_EQ(bg->contentSize(), eng::Size(750, 1334));
    EXPECT_EQ(bg->position(), eng::Vec2(0, 0));

    auto* menu = dynamic_cast<eng::Menu*>(page->childByTag(AddPic::kSkipMenuTag).get());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->zOrder(), 3);
    EXPECT_EQ(menu->position(), eng::Vec2(0, 0));
    ASSERT_EQ(menu->children().size(), 1u);
    auto* skip = dynamic_cast<eng::ImageItem*>(menu->children().front().get());
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(skip->anchor(), eng::Vec2(1, 0.5f));
    // With the anchor at the middle of its right edge, the button ends at x = 730, 20 short of the
    // window's 750, at a height of 1254.
    EXPECT_EQ(skip->position(), eng::Vec2(730, 1334 - 80));
}

TEST_F(AddPicTest, LeavesAfterThreeSecondsOnce) {
    start();
    // 2.9 s is just short of the limit and 0.15 more makes 3.05. The further 5 s would show a
    // timer that fires again.
    h.advance(2.9f);
    EXPECT_TRUE(replaced.empty());
    h.advance(0.15f);
    EXPECT_EQ(replaced.size(), 1u);
    EXPECT_TRUE(onHomeScreen());
    h.advance(5.0f);
    EXPECT_EQ(replaced.size(), 1u);
}

TEST_F(AddPicTest, SkipLeavesAtOnceAndTheTimerDoesNotLeaveAgain) {
    start();
    h.advance(1.0f);
    // The tap needs window coordinates, so a point 40 in from the button's lower left corner is
    // converted.
    const eng::Vec2 skip = page->childByTag(AddPic::kSkipMenuTag)->children().front()->toWorldSpace(
        eng::Vec2(40, 40));
    h.tap(skip.x, skip.y);
    EXPECT_EQ(replaced.size(), 1u);
    EXPECT_TRUE(onHomeScreen());
    // This brings the time to 5 s, well past the moment at which the timer would have left.
    h.advance(4.0f);
    EXPECT_EQ(replaced.size(), 1u);
}

TEST_F(AddPicTest, SkipAndTimerInTheSameFrameLeaveOnce) {
    start();
    h.advance(2.9f);
    // Both handlers run before the stage applies the first replacement.
    page->menuCloseCallback(nullptr);
    // Called directly to stand for the timer firing before the skip's replacement is applied. The
    // page must remember that it is already leaving, as the running scene has not changed yet.
    page->updateTime(3.0f);
    h.frame();
    EXPECT_EQ(replaced.size(), 1u);
    EXPECT_TRUE(onHomeScreen());
    h.advance(1.0f);
    EXPECT_EQ(replaced.size(), 1u);
}

TEST_F(AddPicTest, ACachedPictureShowsAtOnceStretchedOverTheWindow) {
    const std::string file = PicCache::cachedFilePath(AddPic::kPicturePath);
    // The cache name is the last part of the path, without its directories.
    ASSERT_EQ(file, h.writableDir() + "1_1.jpg");
    ASSERT_TRUE(eng::files::writeAtomic(file, jpegBytes(50, 40)));
    start();
    eng::Node* pic = page->picture();
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->zOrder(), 2);
    EXPECT_EQ(pic->anchor(), eng::Vec2(0.5f, 0.5f));
    EXPECT_EQ(pic->position(), eng::Vec2(375, 667));
    // The 50 x 40 picture gets scales of 15 and 33.35, and its centre stands at 375, 667, half of
    // 750 x 1334.
    EXPECT_FLOAT_EQ(pic->scaleX(), 750.0f / 50);
    EXPECT_FLOAT_EQ(pic->scaleY(), 1334.0f / 40);
    h.advance(0.5f);
    EXPECT_EQ(pictureRequests(), 0u);
}

TEST_F(AddPicTest, WithoutACacheThePictureIsDownloadedUnderTag11AndNotCached) {
    stub.picture("Images/add/1_1.jpg", jpegBytes(75, 100));
    start();
    // Nothing is shown until the download ends, which proves that the picture did not come from a
    // cache.
    EXPECT_EQ(page->picture(), nullptr);
    ASSERT_TRUE(h.runUntil([&] { return page->picture() != nullptr; }));
    EXPECT_EQ(pictureRequests(), 1u);
    EXPECT_TRUE(h.logged("11 completed"));
    EXPECT_TRUE(h.logged("response code: 200"));
    eng::Node* pic = page->picture();
    // 750 / 75 is 10 and 1334 / 100 is 13.34.
    EXPECT_FLOAT_EQ(pic->scaleX(), 10.0f);
    EXPECT_FLOAT_EQ(pic->scaleY(), 13.34f);
    EXPECT_EQ(pic->position(), eng::Vec2(375, 667));
    EXPECT_FALSE(eng::files::exists(h.writableDir() + "1_1.jpg"));
}

struct BadDownload {
    const char* name;
    // A status below 0 is not sent; it tells the test to stop the service, so that the connection
    // itself fails.
    int status;
    std::string body;
};

class AddPicBadDownloadTest : public AddPicTest, public ::testing::WithParamInterface<BadDownload> {};

TEST_P(AddPicBadDownloadTest, ShowsThePlainPageAndStillLeavesAfterThreeSeconds) {
    const BadDownload& c = GetParam();
    if (c.status > 0) stub.picture("Images/add/1_1.jpg", c.body, c.status);
    if (c.status < 0) stub.stop();  // refused
    start();
    // The response code is logged for a refused connection as well, so this one wait serves all
    // rows. The frame after it lets the page finish with the reply.
    ASSERT_TRUE(h.runUntil([&] { return h.logged("response code:"); }));
    h.frame();
    EXPECT_EQ(page->picture(), nullptr);
    EXPECT_TRUE(h.messages().empty());
    // 3.1 s is enough by itself, however long the wait above took.
    h.advance(3.1f);
    EXPECT_EQ(replaced.size(), 1u);
    EXPECT_TRUE(onHomeScreen());
}

INSTANTIATE_TEST_SUITE_P(Failures, AddPicBadDownloadTest,
                         ::testing::Values(BadDownload{"NotFound", 404, ""},
                                           BadDownload{"NoPicture", 200, "<html>not a picture</html>"},
                                           BadDownload{"Refused", -1, ""}),
                         [](const ::testing::TestParamInfo<BadDownload>& i) { return std::string(i.param.name); });

TEST_F(AddPicTest, APictureArrivingAfterTheSkipIsShownNowhere) {
    stub.picture("Images/add/1_1.jpg", jpegBytes(75, 100), 200, 0.3);
    // The home screen's own version check is answered, so any alert would be the page's.
    stub.on("fennory.aspx", "9", stub::Reply{200, "100"});
    start();
    std::weak_ptr<AddPic> gone = page;
    page->menuCloseCallback(nullptr);
    // The test's references must go before the frame that applies the replacement, or they would
    // keep the page alive and gone could not expire.
    page.reset();
    scene.reset();
    h.frame();
    ASSERT_TRUE(onHomeScreen());
    EXPECT_TRUE(gone.expired());
    ASSERT_TRUE(stub.waitForRequests(1));
    // Runs for the whole 0.6, twice the reply's delay. The missing "11 completed" line then shows
    // that the page's download handler did not run for the late picture.
    h.runUntil([] { return false; }, 0.6f);
    EXPECT_FALSE(h.logged("11 completed"));
    EXPECT_TRUE(h.messages().empty());
}

}  // namespace
