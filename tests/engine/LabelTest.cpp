// Labels: measured when the text is set, lines and boxes, alignment, text
// that is not valid UTF-8, and texts of any length in bounded textures.
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "engine/core/SizeMath.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Label.h"
#include "engine/testing/Harness.h"

using namespace eng;

TEST(Label, LinesGrowTheHeightAndTheWidestLineGivesTheWidth) {
    testkit::Harness h;
    auto one = Label::create("菜品", "", 30);
    auto two = Label::create("菜品\n新鲜蔬菜", "", 30);
    auto wide = Label::create("新鲜蔬菜", "", 30);
    // If the height were 0, the doubled height below would match trivially.
    ASSERT_GT(one->contentSize().height, 0);
    EXPECT_FLOAT_EQ(two->contentSize().height, 2 * one->contentSize().height);
    // The second line is the longer one, so the width can't simply come from the first.
    EXPECT_FLOAT_EQ(two->contentSize().width, wide->contentSize().width);
    EXPECT_EQ(two->lines().size(), 2u);
    EXPECT_EQ(one->anchor(), Vec2(0.5f, 0.5f));

    // Set again: measured again.
    one->setText("菜品\n菜品\n菜品");
    // A label of one line serves as the unit: three lines are three times its height.
    EXPECT_FLOAT_EQ(one->contentSize().height, 3 * wide->contentSize().height);
}

TEST(Label, BoxKeepsItsSizeWrapsAndZeroHeightGrows) {
    testkit::Harness h;
    const std::string text = "多行文字左对齐顶端对齐超出宽度自动换行新鲜蔬菜与家常菜送货上门";
    auto boxed = Label::create(text, "", 28, Size(200, 300), HAlign::Left, VAlign::Top);
    // A box with both sides set is reported as given, however many lines the text needs.
    EXPECT_EQ(boxed->contentSize(), Size(200, 300));
    EXPECT_GT(boxed->lines().size(), 2u);
    auto single = Label::create(text, "", 28);
    for (const auto& l : boxed->lines()) {
        // Every wrapped line is measured again as a label without a box, which gives its natural
        // width.
        auto part = Label::create(l, "", 28);
        EXPECT_LE(part->contentSize().width, 200);
    }

    // Height 0 means the box grows: the width stays 200 and the height becomes the line height
    // times the number of lines.
    auto growing = Label::create(text, "", 28, Size(200, 0), HAlign::Left, VAlign::Top);
    EXPECT_FLOAT_EQ(growing->contentSize().width, 200);
    EXPECT_FLOAT_EQ(growing->contentSize().height, single->contentSize().height * growing->lines().size());

    // Latin text breaks at blanks.
    auto words = Label::create("fresh vegetables delivered daily", "", 28, Size(160, 0));
    for (const auto& l : words->lines()) {
        EXPECT_NE(l.front(), ' ');
        EXPECT_NE(l.back(), ' ');
    }
}

TEST(Label, AlignmentPlacesTheInkInTheBox) {
    testkit::Harness h;
    // Where the ink's middle lies, as a fraction of the box width / height (from the top).
    auto inkCentre = [](Label& l) {
        auto tex = l.texture();
        double sx = 0, sy = 0, n = 0;
        for (int y = 0; y < tex->height(); ++y)
            for (int x = 0; x < tex->width(); ++x) {
                const double a = tex->pixel(x, y).a;
                sx += a * x, sy += a * y, n += a;
            }
        return std::make_pair(sx / n / tex->width(), sy / n / tex->height());
    };
    // Ink has a width of its own, so its middle never reaches 0 or 1. At the left edge two
    // characters about 30 wide centre near 30 / 400 = 0.075, within 0.1 ± 0.06.
    const struct { HAlign h; VAlign v; double x, y; } cases[] = {
        {HAlign::Left, VAlign::Top, 0.1, 0.1},
        {HAlign::Center, VAlign::Center, 0.5, 0.5},
        {HAlign::Right, VAlign::Bottom, 0.9, 0.9},
    };
    for (const auto& c : cases) {
        auto l = Label::create("田田", "", 30, Size(400, 300), c.h, c.v);
        const auto got = inkCentre(*l);
        EXPECT_NEAR(got.first, c.x, 0.06) << static_cast<int>(c.h);
        EXPECT_NEAR(got.second, c.y, 0.06) << static_cast<int>(c.v);
    }
}

TEST(Label, DefaultAndSystemFontHaveTheSameSizes) {
    testkit::Harness h;
    const std::string text = "起送价¥20,配送费¥5";
    const Size def = Label::create(text, "", 28)->contentSize();
    EXPECT_EQ(Label::create(text, "Arial", 28)->contentSize(), def);
    EXPECT_EQ(Label::create(text, "the system font", 28)->contentSize(), def);
    // Guards against the sizes above being equal only because nothing was measured.
    EXPECT_GT(def.width, 100);
}

