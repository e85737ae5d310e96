#include "engine/render/Fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/SizeMath.h"
#include "engine/core/Utf8.h"
#include "engine/render/FontLayoutTables.h"

namespace eng {
namespace fonts {

namespace {

constexpr long kFaceIndex = 0;
constexpr size_t kBitmapBudget = 8u << 20;  // bytes of glyph bitmaps kept, all fonts and sizes
constexpr size_t kMaxPairs = 1u << 16;       // kerning answers kept per font and size
constexpr size_t kMaxLinePixels = 64u << 20;  // a line put together from glyphs, at most

// Characters the shaper maps to their glyph and places by its advance alone
// when the font's tables leave the glyph be: Latin, general punctuation and
// symbols, CJK, kana, Hangul syllables, full- and half-width forms, the
// replacement character and the control characters. Not marks, invisible
// (default-ignorable) characters, compatibility ideographs, scripts with
// their own shaping or direction, nor anything past the basic plane.
bool plainCharacter(uint32_t c) {
    if (c < 0x20) return c != 0 && c != '\r' && c != '\n';
    if (c <= 0x24F) return c != 0xAD;
    if (c >= 0x2010 && c <= 0x2027) return true;
    if (c >= 0x2030 && c <= 0x205E) return true;
    if (c >= 0x2070 && c <= 0x20CF) return true;
    if (c >= 0x2460 && c <= 0x27BF) return true;
    if (c >= 0x2E80 && c <= 0x2FDF) return true;
    if (c >= 0x3000 && c <= 0x303F) return c < 0x302A || c > 0x302F;
    if (c >= 0x3041 && c <= 0x30FF) return c != 0x3099 && c != 0x309A && c != 0x3097 && c != 0x3098;
    if (c >= 0x3105 && c <= 0x312F) return true;
    if (c >= 0x3131 && c <= 0x318E) return c != 0x3164;
    if (c >= 0x3190 && c <= 0x9FFF) return true;
    if (c >= 0xAC00 && c <= 0xD7A3) return true;
    if (c >= 0xFE30 && c <= 0xFE4F) return true;
    if (c >= 0xFF01 && c <= 0xFFEE) return c != 0xFFA0;
    return c == 0xFFFD;
}

bool controlCharacter(uint32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The UTF-8 bytes of a code point of the basic plane.
void encodeUtf8(uint32_t cp, char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
    } else if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Puts a line's coverage (lineWidth x lineHeight pixels of type Pixel,
// rows `pitch` bytes apart, alpha(pixel) its coverage) into a premultiplied
// white RGBA buffer with its top-left corner at (x, y): each pixel takes the
// coverage where it is larger than the pixel's alpha.
template <class Pixel, class Alpha>
void putLine(int lineWidth, int lineHeight, const uint8_t* rows, size_t pitch, Alpha alpha, std::vector<uint8_t>& rgba,
             int width, int height, int x, int y) {
    // Every index below lies inside width x height, so inside the buffer.
    const auto bytes = rgbaBytes(width, height);
    if (!bytes || rgba.size() < *bytes) return;
    const int firstRow = std::max(0, -y), endRow = std::min(lineHeight, height - y);
    const int firstCol = std::max(0, -x), endCol = std::min(lineWidth, width - x);
    for (int row = firstRow; row < endRow && firstCol < endCol; ++row) {
        const auto* src = reinterpret_cast<const Pixel*>(rows + static_cast<size_t>(row) * pitch);
        uint8_t* d = &rgba[(static_cast<size_t>(y + row) * width + (x + firstCol)) * 4];
        for (int col = firstCol; col < endCol; ++col, d += 4) {
            // A pixel of the buffer has its coverage in all four bytes.
            const uint32_t a = alpha(src[col]);
            if (a != 0 && a > *d) {
                const uint32_t white = a * 0x01010101u;
                std::memcpy(d, &white, 4);
            }
        }
    }
}

struct CoverageByte {
    uint32_t operator()(uint8_t a) const { return a; }
};
struct CoverageOfArgb {
    uint32_t operator()(uint32_t argb) const { return argb >> 24; }
};

// One font file: its bytes (glyphs are loaded from memory, not by a seek and
// a read of the file each) and what its layout tables do.
struct File {
    std::string bytes;
    LayoutTables tables;
};

}  // namespace

struct Font::Impl {
    // A glyph's coverage as the library rasterises it alone, in a
    // one-character line reaching from row `top` to `bottom` of a line whose
    // row 0 is the font's top: its inked pixels, width x height, the first
    // at (left, inkTop) from the pen on row 0.
    struct Bitmap {
        int top = 0, bottom = 0;
        int left = 0, inkTop = 0, width = 0, height = 0;
        std::vector<uint8_t> alpha;
    };
    struct Glyph {
        int32_t left = 0, right = 0, bottom = 0, top = 0, advance = 0;
        uint32_t id = 0;
        enum : uint8_t { Unknown, Plain, LibraryOnly } kind = Unknown;
        bool startsPairs = false;
        bool rasterised = false;  // bitmap made (or found not to be had)
        std::unique_ptr<Bitmap> bitmap;
    };
    // Glyphs by code point, in pages of 64 made as characters are met.
    static constexpr int kPageBits = 6;
    using Page = std::array<Glyph, 1 << kPageBits>;

