// fennory-standin-pics: draws the stand-in's pictures (launch picture, dishes,
// merchants, banners, activities) as JPEG files below a data folder.
//   fennory-standin-pics [DATA_DIR] [--font=PATH] [--png]
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/standin/Catalogue.h"

namespace {

// A colour without opacity; how strongly it covers is passed separately to the drawing calls as
// `a`, from 0 to 1.
struct Rgb {
    Uint8 r, g, b;
};

// main sets this from --font= before the first picture is drawn, and text() and fitText() open it
// afresh on each call.
std::string g_font = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
bool g_png = false;  // --png: PNG previews under the same names

class Canvas {
public:
    // RGBA32 fixes the byte order in memory to r, g, b, a on any machine, which put() and
    // blitText() rely on when they index pixel bytes.
    Canvas(int w, int h) : w_(w), h_(h) {
        s_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    }
    ~Canvas() { SDL_FreeSurface(s_); }
    // The canvas owns its surface and frees it in the destructor, so a copy would free the same
    // surface twice.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int w() const { return w_; }
    int h() const { return h_; }

    // Blends `c` over the pixel by `a`: a channel at 200 with 40 drawn at 0.45 becomes 200 - 160 *
    // 0.45 = 128. Points outside the canvas are dropped here, so the shapes need no clipping of
    // their own. `a` must stay within 0 to 1, or the result can leave the byte range.
    void put(int x, int y, Rgb c, float a = 1.0f) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        // The row step is the surface's pitch in bytes, which need not equal width * 4.
        auto* p = static_cast<Uint8*>(s_->pixels) + y * s_->pitch + x * 4;
        p[0] = static_cast<Uint8>(p[0] + (c.r - p[0]) * a);
        p[1] = static_cast<Uint8>(p[1] + (c.g - p[1]) * a);
        p[2] = static_cast<Uint8>(p[2] + (c.b - p[2]) * a);
        // A new surface starts fully transparent, so a touched pixel is made opaque whatever `a`
        // was. The pictures begin with gradient(), which covers the whole canvas and gives later
        // blends a colour to work on.
        p[3] = 255;
    }

    void gradient(Rgb top, Rgb bottom) {
        for (int y = 0; y < h_; ++y) {
            // t runs from 0 on the top row to 1 on the bottom one; a canvas one row high would
            // otherwise divide by zero.
            const float t = h_ > 1 ? static_cast<float>(y) / (h_ - 1) : 0;
            const Rgb c{static_cast<Uint8>(top.r + (bottom.r - top.r) * t), static_cast<Uint8>(top.g + (bottom.g - top.g) * t),
                        static_cast<Uint8>(top.b + (bottom.b - top.b) * t)};
            for (int x = 0; x < w_; ++x) put(x, y, c);
        }
    }

