#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <deque>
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
// The bytes they hold decoded are counted as pixels come and go, so staying
// within the budget costs nothing; pictures made while over it release the
// oldest ones made before them, each looked at once.
struct TextureBudget {
    std::mutex lock;
    std::unordered_set<const Texture*> releasable;
    // Releasable textures in the order they were made (some gone by now: those
    // no longer in `releasable` are skipped).
    std::deque<const Texture*> madeOrder;
    size_t held = 0;  // pixel bytes of the releasable textures
    // At 4 bytes per pixel, one 1024 x 1024 picture fills this exactly.
    size_t budget = 4u * 1024 * 1024;
    std::atomic<unsigned long long> frame{1};
    std::thread::id drawing;  // the thread that ends frames

    static TextureBudget& get() {
        static TextureBudget* b = new TextureBudget;  // outlives every texture
        return *b;
    }

    static bool idle(const Texture* t, unsigned long long now) {
        return !t->rgba_.empty() && (t->lastDrawn_ == 0 || t->lastDrawn_ + 1 < now);
    }

    // Frees the pixels of a texture and counts them out. Lock held.
    void releaseOne(const Texture* t) {
        held -= t->rgba_.size();
        t->dropPixels();
    }

    // Releases idle pictures (not drawn in this frame or the one before;
    // never drawn counts as idle), oldest first, while over the budget.
    // Called with the lock held.
    void trim(unsigned long long now) {
        if (held <= budget) return;
        std::vector<const Texture*> candidates;
        for (const Texture* t : releasable)
            if (idle(t, now)) candidates.push_back(t);
        std::sort(candidates.begin(), candidates.end(),
                  [](const Texture* a, const Texture* b) { return a->lastDrawn_ < b->lastDrawn_; });
        for (const Texture* t : candidates) {
            if (held <= budget) break;
            releaseOne(t);
        }
    }

    void endFrame() {
        std::lock_guard<std::mutex> hold(lock);
        drawing = std::this_thread::get_id();
        trim(frame.fetch_add(1));
    }

    // A new releasable picture. On the drawing thread (which alone draws, so
    // no picture is in use) the budget holds while a long list is being
    // built: idle pictures made before this one are released, oldest made
    // first; each is looked at once, so making n pictures is linear.
    void added(const Texture* t) {
        std::lock_guard<std::mutex> hold(lock);
        releasable.insert(t);
        held += t->rgba_.size();
        madeOrder.push_back(t);
        if (drawing != std::this_thread::get_id()) {
            // Decoded by a worker for the drawing thread to place: counted as
            // drawn now, so the frames before it is placed do not release it.
            t->lastDrawn_ = frame.load();
        } else {
            const unsigned long long now = frame.load();
            while (held > budget && madeOrder.size() > 1) {
                const Texture* oldest = madeOrder.front();
                madeOrder.pop_front();
                if (oldest != t && releasable.count(oldest) && idle(oldest, now)) releaseOne(oldest);
            }
        }
        // Entries of textures gone are dropped once they are half the queue.
        if (madeOrder.size() > 64 && madeOrder.size() > 2 * releasable.size()) {
            std::deque<const Texture*> kept;
            for (const Texture* m : madeOrder)
                if (releasable.count(m)) kept.push_back(m);
            madeOrder.swap(kept);
        }
    }

    // Pixels decoded again for a releasable texture.
    void redecoded(size_t bytes) {
        std::lock_guard<std::mutex> hold(lock);
        held += bytes;
    }

    void removed(const Texture* t) {
        std::lock_guard<std::mutex> hold(lock);
        if (releasable.erase(t)) held -= t->rgba_.size();
    }
};

namespace {
bool isJpeg(const std::string& bytes) {
    return bytes.size() > 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8;
}
}  // namespace

std::shared_ptr<Texture> Texture::fromBytes(const std::string& bytes) { return fromBytes(bytes, Image::limits()); }

std::shared_ptr<Texture> Texture::fromBytes(std::string bytes, const ImageLimits& limits) {
    auto img = Image::decode(bytes, limits);
    if (!img) return nullptr;
    auto tex = create(img->width, img->height, std::move(img->rgba));
    if (!tex) return nullptr;
    tex->opaque_ = isJpeg(bytes);
    tex->bytes_ = std::move(bytes);
    tex->releasable_ = true;
    TextureBudget::get().added(tex.get());
    return tex;
}

namespace {
// Whether a picture of `size` bytes whose header starts `head` may be held
// undecoded, and its size.
bool deferrable(const std::string& head, size_t size, int& w, int& h) {
    if (!Image::peekSize(head, w, h) || w <= 0 || h <= 0) return false;
    const ImageLimits limits = Image::limits();
    return size <= limits.maxBytes && w <= limits.maxSide && h <= limits.maxSide &&
           static_cast<int64_t>(w) * h <= limits.maxPixels;
}
}  // namespace