    TTF_Font* font = nullptr;
    const LayoutTables* tables = nullptr;
    int lineSkip = 0, ascent = 0, height = 0;
    // A line while it is put together: its glyphs' bitmaps at their pen
    // positions, and their coverage where glyphs reach into each other.
    struct Placed {
        const Bitmap* bitmap;
        int pen;
    };
    std::vector<Placed> placed;
    std::vector<uint8_t> scratch;
    std::vector<std::unique_ptr<Page>> pages = std::vector<std::unique_ptr<Page>>(0x10000 >> kPageBits);
    std::unordered_map<uint64_t, bool> adjustedPairs;

    ~Impl() {
        if (font) TTF_CloseFont(font);
    }

    // The glyph of a code point, measured by the library the first time.
    Glyph& glyph(uint32_t cp) {
        static Glyph libraryOnly = [] {
            Glyph g;
            g.kind = Glyph::LibraryOnly;
            g.rasterised = true;
            return g;
        }();
        if (cp >= 0x10000) return libraryOnly;
        auto& page = pages[cp >> kPageBits];
        if (!page) page = std::make_unique<Page>();
        Glyph& g = (*page)[cp & ((1u << kPageBits) - 1)];
        if (g.kind != Glyph::Unknown) return g;
        g.kind = Glyph::LibraryOnly;
        if (!plainCharacter(cp)) return g;
        const int id = TTF_GlyphIsProvided32(font, cp);
        // Without a glyph the shaper may use another character's (a space,
        // a decomposition); only a control character simply shows none.
        if (id < 0 || (id == 0 && !controlCharacter(cp)) || tables->changes(static_cast<uint32_t>(id))) return g;
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) return g;
        g.left = minx;
        g.right = maxx;
        g.bottom = miny;
        g.top = maxy;
        g.advance = advance;
        g.id = static_cast<uint32_t>(id);
        g.startsPairs = tables->startsPairs(g.id);
        g.kind = Glyph::Plain;
        return g;
    }

    // The glyph's bitmap, made by the library the first time; null when the
    // one-character line the library draws is not where the glyph's metrics
    // place it (then lines with it are drawn by the library).
    const Bitmap* bitmap(uint32_t cp) {
        Glyph& g = glyph(cp);
        if (g.rasterised || g.kind != Glyph::Plain) return g.bitmap.get();
        g.rasterised = true;
        char utf8[5] = {};
        encodeUtf8(cp, utf8);
        SDL_Surface* s = renderLine(utf8);
        if (!s) return nullptr;
        // The one-character line, as its metrics place the glyph.
        const int lineLeft = std::min(0, g.left), lineWidth = std::max(g.right, g.advance) - lineLeft;
        const int lineTop = std::min(0, ascent - g.top), lineBottom = std::max(height, ascent - g.bottom);
        // The bitmaps kept are bounded: past the budget a glyph's lines are
        // drawn by the library.
        static size_t kept = 0;
        if (s->w == lineWidth && s->h == lineBottom - lineTop && kept < kBitmapBudget) {
            auto at = [s](int row, int col) {
                return static_cast<uint8_t>(reinterpret_cast<const uint32_t*>(
                                                static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(row) * s->pitch)[col] >>
                                            24);
            };
            int firstRow = s->h, lastRow = -1, firstCol = s->w, lastCol = -1;
            for (int row = 0; row < s->h; ++row)
                for (int col = 0; col < s->w; ++col)
                    if (at(row, col)) {
                        firstRow = std::min(firstRow, row), lastRow = std::max(lastRow, row);
                        firstCol = std::min(firstCol, col), lastCol = std::max(lastCol, col);
                    }
            auto b = std::make_unique<Bitmap>();
            b->top = lineTop;
            b->bottom = lineBottom;
            if (lastRow >= 0) {
                b->left = lineLeft + firstCol;
                b->inkTop = lineTop + firstRow;
                b->width = lastCol - firstCol + 1;
                b->height = lastRow - firstRow + 1;
                b->alpha.resize(static_cast<size_t>(b->width) * b->height);
                for (int row = 0; row < b->height; ++row)
                    for (int col = 0; col < b->width; ++col)
                        b->alpha[static_cast<size_t>(row) * b->width + col] = at(firstRow + row, firstCol + col);
            }
            kept += b->alpha.size() + sizeof(Bitmap);
            g.bitmap = std::move(b);
        }
        SDL_UnlockSurface(s);
        SDL_FreeSurface(s);
        return g.bitmap.get();
    }

