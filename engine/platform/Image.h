#pragma once
// Picture decoding and encoding (SDL2_image). Only PNG and JPEG are taken;
// bytes that are neither, or that do not decode, give no image.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct Image {
    int width = 0;
    int height = 0;
    // width * height * 4 bytes: RGBA, straight alpha, rows top to bottom.
    std::vector<uint8_t> rgba;

    // PNG or JPEG bytes; nullopt when they are no picture.
    static std::optional<Image> decode(const std::string& bytes);
    // A file's content decoded; nullopt when it cannot be read or decoded.
    static std::optional<Image> load(const std::string& path);
    // Writes RGBA pixels as a PNG file; false on failure.
    static bool savePng(const std::string& path, int width, int height, const uint8_t* rgba);
    static bool savePng(const std::string& path, const Image& image) {
        return savePng(path, image.width, image.height, image.rgba.data());
    }
    // Writes RGBA pixels as a JPEG file (alpha dropped); false on failure.
    static bool saveJpeg(const std::string& path, int width, int height, const uint8_t* rgba,
                         int quality = 90);
};

}  // namespace eng
