/*
 * Turns '|'-separated reply records into ready-made interface nodes, with the text and number
 * helpers that this needs. A record passes through fieldsOf and split into a vector, Field reads
 * it by position, and the ToInt and ToFloat family makes numbers of the fields without ever
 * failing. The card builders then stack labels, pictures and clipped menus on a background; a
 * picture comes from the disk cache or is requested with the card's tag. Dialogs are built first
 * and attached afterwards by ShowTanKuang, under the tag by which CloseTanKuang finds them. The
 * only state kept between calls is the texture table in decodeShared.
 */
#include "PublicClass.h"

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <locale>
#include <sstream>
#include <unordered_map>
#include <utility>

#include "CustomMenu.h"
#include "PicCache.h"
#include "engine/core/Log.h"
#include "engine/input/Touch.h"
#include "engine/platform/Files.h"
#include "engine/platform/Stage.h"
#include "engine/render/Texture.h"

namespace {

// The blanks are spelled out instead of asking isspace, whose answer depends on the C locale and
// which is undefined for negative char values, such as the bytes of UTF-8 text where char is
// signed.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Takes an unsigned char so that bytes from 0x80 up compare as large values and fall outside each
// range. These are the characters UrlEncode copies unchanged.
bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '_' || c == '.' || c == '~';
}

}  // namespace

// ---- Reply splitting ------------------------------------------------------

namespace {

// The first occurrence of sep (n > 0 bytes) in [p, end), or end.
const char* findSeparator(const char* p, const char* end, const char* sep, size_t n) {
    // A single byte needs no comparison of a remainder, so one memchr over the whole range settles
    // it. This is the usual case here, since records are split at "|".
    if (n == 1) {
        const void* hit = std::memchr(p, sep[0], static_cast<size_t>(end - p));
        return hit ? static_cast<const char*>(hit) : end;
    }
    // The difference is never negative because p moves at most to one past a hit, and a hit lies
    // at least n bytes before end. The cast to size_t is therefore sound.
    while (static_cast<size_t>(end - p) >= n) {
        // Only positions where all n bytes still fit are searched, so the memcmp below cannot read
        // past end. With 10 bytes left and n = 3, the first byte is looked for in the first 8.
        const void* hit = std::memchr(p, sep[0], static_cast<size_t>(end - p) - n + 1);
        if (!hit) break;
        const char* q = static_cast<const char*>(hit);
        if (std::memcmp(q + 1, sep + 1, n - 1) == 0) return q;
        // After a false start the search resumes one byte further on, not n, because a real match
        // may begin inside the bytes just compared. In "aab" with separator "ab", the hit at 0
        // fails and the one at 1 succeeds.
        p = q + 1;
    }
    return end;
}

}  // namespace

// One scan. Occurrences are collected in batches so `out` grows once per
// batch (a record's fields: once) instead of doubling piece by piece.
void PublicClass::split(const std::string& s, const std::string& separator,
                        std::vector<std::string>& out) {
    // An empty separator would match everywhere without moving forward, so nothing is appended and
    // `out` stays as it was. In the other cases at least one piece is added: an empty text gives
    // one empty piece, and "a||b|" gives "a", "", "b", "". New pieces go behind what `out` already
    // holds.
    if (separator.empty()) return;
    // A text or separator that is itself an entry of `out` would move while
    // `out` grows: split a copy.
    const auto inOut = [&out](const std::string& x) {
        // std::less gives a total order even for pointers into unrelated objects, where the
        // built-in < leaves the result unspecified. That matters because x usually does not lie in
        // `out` at all.
        const std::less<const std::string*> before;
        return !out.empty() && !before(&x, out.data()) && before(&x, out.data() + out.size());
    };
    if (inOut(s) || inOut(separator)) {
        // The copies are locals outside `out`, so the nested call finds neither of them in it and
        // goes straight to the scan; the recursion is one level deep.
        const std::string text = s, sepCopy = separator;
        split(text, sepCopy, out);
        return;
    }
    const char* const end = s.data() + s.size();
    const char* const sep = separator.data();
    const size_t n = separator.size();
    // The positions of up to 64 separators wait on the stack before any string is built. A text
    // with 130 separators is emitted as 64, 64 and then 2 plus the last piece, 131 pieces in all.
    constexpr size_t kBatch = 64;
    const char* hits[kBatch];
    // Start of the piece not yet emitted. emit moves it on through the reference capture, so a
    // piece that begins in one batch and ends in the next is still cut correctly.
    const char* start = s.data();
    auto emit = [&](size_t count, bool last) {
        const size_t need = out.size() + count + (last ? 1 : 0);
        // Asking for at least twice the capacity keeps growth geometric over several batches.
        // Reserving just `need` each time could move all the strings again for each batch of a
        // long text.
        if (need > out.capacity()) out.reserve(std::max(need, 2 * out.capacity()));
        for (size_t i = 0; i < count; ++i) {
            out.emplace_back(start, static_cast<size_t>(hits[i] - start));
            // The next piece begins behind the whole separator, n bytes on, so the separator
            // itself never ends up in a piece.
            start = hits[i] + n;
        }
        // What follows the last separator is a piece too, even when it is empty; this keeps the
        // number of pieces at one more than the number of separators.
        if (last) out.emplace_back(start, static_cast<size_t>(end - start));
    };
    size_t count = 0;
    // The search goes on behind the whole match, so matches do not overlap: "aaa" split at "aa"
    // gives "" and "a". A result equal to end means no further separator.
    for (const char* p = findSeparator(start, end, sep, n); p != end; p = findSeparator(p + n, end, sep, n)) {
        hits[count++] = p;
        if (count == kBatch) {
            emit(count, false);
            count = 0;
        }
    }
    // Runs even with count 0, because the last piece is still to be added. This is also how a text
    // without a separator comes out whole.
    emit(count, true);
}

// ---- Reading reply fields -------------------------------------------------

std::string PublicClass::Field(const std::vector<std::string>& fields, size_t index) {
    // Records may be shorter than the builders expect. A missing field reads as empty text, which
    // ToInt and ToFloat turn into 0, so the callers need no length checks of their own.
    return index < fields.size() ? fields[index] : std::string();
}

// Reads blanks, one optional sign and then digits, and stops at the first other character: "
// -12abc" gives -12. Text without a leading number gives 0, which the caller cannot tell from a
// real "0".
int PublicClass::ToInt(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    long long magnitude = 0;
    // The negative range reaches one further than the positive one, 2147483648 against 2147483647.
    // INT_MIN is widened before it is negated, since its negation does not fit an int.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        magnitude = magnitude * 10 + (s[i] - '0');
        // Clamping after each digit keeps magnitude at or below 2147483648 before the next
        // multiplication by 10, so the long long cannot overflow however many digits follow.
        // "99999999999" ends as INT_MAX.
        if (magnitude >= limit) {
            magnitude = limit;  // saturate; further digits cannot bring it back
        }
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

// Finds the end of the number by hand and gives strtod only that part. Forms strtod would accept
// by itself, such as "inf", "nan" or hexadecimal, are thus not read: "0x1F" gives 0. "-1.5e3kg" is
// cut to "-1.5e3" and gives -1500.
double PublicClass::ToDouble(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    const size_t begin = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // Digits on both sides of the point count together, so ".5" and "5." are numbers while "." and
    // "-" give 0.
    size_t digits = 0;
    for (; i < s.size() && isDigit(s[i]); ++i) ++digits;
    size_t point = std::string::npos;
    if (i < s.size() && s[i] == '.') {
        // Kept relative to begin, because it later indexes the cut-out number and not s. For "
        // -1.5" begin is 2 and point is 2, the place of '.' in "-1.5".
        point = i - begin;
        for (++i; i < s.size() && isDigit(s[i]); ++i) ++digits;
    }
    if (digits == 0) return 0.0;
    // An exponent counts only when at least one digit follows it.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // j looks ahead while i stays at the 'e'. With "2em" or "2e+" no digit follows, i is left
        // alone, and the number ends before the 'e'.
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && isDigit(s[j])) {
            for (i = j; i < s.size() && isDigit(s[i]); ++i) {
            }
        }
    }
    // strtod reads the point of the current C locale; give it that one.
    std::string number = s.substr(begin, i - begin);
    // Only the first byte of the locale's decimal point is used, and it replaces the '.' in place.
    // Under a comma locale "12.50" becomes "12,50" before strtod sees it; without this, strtod
    // would stop at the point and return 12.
    const char localPoint = *std::localeconv()->decimal_point;
    if (point != std::string::npos && localPoint != '\0') number[point] = localPoint;
    return std::strtod(number.c_str(), nullptr);
}

