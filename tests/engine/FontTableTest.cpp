// Text measured from the glyph table gives the font library's own widths,
// and labels wrap into the same lines as when every candidate line was
// measured by the library: for Latin, CJK and mixed text, blanks, kerned
// pairs, marks, invisible and sanitised characters, at the screens' sizes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/platform/Files.h"
#include "engine/render/FontLayoutTables.h"
#include "engine/render/Fonts.h"
#include "engine/scene/Label.h"
#include "engine/testing/Harness.h"

using namespace eng;

namespace {

// Each size here runs every row of texts() through the width and drawing tests, so an added size
// costs a full pass of both. The other tests pick a few sizes of their own.
const std::vector<int> kSizes = {12, 13, 20, 22, 23, 24, 26, 28, 30, 32, 33, 34, 36, 40, 48, 82};

// Throws instead of asserting because the gtest ASSERT macros need a function that returns void.
// gtest reports the exception as a failure of the running test. Nothing in these tests releases
// the font, so callers only borrow the reference.
fonts::Font& fontAt(int px) {
    fonts::Font* f = fonts::open(defaultFontPath(), px);
    if (!f) throw std::runtime_error("the default font does not open");
    return *f;
}

struct Text {
    const char* name;
    std::string utf8;
};

// Built once, on the first call, and shared by reference. The order of the rows matters:
// characters() follows it and the seeded random tests index into that list, so adding or moving a
// row changes every random line.
const std::vector<Text>& texts() {
    // The sanitised row splits its literal before "cd" because a hex escape swallows all hex
    // digits that follow it, and c and d are hex digits. It goes through sanitizeUtf8 since
    // charactersOf() throws on invalid bytes.
    static const std::vector<Text> t = {
        {"ascii", "fresh vegetables delivered daily"},
        {"digits and price", "¥12.50 ¥0.00 1234567890"},
        {"cjk", "新鲜蔬菜与家常菜送货上门"},
        {"cjk punctuation", "「已售罄」，请稍后再试。《菜单》"},
        {"mixed", "番茄炒蛋 Tomato & egg 2份"},
        {"one blank", " "},
        {"blanks", "   a  b   "},
        {"ideographic space", "菜\u3000品"},
        {"no-break space", "a\u00A0b"},
        {"kerning AV", "AV"},
        {"kerning To", "To"},
        {"kerning words", "AVATAR Toyota WAVE Ta Te Yo LT"},
        {"precomposed accents", "Café Crème brûlée"},
        {"combining acute", "Cafe\u0301"},
        {"combining on cjk", "菜\u0301品"},
        {"voiced kana mark", "か\u3099"},
        {"zero width joiner", "a\u200Db"},
        {"soft hyphen", "vege\u00ADtables"},
        {"variation selector", "菜\uFE0F品"},
        {"sanitised bytes", sanitizeUtf8("ab\xFF\xFE\xC0\x80" "cd\xE4\xB8")},
        {"replacement only", "\uFFFD\uFFFD"},
        {"tab and controls", "a\tb\x01\x1F\x7F"},
        {"emoji", "菜\U0001F600品"},
        {"hangul", "신선한 야채"},
        {"kana", "しんせんなやさい カタカナ ｶﾀｶﾅ"},
        {"fullwidth", "ＡＢＣ１２３！？"},
        {"symbols", "※‥→★☆○●◎§№"},
        {"hebrew", "שלום"},
        {"arabic", "مرحبا"},
        {"greek and cyrillic", "αβγ Привет"},
        {"long", std::string(40, 'W') + "新鲜蔬菜" + std::string(30, 'i')},
    };
    return t;
}

// The characters of a valid UTF-8 text, each as its bytes.
std::vector<std::string> charactersOf(const std::string& s) {
    std::vector<std::string> out;
    uint32_t cp = 0;
    for (size_t i = 0, n = 0; i < s.size(); i += n) {
        n = eng::decodeUtf8(s, i, cp);
        if (n == 0) throw std::runtime_error("not valid UTF-8");
        out.push_back(s.substr(i, n));
    }
    return out;
}

// Every character the texts above use, to build random lines from.
std::vector<std::string> characters() {
    // Duplicates are kept, so a character that occurs often in the texts is also drawn more often
    // for the random lines.
    std::vector<std::string> out;
    for (const auto& t : texts())
        for (auto& c : charactersOf(t.utf8)) out.push_back(std::move(c));
    return out;
}

// The wrapping labels do, with the library measuring each candidate line.
std::vector<std::string> libraryWrap(fonts::Font& font, const std::string& para, float box) {
    std::vector<std::string> lines;
    std::string line;
    size_t i = 0;
    uint32_t cp = 0;
    while (i < para.size()) {
        const size_t len = eng::decodeUtf8(para, i, cp);
        const std::string next = line + para.substr(i, len);
        if (!line.empty() && font.libraryTextWidth(next) > box) {
            if (para[i] == ' ') {
                lines.push_back(line);
                line.clear();
                i += len;
                continue;
            }
            const size_t cut = wrapBreak(line, para.substr(i, len));
            const size_t end = cut > 0 && line[cut - 1] == ' ' ? cut - 1 : cut;
            lines.push_back(cut == 0 ? line : line.substr(0, end));
            line = cut == 0 ? std::string() : line.substr(cut);
            continue;
        }
        line = next;
        i += len;
    }
    lines.push_back(line);
    return lines;
}

}  // namespace

