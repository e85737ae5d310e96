// Offscreen rendering: a small scene is drawn, written as PNG, decoded back,
// and its pixels at known points must have the expected colours.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/Image.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/OffscreenView.h"
#include "engine/stage/Stage.h"
#include "engine/testing/Harness.h"
#include "tests/engine/ClipNode.h"

using namespace eng;

namespace {

constexpr int kW = 200, kH = 120;
const Color4 kBackground(10, 20, 30, 255);

// A w x h picture whose quadrants are red (top-left), green (top-right),
// blue (bottom-left) and white (bottom-right).
TexturePtr quadrants(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool right = x >= w / 2, bottom = y >= h / 2;
            Color4 c = !bottom ? (right ? Color4(0, 255, 0, 255) : Color4(255, 0, 0, 255))
                               : (right ? Color4(255, 255, 255, 255) : Color4(0, 0, 255, 255));
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return Texture::create(w, h, std::move(px));
}

class Render : public ::testing::Test {
protected:
    Render() : h_(Size(kW, kH)) {
        view_ = std::make_shared<OffscreenView>(Size(kW, kH), kBackground);
        Stage::instance().setView(view_);
        Stage::instance().setDesignResolution(kW, kH, FitPolicy::FixedWidth);
        scene_ = Scene::create();
        Stage::instance().runScene(scene_);
    }

    // Writes the frame as PNG and decodes the file again.
    Image shoot() {
        const std::string path = h_.writableDir() + "frame.png";
        EXPECT_TRUE(view_->savePng(path));
        auto img = Image::load(path);
        EXPECT_TRUE(img.has_value());
        return img.value_or(Image());
    }