// The text is rounded to double first and then to float. Prices and ratings take this way, so they
// compare as floats.
float PublicClass::ToFloat(const std::string& s) { return static_cast<float>(ToDouble(s)); }

// ---- Numbers to text ------------------------------------------------------

std::string PublicClass::IntToString(int value) {
    // Built by hand so INT_MIN needs no special case and no format call.
    long long v = value;
    const bool negative = v < 0;
    // Negation happens in long long, where 2147483648 fits; in an int, negating INT_MIN would
    // overflow.
    if (negative) v = -v;
    // The longest result, "-2147483648", has 11 characters. The digits are written from the back,
    // lowest first, and no terminating zero is needed because the string is built from the range p
    // to end.
    char buf[16];
    char* end = buf + sizeof buf;
    char* p = end;
    // The test comes after the body so that 0 still yields one digit instead of an empty text.
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (negative) *--p = '-';
    return std::string(p, end);
}

// Uses the stream's default of six significant digits: 12.5 gives "12.5", 3 gives "3" and 1234567
// gives "1.23457e+06". Values that need a fixed number of decimals go through money or formatted
// instead.
std::string PublicClass::FloatToString(float value) {
    std::ostringstream out;
    // A new stream starts with the global C++ locale, which may write a decimal comma or group
    // thousands. The classic locale keeps the point whatever that setting is.
    out.imbue(std::locale::classic());
    out << static_cast<double>(value);
    return out.str();
}

// ---- Request bodies -------------------------------------------------------

std::string PublicClass::UrlEncode(const std::string& s) {
    std::string out;
    // Three bytes per input byte is the worst case, "%XX" for each one, so the appends below do
    // not reallocate.
    out.reserve(s.size() * 3);
    for (const char ch : s) {
        // Without the cast, bytes above 0x7F may be negative chars, and the shift and mask below
        // would work on a sign-extended value.
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            // Works byte by byte, so a UTF-8 character becomes several groups: "é", the bytes C3
            // A9, gives "%C3%A9". A '+' in the input is escaped to "%2B" and so stays distinct
            // from an encoded space.
            out += '%';
            out += ToHex(static_cast<unsigned char>(c >> 4));
            out += ToHex(static_cast<unsigned char>(c & 0x0F));
        }
    }
    return out;
}

char PublicClass::ToHex(unsigned char nibble) {
    nibble &= 0x0F;
    // 48 is '0', and 55 is 'A' minus 10, so 9 gives '9' and 10 gives 65, 'A'. The letters are
    // upper case. The mask above keeps the result a hexadecimal digit even for arguments over 15.
    return static_cast<char>(nibble < 10 ? nibble + 48 : nibble + 55);
}

// The '&' is written even when body is empty, so a body built only with this function starts with
// '&'. Only the value is encoded; the key goes in as it stands and must not contain '&', '=' or
// other characters that need escaping. AppendField(body, "q", "a b") appends "&q=a+b".
void PublicClass::AppendField(std::string& body, const std::string& key, const std::string& value) {
    body += '&';
    body += key;
    body += '=';
    body += UrlEncode(value);
}

// ---- Input checks ---------------------------------------------------------

bool PublicClass::IsHaveWrong(const std::string& s) {
    // True as soon as one of these characters occurs. The list includes '|' and '^', at which
    // records and their nested fields are split, and '&', '=' and '?', which have a meaning in
    // requests. An empty text gives false.
    return s.find_first_of("*|#@&^?=") != std::string::npos;
}

// Accepts digits with at most one point anywhere: "12", "12.5" and ".5" pass, while "1.2.3", "-1"
// and "1 " do not. An empty text and a lone "." pass as well, because the loop finds nothing to
// object to.
bool PublicClass::IsNumbers(const std::string& s) {
    int points = 0;
    for (const char c : s) {
        if (c == '.') {
            ++points;
        } else if (!isDigit(c)) {
            return false;
        }
    }
    return points <= 1;
}

// ===== Widgets, dialogs, bars and cards =====================================

namespace {

const eng::Color3 kDark(52, 52, 52);
const eng::Color3 kGrey(134, 134, 134);
const eng::Color3 kWhite(255, 255, 255);
const eng::Color3 kAccent(255, 100, 78);
const eng::Color3 kPriceRed(255, 78, 82);

// Cuts toward zero to a whole unit, to match the int coordinates of CreLabelTTF: a width of 45
// gives 22.
int half(float v) { return static_cast<int>(v / 2); }

eng::Size windowSize() { return eng::Stage::instance().winSize(); }

// A package picture placed as CreSprite places it; when the package lacks
// it, an empty node of no size stands in its place (logged), so a lost
// asset leaves a gap instead of breaking the screen.
eng::SpritePtr pictureOrEmpty(const std::string& path, float anchorX, float anchorY, float x, float y) {
    // Placed at 0, 0 at first because CreSprite takes whole coordinates. The float position is set
    // below, for the real picture and the empty node alike.
    eng::SpritePtr s = PublicClass::CreSprite(path, anchorX, anchorY, 0, 0);
    if (!s) {
        eng::log::write("missing package picture: " + path);
        // The empty node gets the same anchor and position and can take children, so callers use
        // the result without a null check. Its size is zero, and offsets computed from its width
        // or height shrink accordingly.
        s = eng::Sprite::createEmpty();
        s->setAnchor(anchorX, anchorY);
    }
    s->setPosition(x, y);
    return s;
}

std::string money(float value) {
    // The largest float has 39 digits before the point; with the sign, two decimals and a two-byte
    // currency mark it still fits into 64 bytes. A value of 12.5 gives "¥12.50".
    char buf[64];
    std::snprintf(buf, sizeof buf, "¥%0.2f", static_cast<double>(value));
    return buf;
}

// fmt must hold exactly one conversion that takes a double, since that is the one argument passed.
// Results longer than 63 bytes are cut.
std::string formatted(const char* fmt, double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, value);
    return buf;
}

