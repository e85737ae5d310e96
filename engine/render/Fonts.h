#pragma once
// TTF text measuring and rasterising (SDL2_ttf), with each font file read
// into memory once and opened once per pixel size. Text passed in must be
// valid UTF-8 without zero bytes.
//
// Measuring walks a table of the glyphs met so far at that size (advance and
// ink bounds as the font library lays them out): one library call per glyph,
// the first time it is met. Text the table cannot measure exactly as the
// library does (glyphs the font kerns or substitutes, marks, invisible
// characters, scripts shaped specially, characters the font has no glyph
// for) is measured by the library itself, so a width is always the
// library's.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Utf8.h"

namespace eng {
namespace fonts {

class Font {
public:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Distance from one line's top to the next.
    int lineHeight() const;
    // Advance width of one line of text, as the library measures it.
    int textWidth(std::string_view utf8);
    // The same, always by the font library (what the table is checked against).
    int libraryTextWidth(const std::string& utf8);
    // Whether textWidth measures this text from the table alone.
    bool measuredByTable(std::string_view utf8);

    // One line measured as it grows a character at a time (wrapping): after
    // each add, width() is textWidth of the characters added so far.
    class Line {
    public:
        explicit Line(Font& font) : font_(&font) {}
        // Adds one character (its UTF-8 bytes); false, and the line
        // unchanged, when the table cannot measure it.
        bool add(std::string_view ch);
        int width() const { return maxX_ - minX_; }
        // Where the next character goes, and the ink's left edge (0 or less).
        int pen() const { return x_; }
        int left() const { return minX_; }
        bool empty() const { return empty_; }

    private:
        Font* font_;
        int x_ = 0, minX_ = 0, maxX_ = 0;
        uint32_t prev_ = 0;  // the last character added
        bool empty_ = true;
    };

    // Draws one line in white into a premultiplied RGBA buffer (width *
    // height * 4 bytes) with its top-left corner at (x, y): each pixel takes
    // the glyph coverage where it is larger than the pixel's alpha.
    // Lines the table measures are put together from the glyphs' bitmaps
    // (each rasterised once), with the library's pixels.
    void drawLine(const std::string& utf8, std::vector<uint8_t>& rgba, int width, int height, int x, int y);
    // The same, always by the font library.
    void libraryDrawLine(const std::string& utf8, std::vector<uint8_t>& rgba, int width, int height, int x, int y);

private:
    std::unique_ptr<Impl> impl_;
};

// The font file at a pixel size (clamped to 1..1024), or null (and one log
// line per file) when it cannot be opened. It lives as long as the process.
Font* open(std::string_view path, int pixelSize);

}  // namespace fonts
}  // namespace eng
