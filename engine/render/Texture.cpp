#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/SizeMath.h"
#include "engine/platform/Files.h"
#include "engine/platform/Image.h"

namespace eng {

std::shared_ptr<Texture> Texture::create(int width, int height, std::vector<uint8_t> rgba) {
    if (width <= 0 || height <= 0) return nullptr;
    const auto bytes = rgbaBytes(width, height);
    if (!bytes || rgba.size() != *bytes) return nullptr;
    return std::make_shared<Texture>(width, height, std::move(rgba));
}

std::shared_ptr<Texture> Texture::createPremultiplied(int width, int height, std::vector<uint8_t> rgba) {
    auto tex = create(width, height, std::move(rgba));
    if (tex) tex->premul_ = true;
    return tex;
}

// Textures that keep their bytes, so the budget can release their pixels.
struct TextureBudget {
    std::mutex lock;
    std::unordered_set<const Texture*> releasable;
    size_t budget = 4u * 1024 * 1024;
    std::atomic<unsigned long long> frame{1};
    std::thread::id drawing;  // the thread that ends frames

    static TextureBudget& get() {
        static TextureBudget* b = new TextureBudget;  // outlives every texture
        return *b;
    }

    size_t decodedBytes() const {
        size_t total = 0;
        for (const Texture* t : releasable) total += t->rgba_.size();
        return total;
    }

    // Releases idle pictures (not drawn in this frame or the one before;
    // never drawn counts as idle), oldest first, while over the budget.
    // Called with the lock held.
    void trim(unsigned long long now, const Texture* keep) {
        size_t total = 0;
        std::vector<const Texture*> idle;
        for (const Texture* t : releasable) {
            total += t->rgba_.size();
            if (t != keep && !t->rgba_.empty() && (t->lastDrawn_ == 0 || t->lastDrawn_ + 1 < now)) idle.push_back(t);
        }
        if (total <= budget || idle.empty()) return;
        std::sort(idle.begin(), idle.end(),
                  [](const Texture* a, const Texture* b) { return a->lastDrawn_ < b->lastDrawn_; });
        for (const Texture* t : idle) {
            if (total <= budget) break;
            total -= t->rgba_.size();
            t->release();
        }
    }

    void endFrame() {
        std::lock_guard<std::mutex> hold(lock);
        drawing = std::this_thread::get_id();
        trim(frame.fetch_add(1), nullptr);
    }

    // A new decoded picture: on the drawing thread (which alone draws, so no
    // picture is in use), the budget holds while a long list is being built.
    void added(const Texture* t) {
        std::lock_guard<std::mutex> hold(lock);
        releasable.insert(t);
        if (drawing == std::this_thread::get_id()) trim(frame.load(), t);
    }
};

std::shared_ptr<Texture> Texture::fromBytes(const std::string& bytes) {
    auto img = Image::decode(bytes);
    if (!img) return nullptr;
    auto tex = create(img->width, img->height, std::move(img->rgba));
    if (!tex) return nullptr;
    tex->bytes_ = bytes;
    tex->opaque_ = bytes.size() > 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                   static_cast<unsigned char>(bytes[1]) == 0xD8;
    TextureBudget::get().added(tex.get());
    return tex;
}

std::shared_ptr<Texture> Texture::fromBytesDeferred(const std::string& bytes) {
    int w = 0, h = 0;
    if (!Image::peekSize(bytes, w, h) || w <= 0 || h <= 0) return nullptr;
    const ImageLimits limits = Image::limits();
    if (bytes.size() > limits.maxBytes || w > limits.maxSide || h > limits.maxSide ||
        static_cast<int64_t>(w) * h > limits.maxPixels)
        return nullptr;
    auto tex = std::make_shared<Texture>(w, h, std::vector<uint8_t>());
    tex->bytes_ = bytes;
    tex->opaque_ = bytes.size() > 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                   static_cast<unsigned char>(bytes[1]) == 0xD8;
    TextureBudget::get().added(tex.get());
    return tex;
}

Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : width_(width), height_(height), rgba_(std::move(rgba)) {}

Texture::~Texture() {
    if (bytes_.empty()) return;
    auto& b = TextureBudget::get();
    std::lock_guard<std::mutex> hold(b.lock);
    b.releasable.erase(this);
}

const std::vector<uint8_t>& Texture::pixels() const {
    if ((!premul_ || opaque_) && !rgba_.empty()) return rgba_;
    if (straight_.empty()) {
        if (!bytes_.empty()) {
            auto img = Image::decode(bytes_);
            if (img && img->width == width_ && img->height == height_) straight_ = std::move(img->rgba);
        } else {
            straight_.resize(rgba_.size());
            for (size_t i = 0; i < rgba_.size(); i += 4) {
                const unsigned a = rgba_[i + 3];
                for (int k = 0; k < 3; ++k)
                    straight_[i + k] = a == 0 ? 0 : static_cast<uint8_t>(std::min(255u, (rgba_[i + k] * 255 + a / 2) / a));
                straight_[i + 3] = static_cast<uint8_t>(a);
            }
        }
    }
    return straight_;
}

Color4 Texture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4(0, 0, 0, 0);
    const std::vector<uint8_t>& px = pixels();
    if (px.empty()) return Color4(0, 0, 0, 0);
    const uint8_t* p = &px[(static_cast<size_t>(y) * width_ + x) * 4];
    return Color4(p[0], p[1], p[2], p[3]);
}