// Cards showing the same cached file share one decoded picture instead of
// each decoding it again and holding its own copy of the pixels (a long
// list repeats pictures). An entry serves only the same bytes, so a picture
// saved anew is decoded anew, and holds its texture weakly: it lives as long
// as some card shows it.
eng::TexturePtr decodeShared(const std::string& file, const std::string& bytes) {
    struct Shown {
        std::string bytes;
        std::weak_ptr<eng::Texture> texture;
    };
    // Lives as long as the program and has no lock, so calls must all come from one thread. The
    // key is the cache file's path, with one entry per file.
    static std::unordered_map<std::string, Shown> shown;
    auto it = shown.find(file);
    if (it != shown.end() && it->second.bytes == bytes) {
        // Equal bytes are not enough: once the last card showing the picture is gone, lock gives
        // null and the picture is decoded again. Holding the result of lock keeps the texture
        // alive until the caller has it.
        if (eng::TexturePtr texture = it->second.texture.lock()) return texture;
    }
    eng::TexturePtr texture = eng::Texture::fromBytes(bytes);
    // Bytes that do not decode leave the table untouched, so an earlier entry for the same file
    // stays.
    if (!texture) return nullptr;
    // Expired entries still hold their copy of the file's bytes, so they are swept out once the
    // table reaches 256 entries. Those still on screen stay, so 256 starts a sweep and is not a
    // hard limit. erase returns the next iterator, which keeps the loop valid.
    if (shown.size() >= 256) {
        for (auto e = shown.begin(); e != shown.end();) e = e->second.texture.expired() ? shown.erase(e) : ++e;
    }
    // Assignment, and not insert, is needed here: an entry with old bytes or an expired texture
    // may exist under this key and has to be replaced.
    shown[file] = Shown{bytes, texture};
    return texture;
}

// The decoded picture of a record's picture path from the cache, or null;
// `request` tells whether the picture must be downloaded.
eng::TexturePtr cachedPicture(const std::string& path, bool& request) {
    // The outcomes are: no path gives null and no request; a refused name, an unreadable file or a
    // broken picture gives null with a request; a decoded picture is returned with no request. The
    // flag is raised early so that each failing return below leaves it true.
    request = false;
    if (path.empty()) return nullptr;
    request = true;
    // A name the cache refuses has no cache file: the picture is downloaded.
    const std::string file = PicCache::cachedFilePath(path);
    if (file.empty()) return nullptr;
    const auto bytes = eng::files::read(file);
    if (!bytes) return nullptr;
    eng::TexturePtr texture = decodeShared(file, *bytes);
    if (!texture) {
        // A broken cache file shows nothing and is fetched again.
        eng::log::write("cached picture does not decode: " + PicCache::fileNameOf(path));
        return nullptr;
    }
    request = false;
    return texture;
}

// The scale is worked out from the sprite's own size, and proportions are not kept: a 700 by 610
// picture fitted to 350 by 305 gets 0.5 both ways, but a square one is stretched. Gives null when
// no sprite can be made from the texture.
eng::SpritePtr scaledTo(const eng::TexturePtr& texture, float width, float height) {
    eng::SpritePtr s = eng::Sprite::createWithTexture(texture);
    if (!s) return nullptr;
    const eng::Size size = s->contentSize();
    s->setScaleX(width / size.width);
    s->setScaleY(height / size.height);
    s->setAnchor(0, 0);
    return s;
}

// One tappable part of a dish card, alone in its own clipped menu at (0, 0).
void addClipped(eng::Node* card, const eng::MenuItemPtr& item, const eng::Rect& clip) {
    auto menu = CustomMenu::create(clip);
    if (!menu) return;
    menu->setPosition(0, 0);
    menu->addItem(item);
    card->addChild(menu);
}

// Hangs a text on a node so that a tap handler, which is shared by many cards, can read from the
// tapped item which record it belongs to.
void setUserText(eng::Node* node, const std::string& text) { node->setUserObject(eng::StringBox::create(text)); }

// The white bar with its clipped menu; the menu is returned through `menu`.
std::shared_ptr<eng::ColorLayer> barWithMenu(int width, int height, int x, int y, const eng::Rect& clip, int menuZ,
                                             int menuTag, std::shared_ptr<CustomMenu>& menu) {
    auto bar = PublicClass::CreLayerColor(eng::Color4(255, 255, 255, 255), width, height, x, y);
    menu = CustomMenu::create(clip);
    // The menu's origin is put at the bar's lower left corner, so tab positions can be given in
    // the bar's own coordinates.
    menu->setPosition(0, 0);
    bar->addChild(menu, menuZ, menuTag);
    return bar;
}

// The highlight is added whether it is on or not, under a fixed tag. A later change of tab then
// only has to switch visibility and need not build or remove nodes.
void addHighlight(eng::Node* tab, const std::string& picture, bool on) {
    auto highlight = pictureOrEmpty(picture, 0, 0, 0, 0);
    highlight->setVisible(on);
    tab->addChild(highlight, 1, PublicClass::kTabHighlightTag);
}

// A bar of picture tabs, each centred in its slot of width / N.
std::shared_ptr<eng::ColorLayer> tabBar(const std::string& dir, const std::vector<const char*>& pictures,
                                        const std::vector<std::string>& labels, int width, int height, int x, int y,
                                        int selected, const eng::MenuItem::Handler& handler, const eng::Rect& clip,
                                        int menuZ, int menuTag) {
    std::shared_ptr<CustomMenu> menu;
    auto bar = barWithMenu(width, height, x, y, clip, menuZ, menuTag, menu);
    const int n = static_cast<int>(pictures.size());
    // Whole division by the number of pictures, so `pictures` must not be empty. A bar 640 wide
    // with five pictures has slots of 128, centred at 64, 192, 320 and so on. The slots are sized
    // by the pictures even when fewer labels are given.
    const int tabWidth = width / n;
    // The labels serve only as a count: their texts are not shown, since the wording is part of
    // the pictures. Surplus labels are ignored, so pictures[i] stays in range.
    const int count = std::min(static_cast<int>(labels.size()), n);
    for (int i = 0; i < count; ++i) {
        auto tab = PublicClass::CreMenuItemByImage(dir + pictures[i] + ".png", 0.5f, 0.5f,
                                                   tabWidth / 2 + i * tabWidth, height / 2, handler, "");
        // The tag holds the tab's place, so a shared handler gets the index back by subtracting
        // kTabTagBase.
        menu->addItem(tab, 1, PublicClass::kTabTagBase + i);
        addHighlight(tab.get(), dir + pictures[i] + "_2.png", i == selected);
    }
    return bar;
}

// The labels of a dish card's price: the price and, when the regular price
// is given and differs, the regular price struck through.
void addPrices(eng::Node* card, const std::vector<std::string>& f, int priceSize, const eng::Color3& priceColour,
               float anchorY, int y, int strikeY) {
    const float price = PublicClass::ToFloat(PublicClass::Field(f, 3));
    auto priceLabel = PublicClass::CreLabelTTF(money(price), priceSize, priceColour, 0, anchorY, 22, y);
    card->addChild(priceLabel);
    const std::string regularText = PublicClass::Field(f, 8);
    const float regular = PublicClass::ToFloat(regularText);
    // Both prices are compared as numbers, so "12" and "12.00" count as equal and show one price.
    // The text is tested for emptiness separately because a missing field would read as 0 and
    // otherwise be shown as a struck-through "¥0.00".
    if (regularText.empty() || regular == price) return;
    // 32 is the price label's own left edge, 22, plus a gap of 10. A price 80 wide puts the
    // regular price at 112, however many digits the price has.
    const int left = static_cast<int>(priceLabel->contentSize().width) + 32;
    auto regularLabel = PublicClass::CreLabelTTF(money(regular), 24, kGrey, 0, anchorY, left, y);
    card->addChild(regularLabel);
    // The strike is a bar 2 high and as wide as the label it crosses. Its height comes in as
    // strikeY because it depends on the anchor: labels standing on their lower edge need it above
    // y, centred labels at y itself.
    auto strike = PublicClass::CreLayerColor(eng::Color4(134, 134, 134, 255),
                                             static_cast<int>(regularLabel->contentSize().width), 2, left, strikeY);
    card->addChild(strike, 2);
}

