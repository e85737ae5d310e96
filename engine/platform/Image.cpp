#include "engine/platform/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <limits>

#include "engine/platform/Files.h"

namespace eng {

namespace {

void ensureInit() {
    static const bool done = [] {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        return true;
    }();
    (void)done;
}

SDL_Surface* surfaceOf(int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                    rgba + static_cast<size_t>(y) * width * 4, static_cast<size_t>(width) * 4);
    return s;
}

}  // namespace

std::optional<Image> Image::decode(const std::string& bytes) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        return std::nullopt;
    ensureInit();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return std::nullopt;
    SDL_Surface* loaded = nullptr;
    if (IMG_isPNG(rw))
        loaded = IMG_LoadPNG_RW(rw);
    else if (IMG_isJPG(rw))
        loaded = IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    if (!loaded) return std::nullopt;
    if (loaded->w <= 0 || loaded->h <= 0) {
        SDL_FreeSurface(loaded);
        return std::nullopt;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return std::nullopt;

    Image img;
    img.width = rgba->w;
    img.height = rgba->h;
    img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < img.height; ++y)
        std::memcpy(img.rgba.data() + static_cast<size_t>(y) * img.width * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(img.width) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return img;
}

std::optional<Image> Image::load(const std::string& path) {
    auto bytes = files::read(path);
    if (!bytes) return std::nullopt;
    return decode(*bytes);
}

bool Image::savePng(const std::string& path, int width, int height, const uint8_t* rgba) {
    ensureInit();
    SDL_Surface* s = surfaceOf(width, height, rgba);
    if (!s) return false;
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

bool Image::saveJpeg(const std::string& path, int width, int height, const uint8_t* rgba, int quality) {
    ensureInit();
    SDL_Surface* s = surfaceOf(width, height, rgba);
    if (!s) return false;
    const bool ok = IMG_SaveJPG(s, path.c_str(), quality) == 0;
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace eng
