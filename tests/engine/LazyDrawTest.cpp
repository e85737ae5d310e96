// What a frame prepares: only what reaches the frame is rasterised,
// premultiplied or decoded; pictures released by the decoded-picture budget
// come back identical when they return on screen.
#include <gtest/gtest.h>

#include "engine/platform/Files.h"
#include "engine/platform/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/OffscreenView.h"
#include "engine/stage/Stage.h"
#include "engine/testing/Harness.h"
#include "tests/engine/ClipNode.h"

using namespace eng;

namespace {

// Draws small scenes into an offscreen view and then asks the textures and labels what work the
// frame caused. The LazyDraw fixture sets up the view, a running scene and a clip node in its
// lower-left corner; the tests add pictures, capture frames and read prepared(), decoded() or
// rasterised(). The budget for decoded pictures is state shared through the textures namespace, so
// the fixture notes it at the start and puts it back at the end. Where a test is about drawing, a
// frame has to be captured before the state is read.
constexpr int kW = 200, kH = 120;

// PNG bytes of a w x h picture with soft edges (alpha from 0 to 255), so a
// premultiplied copy differs from the straight pixels.
std::string softPicture(const std::string& dir, int w, int h, std::vector<uint8_t>* pixelsOut = nullptr) {
    // Straight RGBA, four bytes a pixel, rows from the top without padding.
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(40 + x * 7), p[1] = static_cast<uint8_t>(200 - y * 5), p[2] = 90;
            // Alpha rises from left to right: with w = 16, column 1 gets 17 and column 15 gets
            // 255. The division needs w to be at least 2.
            p[3] = static_cast<uint8_t>(x * 255 / (w - 1));
        }
    const std::string path = dir + "soft.png";
    EXPECT_TRUE(Image::savePng(path, w, h, px.data()));
    if (pixelsOut) *pixelsOut = px;
    // Loads the file once to prove that it decodes, then returns its encoded bytes; a picture that
    // can't be loaded gives an empty string.
    return Image::load(path) ? *files::read(path) : std::string();
}

class LazyDraw : public ::testing::Test {
protected:
    LazyDraw() : h_(Size(kW, kH)) {
        view_ = std::make_shared<OffscreenView>(Size(kW, kH), Color4(0, 0, 0, 255));
        Stage::instance().setView(view_);
        Stage::instance().setDesignResolution(kW, kH, FitPolicy::FixedWidth);
        scene_ = Scene::create();
        Stage::instance().runScene(scene_);
        clip_ = std::make_shared<ClipNode>();
        clip_->setContentSize(Size(100, 50));  // (0,0)-(100,50)
        scene_->addChild(clip_);
    }
    // Runs before the members are destroyed, so the old budget is back even when a test stopped
    // early at a failed ASSERT.
    ~LazyDraw() override { textures::setDecodedBudget(budget_); }

    // Capturing is what draws the scene, so tests call this even when they have no use for the
    // bytes.
    std::vector<uint8_t> frame() { return view_->capture().buffer(); }

    // Declared first, so it is built before the view and scene and destroyed after them.
    testkit::Harness h_;
    std::shared_ptr<OffscreenView> view_;
    std::shared_ptr<Scene> scene_;
    std::shared_ptr<ClipNode> clip_;
    // Read while the fixture is being built, before a test body can change the budget.
    size_t budget_ = textures::decodedBudget();
};

}  // namespace

