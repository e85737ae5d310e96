// Picture decoding: PNG and JPEG bytes decode, anything else is "no picture".
#include <gtest/gtest.h>

#include "engine/platform/Files.h"
#include "engine/platform/Image.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "tests/support/JpegOfEmptyScans.h"

using namespace eng;

namespace {

// 4 x 3 pixels with distinct colours and alpha.
std::vector<uint8_t> samplePixels() {
    // Three rows of four RGBA pixels make 48 bytes, and i steps over whole pixels, from 0 to 44.
    std::vector<uint8_t> px(4 * 3 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        // The cast keeps the low eight bits, so later pixels wrap: i = 40 gives 280, stored as 24.
        px[i] = static_cast<uint8_t>(i * 7);
        px[i + 1] = static_cast<uint8_t>(255 - i);
        px[i + 2] = static_cast<uint8_t>(i * 3);
        // The first six pixels are opaque and the last six get alpha 124 to 144, so a round trip
        // that dropped or premultiplied alpha would change them.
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
    // PNG is lossless, so the whole buffer can be compared byte for byte.
    EXPECT_EQ(img->rgba, px);
}

TEST(Image, JpegDecodesToItsSizeAndRoughColour) {
    testkit::Harness h;
    std::vector<uint8_t> px(16 * 8 * 4);
    // One flat colour leaves JPEG little to distort, which is why the checks below can hold with a
    // tolerance of 8 per channel.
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

    // Besides other formats, the list has starts of the right ones: half a PNG, and the 8 bytes of
    // its signature alone. A matching signature must not be enough to count as a picture.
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
    // Package pictures are looked up here, so this has to come before the first load; the test
    // then plays the package by writing its own files into the writable directory.
    files::setResourceDir(h.writableDir());
    const auto px = samplePixels();
    ASSERT_TRUE(files::writeAtomic(h.writableDir() + "broken.png", "not a picture"));
    ASSERT_TRUE(Image::savePng(h.writableDir() + "ok.png", 4, 3, px.data()));

    auto a = textures::load("ok.png");
    ASSERT_TRUE(a);
    // Both sides are pointers, so this holds only if the second load returns the same texture
    // object, not an equal copy.
    EXPECT_EQ(textures::load("ok.png"), a);  // cached
    EXPECT_EQ(a->pixels(), px);

    EXPECT_EQ(textures::load("missing.png"), nullptr);
    EXPECT_TRUE(h.logged("missing.png"));
    EXPECT_EQ(textures::load("broken.png"), nullptr);
    EXPECT_TRUE(h.logged("broken.png"));
}

TEST(Texture, RefusesPixelsThatDoNotMatchTheSize) {
    // Zero width is refused although the empty buffer would match 0 x 5 x 4 = 0 bytes.
    EXPECT_EQ(Texture::create(0, 5, {}), nullptr);
    // 2 x 2 pixels need exactly 16 bytes; 15 is one short.
    EXPECT_EQ(Texture::create(2, 2, std::vector<uint8_t>(15)), nullptr);
    EXPECT_NE(Texture::create(2, 2, std::vector<uint8_t>(16)), nullptr);
}

namespace {

// A real PNG of w x h, its header patched afterwards to claim another size.
std::string pngOf(testkit::Harness& h, int w, int hgt) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * hgt * 4, 200);
    // Each call overwrites the same file. That does no harm to earlier results, since callers get
    // the bytes and not the path.
    const std::string path = h.writableDir() + "sized.png";
    // ASSERT_TRUE returns without a value, so it can't be used in a function that returns a
    // string.
    EXPECT_TRUE(Image::savePng(path, w, hgt, px.data()));
    return fileBytes(path);
}

// In a PNG the width starts at byte 16 and the height at byte 20, after the 8-byte signature and
// the length and type of the header chunk. Both are big-endian: 4097 is written as 00 00 10 01.
// The chunk's checksum is left as it was. The string is taken by value, so the caller's picture
// stays intact for the next row.
std::string claiming(std::string png, uint32_t w, uint32_t hgt) {
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<char>((w >> (24 - 8 * i)) & 0xFF);
        png[20 + i] = static_cast<char>((hgt >> (24 - 8 * i)) & 0xFF);
    }
    return png;
}

// SOI, an APP0 segment, then a baseline frame header claiming w x h.
std::string jpegHeaderClaiming(uint16_t w, uint16_t hgt) {
    std::string j = "\xFF\xD8\xFF\xE0";
    // The explicit length is needed because the literal holds zero bytes, and without it the
    // string would end at the first one.
    j += std::string("\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 16);
    j += std::string("\xFF\xC0\x00\x11\x08", 5);
    // A JPEG frame header gives the height before the width, high byte first: 5000 becomes 13 88.
    j += static_cast<char>(hgt >> 8), j += static_cast<char>(hgt & 0xFF);
    j += static_cast<char>(w >> 8), j += static_cast<char>(w & 0xFF);
    j += std::string(12, '\x01');
    return j;
}

// The limits outlive a single test, so they are saved on construction and put back on destruction,
// even when a failed ASSERT leaves the test early. Declare the guard before calling setLimits.
struct LimitsGuard {
    ImageLimits saved = Image::limits();
    ~LimitsGuard() { Image::setLimits(saved); }
};

}  // namespace