std::shared_ptr<Texture> Texture::fromBytesDeferred(std::string bytes) {
    int w = 0, h = 0;
    if (!deferrable(bytes, bytes.size(), w, h)) return nullptr;
    auto tex = std::make_shared<Texture>(w, h, std::vector<uint8_t>());
    tex->opaque_ = isJpeg(bytes);
    tex->bytes_ = std::move(bytes);
    tex->releasable_ = true;
    TextureBudget::get().added(tex.get());
    return tex;
}

std::shared_ptr<Texture> Texture::fromFileDeferred(const std::string& file) {
    // A picture's size is near its start: past a JPEG's metadata or a PNG's
    // first chunk. A header further in is found in the whole file.
    constexpr size_t kHeadBytes = 4096;
    files::Identity version;
    auto head = files::readStart(file, kHeadBytes, version);
    if (!head) return nullptr;
    if (head->size() == kHeadBytes && version.size > kHeadBytes) {
        int w = 0, h = 0;
        if (!Image::peekSize(*head, w, h)) {
            auto whole = files::readVersion(file, version);
            return whole ? fromBytesDeferred(std::move(*whole)) : nullptr;
        }
    }
    int w = 0, h = 0;
    if (!deferrable(*head, static_cast<size_t>(version.size), w, h)) return nullptr;
    auto tex = std::make_shared<Texture>(w, h, std::vector<uint8_t>());
    tex->opaque_ = isJpeg(*head);
    tex->file_ = file;
    tex->fileVersion_ = version;
    tex->releasable_ = true;
    TextureBudget::get().added(tex.get());
    return tex;
}

void Texture::takeFileBytes(std::string bytes) const {
    if (file_.empty()) return;
    file_.clear();
    bytes_ = std::move(bytes);
}

void Texture::readFile() const {
    if (file_.empty()) return;
    auto bytes = files::readVersion(file_, fileVersion_);
    if (!bytes) log::write("picture file changed or gone before it was drawn");
    takeFileBytes(bytes ? std::move(*bytes) : std::string());
}

Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : width_(width), height_(height), rgba_(std::move(rgba)) {}

Texture::~Texture() {
    if (releasable_) TextureBudget::get().removed(this);
}

const std::vector<uint8_t>& Texture::pixels() const {
    if ((!premul_ || opaque_) && !rgba_.empty()) return rgba_;
    if (straight_.empty()) {
        readFile();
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

// Must run once per decode, guarded by premul_: 100 at alpha 128 becomes 50, and a second pass
// would make it 25.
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
    if (rgba_.empty()) readFile();
    if (rgba_.empty() && !bytes_.empty()) {
        // Released by the budget: decoded again from the bytes it keeps.
        auto img = Image::decode(bytes_);
        if (img && img->width == width_ && img->height == height_) {
            rgba_ = std::move(img->rgba);
            premul_ = false;
            TextureBudget::get().redecoded(rgba_.size());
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
    auto& b = TextureBudget::get();
    std::lock_guard<std::mutex> hold(b.lock);
    b.releaseOne(this);
    return true;
}

void Texture::dropPixels() const {
    std::vector<uint8_t>().swap(rgba_);
    std::vector<uint8_t>().swap(straight_);
    premul_ = false;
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
    // load, loadDeferred and find share this key, so whichever loader runs first decides how the
    // picture is made. Failures are not cached, and a later call reads the file again.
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

TexturePtr load(const std::string& packagePath) {
    return loadWith(packagePath, [](const std::string& bytes) { return Texture::fromBytes(bytes); });
}

TexturePtr loadDeferred(const std::string& packagePath) {
    return loadWith(packagePath, [](const std::string& bytes) { return Texture::fromBytesDeferred(bytes); });
}

TexturePtr find(const std::string& packagePath) {
    auto it = cache().find(files::resourcePath(packagePath));
    return it != cache().end() ? it->second : nullptr;
}

// Drops only the cache's references. A texture held elsewhere lives on, and loading its path again
// makes a second one.
void clearCache() { cache().clear(); }

size_t cachedCount() { return cache().size(); }

// Only stores the limit; pixels are released at the next trim().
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
    return b.held;
}

void endFrame() { TextureBudget::get().endFrame(); }

// Until this or a frame end sets it, `drawing` holds the default id, which matches no running
// thread, so added() does not trim.
void setDrawingThread() {
    auto& b = TextureBudget::get();
    std::lock_guard<std::mutex> hold(b.lock);
    b.drawing = std::this_thread::get_id();
}

}  // namespace textures

}  // namespace eng