    // One line drawn by the library in white, 32-bit pixels with the
    // coverage in the top byte, locked; null when it cannot be drawn.
    SDL_Surface* renderLine(const char* utf8) {
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8, SDL_Color{255, 255, 255, 255});
        if (!s) return nullptr;
        if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
            SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(s);
            if (!conv) return nullptr;
            s = conv;
        }
        SDL_LockSurface(s);
        return s;
    }

    bool adjusted(const Glyph& first, const Glyph& next) {
        if (!first.startsPairs) return false;
        const uint64_t key = (uint64_t(first.id) << 32) | next.id;
        auto it = adjustedPairs.find(key);
        if (it != adjustedPairs.end()) return it->second;
        const bool a = tables->adjustsPair(first.id, next.id);
        // Forgotten when it grows past what real text meets (random text).
        if (adjustedPairs.size() >= kMaxPairs) adjustedPairs.clear();
        adjustedPairs.emplace(key, a);
        return a;
    }
};

namespace {

struct FontCache {
    std::map<std::pair<std::string, int>, std::unique_ptr<Font>> open;
    std::map<std::string, std::unique_ptr<File>> files;
    std::set<std::string> reported;
    // The sizes opened last of the file used last: most labels use one font.
    std::string recentPath;
    std::array<std::pair<int, Font*>, 16> recent{};
};

FontCache& cache() {
    static FontCache c;
    return c;
}

// The file's bytes and tables, or null when it cannot be read.
const File* fileOf(FontCache& c, const std::string& path) {
    auto it = c.files.find(path);
    if (it != c.files.end()) return it->second.get();
    SDL_RWops* in = SDL_RWFromFile(path.c_str(), "rb");
    if (!in) return nullptr;
    auto file = std::make_unique<File>();
    const Sint64 size = SDL_RWsize(in);
    if (size > 0) {
        file->bytes.resize(static_cast<size_t>(size));
        if (SDL_RWread(in, file->bytes.data(), 1, file->bytes.size()) != file->bytes.size()) file->bytes.clear();
    }
    SDL_RWclose(in);
    if (file->bytes.empty()) return nullptr;
    file->tables = LayoutTables::read(file->bytes, static_cast<int>(kFaceIndex));
    return c.files.emplace(path, std::move(file)).first->second.get();
}

Font* openUncached(FontCache& c, const std::string& path, int pixelSize) {
    auto key = std::make_pair(path, pixelSize);
    auto it = c.open.find(key);
    if (it != c.open.end()) return it->second.get();
    std::unique_ptr<Font> font;
    if (const File* file = fileOf(c, path)) {
        if (SDL_RWops* in = SDL_RWFromConstMem(file->bytes.data(), static_cast<int>(file->bytes.size()))) {
            if (TTF_Font* f = TTF_OpenFontIndexRW(in, 1, pixelSize, kFaceIndex)) {
                TTF_SetFontHinting(f, TTF_HINTING_NORMAL);
                auto impl = std::make_unique<Font::Impl>();
                impl->font = f;
                impl->tables = &file->tables;
                impl->lineSkip = TTF_FontLineSkip(f);
                impl->ascent = TTF_FontAscent(f);
                impl->height = TTF_FontHeight(f);
                font = std::make_unique<Font>(std::move(impl));
            }
        }
    }
    if (!font && c.reported.insert(path).second) log::write("font cannot be opened: " + path);
    return (c.open[key] = std::move(font)).get();
}


}  // namespace

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

int Font::lineHeight() const { return impl_->lineSkip; }