TEST(Label, InvalidUtf8IsReplacedAndNeverCrashes) {
    testkit::Harness h;
    // Lengths are given explicitly so that the zero byte in one entry doesn't end its string. They
    // must count bytes, not characters: the last entry is 3 + 1 + 3 + 1 + 1 = 9.
    const std::string bad[] = {
        std::string("\xFF\xFE", 2),
        std::string("\xE4\xB8", 2),              // cut short
        std::string("\xC0\xAF", 2),              // overlong '/'
        std::string("\xED\xA0\x80", 3),          // surrogate
        std::string("a\0b", 3),                  // zero byte
        std::string("\xF4\x90\x80\x80", 4),      // beyond U+10FFFF
        std::string("菜\x80品\n\xBF", 9),
    };
    SoftwareRenderer r(200, 100);
    for (const auto& text : bad) {
        auto l = Label::create(text, "", 24);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->text(), text);  // kept as set
        // Sanitizing text that is already valid changes nothing, so this shows that the lines hold
        // valid UTF-8 even though text() returns the raw input.
        for (const auto& line : l->lines()) EXPECT_EQ(sanitizeUtf8(line), line);
        EXPECT_GT(l->contentSize().width, 0);
        l->setPosition(100, 50);
        // Drawing is part of the test, because bad bytes must get through rendering as well as
        // measuring.
        l->visit(r, Affine::identity(), 1.0f);
    }
    // Each bad byte gets its own U+FFFD, so a three-byte character cut to two bytes yields two
    // replacements, not one.
    EXPECT_EQ(sanitizeUtf8(std::string("\xE4\xB8", 2)), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(sanitizeUtf8("新鲜 ok"), "新鲜 ok");
    // A zero byte is replaced too, although it is valid UTF-8. The expected literal is split
    // because the b would otherwise be read as another hex digit of \xBD.
    EXPECT_EQ(sanitizeUtf8(std::string("a\0b", 3)), "a\xEF\xBF\xBD" "b");
}

TEST(Label, LabelTextReadsLabelsOnly) {
    testkit::Harness h;
    auto l = Label::create("请输入菜品", "", 30);
    EXPECT_EQ(labelText(l.get()), "请输入菜品");
    EXPECT_EQ(labelText(Node::create().get()), "");
    EXPECT_EQ(labelText(nullptr), "");
    auto empty = Label::create("", "", 30);
    EXPECT_EQ(empty->contentSize(), Size(0, 0));
    EXPECT_EQ(empty->texture(), nullptr);
}

// Wrapping in a box exactly as wide as `fits`: where each line ends.
TEST(Label, WrappingKeepsLeadingBlanksAndLatinWordsAndBreaksCjkAnywhere) {
    testkit::Harness h;
    // A break uses up one blank only: with two blanks after "fresh", the first stays on the line
    // and the second disappears. A word or price that doesn't fit moves down whole, and is split
    // only when it is wider than a line by itself, as "Fennory" is in a box for "Fenn".
    const struct Case {
        const char* name;
        std::string text;
        std::string fits;  // the box is as wide as this text
        std::vector<std::string> lines;
    } cases[] = {
        {"leading blanks stay on their line", "   这是协议", "   这是", {"   这是", "协议"}},
        {"a Latin word moves whole to the next line", "这是Fennory", "这是Fenno", {"这是", "Fennory"}},
        {"a word wider than the line is split", "Fennory", "Fenn", {"Fenn", "ory"}},
        {"CJK breaks between any two characters", "新鲜蔬菜送货上门", "新鲜蔬", {"新鲜蔬", "菜送货", "上门"}},
        {"Latin text breaks at blanks", "fresh vegetables daily", "fresh vegetables", {"fresh vegetables", "daily"}},
        {"a price stays whole after CJK", "配送费¥12.50", "配送费¥12", {"配送费", "¥12.50"}},
        {"the blank at the break is not drawn", "菜品 菜品", "菜品", {"菜品", "菜品"}},
        {"two blanks: one stays at the end", "fresh  daily", "fresh  dai", {"fresh ", "daily"}},
    };
    for (const auto& c : cases) {
        // Measuring the box from a sample text in the same font and size keeps the expected breaks
        // independent of the font's actual widths.
        const float box = Label::create(c.fits, "", 28)->contentSize().width;
        auto label = Label::create(c.text, "", 28, Size(box, 0), HAlign::Left, VAlign::Top);
        EXPECT_EQ(label->lines(), c.lines) << c.name;
    }
}