TEST(FontTable, WidthsAreTheLibrarysForEveryTextAndSize) {
    testkit::Harness h;
    for (int px : kSizes) {
        fonts::Font& font = fontAt(px);
        for (const auto& t : texts()) {
            EXPECT_EQ(font.textWidth(t.utf8), font.libraryTextWidth(t.utf8)) << t.name << " at " << px;
            // Every prefix as a growing line measures it.
            fonts::Font::Line line(font);
            std::string prefix;
            for (const auto& ch : charactersOf(t.utf8)) {
                // When the growing line declines a character, the rest of this text is covered
                // only by the whole-text comparison above.
                if (!line.add(ch)) break;
                prefix += ch;
                ASSERT_EQ(line.width(), font.libraryTextWidth(prefix)) << t.name << " at " << px << ": " << prefix;
            }
        }
    }
}

TEST(FontTable, RandomLinesOfThoseCharactersMeasureAsTheLibraryDoes) {
    testkit::Harness h;
    const auto chars = characters();
    // The fixed seed gives the same lines on every run. Taking the remainder directly, not through
    // a standard distribution, keeps them the same across standard libraries too.
    std::mt19937 random(20);
    for (int px : {20, 24, 28, 30, 34}) {
        fonts::Font& font = fontAt(px);
        int byTable = 0;
        for (int n = 0; n < 3000; ++n) {
            std::string s;
            const int length = 1 + static_cast<int>(random() % 12);
            for (int k = 0; k < length; ++k) s += chars[random() % chars.size()];
            ASSERT_EQ(font.textWidth(s), font.libraryTextWidth(s)) << s << " at " << px;
            byTable += font.measuredByTable(s);
        }
        // Widths would also agree if every line were handed to the library, so this count proves
        // that the table did some of the work.
        EXPECT_GT(byTable, 100) << "the table measured too few lines to show anything at " << px;
    }
}

TEST(FontTable, TheTableMeasuresPlainTextAndLeavesTheRestToTheLibrary) {
    testkit::Harness h;
    fonts::Font& font = fontAt(28);
    // Equal widths cannot tell which path measured a text, so the route itself is checked. The
    // replacement character and a lone blank belong to the table; kerned pairs, marks, joiners,
    // emoji and Hebrew do not.
    for (const char* plain : {"新鲜蔬菜与家常菜送货上门", "¥12.50", "已售罄", "「菜单」，。", "\uFFFD", " "})
        EXPECT_TRUE(font.measuredByTable(plain)) << plain;
    for (const char* shaped : {"AV", "To", "Cafe\u0301", "a\u200Db", "菜\U0001F600", "שלום", "菜\uFE0F"})
        EXPECT_FALSE(font.measuredByTable(shaped)) << shaped;
}