    testkit::Harness h_;
    std::shared_ptr<OffscreenView> view_;
    std::shared_ptr<Scene> scene_;
};

// The pixel at world point (x, y) of the decoded frame (y up, like the scene).
Color4 at(const Image& img, float x, float y) {
    const int px = static_cast<int>(x), py = static_cast<int>(kH - y);
    if (px < 0 || py < 0 || px >= img.width || py >= img.height) return Color4(0, 0, 0, 0);
    const uint8_t* p = &img.rgba[(static_cast<size_t>(py) * img.width + px) * 4];
    return Color4(p[0], p[1], p[2], p[3]);
}

::testing::AssertionResult near(const Color4& got, const Color4& want, int tolerance = 2) {
    auto d = [](int a, int b) { return std::abs(a - b); };
    if (d(got.r, want.r) <= tolerance && d(got.g, want.g) <= tolerance && d(got.b, want.b) <= tolerance &&
        d(got.a, want.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ","
                                         << int(got.a) << ") want (" << int(want.r) << "," << int(want.g) << ","
                                         << int(want.b) << "," << int(want.a) << ")";
}

}  // namespace

TEST_F(Render, PngOfSceneHasExpectedColoursAtKnownPoints) {
    // Half-transparent red over the background, at the lower left.
    scene_->addChild(ColorLayer::create(Color4(255, 0, 0, 128), 40, 40));

    // A 20 x 20 picture stretched to 40 x 20, then turned 90 degrees
    // clockwise about its centre at (100, 60): 20 wide and 40 tall on screen.
    auto s = Sprite::createWithTexture(quadrants(20, 20));
    s->setPosition(100, 60);
    s->setScaleX(2);
    s->setRotation(90);
    scene_->addChild(s);

    // Opacity cascades: 128 on the parent and 128 on the child give a quarter.
    auto outer = Node::create();
    outer->setOpacity(128);
    auto inner = Node::create();
    inner->setOpacity(128);
    outer->addChild(inner);
    auto white = ColorLayer::create(Color4(255, 255, 255, 255), 30, 30);
    white->setPosition(150, 10);
    inner->addChild(white);
    scene_->addChild(outer);

    // A 60 x 40 green layer seen through a 30 x 40 clip at the top left.
    auto clip = makeInit<ClipNode>();
    clip->setContentSize(30, 40);
    clip->setPosition(0, 80);
    auto green = ColorLayer::create(Color4(0, 200, 0, 255), 60, 40);
    clip->addChild(green);
    scene_->addChild(clip);

    const Image img = shoot();
    ASSERT_EQ(img.width, kW);
    ASSERT_EQ(img.height, kH);

    EXPECT_TRUE(near(at(img, 20, 20), Color4(133, 10, 15, 255)));
    EXPECT_TRUE(near(at(img, 60, 20), kBackground));

    // Quadrants after the turn: top-left (red) ends up upper right, and so on.
    EXPECT_TRUE(near(at(img, 105, 70), Color4(255, 0, 0, 255)));    // red
    EXPECT_TRUE(near(at(img, 105, 50), Color4(0, 255, 0, 255)));    // green
    EXPECT_TRUE(near(at(img, 95, 70), Color4(0, 0, 255, 255)));     // blue
    EXPECT_TRUE(near(at(img, 95, 50), Color4(255, 255, 255, 255)));  // white
    // Turned, the sprite covers 20 x 40: nothing beside it, something above.
    EXPECT_TRUE(near(at(img, 113, 60), kBackground));
    EXPECT_TRUE(near(at(img, 87, 60), kBackground));
    EXPECT_FALSE(near(at(img, 100, 78), kBackground, 20));

    EXPECT_TRUE(near(at(img, 165, 25), Color4(71, 79, 86, 255), 3));

    EXPECT_TRUE(near(at(img, 10, 100), Color4(0, 200, 0, 255)));
    EXPECT_TRUE(near(at(img, 45, 100), kBackground));
}

TEST_F(Render, NineSliceKeepsCornersAndStretchesTheRest) {
    // 30 x 30: red 10-pixel corners, green edges, blue centre.
    std::vector<uint8_t> px(30 * 30 * 4);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const int edges = (x < 10 || x >= 20) + (y < 10 || y >= 20);
            const Color4 c = edges == 2 ? Color4(255, 0, 0, 255) : edges == 1 ? Color4(0, 255, 0, 255)
                                                                              : Color4(0, 0, 255, 255);
            uint8_t* p = &px[(static_cast<size_t>(y) * 30 + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    auto n = NineSlice::createWithTexture(Texture::create(30, 30, px));
    ASSERT_NE(n, nullptr);
    n->setPreferredSize(Size(160, 100));
    n->setPosition(100, 60);  // centre anchor: covers (20, 10) - (180, 110)
    scene_->addChild(n);

    const Image img = shoot();
    const Color4 red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255);
    EXPECT_TRUE(near(at(img, 25, 15), red));     // lower-left corner
    EXPECT_TRUE(near(at(img, 175, 105), red));   // upper-right corner
    EXPECT_TRUE(near(at(img, 35, 15), green));   // bottom edge, right of the 10-unit corner
    EXPECT_TRUE(near(at(img, 100, 105), green)); // top edge
    EXPECT_TRUE(near(at(img, 25, 60), green));   // left edge
    EXPECT_TRUE(near(at(img, 100, 60), blue));   // centre
    EXPECT_TRUE(near(at(img, 15, 60), kBackground));
}

TEST_F(Render, HiddenNodesAndFullyFadedOnesDrawNothing) {
    auto hidden = ColorLayer::create(Color4(255, 255, 255, 255), 50, 50);
    hidden->setVisible(false);
    scene_->addChild(hidden);
    auto parent = Node::create();
    parent->setOpacity(0);
    auto child = Sprite::createWithTexture(quadrants(20, 20));
    child->setPosition(150, 60);
    parent->addChild(child);
    scene_->addChild(parent);

    const Image img = shoot();
    EXPECT_TRUE(near(at(img, 25, 25), kBackground));
    EXPECT_TRUE(near(at(img, 150, 60), kBackground));
}

TEST_F(Render, LabelInkIsInTheLabelsColourAndInsideItsBox) {
    auto l = Label::create("田田田", "", 30);
    l->setColor(Color3(255, 255, 0));
    l->setPosition(100, 60);
    scene_->addChild(l);
    const Size s = l->contentSize();
    ASSERT_GT(s.width, 0);

    const Image img = shoot();
    int ink = 0, outside = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Color4 c = at(img, x + 0.5f, kH - y - 0.5f);
            if (near(c, kBackground, 4)) continue;
            const bool inBox = x >= 100 - s.width / 2 - 1 && x <= 100 + s.width / 2 + 1 &&
                               kH - y >= 60 - s.height / 2 - 1 && kH - y <= 60 + s.height / 2 + 1;
            if (!inBox) ++outside;
            if (near(c, Color4(255, 255, 0, 255), 4)) ++ink;
        }
    EXPECT_GT(ink, 50);
    EXPECT_EQ(outside, 0);
}

TEST(SoftwareRenderer, ScaleMapsDesignUnitsToPixels) {
    // A 375-unit-wide design on a 750-pixel frame: every unit is 2 pixels.
    SoftwareRenderer r(750, 100);
    r.setScale(2);
    r.clear(Color4(0, 0, 0, 255));
    r.fillRect(Affine::translation(10, 10), Size(5, 5), Color4(255, 255, 255, 255));
    EXPECT_EQ(r.pixel(20, 79), Color4(255, 255, 255, 255));  // (10, 10.5) units
    EXPECT_EQ(r.pixel(29, 70), Color4(255, 255, 255, 255));
    EXPECT_EQ(r.pixel(30, 70), Color4(0, 0, 0, 255));
    EXPECT_EQ(r.pixel(19, 75), Color4(0, 0, 0, 255));
}

TEST(SoftwareRenderer, NestedClipsIntersectAndPopRestores) {
    SoftwareRenderer r(100, 100);
    r.clear(Color4(0, 0, 0, 255));
    r.pushClip(Rect(0, 0, 60, 60));
    r.pushClip(Rect(40, 40, 60, 60));
    r.fillRect(Affine::identity(), Size(100, 100), Color4(255, 0, 0, 255));
    r.popClip();
    r.popClip();
    r.fillRect(Affine::translation(90, 90), Size(10, 10), Color4(0, 0, 255, 255));
    EXPECT_EQ(r.pixel(50, 50), Color4(255, 0, 0, 255));  // inside both
    EXPECT_EQ(r.pixel(30, 70), Color4(0, 0, 0, 255));    // only in the outer
    EXPECT_EQ(r.pixel(70, 30), Color4(0, 0, 0, 255));    // only in the inner
    EXPECT_EQ(r.pixel(95, 5), Color4(0, 0, 255, 255));   // after the pops
}
