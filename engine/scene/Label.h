#pragma once
// A text node drawn with a TTF font. Without box dimensions the label is as
// large as its text ('\n' starts a line); with a box width the text wraps
// inside it and is aligned horizontally and vertically in the box. The
// content size is measured whenever the text or a style changes. The
// default anchor is the centre.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace eng {

namespace fonts {
class Font;
}

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

class Label : public Node {
public:
    // A label's texture is bounded as pictures are: at most this many pixels
    // a side and in all; text beyond is cut (a single line at the width, a
    // wrapped text after the lines that fit, a box's texture at its bottom
    // and right). Text past kMaxTextBytes is cut before it is measured.
    static constexpr int kMaxTextureSide = 8192;
    static constexpr size_t kMaxTexturePixels = 8u << 20;
    static constexpr size_t kMaxTextBytes = 256u << 10;
    static constexpr size_t kMaxLineBytes = 32u << 10;

    // fontName "" (the default font) and any name without a font file of its
    // own ("the system font", "Arial"...) use the engine's CJK font; a path of
    // a font file uses that file.
    static std::shared_ptr<Label> create(const std::string& text, const std::string& fontName,
                                         float fontSize, const Size& dimensions = Size(),
                                         HAlign h = HAlign::Center, VAlign v = VAlign::Top);
    static std::shared_ptr<Label> create(const std::string& text, float fontSize);

    bool init() override;
    bool init(const std::string& text, const std::string& fontName, float fontSize,
              const Size& dimensions, HAlign h, VAlign v);

    // The text exactly as set (bytes kept, even when not valid UTF-8).
    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const std::string& fontName() const { return fontName_; }
    void setFontName(const std::string& name);
    float fontSize() const { return fontSize_; }
    void setFontSize(float size);
    // A zero width: no box (one line per '\n'). A zero height: as tall as the text.
    Size dimensions() const { return dimensions_; }
    void setDimensions(const Size& d);
    HAlign horizontalAlignment() const { return hAlign_; }
    void setHorizontalAlignment(HAlign h);
    VAlign verticalAlignment() const { return vAlign_; }
    void setVerticalAlignment(VAlign v);
    Color3 color() const { return color_; }
    void setColor(const Color3& c) { color_ = c; }

    // The laid-out lines (after wrapping), valid UTF-8.
    const std::vector<std::string>& lines() const { return lines_; }
    // The text drawn as white-on-transparent pixels of the content size,
    // rendered on first use and kept until the text or style changes; null
    // for an empty text or when no font can be opened.
    TexturePtr texture();
    // Whether the text is rasterised now (drawing does it only on screen).
    bool rasterised() const { return textureValid_ && texture_ != nullptr; }

    void draw(Renderer& r, const Affine& toWorld, float opacity) override;

private:
    void relayout();
    void wrapInto(fonts::Font* font, const std::string& clean, float boxWidth, size_t maxLines);

    std::string text_;
    std::string fontName_;
    float fontSize_ = 12;
    Size dimensions_;
    HAlign hAlign_ = HAlign::Center;
    VAlign vAlign_ = VAlign::Top;
    Color3 color_;
    std::vector<std::string> lines_;
    std::vector<float> lineWidths_;
    float lineHeight_ = 0;
    TexturePtr texture_;
    bool textureValid_ = false;
};

using LabelPtr = std::shared_ptr<Label>;

// Where a wrapped line may end when `next` (one character) does not fit
// after `line`: the byte of `line` the next line starts at (line.size():
// before `next`), or 0 when the line may not end (one word fills it). A line
// may end after a blank that follows other text (leading blanks stay), and
// between two characters unless both belong to a Latin word (letters,
// digits, Latin punctuation); one blank before the end is not drawn.
size_t wrapBreak(std::string_view line, std::string_view next);

// The text of a node that is a label, or "" for anything else (null included).
std::string labelText(const Node* node);

// The font every label without a font file of its own uses: the setting
// "font" (environment FENNORY_FONT) or the fixed CJK font path; valid until
// the settings change.
std::string_view defaultFontPath();

// Text with every invalid UTF-8 sequence (and zero byte) replaced by U+FFFD.
std::string sanitizeUtf8(const std::string& text);

}  // namespace eng