// The picture part of a dish card: a tappable cached picture, or a request.
void addDishPicture(eng::Node* card, const std::vector<std::string>& f, int tag, const eng::Rect& clip,
                    const PublicClass::CardHandlers& h, float width, float height, int x, int y) {
    const std::string path = PublicClass::Field(f, 5);
    bool request = false;
    eng::TexturePtr texture = cachedPicture(path, request);
    if (texture) {
        // scaledTo may give null; CreMenuItemBySprite then puts an empty face in its place. Field
        // 6 goes along as the item's text for the dish handler.
        auto item = PublicClass::CreMenuItemBySprite(scaledTo(texture, width, height), 0, 0, x, y, h.dish);
        setUserText(item.get(), PublicClass::Field(f, 6));
        addClipped(card, item, clip);
    } else if (request) {
        // Nothing is put on the card now. The tag goes with the request so that the picture
        // handler can tell which card the answer belongs to. With an empty path neither branch
        // runs, and the card simply has no picture.
        PublicClass::GetPicByHttp(path, tag, h.picture, h.pictureTarget);
    }
}

// Sold-out mark or cart icon by the stock (field 7).
void addStock(eng::Node* card, const std::vector<std::string>& f, const eng::Rect& clip,
              const PublicClass::CardHandlers& h, int cartRight, int cartBottom) {
    const int cardWidth = static_cast<int>(card->contentSize().width);
    // A missing or unreadable stock reads as 0 and so counts as sold out, which leaves no cart
    // icon to tap.
    if (PublicClass::ToInt(PublicClass::Field(f, 7)) < 1) {
        card->addChild(PublicClass::CreLabelTTF("已售罄", 30, kGrey, 1, 0, cardWidth - 20, 22));
        return;
    }
    // The anchor is the icon's lower right corner, so cartRight is the gap to the card's right
    // edge and the icon's own width does not matter. The icon carries the same field 6 as the dish
    // picture.
    auto cart = PublicClass::CreMenuItemByImage("res/newnew/gouwuche2.png", 1, 0, cardWidth - cartRight, cartBottom,
                                                h.cart, "");
    setUserText(cart.get(), PublicClass::Field(f, 6));
    addClipped(card, cart, clip);
}

// An empty record still gives one empty field. Short records are fine too, as the builders read
// through Field.
std::vector<std::string> fieldsOf(const std::string& record) {
    std::vector<std::string> f;
    PublicClass::split(record, "|", f);
    return f;
}

// A card's icon and text row at (32, 10) and (70, 6) of `on`.
void addTermRow(eng::Node* on, const std::string& icon, const std::string& text) {
    on->addChild(pictureOrEmpty(icon, 0, 0, 32, 10));
    on->addChild(PublicClass::CreLabelTTF(text, 26, kGrey, 0, 0, 70, 6));
}

}  // namespace

// ---- Labels, pictures, layers -------------------------------------------------

eng::LabelPtr PublicClass::CreLabelTTF(const std::string& text, int fontSize, const eng::Color3& colour,
                                       float anchorX, float anchorY, int x, int y) {
    auto label = eng::Label::create(text, "", static_cast<float>(fontSize));
    label->setColor(colour);
    label->setAnchor(anchorX, anchorY);
    label->setPosition(static_cast<float>(x), static_cast<float>(y));
    return label;
}

eng::SpritePtr PublicClass::CreSprite(const std::string& path, float anchorX, float anchorY, int x, int y) {
    // The file is looked for first, so a missing picture gives null here without the engine being
    // asked to load it. Callers that cannot handle null use pictureOrEmpty.
    if (!eng::files::exists(eng::files::resourcePath(path))) return nullptr;
    eng::SpritePtr s = eng::Sprite::create(path);
    if (!s) return nullptr;
    s->setAnchor(anchorX, anchorY);
    s->setPosition(static_cast<float>(x), static_cast<float>(y));
    return s;
}

std::shared_ptr<eng::ColorLayer> PublicClass::CreLayerColor(const eng::Color4& colour, int width, int height, int x,
                                                            int y) {
    auto layer = eng::ColorLayer::create(colour, static_cast<float>(width), static_cast<float>(height));
    layer->setPosition(static_cast<float>(x), static_cast<float>(y));
    return layer;
}

// Decodes on each call and keeps nothing: unlike the cached pictures of cards, two calls with the
// same bytes give two textures. Null means the bytes are not a picture, which makes this usable as
// a check before savePic.
eng::SpritePtr PublicClass::CreSpriteWithData(const std::string& bytes) {
    eng::TexturePtr texture = eng::Texture::fromBytes(bytes);
    if (!texture) {
        eng::log::write("picture does not decode");
        return nullptr;
    }
    return eng::Sprite::createWithTexture(texture);
}

eng::SpritePtr PublicClass::CreSpriteWithData(const std::string& bytes, float width, float height) {
    eng::TexturePtr texture = eng::Texture::fromBytes(bytes);
    if (!texture) {
        eng::log::write("picture does not decode");
        return nullptr;
    }
    return scaledTo(texture, width, height);
}

// ---- Tappable items -------------------------------------------------------------

std::shared_ptr<eng::ImageItem> PublicClass::CreMenuItemImage(const std::string& text, int fontSize, float anchorX,
                                                              float anchorY, int x, int y,
                                                              eng::MenuItem::Handler handler, int type) {
    // 1 is the left button of a pair and 2 the right one; any other value takes the centre
    // picture. Normal and pressed state use the same picture.
    const char* picture = type == 1   ? "res/tankuang/tankuang_left.png"
                          : type == 2 ? "res/tankuang/tankuang_right.png"
                                      : "res/tankuang/tankuang_center.png";
    auto item = eng::ImageItem::create(picture, picture, std::move(handler));
    item->setAnchor(anchorX, anchorY);
    item->setPosition(static_cast<float>(x), static_cast<float>(y));
    // Read after the item has its picture, because the text is centred by the picture's size.
    const eng::Size s = item->contentSize();
    item->addChild(CreLabelTTF(text, fontSize, eng::Color3(44, 44, 44), 0.5f, 0.5f, half(s.width), half(s.height)),
                   0);
    return item;
}

std::shared_ptr<eng::LabelItem> PublicClass::CreMenuItemLabel(const std::string& text, int fontSize, float anchorX,
                                                              float anchorY, int x, int y,
                                                              eng::MenuItem::Handler handler) {
    // Plain items have black text; the overload with a colour does the work.
    return CreMenuItemLabel(text, fontSize, anchorX, anchorY, x, y, std::move(handler), eng::Color3(0, 0, 0));
}

std::shared_ptr<eng::LabelItem> PublicClass::CreMenuItemLabel(const std::string& text, int fontSize, float anchorX,
                                                              float anchorY, int x, int y,
                                                              eng::MenuItem::Handler handler,
                                                              const eng::Color3& colour) {
    auto label = eng::Label::create(text, "", static_cast<float>(fontSize));
    label->setColor(colour);
    // The label is the item's face, and the tag lets a screen find it again to change its text or
    // colour.
    label->setTag(kItemLabelTag);
    auto item = eng::LabelItem::create(label, std::move(handler));
    item->setAnchor(anchorX, anchorY);
    item->setPosition(static_cast<float>(x), static_cast<float>(y));
    return item;
}

