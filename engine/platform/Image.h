#pragma once
// Picture decoding and encoding (SDL2_image). Only PNG and JPEG are taken;
// bytes that are neither, or that do not decode, give no image. Every decode
// reads the picture's header first and refuses, before decoding a pixel, a
// picture over the limits (too many bytes, too wide or high, too many pixels,
// a JPEG of too many scans), so a package, cached or downloaded picture can
// claim neither unbounded memory nor unbounded decoding time.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct ImageLimits {
    size_t maxBytes = 16u * 1024 * 1024;    // encoded size
    int maxSide = 4096;                     // width and height each
    int64_t maxPixels = 16 * 1024 * 1024;   // width * height
    // A progressive JPEG is decoded scan by scan, each over the whole
    // picture: real pictures have about ten, a crafted one thousands of
    // empty ones that take seconds each to go through.
    int maxScans = 256;
};

struct Image {
    int width = 0;
    int height = 0;
    // width * height * 4 bytes: RGBA, straight alpha, rows top to bottom.
    std::vector<uint8_t> rgba;

    // PNG or JPEG bytes; nullopt when they are no picture or are over the
    // limits (logged once with the size).
    static std::optional<Image> decode(const std::string& bytes);
    // The same under the given limits (a decoder thread passes the limits it
    // was given, instead of reading the process-wide ones).
    static std::optional<Image> decode(const std::string& bytes, const ImageLimits& limits);
    // The scans (start-of-scan markers) of JPEG bytes, counted up to
    // `stopAfter + 1`; 0 for bytes that are no JPEG.
    static int jpegScans(const std::string& bytes, int stopAfter);
    // The size a PNG or JPEG header claims, without decoding; false when the
    // bytes start with no such header.
    static bool peekSize(const std::string& bytes, int& width, int& height);

    // The limits of every later decode (process-wide; main thread).
    static void setLimits(const ImageLimits& limits);
    static ImageLimits limits();
    // Pixel bytes the last decode on this thread allocated at its peak: what
    // a refused picture cost (nothing) and what a decoded one did (tests).
    static size_t lastDecodePeakBytes();
    // A file's content decoded; nullopt when it cannot be read or decoded.
    static std::optional<Image> load(const std::string& path);
    // Writes RGBA pixels as a PNG file; false on failure.
    static bool savePng(const std::string& path, int width, int height, const uint8_t* rgba);
    // Writes a PNG from its scanlines as the file stores them: each row its
    // filter byte (0) then width * 4 bytes of straight RGBA; fast deflate.
    static bool savePngRows(const std::string& path, int width, int height, const std::vector<uint8_t>& rows);
    static bool savePng(const std::string& path, const Image& image) {
        return savePng(path, image.width, image.height, image.rgba.data());
    }
    // Writes RGBA pixels as a JPEG file (alpha dropped); false on failure.
    static bool saveJpeg(const std::string& path, int width, int height, const uint8_t* rgba,
                         int quality = 90);
};

}  // namespace eng
