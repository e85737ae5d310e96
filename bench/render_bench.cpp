// Drawing one frame (750 x 1334) of a scene with 200 sprites and 200 labels
// in the software renderer, against a baseline of clearing the same buffer.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/platform/Stage.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace {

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

std::shared_ptr<eng::Scene> buildScene() {
    eng::Stage::instance().setDesignResolution(750, 1334, eng::FitPolicy::FixedWidth);
    auto scene = eng::Scene::create();
    scene->addChild(eng::ColorLayer::create(eng::Color4(240, 240, 240, 255)));
    auto tex = picture();
    for (int i = 0; i < 200; ++i) {
        const float x = 40.0f + (i % 10) * 75.0f, y = 40.0f + (i / 10) * 65.0f;
        auto s = eng::Sprite::createWithTexture(tex);
        s->setPosition(x, y);
        s->setScaleX(0.6f + (i % 3) * 0.2f);
        s->setScaleY(0.5f);
        if (i % 5 == 0) s->setRotation(static_cast<float>(i));
        scene->addChild(s);
        auto l = eng::Label::create("菜品 " + std::to_string(i) + " ¥12.5", "", 20);
        l->setColor(eng::Color3(52, 52, 52));
        l->setPosition(x, y - 20);
        scene->addChild(l);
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

void BM_DrawFrame200SpritesAndLabels(benchmark::State& state) {
    auto scene = buildScene();
    eng::SoftwareRenderer r(750, 1334);
    r.drawTree(scene.get());  // labels render their text once, on first draw
    for (auto _ : state) {
        r.drawTree(scene.get());
        benchmark::DoNotOptimize(r.buffer().data());
    }
}
BENCHMARK(BM_DrawFrame200SpritesAndLabels)->Unit(benchmark::kMillisecond);

// The first frame of fresh labels: text layout is done, rasterising the text is not.
void BM_FirstFrameWithTextRendering(benchmark::State& state) {
    eng::SoftwareRenderer r(750, 1334);
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = buildScene();
        state.ResumeTiming();
        r.drawTree(scene.get());
        benchmark::DoNotOptimize(r.buffer().data());
    }
}
BENCHMARK(BM_FirstFrameWithTextRendering)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
