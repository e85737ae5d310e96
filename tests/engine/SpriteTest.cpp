// Sprites and nine-slices: sizes come from the picture, scales are separate.
#include <gtest/gtest.h>

#include "engine/platform/Files.h"
#include "engine/platform/Image.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"

using namespace eng;

namespace {

// The constructor writes an opaque white 37 x 21 PNG into the harness's writable directory and
// makes that the resource directory, so each test can load it by the bare name "pic.png". The odd,
// unequal sides let a swapped width and height, or a size taken from elsewhere, show up in the
// checks.
class Pictures : public ::testing::Test {
protected:
    Pictures() {
        files::setResourceDir(h_.writableDir());
        // Four bytes a pixel: 37 * 21 * 4 = 3108 bytes.
        std::vector<uint8_t> px(37 * 21 * 4, 255);
        EXPECT_TRUE(Image::savePng(h_.writableDir() + "pic.png", 37, 21, px.data()));
    }
    testkit::Harness h_;
};

}  // namespace

TEST_F(Pictures, SpriteFromPackageFileHasThePicturesSizeAndACentreAnchor) {
    auto s = Sprite::create("pic.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->contentSize(), Size(37, 21));
    EXPECT_EQ(s->anchor(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(s->file(), "pic.png");

    // Separate x and y factors scale a picture to an exact size.
    s->setScaleX(350.0f / 37);
    // The float literals matter: 350 / 37 in integers would give 9 instead of about 9.46, and the
    // width would come out as 333.
    s->setScaleY(315.0f / 21);
    s->setAnchor(0, 0);
    s->setPosition(10, 182);
    // With the anchor at (0, 0) the box starts at the position itself. Under the default centre
    // anchor its left edge would be 10 - 175 = -165.
    const Rect box = s->boundingBox();
    EXPECT_NEAR(box.minX(), 10, 1e-3);
    EXPECT_NEAR(box.minY(), 182, 1e-3);
    EXPECT_NEAR(box.size.width, 350, 1e-3);
    EXPECT_NEAR(box.size.height, 315, 1e-3);
}

TEST_F(Pictures, MissingPictureGivesNullAndALogLine) {
    EXPECT_EQ(Sprite::create("res/none/absent.png"), nullptr);
    EXPECT_TRUE(h_.logged("res/none/absent.png"));
    EXPECT_EQ(NineSlice::create("res/none/absent.png"), nullptr);
    // A null texture is refused; a sprite without a picture has to come from createEmpty.
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
}

TEST_F(Pictures, SpriteFromTexturePartAndEmptySprite) {
    auto tex = textures::load("pic.png");
    ASSERT_NE(tex, nullptr);
    auto part = Sprite::createWithTexture(tex, Rect(2, 3, 10, 5));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->contentSize(), Size(10, 5));
    // Setting a texture without a rect drops the earlier part, so the size goes from 10 x 5 to the
    // whole 37 x 21.
    part->setTexture(tex);
    EXPECT_EQ(part->contentSize(), Size(37, 21));

    auto strip = Sprite::createEmpty(Size(750 * 4, 1334));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->texture(), nullptr);
    EXPECT_EQ(strip->contentSize(), Size(3000, 1334));
}

TEST_F(Pictures, NineSliceTakesThePicturesSizeThenAnySize) {
    auto n = NineSlice::create("pic.png");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->contentSize(), Size(37, 21));
    // Without a given centre the middle third is stretched: it starts at 37 / 3 = 12.33 and is 21
    // / 3 = 7 high.
    EXPECT_NEAR(n->centre().minX(), 37.0f / 3, 1e-4);
    EXPECT_NEAR(n->centre().size.height, 7, 1e-4);
    n->setPreferredSize(Size(550, 42));
    EXPECT_EQ(n->contentSize(), Size(550, 42));

    auto custom = NineSlice::create("pic.png", Rect(5, 5, 27, 11));
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->centre().size.width, 27);

    auto bare = NineSlice::createEmpty();
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->texture(), nullptr);
}