// Every row: decoded or refused, and what the decoder allocated for it.
TEST(ImageLimits, PicturesOverTheBoundsAreRefusedBeforeAnyPixelIsDecoded) {
    testkit::Harness h;
    LimitsGuard guard;
    const std::string small = pngOf(h, 64, 32);
    struct Row {
        const char* name;
        std::string bytes;
        bool decodes;
    };
    // The 4097 rows go one over the side bound while their pixel count stays tiny, so each side
    // must be checked by itself. A width of 2^32-1 would turn into -1 in a signed 32-bit int and
    // slip under a plain upper bound.
    const std::vector<Row> rows = {
        {"header claiming 100000 x 100000", claiming(small, 100000, 100000), false},
        {"header claiming 4097 x 1", claiming(small, 4097, 1), false},
        {"header claiming 1 x 4097", claiming(small, 1, 4097), false},
        {"header claiming 2^32-1 wide", claiming(small, 0xFFFFFFFFu, 1), false},
        {"jpeg header claiming 65535 x 65535", jpegHeaderClaiming(65535, 65535), false},
        {"jpeg header claiming 5000 x 10", jpegHeaderClaiming(5000, 10), false},
        {"truncated png", small.substr(0, small.size() - 20), false},
        {"a header that lies about a small size", claiming(small, 32, 32), false},
        {"the picture itself", small, true},
    };
    for (const Row& r : rows) {
        // Without clearing, a refusal logged for an earlier row would satisfy the check for this
        // one.
        h.clearRecords();
        const auto img = Image::decode(r.bytes);
        EXPECT_EQ(static_cast<bool>(img), r.decodes) << r.name;
        // The first letter of the name selects the stricter checks: rows starting with "header"
        // must also show zero bytes allocated and a logged refusal. Renaming a row can therefore
        // change what is tested.
        if (!r.decodes && r.name[0] == 'h') {
            EXPECT_EQ(Image::lastDecodePeakBytes(), 0u) << r.name << ": refused before decoding";
            EXPECT_TRUE(h.logged("picture refused")) << r.name;
        }
    }
    ASSERT_TRUE(Image::decode(small));
    EXPECT_GE(Image::lastDecodePeakBytes(), 64u * 32 * 4);
    // The decoded picture takes 64 x 32 x 4 = 8192 bytes, so the peak may lie between 8192 and 2 x
    // 8192 + 4096 = 20480.
    EXPECT_LE(Image::lastDecodePeakBytes(), 2u * 64 * 32 * 4 + 4096) << "one conversion, no intermediate copy";
}

TEST(ImageLimits, ExactlyAtTheBoundsDecodesOneOverDoesNot) {
    testkit::Harness h;
    LimitsGuard guard;
    // The values are bytes, side and pixels: 1 MiB, 64 and 2048. The scan bound keeps its default.
    Image::setLimits({1u << 20, 64, 64 * 32});
    EXPECT_TRUE(Image::decode(pngOf(h, 64, 32))) << "at both bounds";
    // Each refusal breaks one bound only: 65 x 1 is far below 2048 pixels, while 64 x 33 = 2112
    // pixels has both sides within 64.
    EXPECT_FALSE(Image::decode(pngOf(h, 65, 1))) << "one wider than the side bound";
    EXPECT_FALSE(Image::decode(pngOf(h, 64, 33))) << "one row over the pixel bound";
    const std::string png = pngOf(h, 8, 8);
    // The byte bound is taken from the encoded file itself, so the test doesn't depend on how well
    // the encoder compresses.
    Image::setLimits({png.size(), 64, 64 * 32});
    EXPECT_TRUE(Image::decode(png)) << "at the byte bound";
    Image::setLimits({png.size() - 1, 64, 64 * 32});
    EXPECT_FALSE(Image::decode(png)) << "one byte over";
    EXPECT_TRUE(h.logged("picture refused: " + std::to_string(png.size()) + " bytes"));
}

TEST(ImageLimits, AJpegOfTooManyScansIsRefusedBeforeDecoding) {
    testkit::Harness h;
    LimitsGuard guard;
    const std::string bomb = testpics::jpegOfEmptyScans(10000);
    ASSERT_LT(bomb.size(), 110u * 1024) << "small enough to pass the byte bound";
    // Stopping at 257 is enough to know the bound is broken, and keeps the cost of counting
    // independent of the 10000 scans.
    EXPECT_EQ(Image::jpegScans(bomb, 256), 257) << "counted no further than one past the bound";
    EXPECT_FALSE(Image::decode(bomb));
    EXPECT_EQ(Image::lastDecodePeakBytes(), 0u) << "refused before any pixel";
    EXPECT_TRUE(h.logged("picture refused: more than 256 scans"));
    EXPECT_EQ(Texture::fromBytes(bomb), nullptr);

    // At the bound a picture decodes, one scan over it does not.
    std::vector<uint8_t> px(16 * 16 * 4, 90);
    const std::string path = h.writableDir() + "one-scan.jpg";
    ASSERT_TRUE(Image::saveJpeg(path, 16, 16, px.data()));
    const std::string jpeg = fileBytes(path);
    EXPECT_EQ(Image::jpegScans(jpeg, 256), 1);
    EXPECT_EQ(Image::jpegScans(testpics::jpegOfEmptyScans(3), 256), 3);
    // These limits are passed to the call and start from the defaults, so only the scan bound
    // differs.
    ImageLimits oneScan;
    oneScan.maxScans = 1;
    EXPECT_TRUE(Image::decode(jpeg, oneScan));
    // With a bound of 0 the same one-scan picture is one scan over, so no second file is needed.
    oneScan.maxScans = 0;
    EXPECT_FALSE(Image::decode(jpeg, oneScan));
}

TEST(ImageLimits, TheDefaultsAre4096SquareAnd16MiB) {
    // A fresh object is checked rather than Image::limits(), so limits set elsewhere can't affect
    // the result.
    const ImageLimits d;
    EXPECT_EQ(d.maxSide, 4096);
    EXPECT_EQ(d.maxPixels, 4096 * 4096);
    EXPECT_EQ(d.maxBytes, 16u * 1024 * 1024);
    EXPECT_EQ(d.maxScans, 256);
}
