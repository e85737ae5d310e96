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
#include "engine/platform/Files.h"

namespace eng {

struct ImageLimits;

class Texture : public Object {
public:
    // nullptr when the size is not positive or the pixel count does not match.
    static std::shared_ptr<Texture> create(int width, int height, std::vector<uint8_t> rgba);
    // The same from pixels already premultiplied (no copy, nothing to redo
    // at the first draw).
    static std::shared_ptr<Texture> createPremultiplied(int width, int height, std::vector<uint8_t> rgba);
    // Decodes PNG or JPEG bytes; nullptr when they are no picture. The texture
    // keeps the bytes, so its pixels can be released and decoded again.
    static std::shared_ptr<Texture> fromBytes(const std::string& bytes);
    // The same under the given limits; any thread (a picture worker decodes
    // downloads with it).
    static std::shared_ptr<Texture> fromBytes(std::string bytes, const ImageLimits& limits);
    // A texture of PNG or JPEG bytes decoded when it is first drawn (or its
    // pixels are asked for): only the header is read now. nullptr when the
    // bytes start with no picture header or one over the decoder's limits.
    static std::shared_ptr<Texture> fromBytesDeferred(std::string bytes);
    // The same from a PNG or JPEG file, of which only the start is read now;
    // the whole file is read when the texture is first drawn (or given
    // earlier through takeFileBytes), and only while it is still the version
    // whose header was read: another one, or none, leaves the texture without
    // pixels. nullptr as fromBytesDeferred, or when the file is missing.
    static std::shared_ptr<Texture> fromFileDeferred(const std::string& file);
    // Whether the texture still waits for its file's bytes, and that file.
    bool waitsForFile() const { return !file_.empty(); }
    const std::string& file() const { return file_; }
    // Gives a waiting texture its file's bytes, read elsewhere through
    // files::readVersion(file(), fileVersion()); ignored when it no longer waits.
    void takeFileBytes(std::string bytes) const;
    const files::Identity& fileVersion() const { return fileVersion_; }

    Texture(int width, int height, std::vector<uint8_t> rgba);
    ~Texture() override;

    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    // width * height * 4 bytes, RGBA, straight alpha. Once the texture was
    // drawn, this is a copy made on demand (decoded again when the texture
    // keeps its bytes).
    const std::vector<uint8_t>& pixels() const;
    Color4 pixel(int x, int y) const;
    // The pixels premultiplied (the renderers blend with them): the one
    // buffer, premultiplied in place on first use and decoded again after a
    // release. The renderer calls it for textures it draws on screen only.
    const std::vector<uint8_t>& premultiplied() const;

    // Whether the pixels are in memory now (false before a decode again).
    bool decoded() const { return !rgba_.empty(); }
    // Whether the pixels were made ready for drawing (premultiplied) and are held.
    bool prepared() const { return premul_ && !rgba_.empty(); }
    // Frees the pixels of a texture that keeps its bytes; false when it keeps
    // none (its pixels are its only copy) or holds none.
    bool release() const;

private:
    void premultiplyInPlace() const;
    void dropPixels() const;
    void readFile() const;

    int width_;
    int height_;
    mutable std::string bytes_;  // set once: made with them, or read from file_
    mutable std::vector<uint8_t> rgba_;
    mutable bool premul_ = false;
    bool opaque_ = false;  // a JPEG: premultiplied and straight pixels are the same
    mutable std::vector<uint8_t> straight_;  // made on demand after premultiplying
    mutable std::string file_;  // the file whose bytes are still to be read
    files::Identity fileVersion_;
    bool releasable_ = false;  // keeps its bytes (or will): held to the budget
    mutable unsigned long long lastDrawn_ = 0;
    friend struct TextureBudget;
};

using TexturePtr = std::shared_ptr<Texture>;

// Pictures of the app package, decoded once and kept while the program runs.
namespace textures {

// The texture of a package file ("res/..."); nullptr (and a log line) when
// the file is missing or is no picture.
TexturePtr load(const std::string& packagePath);
// The texture of a package file when it was loaded already, else nullptr
// (no file access).
TexturePtr find(const std::string& packagePath);
// As load, but the picture is decoded when first drawn (full-screen pages
// that may never be shown); nullptr when the file is missing or its header
// is no picture.
TexturePtr loadDeferred(const std::string& packagePath);
void clearCache();
size_t cachedCount();

// The decoded-picture budget. Pictures that keep their bytes and were not
// drawn in the last frames are released, oldest first, while the decoded
// bytes of all of them are over the budget; drawing one decodes it again.
void setDecodedBudget(size_t bytes);
size_t decodedBudget();
// Pixel bytes held now by pictures that could be released.
size_t decodedBytes();
// Ends a frame: counts it and enforces the budget (the renderer calls it).
void endFrame();
// Names the calling thread as the one that draws (the stage does): pictures
// made on it are held to the budget as they are made, not only at frame ends.
void setDrawingThread();

}  // namespace textures

}  // namespace eng