    // Covers x to x + w - 1 and y to y + h - 1; a zero or negative size draws nothing.
    void rect(int x, int y, int w, int h, Rgb c, float a = 1.0f) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) put(i, j, c, a);
    }

    // A filled ellipse with a soft one-pixel edge.
    void ellipse(float cx, float cy, float rx, float ry, Rgb c, float a = 1.0f) {
        for (int y = static_cast<int>(cy - ry - 1); y <= static_cast<int>(cy + ry + 1); ++y)
            for (int x = static_cast<int>(cx - rx - 1); x <= static_cast<int>(cx + rx + 1); ++x) {
                // Samples the pixel at its centre, scaled so that d is 0 in the middle of the
                // ellipse and 1 on its outline.
                const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
                const float d = std::sqrt(dx * dx + dy * dy);
                // Roughly the distance to the outline in pixels, positive inside. In a disc of
                // radius 10, a pixel 9.5 from the centre has d = 0.95 and edge = 0.5, so it is
                // drawn at half strength; from one pixel inwards it gets the full `a`.
                const float edge = (1.0f - d) * std::min(rx, ry);
                if (edge > 0) put(x, y, c, a * std::min(1.0f, edge));
            }
    }

    void disc(float cx, float cy, float r, Rgb c, float a = 1.0f) { ellipse(cx, cy, r, r, c, a); }

    // Text centred on (cx, cy), with a soft shadow.
    void text(const std::string& utf8, int size, float cx, float cy, Rgb c, bool shadow = true) {
        TTF_Font* font = TTF_OpenFont(g_font.c_str(), size);
        // A font that cannot be opened costs only the text: the message goes to stderr, and the
        // picture is still drawn and saved without changing the exit code.
        if (!font) {
            std::fprintf(stderr, "font %s: %s\n", g_font.c_str(), TTF_GetError());
            return;
        }
        // The shadow goes first so that the letters lie over it. Its offset grows with the type:
        // size 104 shifts it 104 / 16 + 1 = 7.5 pixels right and down.
        if (shadow) blitText(font, utf8, cx + size / 16.0f + 1, cy + size / 16.0f + 1, Rgb{40, 40, 40}, 0.45f);
        blitText(font, utf8, cx, cy, c, 1.0f);
        TTF_CloseFont(font);
    }

    // Like text(), at the largest size up to `size` that fits `maxWidth`.
    void fitText(const std::string& utf8, int size, int maxWidth, float cx, float cy, Rgb c) {
        // Tries sizes in steps of 2 and stops at the first that fits. If none does, the text is
        // drawn at 8, or at 7 from an odd start (17, 15, ... 9, 7), even when it is still too
        // wide.
        for (; size > 8; size -= 2) {
            TTF_Font* font = TTF_OpenFont(g_font.c_str(), size);
            int w = 0, h = 0;
            const bool measured = font && TTF_SizeUTF8(font, utf8.c_str(), &w, &h) == 0;
            if (font) TTF_CloseFont(font);
            // A font that fails to open or measure ends the search at once; text() then opens it
            // again and reports a failure.
            if (!measured || w <= maxWidth) break;
        }
        text(utf8, size, cx, cy, c);
    }

    bool save(const std::string& path) {
        // The file name's ending picks the encoder, so the --png switch only has to change the
        // path. Anything but .png is written as JPEG at quality 85.
        const bool png = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
        return (png ? IMG_SavePNG(s_, path.c_str()) : IMG_SaveJPG(s_, path.c_str(), 85)) == 0;
    }

private:
    // Draws the text through put() instead of an SDL blit, so it gets the same clipping and
    // blending as the shapes. If SDL cannot render or convert the text, nothing is drawn.
    void blitText(TTF_Font* font, const std::string& utf8, float cx, float cy, Rgb c, float a) {
        SDL_Surface* t = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{c.r, c.g, c.b, 255});
        if (!t) return;
        // Converted so that byte 3 of each pixel is the alpha, as on the canvas.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(t, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(t);
        if (!rgba) return;
        const int x0 = static_cast<int>(cx - rgba->w / 2.0f), y0 = static_cast<int>(cy - rgba->h / 2.0f);
        for (int y = 0; y < rgba->h; ++y)
            for (int x = 0; x < rgba->w; ++x) {
                const Uint8* p = static_cast<Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
                // The glyph's alpha is its coverage, which scales `a`: coverage 128 in a shadow of
                // 0.45 blends at about 0.23. The colour comes from `c`, not from the rendered
                // pixel.
                if (p[3]) put(x0 + x, y0 + y, c, a * p[3] / 255.0f);
            }
        SDL_FreeSurface(rgba);
    }

    int w_, h_;
    SDL_Surface* s_;
};

const Rgb kWhite{255, 255, 255}, kPlateRim{226, 222, 214}, kRed{214, 48, 49}, kGreen{67, 160, 71},
    kDarkGreen{46, 125, 50}, kOrange{245, 124, 0}, kBrown{141, 78, 40}, kGold{232, 178, 72}, kGrey{160, 170, 178};

// Painted from the bottom up: a shadow shifted right and down, the rim, then the white inside at
// 0.82 of the radius. Callers draw the food afterwards, with a radius of about 0.8 to 0.85 of the
// plate's.
void plate(Canvas& c, float cx, float cy, float r) {
    c.disc(cx + r * 0.04f, cy + r * 0.06f, r, Rgb{0, 0, 0}, 0.18f);
    c.disc(cx, cy, r, kPlateRim);
    c.disc(cx, cy, r * 0.82f, kWhite);
}

