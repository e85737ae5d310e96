#pragma once
// TTF text measuring and rasterising (SDL2_ttf), with fonts opened once per
// file and pixel size. Text passed in must be valid UTF-8 without zero bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {
namespace fonts {

// False (and one log line per file) when the font file cannot be opened.
bool available(const std::string& path, int pixelSize);
// Distance from one line's top to the next.
int lineHeight(const std::string& path, int pixelSize);
// Advance width of one line of text.
int textWidth(const std::string& path, int pixelSize, const std::string& utf8);
// Draws one line in white into an RGBA buffer (width * height * 4 bytes,
// straight alpha) with its top-left corner at (x, y); glyph coverage goes
// into the alpha channel.
void drawLine(const std::string& path, int pixelSize, const std::string& utf8,
              std::vector<uint8_t>& rgba, int width, int height, int x, int y);
// Closes every open font.
void closeAll();

}  // namespace fonts
}  // namespace eng