// A coloured block with its text in the middle. The block is the item's face, so the whole width
// by height area answers taps and not only the text. The tag goes on the item, while the label
// inside has kBlockLabelTag.
std::shared_ptr<eng::LabelItem> PublicClass::CreMenuItemLabel(const eng::Color4& background, int width, int height,
                                                              const std::string& text, int fontSize,
                                                              const eng::Color3& textColour, float anchorX,
                                                              float anchorY, int x, int y,
                                                              eng::MenuItem::Handler handler, int tag) {
    auto face = eng::ColorLayer::create(background, static_cast<float>(width), static_cast<float>(height));
    auto item = eng::LabelItem::create(face, std::move(handler));
    item->setAnchor(anchorX, anchorY);
    item->setPosition(static_cast<float>(x), static_cast<float>(y));
    item->setTag(tag);
    const eng::Size s = item->contentSize();
    auto label = CreLabelTTF(text, fontSize, textColour, 0.5f, 0.5f, 0, 0);
    // Positioned again with floats because CreLabelTTF takes only whole units: in a block 89 high
    // the middle is 44.5, not 44.
    label->setPosition(s.width / 2, s.height / 2);
    item->addChild(label, 1, kBlockLabelTag);
    return item;
}

// The colour parameter is unnamed because it has no effect. A row in another colour or with
// transparency needs CreMenuItemLayerTouming.
std::shared_ptr<eng::LabelItem> PublicClass::CreMenuItemLayer(const eng::Color4&, int width, int height, int x,
                                                              int y, const std::string& text,
                                                              eng::MenuItem::Handler handler) {
    // List rows are always opaque white.
    return CreMenuItemLayerTouming(eng::Color4(255, 255, 255, 255), width, height, x, y, text, std::move(handler));
}

std::shared_ptr<eng::LabelItem> PublicClass::CreMenuItemLayerTouming(const eng::Color4& colour, int width,
                                                                     int height, int x, int y,
                                                                     const std::string& text,
                                                                     eng::MenuItem::Handler handler) {
    auto face = eng::ColorLayer::create(colour, static_cast<float>(width), static_cast<float>(height));
    auto item = eng::LabelItem::create(face, std::move(handler));
    item->setAnchor(0, 0);
    item->setPosition(static_cast<float>(x), static_cast<float>(y));
    // The text starts 30 from the left edge and is centred in height. An empty text still gets a
    // label, so kRowLabelTag can be looked up on each row.
    item->addChild(CreLabelTTF(text, 36, eng::Color3(80, 80, 80), 0, 0.5f, 30, height / 2), 1, kRowLabelTag);
    return item;
}

std::shared_ptr<eng::ImageItem> PublicClass::CreMenuItemByImage(const std::string& image, float anchorX,
                                                                float anchorY, int x, int y,
                                                                eng::MenuItem::Handler handler,
                                                                const std::string& text) {
    // 45 is the standard text size for picture items. Note the order: the other function takes the
    // size before the text.
    return CreMenuItemByImageWithFontSize(image, anchorX, anchorY, x, y, std::move(handler), 45, text);
}

std::shared_ptr<eng::ImageItem> PublicClass::CreMenuItemByImageWithFontSize(const std::string& image, float anchorX,
                                                                            float anchorY, int x, int y,
                                                                            eng::MenuItem::Handler handler,
                                                                            int fontSize, const std::string& text) {
    // A missing picture leaves the item an empty face (logged by the engine).
    auto item = eng::ImageItem::create(image, image, std::move(handler));
    item->setAnchor(anchorX, anchorY);
    item->setPosition(static_cast<float>(x), static_cast<float>(y));
    // Without text no label is made, so a lookup by kItemLabelTag finds nothing on such an item.
    // White and black labels share this tag across the item builders.
    if (!text.empty()) {
        const eng::Size s = item->contentSize();
        item->addChild(CreLabelTTF(text, fontSize, kWhite, 0.5f, 0.5f, half(s.width), half(s.height)), 1,
                       kItemLabelTag);
    }
    return item;
}

std::shared_ptr<eng::SpriteItem> PublicClass::CreMenuItemBySprite(const eng::SpritePtr& sprite, float anchorX,
                                                                  float anchorY, int x, int y,
                                                                  eng::MenuItem::Handler handler) {
    // A null sprite becomes an empty node, so the caller always gets an item it can position and
    // tag. The same node serves as both the normal and the pressed face.
    eng::NodePtr face = sprite ? eng::NodePtr(sprite) : eng::NodePtr(eng::Sprite::createEmpty());
    auto item = eng::SpriteItem::create(face, face, std::move(handler));
    item->setAnchor(anchorX, anchorY);
    item->setPosition(static_cast<float>(x), static_cast<float>(y));
    return item;
}

// ---- Edit box and scroll view -----------------------------------------------------

eng::EditBoxPtr PublicClass::CreEditbox(float width, float height, const eng::NineSlicePtr& background, float x,
                                        float y, const eng::Color3& fontColour,
                                        const eng::Color3& placeholderColour, int maxLength, int fontSize,
                                        int placeholderFontSize, const std::string& text,
                                        const std::string& placeholder, eng::InputFlag inputFlag,
                                        eng::ReturnType returnType, eng::EditBoxDelegate* delegate,
                                        eng::InputMode inputMode) {
    auto box = eng::EditBox::create(eng::Size(width, height), background);
    // x is the left edge and y the middle of the box's height, so a box lines up with a centred
    // label at the same y.
    box->setAnchor(0, 0.5f);
    box->setPosition(x, y);
    box->setFontColor(fontColour);
    box->setMaxLength(maxLength);
    box->setPlaceholderFontColor(placeholderColour);
    box->setFontSize(static_cast<float>(fontSize));
    box->setPlaceholderFontSize(static_cast<float>(placeholderFontSize));
    // An empty placeholder is replaced by 29 spaces, so the box is never given an empty one.
    box->setPlaceholder(placeholder.empty() ? std::string(29, ' ') : placeholder);
    box->setText(text);
    box->setInputMode(inputMode);
    box->setInputFlag(inputFlag);
    box->setReturnType(returnType);
    // Attached last, so the delegate is not yet in place while the starting text is put in. It is
    // a raw pointer that nothing here keeps alive.
    box->setDelegate(delegate);
    return box;
}

// The container takes the content's size and the view only a window of viewWidth by viewHeight
// onto it. As with the edit box, the delegate is passed on as a raw pointer without being kept
// alive here.
eng::ScrollViewPtr PublicClass::CreScrollView(int viewWidth, int viewHeight, int contentWidth, int contentHeight,
                                              const eng::NodePtr& container, eng::ScrollDirection direction,
                                              float anchorX, float anchorY, int x, int y,
                                              eng::ScrollViewDelegate* delegate) {
    const eng::Size view(static_cast<float>(viewWidth), static_cast<float>(viewHeight));
    auto scroll = eng::ScrollView::create(view);
    scroll->setContainerSize(eng::Size(static_cast<float>(contentWidth), static_cast<float>(contentHeight)));
    scroll->setViewSize(view);
    scroll->setDirection(direction);
    scroll->setAnchor(anchorX, anchorY);
    scroll->setPosition(static_cast<float>(x), static_cast<float>(y));
    scroll->setTouchEnabled(true);
    scroll->setDelegate(delegate);
    scroll->setContainer(container);
    // Coordinates count upward, so showing the top of the content means shifting it down by what
    // does not fit: a view of 800 over content of 2000 gives -1200. Shorter content, say 500,
    // gives +300 and hangs from the top edge. Set last, when size and container are in place.
    scroll->setContentOffset(eng::Vec2(0, static_cast<float>(viewHeight - contentHeight)), false);
    return scroll;
}

// ---- Dialogs ------------------------------------------------------------------------