// A reply field of any length makes a bounded texture: the text beyond the
// bounds is cut, what is kept is the start of the text.
TEST(Label, TextureIsBoundedAndTextBeyondIsCut) {
    testkit::Harness h;
    std::string cjk;
    // Each character is three bytes in UTF-8, so a cut made by byte count could fall inside one.
    for (int i = 0; i < 400000; ++i) cjk += "菜";  // 1.2 MB
    std::string lines;
    for (int i = 0; i < 200000; ++i) lines += "第" + std::to_string(i) + "行\n";
    // Size() stands for no box. The width of 5e9 lies beyond the range of a 32-bit int, so it has
    // to be bounded before it is converted to a pixel count.
    const struct Case {
        const char* name;
        std::string text;
        Size box;
    } cases[] = {
        {"one line of 1 MB", std::string(1 << 20, 'x'), Size()},
        {"one line of 1.2 MB of CJK", cjk, Size()},
        {"200000 short lines", lines, Size()},
        {"1 MB wrapped in a box that grows", std::string(1 << 20, 'x'), Size(200, 0)},
        {"a box far larger than any texture", cjk, Size(750, 466000)},
        {"a box far wider than any texture", "菜品", Size(5e9f, 40)},
    };
    for (const auto& c : cases) {
        auto label = Label::create(c.text, "", 28, c.box, HAlign::Left, VAlign::Top);
        ASSERT_NE(label, nullptr) << c.name;
        // Three kinds of label are told apart: without a box the content size itself is bounded,
        // with a fixed box it stays as given, and for a growing box only the texture is checked.
        if (c.box.width == 0) {
            EXPECT_LE(label->contentSize().width, Label::kMaxTextureSide) << c.name;
            EXPECT_LE(label->contentSize().height, Label::kMaxTextureSide) << c.name;
        } else if (c.box.height > 0) {
            EXPECT_EQ(label->contentSize(), c.box) << c.name;  // the box is kept as given
        }
        ASSERT_FALSE(label->lines().empty()) << c.name;
        // The first line must be a prefix of the text, which shows that cutting removes the end
        // and never the start.
        EXPECT_EQ(c.text.compare(0, label->lines()[0].size(), label->lines()[0]), 0) << c.name;
        auto tex = label->texture();
        ASSERT_NE(tex, nullptr) << c.name;
        EXPECT_LE(tex->width(), Label::kMaxTextureSide) << c.name;
        EXPECT_LE(tex->height(), Label::kMaxTextureSide) << c.name;
        // Two sides within their bound can still multiply to too many pixels, so the product has
        // its own limit. The casts make the multiplication run in size_t rather than int.
        EXPECT_LE(static_cast<size_t>(tex->width()) * static_cast<size_t>(tex->height()), Label::kMaxTexturePixels)
            << c.name;
        // Three points are added up because a single one could fall between the strokes of a
        // glyph.
        EXPECT_GT(tex->pixel(10, 10).a + tex->pixel(12, 14).a + tex->pixel(6, 18).a, 0) << c.name;  // ink at the start
    }
    // A short text is whole, as before.
    auto whole = Label::create("配送费¥5", "", 28);
    EXPECT_EQ(whole->lines(), (std::vector<std::string>{"配送费¥5"}));
}

TEST(Label, BufferSizesThatDoNotFitAreRefusedNotWrapped) {
    // This is half the range of size_t, 2^63 on a 64-bit build. Doubled it would wrap to 0, and
    // tripled it would wrap back to itself, a result that looks plausible, so the overflow must be
    // detected and not inferred from a small product.
    const size_t big = std::numeric_limits<size_t>::max() / 2 + 1;
    EXPECT_EQ(checkedProduct(big, 2), std::nullopt);
    EXPECT_EQ(checkedProduct(3, big), std::nullopt);
    EXPECT_EQ(checkedProduct(7, 6, 4), std::optional<size_t>(168));
    // 40000 x 40000 x 4 does not fit 32 bits: refused there, exact here.
    const auto bytes = rgbaBytes(40000, 40000);
    // The exact size is 6,400,000,000 bytes, above the 4,294,967,295 that a 32-bit size_t can
    // hold, so the expected result depends on the build.
    if (sizeof(size_t) == 4) {
        EXPECT_EQ(bytes, std::nullopt);
    } else {
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(static_cast<uint64_t>(*bytes), 6400000000ull);
    }
    // A negative side has to be refused before conversion, since -1 as size_t is the largest value
    // there is.
    EXPECT_EQ(rgbaBytes(-1, 10), std::nullopt);
    // 70000 x 70000 is 4.9 billion pixels, already past 32 bits before the factor of 4; a buffer
    // of 16 bytes must not pass as a match.
    EXPECT_EQ(Texture::create(70000, 70000, std::vector<uint8_t>(16)), nullptr);
}