// `s` is half the leaf's length; the vein across its middle stays 2 pixels thick at any size.
void leaf(Canvas& c, float cx, float cy, float s, Rgb col) {
    c.ellipse(cx, cy, s, s * 0.45f, col);
    c.rect(static_cast<int>(cx - s * 0.8f), static_cast<int>(cy), static_cast<int>(s * 1.6f), 2, kDarkGreen, 0.6f);
}

void vegetables(Canvas& c, float cx, float cy, float r) {
    for (int i = 0; i < 5; ++i) {
        // 1.2566 is a fifth of a full turn in radians, which spaces the five tomatoes evenly. The
        // leaves are turned by a further 0.6, about half a step, so they fall between them.
        const float a = i * 1.2566f;
        c.disc(cx + std::cos(a) * r * 0.45f, cy + std::sin(a) * r * 0.45f, r * 0.18f, kRed);
        c.disc(cx + std::cos(a) * r * 0.45f - r * 0.05f, cy + std::sin(a) * r * 0.45f - r * 0.06f, r * 0.05f, kWhite,
               0.5f);
        leaf(c, cx + std::cos(a + 0.6f) * r * 0.5f, cy + std::sin(a + 0.6f) * r * 0.5f, r * 0.16f, kGreen);
    }
    c.disc(cx, cy, r * 0.2f, kOrange);
    c.disc(cx, cy, r * 0.12f, Rgb{255, 183, 77});
}

using standin::Look;

// The broth reaches 0.6 of `r`, so what a dish floats in it has to stay within that radius.
void bowl(Canvas& c, float cx, float cy, float r, Rgb broth) {
    c.disc(cx, cy, r * 0.72f, Rgb{250, 250, 250});
    c.disc(cx, cy, r * 0.6f, broth);
}