namespace {

// Where buildDialog puts the two texts. titleX is a plain coordinate inside the panel and serves
// for the message as well; messageY is a fraction like titleY. In a panel 400 high, 0.8 puts the
// title at 320.
struct DialogLayout {
    float titleX, titleY;  // fraction of the panel height for y
    float messageY;
    int messageSize;
};

// The dim layer, the panel with its title and message, and the touch
// blocker; the buttons come from the caller through `buttons`.
std::shared_ptr<eng::ColorLayer> buildDialog(const std::string& title, const std::string& message,
                                             const DialogLayout& layout, const eng::MenuPtr& buttons,
                                             eng::Vec2 buttonsAt) {
    // Building a dialog already removes one that hangs directly on the running scene, before the
    // new one is shown, so two do not pile up there. A dialog on another layer is not touched by
    // this.
    if (eng::Scene* running = eng::Stage::instance().runningScene())
        running->removeChildByTag(PublicClass::kTanKuangTag, true);
    const eng::Size win = windowSize();
    const int w = static_cast<int>(win.width), h = static_cast<int>(win.height);
    auto dim = PublicClass::CreLayerColor(eng::Color4(0, 0, 0, 50), w, h, 0, 0);
    auto panel = pictureOrEmpty("res/tankuang/tankuang_bg.png", 0.5f, 0.5f, w / 2, h / 2 + 20);
    const float ph = panel->contentSize().height;
    auto titleLabel = PublicClass::CreLabelTTF(title, 40, eng::Color3(0, 0, 0), 0.5f, 0.5f,
                                               static_cast<int>(layout.titleX),
                                               static_cast<int>(ph * layout.titleY));
    auto messageLabel = PublicClass::CreLabelTTF(message, layout.messageSize, eng::Color3(44, 44, 44), 0.5f, 0.5f,
                                                 static_cast<int>(layout.titleX),
                                                 static_cast<int>(ph * layout.messageY));
    // The menu becomes a child of the panel, so buttonsAt counts from the panel's lower left
    // corner and the buttons stay with the panel wherever it is centred.
    buttons->setPosition(buttonsAt);
    panel->addChild(buttons);
    panel->addChild(titleLabel);
    panel->addChild(messageLabel);
    // The panel lies far above the blocker, which is added at 0. The buttons must stay above it,
    // or the blocker would take their touches.
    dim->addChild(panel, 99);

    // Claims every touch the buttons above it do not take, and swallows it.
    auto blocker = PublicClass::CreMenuItemLayerTouming(eng::Color4(255, 255, 255, 0), w, h, w / 2, h / 2, "",
                                                        eng::MenuItem::Handler());
    // The row builder anchors at the lower left corner, but the position passed above is the
    // middle of the window. With the anchor centred, the blocker covers the window exactly;
    // otherwise it would cover only the upper right quarter.
    blocker->setAnchor(0.5f, 0.5f);
    // w and h were cut to whole units, so the exact window size is put back to leave no uncovered
    // edge.
    blocker->setContentSize(win);
    auto listener = eng::TouchListener::create();
    listener->swallow = true;
    listener->began = [](const eng::Touch&) { return true; };
    blocker->addTouchListener(listener);
    dim->addChild(blocker, 0);
    return dim;
}

// Both buttons hang from their upper right corner just below the menu's origin: the left one ends
// at x = 1, the right one at 306. In a window 720 wide the menu sits at 360 - 73 = 287, so they
// end at 288 and 593 in the panel.
std::shared_ptr<eng::ColorLayer> twoButtonDialog(const std::string& title, const std::string& message,
                                                 eng::MenuItem::Handler onCancel, eng::MenuItem::Handler onOk,
                                                 const std::string& okUserObject, const std::string& leftText,
                                                 const std::string& rightText, const DialogLayout& layout) {
    auto cancel = PublicClass::CreMenuItemImage(leftText, 34, 1, 1, 1, 0, std::move(onCancel), 1);
    auto ok = PublicClass::CreMenuItemImage(rightText, 34, 1, 1, 306, 0, std::move(onOk), 2);
    // Only the confirming button carries the text, so its handler can read what is being
    // confirmed; the other button has none.
    setUserText(ok.get(), okUserObject);
    auto menu = eng::Menu::create();
    menu->addItem(cancel);
    menu->addItem(ok);
    const float w = windowSize().width;
    return buildDialog(title, message, layout, menu, eng::Vec2(static_cast<float>(static_cast<int>(w) / 2 - 73), 89));
}

}  // namespace

// Attaches a finished dialog. Use this instead of adding it by hand, since CloseTanKuang finds a
// dialog only by the tag set here. A null layer or dialog is ignored.
void PublicClass::ShowTanKuang(eng::Node* layer, const eng::NodePtr& dialog) {
    if (!layer || !dialog) return;
    layer->addChild(dialog, kTanKuangZ, kTanKuangTag);
}

// Looks in two places because a dialog may hang on the given layer or directly on the running
// scene. It may be called with a null layer, and the scene is still searched.
void PublicClass::CloseTanKuang(eng::Node* layer) {
    if (layer) layer->removeChildByTag(kTanKuangTag, true);
    if (eng::Scene* running = eng::Stage::instance().runningScene()) running->removeChildByTag(kTanKuangTag, true);
}

// x is the middle for both texts, the same half width minus 73 that places the button menu. The
// dialog comes back unattached; the caller passes it to ShowTanKuang.
std::shared_ptr<eng::ColorLayer> PublicClass::CreTanKuang(const std::string& title, const std::string& message,
                                                          eng::MenuItem::Handler onCancel,
                                                          eng::MenuItem::Handler onOk,
                                                          const std::string& okUserObject) {
    const float x = static_cast<float>(static_cast<int>(windowSize().width) / 2 - 73);
    return twoButtonDialog(title, message, std::move(onCancel), std::move(onOk), okUserObject, "取消", "确定",
                           DialogLayout{x, 0.8f, 0.55f, 34});
}

std::shared_ptr<eng::ColorLayer> PublicClass::CreTanKuangWithAnNiuString(
    const std::string& title, const std::string& message, eng::MenuItem::Handler onCancel,
    eng::MenuItem::Handler onOk, const std::string& okUserObject, const std::string& leftText,
    const std::string& rightText) {
    const float x = static_cast<float>(static_cast<int>(windowSize().width) / 2 - 73);
    // Differs from CreTanKuang in more than the button texts: the title sits higher, the message
    // lower and in size 30, which leaves more room for a longer message.
    return twoButtonDialog(title, message, std::move(onCancel), std::move(onOk), okUserObject, leftText, rightText,
                           DialogLayout{x, 0.85f, 0.5f, 30});
}

std::shared_ptr<eng::ColorLayer> PublicClass::CreTanKuang1(const std::string& title, const std::string& message,
                                                           eng::MenuItem::Handler onTap,
                                                           const std::string& buttonText) {
    const int centre = static_cast<int>(windowSize().width) / 2 - 17;
    // The button is centred 44 below the menu's origin, which lies at 89 in the panel, so its
    // middle is at 45. Being 89 high it reaches from 0.5 to 89.5, along the panel's lower edge.
    auto button = CreMenuItemLabel(eng::Color4(255, 255, 255, 255), 590, 89, buttonText, 34, eng::Color3(0, 0, 0),
                                   0.5f, 0.5f, 0, -44, std::move(onTap), kTanKuangOneButtonTag);
    auto menu = eng::Menu::create();
    menu->addItem(button);
    auto dim = buildDialog(title, message, DialogLayout{static_cast<float>(centre), 0.8f, 0.55f, 34}, menu,
                           eng::Vec2(static_cast<float>(centre), 89));
    // Changes the flag of the dim layer alone; the touch listener that buildDialog put on the
    // blocker inside it stays as it is.
    dim->setTouchBlocking(false);
    return dim;
}

