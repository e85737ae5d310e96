// Building the merchant back office from a load reply of 200 dishes, up to
// its first frame (the page's node tree ready and the frame's tick run):
//   BM_FirstBuild  a back office opened afresh gets the reply;
//   BM_Reload      an open back office gets the same reply again (the order
//                  lists closed): the old page goes and a new one is built.
// A build should stay well under one 60 Hz frame (16.7 ms); a reload should
// cost what the first build did (the old page is dropped, not kept).
//   BM_FirstBuildDrawn  the same first build with its frame drawn by the
//                  software renderer (labels rasterise their text then),
//                  against BM_ClearedFrame, a frame with nothing to draw.
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "engine/platform/Config.h"
#include "engine/stage/OffscreenView.h"
#include "engine/stage/Stage.h"
#include "engine/testing/Harness.h"
#include "merchant/ShanghuCenter.h"
#include "shell/HttpConnect.h"

namespace {

constexpr int kW = 750, kH = 1334;

struct Engine {
    eng::testkit::Harness harness{eng::Size(kW, kH)};
    std::shared_ptr<eng::OffscreenView> view = std::make_shared<eng::OffscreenView>(eng::Size(kW, kH));
    std::shared_ptr<eng::Scene> scene = eng::Scene::create();
    std::shared_ptr<eng::StringBox> reply = eng::StringBox::create(bench::backOfficeReply(200));

    Engine() {
        // The screens' own load requests go to a closed loopback port.
        eng::Config::instance().set(HttpConnect::kServiceUrlKey, "http://127.0.0.1:9/");
        HttpConnect::loadSettings();
        eng::Stage::instance().setView(view);
        eng::Stage::instance().setDesignResolution(kW, kH, eng::FitPolicy::FixedWidth);
        eng::Stage::instance().runScene(scene);
        harness.frame();
    }
    std::shared_ptr<ShanghuCenter> open() {
        auto screen = ShanghuCenter::create("u1");
        scene->addChild(screen);
        return screen;
    }
    void build(ShanghuCenter& screen, bool draw) {
        screen.LoadInfoCallBack(reply);
        harness.frame();
        if (draw) benchmark::DoNotOptimize(view->capture().buffer().data());
    }
};

void firstBuild(benchmark::State& state, bool draw) {
    Engine e;
    for (auto _ : state) {
        state.PauseTiming();
        auto screen = e.open();
        state.ResumeTiming();
        e.build(*screen, draw);
        state.PauseTiming();
        screen->removeFromParent();
        screen.reset();
        state.ResumeTiming();
    }
}

void BM_FirstBuild(benchmark::State& state) { firstBuild(state, false); }
void BM_FirstBuildDrawn(benchmark::State& state) { firstBuild(state, true); }

void BM_Reload(benchmark::State& state) {
    Engine e;
    auto screen = e.open();
    e.build(*screen, true);
    for (auto _ : state) e.build(*screen, false);
}

void BM_ClearedFrame(benchmark::State& state) {
    Engine e;
    for (auto _ : state) benchmark::DoNotOptimize(e.view->capture().buffer().data());
}

}  // namespace

BENCHMARK(BM_FirstBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstBuildDrawn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearedFrame)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    bench::addRatio({"back office, reload vs first build", "BM_Reload", "BM_FirstBuild", bench::timeFigure(),
                     "about 1: a reload drops the old page"});
    bench::addRatio({"back office, first build drawn vs cleared frame", "BM_FirstBuildDrawn", "BM_ClearedFrame",
                     bench::timeFigure(), "the page's share of a drawn frame"});
    return bench::runWithRatios(argc, argv);
}