// `r` is the food's radius, not the plate's. Shapes are placed as fractions of it, so one drawing
// serves the small plates of a set meal and the large close-up; only some thin lines have a fixed
// thickness. There is no default case: a look without a case here would leave the plate empty.
void dishFood(Canvas& c, Look d, float cx, float cy, float r) {
    switch (d) {
        case Look::Pork:
            for (int i = 0; i < 9; ++i) {
                // Nine blocks in a 3 by 3 grid around the centre: i % 3 gives the column and i / 3
                // the row, so i = 5 lands right of the middle.
                const float x = cx + ((i % 3) - 1) * r * 0.36f, y = cy + ((i / 3) - 1) * r * 0.32f;
                c.rect(static_cast<int>(x - r * 0.15f), static_cast<int>(y - r * 0.13f), static_cast<int>(r * 0.3f),
                       static_cast<int>(r * 0.26f), kBrown);
                c.rect(static_cast<int>(x - r * 0.15f), static_cast<int>(y - r * 0.13f), static_cast<int>(r * 0.3f),
                       static_cast<int>(r * 0.07f), Rgb{250, 230, 200}, 0.8f);
            }
            leaf(c, cx + r * 0.45f, cy - r * 0.45f, r * 0.12f, kGreen);
            break;
        case Look::Fish:
            c.ellipse(cx, cy, r * 0.62f, r * 0.26f, kGrey);
            // The tail reaches from 0.84 to 0.56 of `r` left of the centre and so overlaps the
            // body, which ends at 0.62.
            c.ellipse(cx - r * 0.7f, cy, r * 0.14f, r * 0.22f, kGrey);
            c.disc(cx + r * 0.42f, cy - r * 0.06f, r * 0.05f, Rgb{30, 30, 30});
            for (int i = 0; i < 6; ++i) leaf(c, cx - r * 0.4f + i * r * 0.16f, cy - r * 0.12f, r * 0.06f, kGreen);
            break;
        case Look::Greens:
            for (int i = 0; i < 8; ++i) {
                // 0.785 is an eighth of a turn. The other rings below also step by a rounded full
                // turn divided by their count: 0.52 for 12, 0.9 for 7, 1.05 for 6 and 1.25 for 5.
                const float a = i * 0.785f;
                c.disc(cx + std::cos(a) * r * 0.38f, cy + std::sin(a) * r * 0.38f, r * 0.2f, kGreen);
                c.disc(cx + std::cos(a) * r * 0.38f, cy + std::sin(a) * r * 0.38f, r * 0.1f, kDarkGreen, 0.6f);
            }
            // Subtracting 2.5 centres the six dots, at offsets from -0.25 to 0.25 of `r`.
            for (int i = 0; i < 6; ++i) c.disc(cx + (i - 2.5f) * r * 0.1f, cy + r * 0.05f, r * 0.04f, Rgb{250, 245, 220});
            break;
        case Look::Pancake:
            c.disc(cx, cy, r * 0.66f, kGold);
            c.disc(cx, cy, r * 0.5f, Rgb{242, 200, 110});
            for (int i = 0; i < 12; ++i) {
                const float a = i * 0.52f;
                c.disc(cx + std::cos(a) * r * 0.3f, cy + std::sin(a) * r * 0.3f, r * 0.04f, kDarkGreen);
            }
            c.disc(cx, cy, r * 0.16f, Rgb{255, 236, 179});
            break;
        case Look::Soup:
            bowl(c, cx, cy, r, Rgb{255, 204, 128});
            for (int i = 0; i < 7; ++i) {
                const float a = i * 0.9f;
                c.disc(cx + std::cos(a) * r * 0.3f, cy + std::sin(a) * r * 0.3f, r * 0.07f, i % 2 ? kRed : kWhite);
            }
            for (int i = 0; i < 5; ++i) c.disc(cx + (i - 2) * r * 0.12f, cy - r * 0.1f, r * 0.03f, kGreen);
            break;
        case Look::Noodles:
            bowl(c, cx, cy, r, Rgb{215, 160, 90});
            for (int i = 0; i < 6; ++i)
                c.rect(static_cast<int>(cx - r * 0.45f), static_cast<int>(cy - r * 0.25f + i * r * 0.09f),
                       static_cast<int>(r * 0.9f), 3, Rgb{255, 241, 200});
            // Drawn after the noodles so that the meat lies on top of them.
            c.rect(static_cast<int>(cx - r * 0.3f), static_cast<int>(cy - r * 0.35f), static_cast<int>(r * 0.3f),
                   static_cast<int>(r * 0.18f), kBrown);
            leaf(c, cx + r * 0.25f, cy + r * 0.3f, r * 0.1f, kGreen);
            break;
        case Look::Dumplings:
            for (int i = 0; i < 7; ++i) {
                const float a = i * 0.9f, x = cx + std::cos(a) * r * 0.38f, y = cy + std::sin(a) * r * 0.38f;
                c.ellipse(x, y, r * 0.2f, r * 0.13f, Rgb{250, 246, 236});
                c.ellipse(x, y - r * 0.05f, r * 0.16f, r * 0.04f, Rgb{225, 215, 195});
            }
            c.disc(cx, cy, r * 0.12f, Rgb{121, 85, 72});
            break;
        case Look::Skewers:
            for (int i = 0; i < 5; ++i) {
                const float y = cy - r * 0.4f + i * r * 0.2f;
                c.rect(static_cast<int>(cx - r * 0.6f), static_cast<int>(y), static_cast<int>(r * 1.2f), 2,
                       Rgb{190, 160, 120});
                for (int k = 0; k < 4; ++k) c.disc(cx - r * 0.3f + k * r * 0.2f, y, r * 0.08f, Rgb{150, 70, 40});
            }
            break;
        case Look::Dessert:
            bowl(c, cx, cy, r, Rgb{255, 224, 130});
            for (int i = 0; i < 6; ++i) {
                const float a = i * 1.05f;
                // The ring point is the cube's top left corner, not its middle, so the ring sits
                // slightly right of and below the centre.
                c.rect(static_cast<int>(cx + std::cos(a) * r * 0.3f), static_cast<int>(cy + std::sin(a) * r * 0.3f),
                       static_cast<int>(r * 0.14f), static_cast<int>(r * 0.14f), kOrange);
            }
            for (int i = 0; i < 10; ++i) c.disc(cx + (i - 4.5f) * r * 0.08f, cy, r * 0.03f, kWhite);
            break;
        case Look::Porridge:
            bowl(c, cx, cy, r, Rgb{245, 240, 225});
            for (int i = 0; i < 5; ++i) {
                const float a = i * 1.25f;
                c.disc(cx + std::cos(a) * r * 0.28f, cy + std::sin(a) * r * 0.28f, r * 0.08f, Rgb{60, 50, 40});
            }
            for (int i = 0; i < 6; ++i) c.disc(cx + (i - 2.5f) * r * 0.1f, cy + r * 0.15f, r * 0.03f, kGreen);
            break;
    }
}

