// Drawing one frame (750 x 1334) of a scene with 200 sprites and 200 labels
// in the software renderer, against a baseline of clearing the same buffer
// and against the same scene drawn by SDL2's own software renderer (the same
// pictures and label texts as textures, blended, scaled and turned alike).
// Also a page view of 40000 pages built one page at a time, against 4000.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchSupport.h"

#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/Stage.h"
#include "engine/ui/PageView.h"

namespace {

// A 96 x 96 RGBA picture that can't be drawn as a plain opaque copy: i steps by 4 bytes, so i / 4
// is the pixel number, and pixels 0, 7, 14 and so on get alpha 128 while the rest are opaque.
eng::TexturePtr picture() {
    std::vector<uint8_t> px(96 * 96 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = static_cast<uint8_t>(i % 251);
        px[i + 1] = 120;
        px[i + 2] = 200;
        px[i + 3] = (i / 4) % 7 == 0 ? 128 : 255;
    }
    return eng::Texture::create(96, 96, std::move(px));
}

struct Placed {
    float x, y, scaleX, scaleY, rotation;
};

// Ten columns, 75 apart, and a new row 65 higher after every tenth item. For i = 199 that gives x
// = 40 + 9 * 75 = 715 and y = 40 + 19 * 65 = 1275, still inside 750 x 1334. The width scale cycles
// through 0.6, 0.8 and 1.0; each fifth item is turned by its own number, so item 0 stays upright
// and item 5 gets a rotation of 5. Both renderers take their layout from here, which keeps the
// comparison like for like.
Placed placeOf(int i) {
    const float x = 40.0f + (i % 10) * 75.0f, y = 40.0f + (i / 10) * 65.0f;
    return {x, y, 0.6f + (i % 3) * 0.2f, 0.5f, i % 5 == 0 ? static_cast<float>(i) : 0.0f};
}

// The number makes each text different, so no label can reuse another's rendered text.
std::string labelText(int i) { return "菜品 " + std::to_string(i) + " ¥12.5"; }

// Bit flags, tested with & in buildScene; kBoth is the two bits together.
enum Parts { kSprites = 1, kLabels = 2, kBoth = 3 };

std::shared_ptr<eng::Scene> buildScene(int parts = kBoth) {
    eng::Stage::instance().setDesignResolution(750, 1334, eng::FitPolicy::FixedWidth);
    auto scene = eng::Scene::create();
    // Added whatever the parts are, so the sprite half and the label half both include the cost of
    // this full-frame background and don't add up exactly to the whole scene.
    scene->addChild(eng::ColorLayer::create(eng::Color4(240, 240, 240, 255)));
    auto tex = picture();
    for (int i = 0; i < 200; ++i) {
        const Placed p = placeOf(i);
        if (parts & kSprites) {
            auto s = eng::Sprite::createWithTexture(tex);
            s->setPosition(p.x, p.y);
            s->setScaleX(p.scaleX);
            s->setScaleY(p.scaleY);
            s->setRotation(p.rotation);
            scene->addChild(s);
        }
        if (parts & kLabels) {
            auto l = eng::Label::create(labelText(i), "", 20);
            l->setColor(eng::Color3(52, 52, 52));
            l->setPosition(p.x, p.y - 20);
            scene->addChild(l);
        }
    }
    return scene;
}

void BM_ClearFrame(benchmark::State& state) {
    eng::SoftwareRenderer r(750, 1334);
    for (auto _ : state) {
        r.clear(eng::Color4(0, 0, 0, 255));
        benchmark::DoNotOptimize(r.buffer().data());
    }
}
BENCHMARK(BM_ClearFrame)->Unit(benchmark::kMillisecond);

void drawFrames(benchmark::State& state, int parts) {
    auto scene = buildScene(parts);
    eng::SoftwareRenderer r(750, 1334);
    eng::drawFrame(r, scene.get());  // labels render their text once, on first draw
    for (auto _ : state) {
        eng::drawFrame(r, scene.get());
        benchmark::DoNotOptimize(r.buffer().data());
    }
}
// The whole scene, and its two halves: where the frame's time goes.
void BM_DrawFrame200SpritesAndLabels(benchmark::State& state) { drawFrames(state, kBoth); }
void BM_DrawFrame200Sprites(benchmark::State& state) { drawFrames(state, kSprites); }
void BM_DrawFrame200Labels(benchmark::State& state) { drawFrames(state, kLabels); }
BENCHMARK(BM_DrawFrame200SpritesAndLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFrame200Sprites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFrame200Labels)->Unit(benchmark::kMillisecond);

// The first frame of fresh labels: text layout is done, rasterising the text is not.
void BM_FirstFrameWithTextRendering(benchmark::State& state) {
    // Created once, outside the loop, so that allocating the frame buffer isn't timed.
    eng::SoftwareRenderer r(750, 1334);
    for (auto _ : state) {
        state.PauseTiming();
        // A new scene for every iteration, built with the timer paused: labels keep their rendered
        // text after the first draw, so a reused scene would measure only an ordinary frame.
        auto scene = buildScene();
        state.ResumeTiming();
        eng::drawFrame(r, scene.get());
        benchmark::DoNotOptimize(r.buffer().data());
    }
}
BENCHMARK(BM_FirstFrameWithTextRendering)->Unit(benchmark::kMillisecond);

// The surface only borrows the pixels of t, which SDL reads but doesn't change, hence the
// const_cast. Creating the texture copies them, so the surface can be freed straight away. Returns
// null if either step fails; otherwise the caller must destroy the texture before its renderer.
SDL_Texture* sdlTexture(SDL_Renderer* r, const eng::Texture& t) {
    const std::vector<uint8_t>& px = t.pixels();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(px.data()), t.width(), t.height(), 32,
                                                        t.width() * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Texture* tex = s ? SDL_CreateTextureFromSurface(r, s) : nullptr;
    if (s) SDL_FreeSurface(s);
    if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return tex;
}

// The same frame through SDL_CreateSoftwareRenderer: background, 200 scaled
// (some turned) blended sprites and 200 tinted label textures.
void BM_SdlSoftwareFrame(benchmark::State& state) {
    eng::Stage::instance().setDesignResolution(750, 1334, eng::FitPolicy::FixedWidth);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 750, 1334, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    // Also catches a failed target surface, since r is null then too.
    if (!r) {
        state.SkipWithError("no SDL software renderer");
        return;
    }
    auto pic = picture();
    SDL_Texture* sprite = sdlTexture(r, *pic);
    std::vector<SDL_Texture*> labels;
    std::vector<SDL_Rect> labelRects;
    for (int i = 0; i < 200; ++i) {
        auto l = eng::Label::create(labelText(i), "", 20);
        auto t = l->texture();
        SDL_Texture* tex = t ? sdlTexture(r, *t) : nullptr;
        // Colour modulation multiplies each channel by 52 / 255, so white text comes out as the
        // 52, 52, 52 that buildScene sets on its labels.
        if (tex) SDL_SetTextureColorMod(tex, 52, 52, 52);
        // Pushed even when null, so that labels and labelRects stay indexed by the same i as
        // placeOf; the draw loop skips the null ones.
        labels.push_back(tex);
        const Placed p = placeOf(i);
        const int w = t ? t->width() : 0, h = t ? t->height() : 0;
        // SDL counts y downwards from the top and gives a rectangle's corner, while the scene
        // counts upwards and places centres. Label 0 has its centre at y = 40 - 20 = 20, which
        // becomes 1314 here, less half the text's height.
        labelRects.push_back(SDL_Rect{static_cast<int>(p.x - w / 2.0f), static_cast<int>(1334 - (p.y - 20) - h / 2.0f), w, h});
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_SetRenderDrawColor(r, 240, 240, 240, 255);
        SDL_RenderFillRect(r, nullptr);
        for (int i = 0; i < 200; ++i) {
            const Placed p = placeOf(i);
            const float w = 96 * p.scaleX, h = 96 * p.scaleY;
            // The same flip for sprites: item 0 is 57.6 x 48 around (40, 40), so its corner is at
            // x = 40 - 28.8 = 11.2 and y = 1334 - 40 - 24 = 1270.
            const SDL_FRect dst{p.x - w / 2, 1334 - p.y - h / 2, w, h};
            // The null centre makes SDL turn the picture about the middle of dst.
            SDL_RenderCopyExF(r, sprite, nullptr, &dst, p.rotation, nullptr, SDL_FLIP_NONE);
            if (labels[static_cast<size_t>(i)]) SDL_RenderCopy(r, labels[static_cast<size_t>(i)], nullptr, &labelRects[static_cast<size_t>(i)]);
        }
        // SDL may queue draw calls until the present, so this has to stay inside the timed loop
        // for the drawing itself to be counted.
        SDL_RenderPresent(r);
        benchmark::DoNotOptimize(target->pixels);
    }
    for (SDL_Texture* t : labels)
        if (t) SDL_DestroyTexture(t);
    SDL_DestroyTexture(sprite);
    // Destroyed after its textures and before target, the surface it draws into.
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}
BENCHMARK(BM_SdlSoftwareFrame)->Unit(benchmark::kMillisecond);

void BM_PageViewBuild(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto view = eng::PageView::create(eng::Size(750, 380));
        for (int i = 0; i < pages; ++i) view->addPage(eng::Layout::create(eng::Size(750, 380)));
        benchmark::DoNotOptimize(view->pageCount());
    }
}
BENCHMARK(BM_PageViewBuild)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::addRatio({"frame of 200 sprites + labels vs SDL2 software", "BM_DrawFrame200SpritesAndLabels",
                     "BM_SdlSoftwareFrame", bench::timeFigure(), "time per frame, goal <= 1.5"});
    bench::addGoal({"frame of 200 sprites + labels vs SDL2 software", "BM_DrawFrame200SpritesAndLabels",
                    "BM_SdlSoftwareFrame", bench::timeFigure(), 1, 1.5, ""});
    // With no baseline named, the time is judged by itself: scaled by 1e3 to milliseconds, against
    // a limit of 8.
    bench::addGoal({"frame of 200 sprites + labels", "BM_DrawFrame200SpritesAndLabels", "", bench::timeFigure(),
                    1e3, 8, "ms"});
    bench::addRatio({"page view of 40000 pages vs 4000", "BM_PageViewBuild/40000", "BM_PageViewBuild/4000",
                     bench::timeFigure(), "about 10 to 15: linear in the pages, 100 if quadratic"});
    return bench::runWithRatios(argc, argv);
}