// ---- Tab bars, sort bar, cart button, badge -----------------------------------------

std::shared_ptr<eng::ColorLayer> PublicClass::CreLabelMenu(const std::vector<std::string>& labels, int width,
                                                           int height, int x, int y, int selected,
                                                           eng::MenuItem::Handler handler, const eng::Rect& clip) {
    // Five tabs, so at most five labels count. The menu gets no tag here, whereas the order bars
    // below tag theirs with kOrderMenuTag.
    return tabBar("res/newnew/", {"huncai", "sucai", "tanggeng", "liangcai", "taocan"}, labels, width, height, x, y,
                  selected, handler, clip, 0, eng::Node::kNoTag);
}

std::shared_ptr<eng::ColorLayer> PublicClass::CreLabelMenuInOrder(const std::vector<std::string>& labels, int width,
                                                                  int height, int x, int y, int selected,
                                                                  eng::MenuItem::Handler handler,
                                                                  const eng::Rect& clip) {
    return tabBar("res/order/", {"daifukuan", "daifahuo", "daishouhuo", "yiwanjie"}, labels, width, height, x, y,
                  selected, handler, clip, 1, kOrderMenuTag);
}

std::shared_ptr<eng::ColorLayer> PublicClass::CreLabelMenuInOrder2(const std::vector<std::string>& labels,
                                                                   int width, int height, int x, int y,
                                                                   int selected, eng::MenuItem::Handler handler,
                                                                   const eng::Rect& clip) {
    // The order bar without its first tab. The tags still start at kTabTagBase, so the same tag
    // means a different tab than in CreLabelMenuInOrder: index 0 is "daifahuo" here and
    // "daifukuan" there. A handler used with both bars has to allow for that shift.
    return tabBar("res/order/", {"daifahuo", "daishouhuo", "yiwanjie"}, labels, width, height, x, y, selected,
                  handler, clip, 1, kOrderMenuTag);
}

std::shared_ptr<eng::ColorLayer> PublicClass::CreLabelMenuInShangjia(const std::vector<std::string>& labels,
                                                                     int width, int height, int x, int y,
                                                                     int selected, eng::MenuItem::Handler handler,
                                                                     const eng::Rect& clip) {
    // The dish tabs with "quanbu" in front, so each of the others has an index one higher than in
    // CreLabelMenu.
    return tabBar("res/shangjia/", {"quanbu", "huncai", "sucai", "tanggeng", "liangcai", "taocan"}, labels, width,
                  height, x, y, selected, handler, clip, 0, eng::Node::kNoTag);
}

std::shared_ptr<eng::ColorLayer> PublicClass::CreSortLabelMenu(const std::vector<std::string>& labels, int width,
                                                               int height, int x, int y, int selected,
                                                               eng::MenuItem::Handler handler, int style,
                                                               const eng::Rect& clip) {
    std::shared_ptr<CustomMenu> menu;
    auto bar = barWithMenu(width, height, x, y, clip, 0, eng::Node::kNoTag, menu);
    static const char* const kNames[] = {"zonghe", "xiaoliang", "pingjia", "jiage"};
    // The ending comes after the highlight's "2", so the first tab uses "zonghe.png" with
    // "zonghe2.png" in style 1, and "zonghe_1.png" with "zonghe2_1.png" in the others.
    const std::string ending = style == 1 ? ".png" : "_1.png";
    const int count = std::min(static_cast<int>(labels.size()), 4);
    int left = 0;
    for (int i = 0; i < count; ++i) {
        const std::string dir = "res/newnew/";
        auto tab = CreMenuItemByImage(dir + kNames[i] + ending, 0, 0.5f, left, height / 2, handler, "");
        menu->addItem(tab, 1, kTabTagBase + i);
        // Tabs stand side by side by the real width of their pictures instead of in equal slots,
        // so left must be moved on only after the tab exists. The sum is cut to whole units for
        // the next position.
        left = static_cast<int>(static_cast<float>(left) + tab->contentSize().width);
        addHighlight(tab.get(), dir + kNames[i] + "2" + ending, i == selected);
        // Only the last tab, "jiage", has arrows for the sorting direction.
        if (i != 3) continue;
        const struct {
            int tag;
            const char* picture;
            // All four arrows lie on the same spot and are told apart by tag, so a screen changes
            // direction by switching visibility. At first one down arrow shows: the selected one
            // if this tab is selected, else the plain one.
            bool shown;
        } arrows[] = {
            {kArrowUpTag, "res/newnew/up.png", false},
            {kArrowDownTag, "res/newnew/down.png", selected != 3},
            {kArrowUpSelectedTag, "res/newnew/up_select.png", false},
            {kArrowDownSelectedTag, "res/newnew/down_select.png", selected == 3},
        };
        for (const auto& a : arrows) {
            auto arrow = pictureOrEmpty(a.picture, 0.5f, 0.5f, 140, 50);
            arrow->setVisible(a.shown);
            tab->addChild(arrow, 2, a.tag);
        }
    }
    return bar;
}

// Anchored at its lower right corner in the lower right corner of the window.
std::shared_ptr<eng::ImageItem> PublicClass::CreGouwuche(eng::MenuItem::Handler handler, int count) {
    auto button = CreMenuItemByImage("res/newnew/gouwuche.png", 1, 0, static_cast<int>(windowSize().width), 0,
                                     std::move(handler), "");
    auto badge =
        pictureOrEmpty("res/newnew/quan.png", 0.5f, 0.5f, static_cast<int>(button->contentSize().width - 20), 60);
    auto label = eng::Label::create(IntToString(count), "", 20);
    label->setColor(kWhite);
    label->setPosition(badge->contentSize().width / 2, badge->contentSize().height / 2);
    badge->addChild(label, 1, kBadgeCountTag);
    // The badge and its label exist even at a count of 0 and are only hidden. A screen can later
    // find them by kBadgeTag and kBadgeCountTag, set the number and show the badge without
    // rebuilding the button.
    badge->setVisible(count >= 1);
    button->addChild(badge, 1, kBadgeTag);
    return button;
}

// A badge on its own for any place. Unlike the one on the cart button it is visible for 0 too, and
// its label has no tag, so a caller decides beforehand whether to create it and makes a new one
// for a new count.
eng::SpritePtr PublicClass::CreateJiaoBiao(int count, float anchorX, float anchorY, int x, int y) {
    auto badge = pictureOrEmpty("res/newnew/quan.png", anchorX, anchorY, static_cast<float>(x), static_cast<float>(y));
    const eng::Size s = badge->contentSize();
    badge->addChild(CreLabelTTF(IntToString(count), 23, kWhite, 0.5f, 0.5f, half(s.width), half(s.height)), 0);
    return badge;
}

// ---- Dish and merchant cards ----------------------------------------------------------

eng::SpritePtr PublicClass::CreateOneCaiPin2(const std::string& record, int tag, const eng::Rect& clip, int x, int y,
                                             const CardHandlers& h) {
    // Fields: 0 heading, 1 merchant text, 2 distance, 3 price, 4 the text given to the merchant
    // handler, 5 picture path, 6 the text given to the dish and cart handlers, 7 stock, 8 regular
    // price. For "Soup|Shop|350|12.5|m7|a.png|d9|0|15" the card shows ¥12.50, a struck-through
    // ¥15.00, "350m" and the sold-out mark.
    const std::vector<std::string> f = fieldsOf(record);
    auto card = pictureOrEmpty("res/shangjia/caipinbg_da.png", 0.5f, 0.5f, static_cast<float>(x),
                               static_cast<float>(y));
    card->setTag(tag);
    const int cardWidth = static_cast<int>(card->contentSize().width);

    addDishPicture(card.get(), f, tag, clip, h, 350, 305, 10, 182);
    auto merchant = CreMenuItemLabel(Field(f, 1), 28, 0, 0, 22, 90, h.merchant, kGrey);
    setUserText(merchant.get(), Field(f, 4));
    addClipped(card.get(), merchant, clip);
    card->addChild(CreLabelTTF(Field(f, 0), 32, kDark, 0, 0, 22, 135));
    // These labels stand on their lower edge at 22, so the strike lies 11 higher to cross them.
    addPrices(card.get(), f, 30, kPriceRed, 0, 22, 33);
    card->addChild(CreLabelTTF("距离：" + Field(f, 2) + "m", 24, kGrey, 1, 0, cardWidth - 22, 90));
    addStock(card.get(), f, clip, h, 10, 0);
    return card;
}