// `dir` must end in a slash, which main ensures, as the two parts are simply joined. The finished
// path goes to stdout.
bool save(Canvas& c, const std::string& dir, const std::string& rel) {
    std::string path = dir + rel;
    // Swaps the last four characters, so `rel` has to end in a dot and three letters, such as
    // .jpg.
    if (g_png) path.replace(path.size() - 4, 4, ".png");
    // Creates each parent folder in turn: "out/Images/add/1_1.jpg" makes out, out/Images and
    // out/Images/add. Starting at 1 skips the slash of an absolute path. mkdir's result is ignored
    // because the folder often exists already; a real failure shows up when the file is written.
    for (size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0755);
    if (!c.save(path)) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), IMG_GetError());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

bool launchPicture(const std::string& dir) {
    Canvas c(750, 1334);
    c.gradient(Rgb{56, 142, 60}, Rgb{200, 230, 201});
    // The multiplications and remainders scatter the leaves but give the same picture on each run:
    // i = 7 lands at x = 60 + 679 % 650 = 89 and y = 1000 + 371 % 300 = 1071.
    for (int i = 0; i < 14; ++i)
        leaf(c, 60.0f + (i * 97) % 650, 1000.0f + (i * 53) % 300, 26, i % 2 ? kGreen : Rgb{129, 199, 132});
    plate(c, 375, 640, 250);
    vegetables(c, 375, 640, 200);
    c.text("鲜食到家", 104, 375, 230, kWhite);
    c.text("新鲜蔬菜 · 家常好菜 · 半小时送达", 34, 375, 340, kWhite);
    c.text("Fennory", 44, 375, 1230, kWhite);
    return save(c, dir, "Images/add/1_1.jpg");
}

// A dish on its plate with its own name; the close-up is the pager's second page.
// A set meal shows the plates of the dishes it contains side by side.
bool dishPicture(const std::string& dir, const std::string& rel, const standin::Dish& d, Rgb table, bool closeUp) {
    Canvas c(350, 305);
    c.gradient(table, Rgb{static_cast<Uint8>(table.r * 0.8f), static_cast<Uint8>(table.g * 0.8f),
                          static_cast<Uint8>(table.b * 0.8f)});
    std::vector<Look> looks = {d.look};
    if (const standin::SetMeal* meal = standin::findSetMeal(d.id)) {
        looks.clear();
        // A set meal may list only ids that findDish knows, since the result is used directly.
        for (const auto& id : meal->dishes) looks.push_back(standin::findDish(id)->look);
    }
    const float n = static_cast<float>(looks.size());
    // The radius is capped by the picture and by the room for n plates in a row. One plate gets
    // 118, or 150 close up; two get 310 / 4 = 77.5, or 85 close up.
    const float r = std::min(closeUp ? 150.0f : 118.0f, (closeUp ? 340.0f : 310.0f) / (2 * n));
    for (size_t i = 0; i < looks.size(); ++i) {
        // Centres the row on x = 175 with a small gap between plates: two plates of radius 77.5
        // stand at about 96 and 254.
        const float cx = 175 + (static_cast<float>(i) - (n - 1) / 2) * 2.04f * r;
        plate(c, cx, 135, r);
        dishFood(c, looks[i], cx, 135, r * 0.85f);
    }
    // This darkened strip must follow the food: a close-up plate reaches down to y = 285, past the
    // strip's top at 258, and the name has to stay readable over it.
    c.rect(0, 258, 350, 47, Rgb{0, 0, 0}, 0.35f);
    c.text(d.name, 28, 175, 281, kWhite, false);
    return save(c, dir, rel);
}