void Texture::premultiplyInPlace() const {
    for (size_t i = 0; i < rgba_.size(); i += 4) {
        const unsigned a = rgba_[i + 3];
        if (a == 255) continue;
        rgba_[i + 0] = static_cast<uint8_t>((rgba_[i + 0] * a + 127) / 255);
        rgba_[i + 1] = static_cast<uint8_t>((rgba_[i + 1] * a + 127) / 255);
        rgba_[i + 2] = static_cast<uint8_t>((rgba_[i + 2] * a + 127) / 255);
    }
    premul_ = true;
}

const std::vector<uint8_t>& Texture::premultiplied() const {
    lastDrawn_ = TextureBudget::get().frame.load();
    if (rgba_.empty() && !bytes_.empty()) {
        // Released by the budget: decoded again from the bytes it keeps.
        auto img = Image::decode(bytes_);
        if (img && img->width == width_ && img->height == height_) {
            rgba_ = std::move(img->rgba);
            premul_ = false;
        }
    }
    if (!premul_ && !rgba_.empty()) {
        if (opaque_)
            premul_ = true;  // every alpha is 255: nothing to multiply
        else
            premultiplyInPlace();
    }
    return rgba_;
}

bool Texture::release() const {
    if (bytes_.empty() || rgba_.empty()) return false;
    std::vector<uint8_t>().swap(rgba_);
    std::vector<uint8_t>().swap(straight_);
    premul_ = false;
    return true;
}

namespace textures {

namespace {
std::map<std::string, TexturePtr>& cache() {
    static std::map<std::string, TexturePtr> c;
    return c;
}
}  // namespace

namespace {
// A package picture from the cache, or read, made by `make` and cached.
TexturePtr loadWith(const std::string& packagePath, TexturePtr (*make)(const std::string&)) {
    const std::string path = files::resourcePath(packagePath);
    auto it = cache().find(path);
    if (it != cache().end()) return it->second;
    auto bytes = files::read(path);
    if (!bytes) {
        log::write("picture missing: " + packagePath);
        return nullptr;
    }
    auto tex = make(*bytes);
    if (!tex) {
        log::write("picture does not decode: " + packagePath);
        return nullptr;
    }
    cache()[path] = tex;
    return tex;
}
}  // namespace

TexturePtr load(const std::string& packagePath) { return loadWith(packagePath, &Texture::fromBytes); }

TexturePtr loadDeferred(const std::string& packagePath) {
    return loadWith(packagePath, &Texture::fromBytesDeferred);
}

TexturePtr find(const std::string& packagePath) {
    auto it = cache().find(files::resourcePath(packagePath));
    return it != cache().end() ? it->second : nullptr;
}

void clearCache() { cache().clear(); }

size_t cachedCount() { return cache().size(); }

void setDecodedBudget(size_t bytes) {
    auto& b = TextureBudget::get();
    std::lock_guard<std::mutex> hold(b.lock);
    b.budget = bytes;
}

size_t decodedBudget() {
    auto& b = TextureBudget::get();
    std::lock_guard<std::mutex> hold(b.lock);
    return b.budget;
}

size_t decodedBytes() {
    auto& b = TextureBudget::get();
    std::lock_guard<std::mutex> hold(b.lock);
    return b.decodedBytes();
}

void endFrame() { TextureBudget::get().endFrame(); }

void setDrawingThread() {
    auto& b = TextureBudget::get();
    std::lock_guard<std::mutex> hold(b.lock);
    b.drawing = std::this_thread::get_id();
}

}  // namespace textures

}  // namespace eng
