#include "engine/render/Fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "engine/core/Log.h"

namespace eng {
namespace fonts {

namespace {

struct FontCache {
    std::map<std::pair<std::string, int>, TTF_Font*> open;
    // Each font file's bytes, read once: glyphs are then loaded from memory
    // instead of by a seek and a read of the file for every glyph.
    std::map<std::string, std::string> files;
    std::set<std::string> reported;
    ~FontCache() {
        for (auto& kv : open)
            if (kv.second) TTF_CloseFont(kv.second);
        open.clear();
    }
};

// The file's bytes, or nullptr when it cannot be read.
const std::string* fileBytes(FontCache& c, const std::string& path) {
    auto it = c.files.find(path);
    if (it != c.files.end()) return &it->second;
    SDL_RWops* in = SDL_RWFromFile(path.c_str(), "rb");
    if (!in) return nullptr;
    std::string bytes;
    const Sint64 size = SDL_RWsize(in);
    if (size > 0) {
        bytes.resize(static_cast<size_t>(size));
        if (SDL_RWread(in, bytes.data(), 1, bytes.size()) != bytes.size()) bytes.clear();
    }
    SDL_RWclose(in);
    if (bytes.empty()) return nullptr;
    return &c.files.emplace(path, std::move(bytes)).first->second;
}

FontCache& cache() {
    static FontCache c;
    return c;
}

TTF_Font* font(const std::string& path, int size) {
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    size = std::clamp(size, 1, 1024);
    auto key = std::make_pair(path, size);
    auto& c = cache();
    auto it = c.open.find(key);
    if (it != c.open.end()) return it->second;
    TTF_Font* f = nullptr;
    if (const std::string* bytes = fileBytes(c, path))
        if (SDL_RWops* in = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())))
            f = TTF_OpenFontIndexRW(in, 1, size, 0);
    if (!f && c.reported.insert(path).second) log::write("font cannot be opened: " + path);
    if (f) TTF_SetFontHinting(f, TTF_HINTING_NORMAL);
    c.open[key] = f;
    return f;
}

}  // namespace

bool available(const std::string& path, int pixelSize) { return font(path, pixelSize) != nullptr; }

int lineHeight(const std::string& path, int pixelSize) {
    TTF_Font* f = font(path, pixelSize);
    return f ? TTF_FontLineSkip(f) : 0;
}

int textWidth(const std::string& path, int pixelSize, const std::string& utf8) {
    TTF_Font* f = font(path, pixelSize);
    if (!f || utf8.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}

void drawLine(const std::string& path, int pixelSize, const std::string& utf8,
              std::vector<uint8_t>& rgba, int width, int height, int x, int y) {
    TTF_Font* f = font(path, pixelSize);
    if (!f || utf8.empty()) return;
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!conv) return;
    SDL_LockSurface(conv);
    for (int row = 0; row < conv->h; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= height) continue;
        const uint8_t* src = static_cast<const uint8_t*>(conv->pixels) + static_cast<size_t>(row) * conv->pitch;
        for (int col = 0; col < conv->w; ++col) {
            const int tx = x + col;
            if (tx < 0 || tx >= width) continue;
            uint8_t* d = &rgba[(static_cast<size_t>(ty) * width + tx) * 4];
            const uint8_t a = src[col * 4 + 3];
            if (a > d[3]) {
                d[0] = d[1] = d[2] = 255;
                d[3] = a;
            }
        }
    }
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
}

void closeAll() {
    auto& c = cache();
    for (auto& kv : c.open)
        if (kv.second) TTF_CloseFont(kv.second);
    c.open.clear();
    c.reported.clear();
}

}  // namespace fonts
}  // namespace eng