// Splits a 0xRRGGBB number; the casts keep the low 8 bits of each shift, so 0x123456 gives 18, 52
// and 86.
Rgb rgb(unsigned hex) {
    return Rgb{static_cast<Uint8>(hex >> 16), static_cast<Uint8>(hex >> 8), static_cast<Uint8>(hex)};
}

// A shop front with the merchant's name on its sign.
bool merchantPicture(const std::string& dir, const standin::Merchant& m) {
    const Rgb awning = rgb(m.colour);
    Canvas c(300, 300);
    c.gradient(Rgb{255, 248, 225}, Rgb{255, 236, 179});
    c.rect(30, 120, 240, 160, Rgb{250, 250, 250});
    // Six stripes of 44 pixels, the even ones in the merchant's colour, hang directly below the
    // sign, which ends at y = 80.
    for (int i = 0; i < 6; ++i) c.rect(20 + i * 44, 80, 44, 50, i % 2 ? kWhite : awning);
    c.rect(60, 170, 70, 110, Rgb{121, 85, 72});
    c.rect(160, 170, 80, 60, Rgb{179, 229, 252});
    c.rect(20, 40, 260, 40, awning);
    // The sign is 260 pixels wide; the limit of 250 leaves a margin beside a long name.
    c.fitText(m.name, 26, 250, 150, 60, kWhite);
    return save(c, dir, standin::merchantPicture(m));
}

// The layout follows from the height: the plate stands at the right and the text takes what is
// left. At 750 by 380 the radius is 129.2 and the plate's centre 575.2, so the text is 406 wide,
// from x = 20 to 426, and ends 20 pixels before the plate.
bool banner(const std::string& dir, const std::string& rel, int w, int h, Rgb a, Rgb b, const std::string& big,
            const std::string& small) {
    Canvas c(w, h);
    c.gradient(a, b);
    const float r = h * 0.34f;
    const float plateX = w - r - h * 0.12f;
    plate(c, plateX, h / 2.0f, r);
    vegetables(c, plateX, h / 2.0f, r * 0.8f);
    const int textWidth = static_cast<int>(plateX - r - 40);
    const float textX = 20 + textWidth / 2.0f;
    c.fitText(big, static_cast<int>(h * 0.2f), textWidth, textX, h * 0.4f, kWhite);
    c.fitText(small, static_cast<int>(h * 0.09f), textWidth, textX, h * 0.66f, kWhite);
    return save(c, dir, rel);
}

// A merchant page's banner: two of its own dishes and its slogan; the
// header's texts run over its lower half.
bool shopBanner(const std::string& dir, const standin::Merchant& m) {
    const Rgb a = rgb(m.colour);
    Canvas c(750, 315);
    // A lighter, warmer tint of the merchant's colour at the top. Halving first keeps each sum
    // within a byte: at most 127 + 128 = 255 for red.
    c.gradient(Rgb{static_cast<Uint8>(a.r / 2 + 128), static_cast<Uint8>(a.g / 2 + 100), static_cast<Uint8>(a.b / 2 + 70)},
               a);
    // Takes the merchant's first two dishes in catalogue order, so reordering the catalogue can
    // change the banner. With one dish the second plate is left out, and with none only the slogan
    // is drawn.
    std::vector<Look> looks;
    for (const auto& d : standin::dishes())
        if (d.shop == m.id && looks.size() < 2) looks.push_back(d.look);
    if (!looks.empty()) {
        plate(c, 140, 90, 70);
        dishFood(c, looks[0], 140, 90, 58);
    }
    if (looks.size() > 1) {
        plate(c, 330, 80, 56);
        dishFood(c, looks[1], 330, 80, 46);
    }
    c.text(m.slogan, 34, 560, 60, kWhite);
    return save(c, dir, standin::merchantBanner(m));
}