TEST(FontTable, WrappedLabelsBreakWhereTheLibraryMeasuringBrokeThem) {
    testkit::Harness h;
    const std::vector<std::string> paragraphs = {
        "多行文字左对齐顶端对齐超出宽度自动换行新鲜蔬菜与家常菜送货上门",
        "fresh vegetables delivered daily to your door",
        "番茄炒蛋 Tomato and egg, 2份 ¥12.50 每日新鲜配送 free delivery",
        "   leading and  double   blanks   ",
        "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
        "a verylongwordthatdoesnotfitinthebox at all",
        "AVATAR Toyota WAVE 新鲜 To",
        "Cafe\u0301 au lait 菜\u0301品 신선한 야채",
        "   这是Fennory的用户协议，这是Fennory的用户协议，价格¥12.50起",
    };
    for (int px : {24, 28, 30}) {
        fonts::Font& font = fontAt(px);
        for (float box : {1.0f, 40.0f, 97.0f, 160.0f, 200.0f, 333.0f}) {
            for (const auto& para : paragraphs) {
                auto label = Label::create(para, "", static_cast<float>(px), Size(box, 0), HAlign::Left, VAlign::Top);
                EXPECT_EQ(label->lines(), libraryWrap(font, para, box)) << para << " in " << box << " at " << px;
            }
        }
    }
}

TEST(FontTable, EveryPairOfAsciiCharactersMeasuresAsTheLibraryDoes) {
    testkit::Harness h;
    for (int px : {13, 28}) {
        fonts::Font& font = fontAt(px);
        int byTable = 0;
        for (char a = 0x20; a < 0x7F; ++a)
            for (char b = 0x20; b < 0x7F; ++b) {
                // The trailing o gives b a follower as well, so b is measured in the middle of a
                // line and not just at its end.
                const std::string s{a, b, 'o'};
                ASSERT_EQ(font.textWidth(s), font.libraryTextWidth(s)) << s << " at " << px;
                byTable += font.measuredByTable(s);
            }
        // Kerned pairs go to the library, the rest is the table's.
        EXPECT_GT(byTable, 95 * 95 / 2) << px;
        // There are 95 characters from 0x20 to 0x7E, so 9025 pairs. More than 4512 must come from
        // the table and at least one must not.
        EXPECT_LT(byTable, 95 * 95) << px;
    }
}