eng::SpritePtr PublicClass::CreateOneCaiPin3(const std::string& record, int tag, const eng::Rect& clip, int x, int y,
                                             const CardHandlers& h) {
    // Reads the same record layout as CreateOneCaiPin2 but leaves out merchant and distance,
    // fields 1, 2 and 4, so h.merchant is not used here.
    const std::vector<std::string> f = fieldsOf(record);
    auto card =
        pictureOrEmpty("res/shangjia/caipinbg.png", 0.5f, 0.5f, static_cast<float>(x), static_cast<float>(y));
    card->setTag(tag);

    addDishPicture(card.get(), f, tag, clip, h, 348, 313, 10, 109);
    card->addChild(CreLabelTTF(Field(f, 0), 30, kDark, 0, 0.5f, 22, 78));
    // The labels are centred on 33, so here the strike has the same height as the text.
    addPrices(card.get(), f, 24, kAccent, 0.5f, 33, 33);
    addStock(card.get(), f, clip, h, 22, 10);
    return card;
}

std::shared_ptr<eng::ImageItem> PublicClass::CreateOneShangjia(const std::string& record, int tag, int x, int y,
                                                               const CardHandlers& h) {
    // A different record layout from the dish cards: field 0 is the text for the merchant handler,
    // 1 the name, 2 the rating, 3 sales, 4 distance, 5 to 7 the delivery terms, 8 and 9 the
    // offers, 10 the featured dish and 11 the picture path.
    const std::vector<std::string> f = fieldsOf(record);
    // The whole card is one tappable item, so its parts are plain labels and sprites without menus
    // of their own. The caller has to put the card into a menu for taps to work.
    auto card = CreMenuItemByImage("res/newnew/shangjiabg.png", 0.5f, 0.5f, x, y, h.merchant, "");
    card->setTag(tag);
    setUserText(card.get(), Field(f, 0));
    const int cardWidth = static_cast<int>(card->contentSize().width);

    const std::string path = Field(f, 11);
    bool request = false;
    if (eng::TexturePtr texture = cachedPicture(path, request)) {
        auto picture = scaledTo(texture, 205, 155);
        picture->setPosition(25, 140);
        card->addChild(picture);
    } else if (request) {
        GetPicByHttp(path, tag, h.picture, h.pictureTarget);
    }

    card->addChild(CreLabelTTF(Field(f, 1), 42, kDark, 0, 0, 250, 252));
    card->addChild(CreLabelTTF(Field(f, 4) + "m", 26, kGrey, 1, 0, cardWidth - 33, 260));
    const float rating = ToFloat(Field(f, 2));
    for (int i = 1; i <= 5; ++i) {
        // An empty star is drawn first in each place and a full or half one over it. A rating of
        // 3.5 fills stars 1 to 3, makes star 4 a half because 3.5 is above 3, and leaves star 5
        // empty. Any fraction gives a half, so 3.1 looks the same.
        const float starX = static_cast<float>(250 + 26 * (i - 1));
        card->addChild(pictureOrEmpty("res/newnew/xingnull.png", 0, 0.5f, starX, 224));
        if (rating >= static_cast<float>(i))
            card->addChild(pictureOrEmpty("res/newnew/xingfull.png", 0, 0.5f, starX, 224));
        else if (rating > static_cast<float>(i - 1))
            card->addChild(pictureOrEmpty("res/newnew/xinghalf.png", 0, 0.5f, starX, 224));
    }
    card->addChild(CreLabelTTF(formatted("%0.1f分", static_cast<double>(rating)), 28, kAccent, 0, 0.5f, 382, 224));
    // Sales go through ToInt and back, so a missing or unreadable field shows as 0 instead of
    // leaving a gap.
    card->addChild(CreLabelTTF("销量" + IntToString(ToInt(Field(f, 3))) + "单", 28, kGrey, 0, 0.5f, 488, 224));

    // One line of text in two colours, which needs a label for each change of colour. The fields
    // are shown as received, without the two decimals that money would add.
    const std::pair<std::string, eng::Color3> terms[] = {
        {"起送价", kGrey},
        {"¥" + Field(f, 5), kAccent},
        {" | 配送费", kGrey},
        {"¥" + Field(f, 6), kAccent},
        {" | " + Field(f, 7) + "分钟", kGrey},
    };
    int termX = 250;
    for (const auto& term : terms) {
        auto label = CreLabelTTF(term.first, 28, term.second, 0, 0, termX, 134);
        card->addChild(label);
        // Each label starts where the one before it ended. The width is cut to whole units: a
        // first label 84.6 wide puts the second at 334.
        termX += static_cast<int>(label->contentSize().width);
    }

    std::vector<std::string> featured;
    split(Field(f, 10), "^", featured);
    // The nested field needs at least three parts, though only the first two are shown:
    // "Noodles^18^x" shows the name and ¥18.00. An empty field splits into one empty part and so
    // is skipped.
    if (featured.size() > 2) {
        card->addChild(CreLabelTTF(featured[0], 34, kDark, 0, 0, 114, 62));
        card->addChild(CreLabelTTF(money(ToFloat(featured[1])), 34, kAccent, 0, 0, 515, 62));
    }

    const std::string discount = Field(f, 8), reduction = Field(f, 9);
    if (!discount.empty()) addTermRow(card.get(), "res/newnew/dazhe.png", discount);
    if (!reduction.empty()) {
        // The card has one row for offers. A reduction on its own takes that row; when a discount
        // is already there, it moves to a strip of its own.
        if (discount.empty()) {
            addTermRow(card.get(), "res/newnew/manjian.png", reduction);
        } else {
            // Anchored at its upper left corner at y = 2, the strip overlaps the card by 2 and
            // otherwise hangs below it. The card's own content size does not include it, so a list
            // has to leave room; kCardStripTag tells whether a card has a strip.
            auto strip = pictureOrEmpty("res/newnew/manjianbg.png", 0, 1, 0, 2);
            addTermRow(strip.get(), "res/newnew/manjian.png", reduction);
            card->addChild(strip, 1, kCardStripTag);
        }
    }
    return card;
}

// ---- Pictures ----------------------------------------------------------------
// The download and the disk cache live in PicCache; these are the screens'
// entry points.

#include "PicCache.h"

// The cards call this only after cachedPicture has asked for a download; nothing is checked here.
// The target is passed as a weak reference, so a pending download does not by itself keep the
// screen alive.
void PublicClass::GetPicByHttp(const std::string& path, int tag, eng::HttpRequest::Handler handler,
                               eng::WeakObject target) {
    PicCache::download(path, tag, std::move(handler), std::move(target));
}

// Callers decode the bytes first and save only a picture that decoded.
void PublicClass::savePic(const std::string& path, const char* data, size_t length) {
    PicCache::save(path, data, length);
}
