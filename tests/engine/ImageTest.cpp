// Picture decoding: PNG and JPEG bytes decode, anything else is "no picture".
#include <gtest/gtest.h>

#include "engine/platform/Files.h"
#include "engine/platform/Image.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"

using namespace eng;

namespace {

// 4 x 3 pixels with distinct colours and alpha.
std::vector<uint8_t> samplePixels() {
    std::vector<uint8_t> px(4 * 3 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = static_cast<uint8_t>(i * 7);
        px[i + 1] = static_cast<uint8_t>(255 - i);
        px[i + 2] = static_cast<uint8_t>(i * 3);
        px[i + 3] = static_cast<uint8_t>(i < 24 ? 255 : 100 + i);
    }
    return px;
}

std::string fileBytes(const std::string& path) { return files::read(path).value_or(""); }

}  // namespace

TEST(Image, PngRoundTripKeepsEveryPixelAndAlpha) {
    testkit::Harness h;
    const auto px = samplePixels();
    const std::string path = h.writableDir() + "p.png";
    ASSERT_TRUE(Image::savePng(path, 4, 3, px.data()));
    auto img = Image::decode(fileBytes(path));
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 4);
    EXPECT_EQ(img->height, 3);
    EXPECT_EQ(img->rgba, px);
}

TEST(Image, JpegDecodesToItsSizeAndRoughColour) {
    testkit::Harness h;
    std::vector<uint8_t> px(16 * 8 * 4);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = 200, px[i + 1] = 40, px[i + 2] = 90, px[i + 3] = 255;
    const std::string path = h.writableDir() + "p.jpg";
    ASSERT_TRUE(Image::saveJpeg(path, 16, 8, px.data()));
    auto tex = Texture::fromBytes(fileBytes(path));
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 16);
    EXPECT_EQ(tex->height(), 8);
    const Color4 c = tex->pixel(8, 4);
    EXPECT_NEAR(c.r, 200, 8);
    EXPECT_NEAR(c.g, 40, 8);
    EXPECT_NEAR(c.b, 90, 8);
}

TEST(Image, BytesThatAreNoPngOrJpegGiveNoPicture) {
    testkit::Harness h;
    const auto px = samplePixels();
    const std::string png = h.writableDir() + "p.png";
    ASSERT_TRUE(Image::savePng(png, 4, 3, px.data()));
    const std::string good = fileBytes(png);

    // A BMP is a picture, but not one the app's service sends.
    std::string bmp = "BM";
    bmp.resize(64, '\0');

    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"text reply", "0|error|"},
        {"html page", "<html><body>502 Bad Gateway</body></html>"},
        {"truncated png", good.substr(0, good.size() / 2)},
        {"png signature only", good.substr(0, 8)},
        {"jpeg marker only", std::string("\xFF\xD8\xFF\xE0", 4)},
        {"bmp", bmp},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Image::decode(c.second)) << c.first;
        EXPECT_EQ(Texture::fromBytes(c.second), nullptr) << c.first;
    }
}

TEST(Image, PackagePicturesLoadOnceAndMissingOrBrokenOnesGiveNull) {
    testkit::Harness h;
    files::setResourceDir(h.writableDir());
    const auto px = samplePixels();
    ASSERT_TRUE(files::writeAtomic(h.writableDir() + "broken.png", "not a picture"));
    ASSERT_TRUE(Image::savePng(h.writableDir() + "ok.png", 4, 3, px.data()));

    auto a = textures::load("ok.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(textures::load("ok.png"), a);  // cached
    EXPECT_EQ(a->pixels(), px);

    EXPECT_EQ(textures::load("missing.png"), nullptr);
    EXPECT_TRUE(h.logged("missing.png"));
    EXPECT_EQ(textures::load("broken.png"), nullptr);
    EXPECT_TRUE(h.logged("broken.png"));
}

TEST(Texture, RefusesPixelsThatDoNotMatchTheSize) {
    EXPECT_EQ(Texture::create(0, 5, {}), nullptr);
    EXPECT_EQ(Texture::create(2, 2, std::vector<uint8_t>(15)), nullptr);
    EXPECT_NE(Texture::create(2, 2, std::vector<uint8_t>(16)), nullptr);
}