TEST(FontTable, ACutOrDamagedFontFileReadsAsUnknownTables) {
    testkit::Harness h;
    const auto bytes = files::read(std::string(defaultFontPath()));
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(fonts::LayoutTables::read(*bytes, 0).usable());
    EXPECT_FALSE(fonts::LayoutTables::read(*bytes, 7).usable());  // no such face
    for (size_t cut : {size_t(0), size_t(3), size_t(12), size_t(100), size_t(4096), bytes->size() / 2}) {
        const auto tables = fonts::LayoutTables::read(std::string_view(*bytes).substr(0, cut), 0);
        EXPECT_FALSE(tables.usable()) << cut;
        // With unusable tables a glyph has to count as changed, not as plain.
        EXPECT_TRUE(tables.changes(36)) << cut;
    }
    // Bytes of the layout tables changed at random: read without a fault
    // (what it then reads is not checked).
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        // Big-endian read. The cast to uint8_t stops a byte above 0x7F from being sign-extended
        // and spoiling the higher bits.
        for (size_t k = 0; k < 4; ++k) v = (v << 8) | static_cast<uint8_t>((*bytes)[at + k]);
        return v;
    };
    const size_t face = u32(12);  // the collection's first face
    std::vector<std::pair<size_t, size_t>> layout;  // offset, length
    // The table count is the 16-bit field at face + 4, so it sits in the upper half of the 32-bit
    // read. Records of 16 bytes follow from face + 12, with offset and length at 8 and 12 inside
    // each.
    for (uint32_t i = 0, n = u32(face + 4) >> 16; i < n; ++i) {
        const size_t rec = face + 12 + 16 * i;
        const uint32_t tag = u32(rec);
        if (tag == 0x47535542 || tag == 0x47504F53 || tag == 0x47444546) layout.emplace_back(u32(rec + 8), u32(rec + 12));
    }
    // The random choice below takes a remainder by this size, so an empty list must stop the test
    // here.
    ASSERT_EQ(layout.size(), 3u);
    std::string damaged = *bytes;
    std::mt19937 random(7);
    for (int n = 0; n < 300; ++n) {
        const auto& [offset, length] = layout[random() % layout.size()];
        // Damage adds up over the rounds, because the copy is not restored. Each write stays
        // within the first 512 bytes of a table, or within the table if it is shorter.
        damaged[offset + random() % std::min<size_t>(length, 512)] = static_cast<char>(random());
        const auto tables = fonts::LayoutTables::read(damaged, 0);
        for (uint32_t g = 0; g < 2000; g += 37) (void)(tables.changes(g) + tables.adjustsPair(g, g + 1));
    }
}

TEST(FontTable, LinesDrawnFromCachedGlyphsHaveTheLibrarysPixels) {
    testkit::Harness h;
    for (int px : kSizes) {
        fonts::Font& font = fontAt(px);
        for (const auto& t : texts()) {
            const int w = font.libraryTextWidth(t.utf8) + 12, hgt = 2 * font.lineHeight() + 8;
            // Some ink there already (each pixel's coverage in all four bytes):
            // a line only raises it.
            std::vector<uint8_t> before(static_cast<size_t>(w) * hgt * 4);
            // Dividing by 4 first gives the four bytes of a pixel one value: bytes 12 to 15 are
            // pixel 3, and 3 * 37 % 97 is 14.
            for (size_t i = 0; i < before.size(); ++i) before[i] = static_cast<uint8_t>((i / 4 * 37) % 97);
            // One position lies inside; the others cut the line at the left and top, at the right
            // with 10 columns left, and at the bottom with 4 rows left.
            for (const auto& [x, y] : std::vector<std::pair<int, int>>{{6, 3}, {-5, -7}, {w - 10, 2}, {0, hgt - 4}}) {
                auto cached = before, library = before;
                font.drawLine(t.utf8, cached, w, hgt, x, y);
                font.libraryDrawLine(t.utf8, library, w, hgt, x, y);
                ASSERT_EQ(cached, library) << t.name << " at " << px << ", (" << x << ", " << y << ")";
            }
        }
    }
}

TEST(FontTable, RandomLinesDrawnFromCachedGlyphsHaveTheLibrarysPixels) {
    testkit::Harness h;
    const auto chars = characters();
    std::mt19937 random(21);
    for (int px : {24, 30}) {
        fonts::Font& font = fontAt(px);
        for (int n = 0; n < 400; ++n) {
            std::string s;
            const int length = 1 + static_cast<int>(random() % 10);
            for (int k = 0; k < length; ++k) s += chars[random() % chars.size()];
            const int w = font.libraryTextWidth(s) + 4, hgt = font.lineHeight() + 12;
            // Both buffers start out zeroed, the second as a copy of the first, so any difference
            // comes from the drawing.
            std::vector<uint8_t> cached(static_cast<size_t>(w) * hgt * 4), library = cached;
            font.drawLine(s, cached, w, hgt, 2, 1);
            font.libraryDrawLine(s, library, w, hgt, 2, 1);
            ASSERT_EQ(cached, library) << s << " at " << px;
        }
    }
}