bool poster(const std::string& dir, const std::string& rel) {
    Canvas c(750, 1100);
    c.gradient(Rgb{255, 160, 0}, Rgb{255, 236, 179});
    c.text("今日特价", 110, 375, 170, kWhite);
    c.text("附近好店的招牌菜 · 每日10点上新", 34, 375, 290, kWhite);
    // These ids, and the shops of their dishes, have to exist in the catalogue, as both lookups
    // are used unchecked.
    const char* picks[] = {"1001", "1002", "1003", "1004"};
    for (int i = 0; i < 4; ++i) {
        const standin::Dish& d = *standin::findDish(picks[i]);
        // Two columns and two rows: i = 2 gives x = 200 and y = 500 + 330 = 830.
        const float cx = 200.0f + (i % 2) * 350, cy = 500.0f + (i / 2) * 330;
        plate(c, cx, cy, 130);
        dishFood(c, d.look, cx, cy, 110);
        c.text(d.name + " · " + standin::findMerchant(d.shop)->name, 28, cx, cy + 155, Rgb{93, 64, 55}, false);
    }
    return save(c, dir, rel);
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = STANDIN_DATA_DIR_DEFAULT;
    // Arguments other than the two options are taken as the data folder, and the last one wins.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--font=", 0) == 0)
            g_font = a.substr(7);
        else if (a == "--png")
            g_png = true;
        else
            dir = a;
    }
    if (dir.empty() || dir.back() != '/') dir.push_back('/');
    // SDL_Init(0) starts no subsystem, so no display is needed: the drawing happens on surfaces in
    // memory. IMG_Init returns the formats it has ready, hence the test for the JPEG bit.
    if (SDL_Init(0) != 0 || TTF_Init() != 0 || (IMG_Init(IMG_INIT_JPG) & IMG_INIT_JPG) == 0) {
        std::fprintf(stderr, "SDL set-up failed: %s\n", SDL_GetError());
        return 1;
    }
    // `ok` collects the results with &=, which still makes each call, so one failed picture does
    // not stop the rest; it only turns the exit code into 1.
    bool ok = launchPicture(dir);
    const Rgb tables[] = {Rgb{188, 143, 100}, Rgb{120, 144, 156}, Rgb{161, 136, 127}, Rgb{176, 190, 197}};
    int n = 0;
    for (const auto& d : standin::dishes()) {
        // The counter advances once per dish, so its picture and close-up share a background; the
        // fifth dish starts again with the first colour.
        const Rgb table = tables[n++ % 4];
        ok &= dishPicture(dir, standin::dishPicture(d), d, table, false);
        ok &= dishPicture(dir, standin::dishCloseUp(d), d, table, true);
    }
    for (const auto& m : standin::merchants()) {
        ok &= merchantPicture(dir, m);
        ok &= shopBanner(dir, m);
    }
    ok &= banner(dir, "Images/banner/banner1.jpg", 750, 380, Rgb{239, 83, 80}, Rgb{255, 138, 101}, "招牌美食",
                 "附近好店的招牌菜 · 现做现送");
    ok &= banner(dir, "Images/banner/banner2.jpg", 750, 380, Rgb{67, 160, 71}, Rgb{156, 204, 101}, "时令鲜蔬",
                 "当季蔬菜 清晨采买");
    ok &= banner(dir, "Images/activity/activity1.jpg", 750, 191, Rgb{255, 160, 0}, Rgb{255, 213, 79}, "今日特价",
                 "附近好店的招牌菜");
    ok &= banner(dir, "Images/activity/activity2.jpg", 750, 191, Rgb{94, 53, 177}, Rgb{149, 117, 205}, "汤粥专场",
                 "暖心汤粥 现熬现卖");
    ok &= poster(dir, "Images/activity/activity1_page.jpg");
    // The add-on libraries shut down before SDL itself. The canvases are gone by now, as each
    // lives only inside the function that draws it.
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
    return ok ? 0 : 1;
}
