#include "engine/render/Texture.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Image.h"

namespace eng {

std::shared_ptr<Texture> Texture::create(int width, int height, std::vector<uint8_t> rgba) {
    if (width <= 0 || height <= 0) return nullptr;
    if (rgba.size() != static_cast<size_t>(width) * height * 4) return nullptr;
    return std::make_shared<Texture>(width, height, std::move(rgba));
}

std::shared_ptr<Texture> Texture::fromBytes(const std::string& bytes) {
    auto img = Image::decode(bytes);
    if (!img) return nullptr;
    return create(img->width, img->height, std::move(img->rgba));
}

Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : width_(width), height_(height), rgba_(std::move(rgba)) {}

Color4 Texture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4(0, 0, 0, 0);
    const uint8_t* p = &rgba_[(static_cast<size_t>(y) * width_ + x) * 4];
    return Color4(p[0], p[1], p[2], p[3]);
}

const std::vector<uint8_t>& Texture::premultiplied() const {
    if (premul_.empty() && !rgba_.empty()) {
        premul_.resize(rgba_.size());
        for (size_t i = 0; i < rgba_.size(); i += 4) {
            const unsigned a = rgba_[i + 3];
            premul_[i + 0] = static_cast<uint8_t>((rgba_[i + 0] * a + 127) / 255);
            premul_[i + 1] = static_cast<uint8_t>((rgba_[i + 1] * a + 127) / 255);
            premul_[i + 2] = static_cast<uint8_t>((rgba_[i + 2] * a + 127) / 255);
            premul_[i + 3] = static_cast<uint8_t>(a);
        }
    }
    return premul_;
}

namespace textures {

namespace {
std::map<std::string, TexturePtr>& cache() {
    static std::map<std::string, TexturePtr> c;
    return c;
}
}  // namespace

TexturePtr load(const std::string& packagePath) {
    const std::string path = files::resourcePath(packagePath);
    auto it = cache().find(path);
    if (it != cache().end()) return it->second;
    auto bytes = files::read(path);
    if (!bytes) {
        log::write("picture missing: " + packagePath);
        return nullptr;
    }
    auto tex = Texture::fromBytes(*bytes);
    if (!tex) {
        log::write("picture does not decode: " + packagePath);
        return nullptr;
    }
    cache()[path] = tex;
    return tex;
}

void clearCache() { cache().clear(); }

size_t cachedCount() { return cache().size(); }

}  // namespace textures

}  // namespace eng