int Font::libraryTextWidth(const std::string& utf8) {
    if (utf8.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(impl_->font, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}

bool Font::measuredByTable(std::string_view utf8) {
    Line line(*this);
    uint32_t cp = 0;
    for (size_t i = 0; i < utf8.size();) {
        const size_t len = decodeUtf8(utf8, i, cp);
        if (len == 0 || !line.add(utf8.substr(i, len))) return false;
        i += len;
    }
    return true;
}

int Font::textWidth(std::string_view utf8) {
    if (utf8.empty()) return 0;
    Line line(*this);
    uint32_t cp = 0;
    for (size_t i = 0; i < utf8.size();) {
        const size_t len = decodeUtf8(utf8, i, cp);
        if (len == 0 || !line.add(utf8.substr(i, len))) return libraryTextWidth(std::string(utf8));
        i += len;
    }
    return line.width();
}

bool Font::Line::add(std::string_view ch) {
    uint32_t cp = 0;
    if (ch.empty() || decodeUtf8(ch, 0, cp) != ch.size()) return false;
    Impl& f = *font_->impl_;
    const Impl::Glyph& g = f.glyph(cp);
    if (g.kind != Impl::Glyph::Plain) return false;
    if (!empty_ && f.adjusted(f.glyph(prev_), g)) return false;
    // No line is measured past what an int holds (far beyond any texture).
    if (x_ > (1 << 30) - 4096) return false;
    // As the library lays a line out: each glyph's ink from its pen
    // position, the pen moved by the advance; the width spans the ink and
    // the pen's travel from 0.
    minX_ = std::min(minX_, x_ + g.left);
    maxX_ = std::max(maxX_, x_ + g.right);
    x_ += g.advance;
    maxX_ = std::max(maxX_, x_);
    prev_ = cp;
    empty_ = false;
    return true;
}

void Font::drawLine(const std::string& utf8, std::vector<uint8_t>& rgba, int width, int height, int x, int y) {
    if (utf8.empty()) return;
    // From the glyphs' bitmaps where the table places every glyph: the
    // library draws each at its pen position and joins overlapping pixels
    // by OR, on a line as tall as its glyphs reach.
    Impl& f = *impl_;
    using Placed = Impl::Placed;
    std::vector<Placed>& placed = f.placed;
    placed.clear();
    Line line(*this);
    int top = 0, bottom = f.height;
    uint32_t cp = 0;
    for (size_t i = 0; i < utf8.size();) {
        const size_t len = decodeUtf8(utf8, i, cp);
        const int pen = line.pen();
        const Impl::Bitmap* b = len ? f.bitmap(cp) : nullptr;
        if (!b || !line.add(std::string_view(utf8).substr(i, len))) return libraryDrawLine(utf8, rgba, width, height, x, y);
        placed.push_back({b, pen});
        top = std::min(top, b->top);
        bottom = std::max(bottom, b->bottom);
        i += len;
    }
    const int lineWidth = line.width(), lineHeight = bottom - top, left = line.left();
    auto column = [&](const Placed& p) { return p.pen + p.bitmap->left - left; };
    // Glyphs side by side, none inking another's columns: each pixel has one
    // glyph's coverage, so each goes straight into the buffer.
    bool apart = true;
    int inkedTo = 0;  // the first column right of the ink so far
    for (const Placed& p : placed) {
        if (p.bitmap->width == 0) continue;
        if (column(p) < inkedTo) {
            apart = false;
            break;
        }
        inkedTo = column(p) + p.bitmap->width;
    }
    if (apart) {
        for (const auto& p : placed) {
            const Impl::Bitmap& b = *p.bitmap;
            putLine<uint8_t>(b.width, b.height, b.alpha.data(), static_cast<size_t>(b.width), CoverageByte(), rgba,
                             width, height, x + column(p), y + b.inkTop - top);
        }
        return;
    }
    const auto area = checkedProduct(static_cast<size_t>(std::max(lineWidth, 0)), static_cast<size_t>(std::max(lineHeight, 0)));
    if (!area || *area == 0 || *area > kMaxLinePixels) return;
    f.scratch.assign(*area, 0);
    for (const auto& p : placed) {
        const Impl::Bitmap& b = *p.bitmap;
        if (b.width == 0) continue;
        uint8_t* to = &f.scratch[static_cast<size_t>(b.inkTop - top) * lineWidth + column(p)];
        for (int row = 0; row < b.height; ++row, to += lineWidth) {
            const uint8_t* from = &b.alpha[static_cast<size_t>(row) * b.width];
            for (int col = 0; col < b.width; ++col) to[col] |= from[col];
        }
    }
    putLine<uint8_t>(lineWidth, lineHeight, f.scratch.data(), static_cast<size_t>(lineWidth), CoverageByte(), rgba, width,
                     height, x, y);
}

void Font::libraryDrawLine(const std::string& utf8, std::vector<uint8_t>& rgba, int width, int height, int x, int y) {
    if (utf8.empty()) return;
    SDL_Surface* s = impl_->renderLine(utf8.c_str());
    if (!s) return;
    putLine<uint32_t>(s->w, s->h, static_cast<const uint8_t*>(s->pixels), static_cast<size_t>(s->pitch), CoverageOfArgb(),
                      rgba, width, height, x, y);
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
}

Font* open(std::string_view path, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 1024);
    auto& c = cache();
    if (path == c.recentPath)
        for (const auto& [size, font] : c.recent)
            if (size == pixelSize) return font;
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    Font* found = openUncached(c, std::string(path), pixelSize);
    if (found) {
        if (path != c.recentPath) {
            c.recentPath = path;
            c.recent.fill({0, nullptr});
        }
        auto slot = std::find_if(c.recent.begin(), c.recent.end(), [](const auto& e) { return e.first == 0; });
        if (slot != c.recent.end()) *slot = {pixelSize, found};
    }
    return found;
}

}  // namespace fonts
}  // namespace eng
