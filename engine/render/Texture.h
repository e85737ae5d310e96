#pragma once
// A picture in memory: decoded RGBA pixels (8 bits per channel, straight
// alpha, rows top to bottom). Shared through std::shared_ptr, so whoever
// keeps one keeps it valid. Textures never change once made.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Object.h"

namespace eng {

class Texture : public Object {
public:
    // nullptr when the size is not positive or the pixel count does not match.
    static std::shared_ptr<Texture> create(int width, int height, std::vector<uint8_t> rgba);
    // Decodes PNG or JPEG bytes; nullptr when they are no picture.
    static std::shared_ptr<Texture> fromBytes(const std::string& bytes);

    Texture(int width, int height, std::vector<uint8_t> rgba);

    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    // width * height * 4 bytes, RGBA.
    const std::vector<uint8_t>& pixels() const { return rgba_; }
    Color4 pixel(int x, int y) const;
    // Premultiplied copy of the pixels, made on first use (the renderers blend with it).
    const std::vector<uint8_t>& premultiplied() const;

private:
    int width_;
    int height_;
    std::vector<uint8_t> rgba_;
    mutable std::vector<uint8_t> premul_;
};

using TexturePtr = std::shared_ptr<Texture>;

// Pictures of the app package, decoded once and kept while the program runs.
namespace textures {

// The texture of a package file ("res/..."); nullptr (and a log line) when
// the file is missing or is no picture.
TexturePtr load(const std::string& packagePath);
void clearCache();
size_t cachedCount();

}  // namespace textures

}  // namespace eng
