#include "engine/scene/Label.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "engine/core/SizeMath.h"
#include "engine/core/Utf8.h"
#include "engine/platform/Config.h"
#include "engine/platform/Files.h"
#include "engine/render/Fonts.h"
#include "engine/render/Renderer.h"

namespace eng {

namespace {

constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The ending is compared without regard to case, so "Title.TTF" counts as a file and "Arial" does
// not.
bool looksLikeFontFile(const std::string& name) {
    auto ends = [&](const char* ext) {
        const size_t n = std::char_traits<char>::length(ext);
        if (name.size() < n) return false;
        std::string tail = name.substr(name.size() - n);
        std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
        return tail == ext;
    };
    return ends(".ttf") || ends(".ttc") || ends(".otf");
}

// Rounds to whole pixels and keeps the result in 1 to 1024: 12.5 gives 13, and 0 or a negative
// size gives 1.
int pixelSizeOf(float fontSize) { return std::clamp(static_cast<int>(std::lround(fontSize)), 1, 1024); }

// The font a label's font name stands for, at its size (see Label::create).
fonts::Font* fontFor(const std::string& fontName, float fontSize) {
    // A name that ends like a font file but is not found falls through to the default font, as a
    // plain font name does.
    if (!fontName.empty() && looksLikeFontFile(fontName)) {
        const std::string path = files::resourcePath(fontName);
        if (files::exists(path)) return fonts::open(path, pixelSizeOf(fontSize));
    }
    return fonts::open(defaultFontPath(), pixelSizeOf(fontSize));
}

// Length of the UTF-8 sequence at s[i] (1 for ASCII).
size_t charLength(const std::string& s, size_t i) {
    // Reads only the lead byte, so the text must already be valid UTF-8 and i must be at the start
    // of a character. For 0xE4 the top four bits are 14, which gives 3.
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    if ((c >> 5) == 6) return 2;
    if ((c >> 4) == 14) return 3;
    return 4;
}

// The longest start of valid UTF-8 text of at most `bytes` bytes that ends
// between two characters.
size_t cutAtCharacter(const std::string& s, size_t bytes) {
    if (bytes >= s.size()) return s.size();
    while (bytes > 0 && (static_cast<unsigned char>(s[bytes]) & 0xC0) == 0x80) --bytes;
    return bytes;
}

// One line cut to at most `maxWidth` pixels (and kMaxLineBytes): the
// longest start of it that fits, found by halving; `width` is its width.
std::string cutToWidth(fonts::Font* font, const std::string& line, float maxWidth, float& width) {
    std::string s = line.substr(0, cutAtCharacter(line, Label::kMaxLineBytes));
    width = font ? static_cast<float>(font->textWidth(s)) : 0;
    if (width <= maxWidth) return s;
    size_t lo = 0, hi = s.size();  // s[0, lo) fits, s[0, hi) does not
    width = 0;
    while (true) {
        const size_t mid = cutAtCharacter(s, lo + (hi - lo) / 2);
        if (mid <= lo) break;
        const float w = static_cast<float>(font->textWidth(std::string_view(s).substr(0, mid)));
        if (w <= maxWidth) {
            lo = mid;
            width = w;
        } else {
            hi = mid;
        }
    }
    s.resize(lo);
    return s;
}

// A character a Latin word is made of: anything but a blank below the CJK
// ranges (letters, digits, Latin punctuation). Two of them side by side
// stay together; CJK text breaks between any two characters.
bool wordCharacter(uint32_t cp) { return cp != ' ' && cp < 0x2E80; }

}  // namespace

size_t wrapBreak(std::string_view line, std::string_view next) {
    size_t last = 0;
    bool ink = false;  // a character other than a blank before the boundary
    uint32_t prev = 0, cp = 0;
    auto consider = [&](size_t at, uint32_t after) {
        if (!ink || after == ' ') return;
        if (prev == ' ' || !wordCharacter(prev) || !wordCharacter(after)) last = at;
    };
    for (size_t i = 0; i < line.size();) {
        size_t len = decodeUtf8(line, i, cp);
        if (len == 0) len = 1, cp = 0xFFFD;
        if (i > 0) consider(i, cp);
        ink = ink || cp != ' ';
        prev = cp;
        i += len;
    }
    if (!line.empty() && !next.empty() && decodeUtf8(next, 0, cp) != 0) consider(line.size(), cp);
    return last;
}

std::string_view defaultFontPath() {
    static const std::string key = "font";
    const auto set = Config::instance().find(key);
    return set ? *set : std::string_view(kDefaultFont);
}

std::string sanitizeUtf8(const std::string& in) {
    const size_t n = in.size();
    uint32_t cp = 0;
    auto valid = [&](size_t i) { return in[i] != 0 ? decodeUtf8(in, i, cp) : 0; };
    // Most texts need nothing replaced: copied in one go.
    size_t i = 0;
    for (size_t len; i < n && (len = valid(i)) != 0;) i += len;
    if (i == n) return in;
    std::string out(in, 0, i);
    while (i < n) {
        if (const size_t len = valid(i)) {
            out.append(in, i, len);
            i += len;
        } else {
            out += kReplacement;
            ++i;
        }
    }
    return out;
}

std::string labelText(const Node* node) {
    auto l = dynamic_cast<const Label*>(node);
    return l ? l->text() : std::string();
}

std::shared_ptr<Label> Label::create(const std::string& text, const std::string& fontName, float fontSize,
                                     const Size& dimensions, HAlign h, VAlign v) {
    auto l = std::make_shared<Label>();
    if (!l->init(text, fontName, fontSize, dimensions, h, v)) return nullptr;
    return l;
}

std::shared_ptr<Label> Label::create(const std::string& text, float fontSize) {
    return create(text, "", fontSize);
}

bool Label::init() {
    setAnchor(0.5f, 0.5f);
    relayout();
    return true;
}

bool Label::init(const std::string& text, const std::string& fontName, float fontSize,
                 const Size& dimensions, HAlign h, VAlign v) {
    setAnchor(0.5f, 0.5f);
    text_ = text;
    fontName_ = fontName;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    hAlign_ = h;
    vAlign_ = v;
    relayout();
    return true;
}

void Label::setText(const std::string& text) {
    // An unchanged text keeps its lines and its texture, so setting the same text every frame
    // costs only the comparison.
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setFontName(const std::string& name) {
    fontName_ = name;
    relayout();
}

void Label::setFontSize(float size) {
    fontSize_ = size;
    relayout();
}

void Label::setDimensions(const Size& d) {
    dimensions_ = d;
    relayout();
}

void Label::setHorizontalAlignment(HAlign h) {
    hAlign_ = h;
    // Alignment moves lines inside the texture but changes neither their breaks nor the content
    // size, so no new layout is needed.
    textureValid_ = false;
}

void Label::setVerticalAlignment(VAlign v) {
    vAlign_ = v;
    textureValid_ = false;
}

// The lines of a text: one per '\n', each wrapped in the box width when
// there is one.
void Label::wrapInto(fonts::Font* font, const std::string& clean, float boxWidth, size_t maxLines) {
    auto width = [font](std::string_view s) { return font ? font->textWidth(s) : 0; };
    const float maxWidth = static_cast<float>(kMaxTextureSide);
    size_t start = 0;
    while (lines_.size() < maxLines) {
        const size_t nl = clean.find('\n', start);
        std::string para = clean.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (boxWidth <= 0) {
            float measured = 0;
            lines_.push_back(cutToWidth(font, para, maxWidth, measured));
            lineWidths_.push_back(measured);
        } else {
            // Greedy wrap: end the line where it may end last (wrapBreak),
            // otherwise before the character that does not fit. A line
            // is a piece of the paragraph, so when the glyph table measures
            // the paragraph it measures every line: the width grows by one
            // character at a time instead of the line being measured anew.
            const bool running = font && font->measuredByTable(para);
            std::optional<fonts::Font::Line> measured;
            auto measureAnew = [&](const std::string& l) {
                if (!running) return;
                measured.emplace(*font);
                for (size_t k = 0; k < l.size(); k += charLength(l, k))
                    measured->add(std::string_view(l).substr(k, charLength(l, k)));
            };
            std::string line;
            measureAnew(line);
            size_t i = 0;
            while (i < para.size() && lines_.size() < maxLines) {
                const size_t len = charLength(para, i);
                const std::string_view ch = std::string_view(para).substr(i, len);
                std::optional<fonts::Font::Line> grown = measured;
                if (running) grown->add(ch);
                if (!line.empty() && (running ? grown->width() : width(line + std::string(ch))) > boxWidth) {
                    if (para[i] == ' ') {
                        lines_.push_back(line);  // a blank that does not fit ends the line
                        line.clear();
                        i += len;
                    } else {
                        const size_t cut = wrapBreak(line, ch);
                        // One blank before the break is not drawn.
                        const size_t end = cut > 0 && line[cut - 1] == ' ' ? cut - 1 : cut;
                        if (cut == 0 || cut == line.size()) {
                            line.resize(cut == 0 ? line.size() : end);
                            lines_.push_back(line);
                            line.clear();
                        } else {
                            lines_.push_back(line.substr(0, end));
                            line = line.substr(cut);
                        }
                    }
                    measureAnew(line);
                    continue;  // retry the same character on the new line
                }
                line.append(ch);
                measured = grown;
                i += len;
            }
            if (lines_.size() < maxLines) lines_.push_back(std::move(line));
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
}

void Label::relayout() {
    textureValid_ = false;
    texture_.reset();
    lines_.clear();
    lineWidths_.clear();

    fonts::Font* font = fontFor(fontName_, fontSize_);
    lineHeight_ = font ? static_cast<float>(font->lineHeight()) : 0;

    std::string clean = sanitizeUtf8(text_.size() > kMaxTextBytes ? text_.substr(0, kMaxTextBytes) : text_);
    clean.resize(cutAtCharacter(clean, kMaxTextBytes));
    if (clean.find('\r') != std::string::npos) clean.erase(std::remove(clean.begin(), clean.end(), '\r'), clean.end());
    const bool empty = clean.empty();
    // Wider than a texture a line cannot be; more lines than its height holds are cut.
    const float boxWidth = dimensions_.width > 0 ? std::min(dimensions_.width, static_cast<float>(kMaxTextureSide)) : 0;
    const size_t maxLines = lineHeight_ > 0 ? std::max<size_t>(1, static_cast<size_t>(kMaxTextureSide / lineHeight_)) : 1;

    if (boxWidth <= 0 && clean.find('\n') == std::string::npos) {
        float measured = 0;
        lines_.push_back(cutToWidth(font, clean, static_cast<float>(kMaxTextureSide), measured));  // one line
        lineWidths_.push_back(measured);
    } else {
        wrapInto(font, clean, boxWidth, maxLines);
    }

    // Lines not measured as they were cut are measured now.
    if (lineWidths_.size() != lines_.size()) {
        lineWidths_.clear();
        lineWidths_.reserve(lines_.size());
        for (const auto& l : lines_) lineWidths_.push_back(font ? static_cast<float>(font->textWidth(l)) : 0);
    }
    const float widest = lineWidths_.empty() ? 0 : *std::max_element(lineWidths_.begin(), lineWidths_.end());
    const float textHeight = empty ? 0 : lineHeight_ * static_cast<float>(lines_.size());
    Size s(empty ? 0 : widest, textHeight);
    if (dimensions_.width > 0) s.width = dimensions_.width;
    if (dimensions_.height > 0) s.height = dimensions_.height;
    setContentSize(s);
}

TexturePtr Label::texture() {
    if (textureValid_) return texture_;
    textureValid_ = true;
    texture_.reset();
    // The content's whole pixels; the texture is its top-left part within
    // the bounds (a box larger than them is cut at its right and bottom).
    const Size s = contentSize();
    const float side = static_cast<float>(kMaxTextureSide);
    const float fullW = std::ceil(std::min(s.width, 1e9f)), fullH = std::ceil(std::min(s.height, 1e9f));
    const int w = static_cast<int>(std::min(fullW, side));
    const int h = w > 0 ? static_cast<int>(std::min({fullH, side, static_cast<float>(kMaxTexturePixels / w)})) : 0;
    if (w <= 0 || h <= 0 || text_.empty()) return nullptr;
    const auto bytes = rgbaBytes(w, h);
    if (!bytes) return nullptr;
    fonts::Font* font = fontFor(fontName_, fontSize_);
    if (!font) return nullptr;

    std::vector<uint8_t> rgba(*bytes, 0);
    const float textHeight = lineHeight_ * static_cast<float>(lines_.size());
    float top = 0;
    if (vAlign_ == VAlign::Center) top = (fullH - textHeight) / 2;
    else if (vAlign_ == VAlign::Bottom) top = fullH - textHeight;
    auto pixel = [](float v) { return static_cast<int>(std::floor(std::clamp(v, -1e9f, 1e9f))); };
    for (size_t i = 0; i < lines_.size(); ++i) {
        float x = 0;
        if (hAlign_ == HAlign::Center) x = (fullW - lineWidths_[i]) / 2;
        else if (hAlign_ == HAlign::Right) x = fullW - lineWidths_[i];
        const float y = top + lineHeight_ * static_cast<float>(i);
        if (y >= static_cast<float>(h) || y + lineHeight_ <= 0 || x >= static_cast<float>(w)) continue;
        font->drawLine(lines_[i], rgba, w, h, pixel(x), pixel(y));
    }
    texture_ = Texture::createPremultiplied(w, h, std::move(rgba));
    return texture_;
}

void Label::draw(Renderer& r, const Affine& toWorld, float opacity) {
    // The colour is applied here as a tint over white text, so changing it needs no new texture.
    // An opacity of 0.5 gives an alpha of 128.
    const Color4 tint(color_, static_cast<uint8_t>(255 * opacity + 0.5f));
    if (tint.a == 0) return;
    // Off the frame: the text is not rasterised (the texture is whole pixels,
    // its top edge on the content's top).
    const Size s = contentSize();
    const Size whole(std::ceil(s.width), std::ceil(s.height));
    if (!textureValid_ && r.outside(toWorld * Affine::translation(0, s.height - whole.height), whole)) return;
    TexturePtr tex = texture();
    if (!tex) return;
    // The texture is whole pixels; keep its top edge on the content's top.
    const float dy = contentSize().height - static_cast<float>(tex->height());
    const Affine at = dy != 0 ? toWorld * Affine::translation(0, dy) : toWorld;
    r.drawTexture(at, tex->size(), *tex, Rect(0, 0, tex->size().width, tex->size().height), tint);
}

}  // namespace eng
