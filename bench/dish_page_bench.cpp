// The dish page built from its reply in the headless engine: a set meal of
// 20 and 200 rows (row records without pictures; the pager's pictures are
// absent too), next to a single dish, the page's smallest build. A set meal
// of 200 rows must stay well under one 16.7 ms frame.
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "catalogue/CaipinMain.h"
#include "engine/stage/Stage.h"
#include "engine/testing/Harness.h"

namespace {

constexpr int kW = 750, kH = 1334;

void BM_DishPage(benchmark::State& state) {
    eng::testkit::Harness harness{eng::Size(kW, kH)};
    eng::Stage::instance().runScene(eng::Scene::create());
    harness.frame();
    auto page = CaipinMain::create("d1");
    eng::Stage::instance().runningScene()->addChild(page);
    const auto reply = eng::StringBox::create(bench::dishPageReply(static_cast<int>(state.range(0)), false));
    for (auto _ : state) page->LoadInfoCallBack(reply);
}

}  // namespace

BENCHMARK(BM_DishPage)->Arg(0)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    const bench::Figure t = bench::timeFigure();
    bench::addRatio({"dish page, set meal of 200 rows vs 20", "BM_DishPage/200", "BM_DishPage/20", t,
                     "about 10 at most: linear in the rows"});
    bench::addRatio({"dish page, set meal of 200 rows vs a single dish", "BM_DishPage/200", "BM_DishPage/0", t,
                     "time per build"});
    return bench::runWithRatios(argc, argv);
}