TEST_F(LazyDraw, NodesOutsideTheFrameOrTheirClipAreNeverPrepared) {
    const std::string bytes = softPicture(h_.writableDir(), 16, 16);
    ASSERT_FALSE(bytes.empty());
    // y grows upwards, so kH + 30 lies above the frame. The distances exceed the picture's 16
    // pixels: at x = 230 it can't reach back to the edge at 200. The last case is inside the 120
    // high frame but 40 above the top of the clip.
    const struct {
        const char* where;
        bool inClip;
        Vec2 at;
        bool drawn;
    } cases[] = {
        {"on screen", false, {150, 90}, true},
        {"right of the frame", false, {kW + 30, 60}, false},
        {"above the frame", false, {100, kH + 30}, false},
        {"below the frame", false, {100, -30}, false},
        {"inside the clip", true, {50, 25}, true},
        {"in the frame, clipped out", true, {50, 90}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        // New textures and a new label for every case, since work done for an earlier case would
        // still show in their state.
        auto picture = Texture::fromBytes(bytes);
        auto deferred = Texture::fromBytesDeferred(bytes);
        ASSERT_TRUE(picture && deferred);
        EXPECT_FALSE(deferred->decoded());
        auto sprite = Sprite::createWithTexture(picture);
        auto page = Sprite::createWithTexture(deferred);
        auto label = Label::create("田田", "", 20);
        Node* parent = c.inClip ? static_cast<Node*>(clip_.get()) : scene_.get();
        for (const NodePtr& n : {NodePtr(sprite), NodePtr(page), NodePtr(label)}) {
            n->setPosition(c.at);
            parent->addChild(n);
        }
        frame();
        EXPECT_EQ(picture->prepared(), c.drawn);
        EXPECT_EQ(deferred->decoded(), c.drawn);
        EXPECT_EQ(label->rasterised(), c.drawn);
        // Taken out again so that the next case's frame draws just its own three nodes.
        for (const NodePtr& n : {NodePtr(sprite), NodePtr(page), NodePtr(label)}) n->removeFromParent();
    }
}

// The same picture as a JPEG (opaque, lossy): its bytes and decoded pixels.
std::string jpegOf(const std::string& dir, const std::vector<uint8_t>& rgba, int w, int h,
                   std::vector<uint8_t>& decoded) {
    const std::string path = dir + "soft.jpg";
    // Must come before decoded is filled, because the caller passes the same vector for both rgba
    // and decoded.
    EXPECT_TRUE(Image::saveJpeg(path, w, h, rgba.data()));
    auto img = Image::load(path);
    // JPEG changes the pixels, so later comparisons need what the file decodes to, not what was
    // saved.
    if (img) decoded = img->rgba;
    return files::read(path).value_or("");
}

// The parameter picks the format: false keeps the PNG, true turns it into a JPEG.
class ReleasedPicture : public LazyDraw, public ::testing::WithParamInterface<bool> {};

TEST_P(ReleasedPicture, ComesBackIdenticalWhenItReturnsOnScreen) {
    std::vector<uint8_t> straight;
    std::string bytes = softPicture(h_.writableDir(), 24, 20, &straight);
    if (GetParam()) bytes = jpegOf(h_.writableDir(), straight, 24, 20, straight);
    auto picture = Texture::fromBytes(bytes);
    ASSERT_TRUE(picture);
    auto sprite = Sprite::createWithTexture(picture);
    sprite->setPosition(100, 60);
    // Added first and therefore drawn beneath the sprite. The PNG's soft edges blend with this
    // colour, so an error in its alpha would change the captured frame.
    scene_->addChild(ColorLayer::create(Color4(30, 60, 200, 255), kW, kH));
    scene_->addChild(sprite);
    const std::vector<uint8_t> shown = frame();
    ASSERT_TRUE(picture->prepared());
    EXPECT_EQ(picture->pixels(), straight);  // straight pixels still there for a caller

    // Off screen and over budget: released after it missed a frame or two.
    textures::setDecodedBudget(0);
    sprite->setPosition(100, kH + 100);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_FALSE(picture->decoded());
    // The size stays known while the pixels are gone, so layout doesn't need them decoded.
    EXPECT_EQ(picture->size(), Size(24, 20));

    // Back on screen: decoded again from the bytes it keeps, the same frame.
    sprite->setPosition(100, 60);
    // The capture itself triggers the decoding, so the very first frame after the return must
    // already match.
    EXPECT_EQ(frame(), shown);
    EXPECT_TRUE(picture->prepared());
    EXPECT_EQ(picture->pixels(), straight);

    // On screen it is never released, however small the budget.
    for (int i = 0; i < 3; ++i) frame();
    // The budget is still 0 here, so being drawn is what keeps the picture.
    EXPECT_TRUE(picture->decoded());
}

INSTANTIATE_TEST_SUITE_P(PngAndJpeg, ReleasedPicture, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Jpeg" : "Png"; });

TEST_F(LazyDraw, APictureWithinTheBudgetStaysDecodedOffScreen) {
    const std::string bytes = softPicture(h_.writableDir(), 8, 8);
    auto picture = Texture::fromBytes(bytes);
    auto sprite = Sprite::createWithTexture(picture);
    sprite->setPosition(100, 60);
    scene_->addChild(sprite);
    frame();
    // Set from the current total plus some room, so nothing is over budget when the sprite leaves
    // the frame.
    textures::setDecodedBudget(textures::decodedBytes() + 1024);
    sprite->setPosition(-100, 60);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_TRUE(picture->decoded());
}

TEST_F(LazyDraw, PicturesMadeForAListBeyondTheBudgetHoldIt) {
    std::vector<uint8_t> straight;
    const std::string bytes = softPicture(h_.writableDir(), 32, 32, &straight);
    const size_t one = straight.size();
    // Room for two more pictures of 32 * 32 * 4 = 4096 bytes, while the ten made below would take
    // 40960. No frame is drawn, so making the pictures must itself keep the total down.
    textures::setDecodedBudget(textures::decodedBytes() + 2 * one);
    std::vector<TexturePtr> list;
    for (int i = 0; i < 10; ++i) list.push_back(Texture::fromBytes(bytes));
    EXPECT_LE(textures::decodedBytes(), textures::decodedBudget());
    EXPECT_TRUE(list.back()->decoded());  // the newest is kept
    // Asking for pixels() must work for released pictures too, which means decoding them again. It
    // comes after the budget check because it may change what is held.
    for (const auto& t : list) EXPECT_EQ(t->pixels(), straight);
}

// A picture made from its file reads only the file's start until it is drawn,
// and then draws the version whose header it read, or nothing.
TEST_F(LazyDraw, APictureFileIsReadAtItsFirstDrawWhileItIsTheSameVersion) {
    std::vector<uint8_t> straight;
    const std::string png = softPicture(h_.writableDir(), 24, 20, &straight);
    std::string jpeg = jpegOf(h_.writableDir(), straight, 24, 20, straight);
    ASSERT_FALSE(png.empty() || jpeg.size() < 4);
    // A comment of 6000 bytes before the frame header: the size lies past the
    // start that is read first.
    std::string comment = "\xFF\xFE";
    comment += static_cast<char>(6002 >> 8);
    comment += static_cast<char>(6002 & 0xFF);
    comment += std::string(6000, 'c');
    const std::string farHeader = jpeg.substr(0, 2) + comment + jpeg.substr(2);
    const std::string file = h_.writableDir() + "picture.bin";
    const struct {
        const char* name;
        const std::string* bytes;
        int change;  // 0 none, 1 another version written, 2 removed, 3 removed after the bytes were handed over
        bool drawn;
    } cases[] = {
        {"png, unchanged", &png, 0, true},
        {"jpeg, unchanged", &jpeg, 0, true},
        {"jpeg sized past the start read first", &farHeader, 0, true},
        {"another version before the first draw", &png, 1, false},
        {"removed before the first draw", &png, 2, false},
        {"removed after its bytes were handed over", &jpeg, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(files::writeAtomic(file, *c.bytes));
        auto lazy = Texture::fromFileDeferred(file);
        auto reference = Texture::fromBytes(*c.bytes);
        ASSERT_TRUE(lazy && reference);
        EXPECT_EQ(lazy->size(), Size(24, 20));
        EXPECT_EQ(lazy->waitsForFile(), c.bytes != &farHeader);  // a far header is read whole at once
        if (c.change == 1) {
            ASSERT_TRUE(files::writeAtomic(file, jpeg));
        }
        if (c.change == 3) lazy->takeFileBytes(files::readVersion(file, lazy->fileVersion()).value_or(""));
        if (c.change >= 2) {
            ASSERT_TRUE(files::removeFile(file));
        }
        auto sprite = Sprite::createWithTexture(lazy);
        auto shown = Sprite::createWithTexture(reference);
        sprite->setPosition(40, 60);
        shown->setPosition(140, 60);
        scene_->addChild(sprite);
        scene_->addChild(shown);
        frame();
        EXPECT_EQ(lazy->prepared(), c.drawn);
        EXPECT_FALSE(lazy->waitsForFile());
        if (c.drawn) {
            EXPECT_EQ(lazy->pixels(), reference->pixels());
        }
        sprite->removeFromParent();
        shown->removeFromParent();
    }
    EXPECT_FALSE(Texture::fromFileDeferred(h_.writableDir() + "missing.png"));
}
